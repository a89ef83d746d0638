// LHA archives: the reader used by the installer and by the guest shell's
// lha command, and the one-member writer of the shell's lha command.
//
// The reader takes header levels 0, 1 and 2 and the methods -lh0-, -lz4-
// (stored), -lh5-, -lh6- and -lh7- (LZ77 with static Huffman codes). Every
// archive is treated as hostile and every failure is reported on the error
// stream. A header that cannot be read (cut short, a method field that is
// not "-xxx-", a level we do not know, data running past the file) ends the
// reading with -1 and "[lha] ARCHIVE: intestazione illeggibile a OFFSET";
// so does an empty file, or one that ends before its first header. A
// member is not extracted, with "[lha] ARCHIVE: PATH (WHY) non estratto",
// when its header sum or CRC is wrong ("intestazione rovinata"), its method
// is not one of the five ("metodo -lh1- non gestito"), its name would leave
// the folder ("nome non sicuro") or its data end before its announced size
// ("dati finiti"), it announces more than LHA_MASSIMO_MEMBRO bytes
// ("-lh5-, N byte: oltre il limite di MAX") or its data do not decode
// ("-lh5-, dati non decodificabili"). WHY is the method when the member
// fails its CRC (after "[lha] ARCHIVE: CRC sbagliato in PATH") or is refused
// by the callback. A member whose buffer cannot be allocated is skipped
// without a line.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest unpacked size the reader allocates for one member. The game's
// members are far smaller; a header announcing more is corrupt or hostile.
constexpr size_t LHA_MASSIMO_MEMBRO = size_t(256) << 20;

// Called once per file member that decoded with a correct CRC: the context
// given to the reader, the member's path (full, or its bare name for
// lha_estrai), its bytes and their count. The data belong to the reader and
// are freed when the callback returns. Answer 0 to count the member; any
// other answer reports it as not extracted.
using LhaRichiamo = int (*)(void *contesto, const char *percorso, const uint8_t *dati,
                            size_t dimensione);

// Reads the archive whole and hands every file member to the callback with
// its full path ("folder/name"). Returns the number of members the callback
// answered 0 for, or -1 when the archive cannot be opened or a header in it
// cannot be read (the members before it have been handed over). When
// non_estratti is given it receives the number of file members that were
// not extracted, for whatever reason, the callback's refusals included.
int lha_estrai_tutto(const char *archivio, void *contesto, LhaRichiamo richiamo,
                     int *non_estratti = nullptr);

// The same, but the callback gets the bare file name after the last "/".
int lha_estrai(const char *archivio, void *contesto, LhaRichiamo richiamo,
               int *non_estratti = nullptr);

// The reader over an archive already in memory: nome names it in messages,
// solo_nome chooses the bare file name, and no member larger than massimo
// bytes is allocated (the file entry points pass LHA_MASSIMO_MEMBRO; tests
// and the fuzzer pass less). Returns as lha_estrai_tutto does.
//
// Options of the in-memory form: with cartelle the callback also gets every
// folder member, its path ending in "/", null data and size 0 (folders are
// not counted in the result; one the callback refuses or whose name would
// leave the folder counts as not extracted); rifiutato, when given, is told
// the path of every member that was not extracted.
struct LhaOpzioni {
    bool cartelle;
    void (*rifiutato)(void *contesto, const char *percorso);
};
int lha_estrai_memoria(const uint8_t *dati, size_t n, const char *nome, bool solo_nome,
                       size_t massimo, void *contesto, LhaRichiamo richiamo,
                       int *non_estratti = nullptr, const LhaOpzioni *opzioni = nullptr);

// Writes an archive holding one stored member (level-0 header, -lh0-) with
// the name cut to 200 characters. Returns 0, or -1 when the file cannot be
// created or written, or the data do not fit the header's 32-bit sizes.
int lha_crea(const char *archivio, const char *nome, const void *dati, size_t dimensione);

// The CRC-16 of LHA: reflected polynomial $A001, initial value 0.
uint16_t crc16(const void *dati, size_t n);

// Decodes an -lh5-/-lh6-/-lh7- stream (dictionary bits 13, 15 or 16) into
// exactly dimensione bytes at uscita. Returns 1 when exactly that many bytes
// came out without error and without reading past the stream's end, else 0
// (the output is then partly written). When dati_finiti is given it is set
// to whether the stream ran out before the output was whole.
int lh_decodifica(const uint8_t *ingresso, size_t n_ingresso, uint8_t *uscita, size_t dimensione,
                  int bit_dizionario, bool *dati_finiti = nullptr);
