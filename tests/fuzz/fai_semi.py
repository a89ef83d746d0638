#!/usr/bin/env python3
# Remakes the seed folders semi_modifiche/, semi_suoni/ and
# semi_diskfont_contenuti/: a few tiny valid inputs and a few cut ones.
import os
import struct
import zlib

QUI = os.path.dirname(os.path.abspath(__file__))


def scrivi(cartella, semi):
    d = os.path.join(QUI, cartella)
    os.makedirs(d, exist_ok=True)
    for nome, byte in semi.items():
        with open(os.path.join(d, nome), "wb") as f:
            f.write(byte)


# QZMOD1: the fuzz target's game folder holds "Brume" and "Dati/testo"
# ("abcdefghij").
def modifiche():
    M = b"QZMOD1\n"

    def nome(t, p):
        return t + struct.pack(">H", len(p)) + p

    def N(p, c):
        return nome(b"N", p) + struct.pack(">I", len(c)) + c

    def X(p):
        return nome(b"X", p)

    def D(p, vecchio, nuovo):
        r = nome(b"D", p) + struct.pack(">III", zlib.crc32(vecchio), len(nuovo), zlib.crc32(nuovo))
        r += b"\x01" + struct.pack(">II", 0, 3) + b"\x02" + struct.pack(">I", 3) + b"XYZ"
        r += b"\x01" + struct.pack(">II", 7, 3) + b"\x00"
        return r

    vecchio, nuovo = b"abcdefghij", b"abcXYZhij"
    semi = {
        "nuovo": M + N(b"Dati/nuovo", b"ciao\n") + b"F",
        "togli": M + X(b"Brume") + b"F",
        "modifica": M + D(b"Dati/testo", vecchio, nuovo) + b"F",
        "tutti": M + N(b"S/Startup-Sequence", b"Brume\n") + X(b"Brume")
        + D(b"Dati/testo", vecchio, nuovo) + b"F",
        "fuori": M + N(b"../sentinella", b"preso\n") + b"F",
        "crc_sbagliato": M + D(b"Dati/testo", b"altro", nuovo) + b"F",
    }
    semi["nuovo_tagliato"] = semi["nuovo"][:20]
    semi["modifica_tagliata"] = semi["modifica"][:40]
    semi["solo_magia"] = M
    scrivi("semi_modifiche", semi)


# Sound files: first byte even, the file as it stands; odd, "TEXTLINK\n"
# and the rest. The target keeps a valid 8SVX named "valido" beside it.
def suoni():
    def svx(corpo, hz=8000, comp=0, vol=0x10000):
        vh = b"VHDR" + struct.pack(">I", 20) + struct.pack(">III", len(corpo), 0, 0)
        vh += struct.pack(">HBBI", hz, 1, comp, vol)
        an = b"ANNO" + struct.pack(">I", 3) + b"ab\x00\x00"
        bo = b"BODY" + struct.pack(">I", len(corpo)) + corpo
        c = b"8SVX" + an + vh + bo
        return b"FORM" + struct.pack(">I", len(c)) + c

    scrivi("semi_suoni", {
        "svx": b"\x00" + svx(bytes(range(20))),
        "svx_dispari": b"\x00" + svx(bytes(range(7)), hz=0, vol=0x40000),
        "svx_compresso": b"\x00" + svx(bytes(8), comp=1),
        "svx_tagliato": b"\x00" + svx(bytes(range(20)))[:30],
        "link": b"\x01valido\n",
        "link_samedir": b"\x01\"valido\" SAMEDIR\n",
        "link_a_se": b"\x01campione\n",
        "link_vuoto": b"\x01   \n",
    })


# Contents files: first byte the size asked for; the target keeps the
# fonts "f/8" and "f/11".
def diskfont_contenuti():
    def cont(id, voci):
        v = struct.pack(">HH", id, len(voci))
        for p, y in voci:
            e = bytearray(260)
            e[:len(p)] = p
            e[256:258] = struct.pack(">H", y)
            v += bytes(e)
        return v

    scrivi("semi_diskfont_contenuti", {
        "esatto": bytes([8]) + cont(0x0F00, [(b"f/8", 8), (b"f/11", 11)]),
        "vicino": bytes([10]) + cont(0x0F02, [(b"f/8", 8), (b"f/11", 11)]),
        "manca": bytes([8]) + cont(0x0F03, [(b"f/9", 9)]),
        "id_errato": bytes([8]) + cont(0x0F01, [(b"f/8", 8)]),
        "tagliato": (bytes([11]) + cont(0x0F00, [(b"f/8", 8), (b"f/11", 11)]))[:300],
        "fuori": bytes([8]) + cont(0x0F00, [(b"../../f.font", 8)]),
        "corto": bytes([8, 0x0F, 0x00]),
    })


modifiche()
suoni()
diskfont_contenuti()
