// Test-only stand-ins for the exec functions dos calls, so that dos can be
// tested before exec's own land: a bump allocator that remembers which
// blocks are live, guest strings, the library registry's creation, the
// missing-vector report, a small RawDoFmt and the game-end report.
#include "tests/os/dos_appoggio.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"

namespace {
// Both cursors only move up, so an address is not handed out twice between resets.
uint32_t s_cima_chip = 0x4000;
uint32_t s_cima_alta = OS_INIZIO_ALTA;
// In both limits 0xFFFFFFFF means no limit.
uint32_t s_limite_allocazioni = 0xFFFFFFFFu;
uint32_t s_limite_byte = 0xFFFFFFFFu;
std::map<uint32_t, uint32_t> s_vivi;  // address -> size
std::map<uint32_t, uint32_t> s_tutti; // every block since the reset (never reused)
// Bytes after each block, filled with GUARDIA: a write past a block's end
// shows there.
constexpr uint32_t DIM_GUARDIA = 8;
// Not zero, so that a string terminator written one byte too far changes a guard.
constexpr uint8_t GUARDIA = 0xA5;
} // namespace

namespace appoggio {
std::vector<std::string> mancanti;
std::vector<std::string> partite;
std::vector<std::string> errori_libera;

// Guest memory itself is not wiped: a block taken later without MEMF_CLEAR can show bytes of an
// earlier test.
void azzera() {
    s_cima_chip = 0x4000;
    s_cima_alta = OS_INIZIO_ALTA;
    s_limite_allocazioni = 0xFFFFFFFFu;
    s_limite_byte = 0xFFFFFFFFu;
    s_vivi.clear();
    s_tutti.clear();
    mancanti.clear();
    partite.clear();
    errori_libera.clear();
}

size_t vivi() {
    return s_vivi.size();
}

void limita_allocazioni(uint32_t n) {
    s_limite_allocazioni = n;
}

void limita_byte(uint32_t n) {
    s_limite_byte = n;
}

bool guardie_intatte() {
    for (const auto &[blocco, dimensione] : s_tutti) {
        // Guards start at the next multiple of 8, where os_alloca puts them for blocks aligned to
        // 8. For 5 bytes at 0x4000 they are 0x4008 to 0x400F; a write into the padding from 0x4005
        // to 0x4007 is not noticed.
        const uint32_t fine = (blocco + dimensione + 7) & ~7u;
        for (uint32_t i = 0; i < DIM_GUARDIA; i++)
            if (m68k_read8(fine + i) != GUARDIA) return false;
    }
    return true;
}
} // namespace appoggio

uint32_t os_alloca(uint32_t dimensione, int32_t flag) {
    // A request refused here uses up neither limit.
    if (dimensione == 0 || dimensione > s_limite_byte || s_limite_allocazioni == 0) return 0;
    if (s_limite_allocazioni != 0xFFFFFFFFu) s_limite_allocazioni--;
    // Computed in 64 bits, since a size near 0xFFFFFFFF would wrap to a tiny one in 32. A request
    // for 10 bytes becomes 16 plus 8 guard bytes, 24 in all.
    const uint64_t arrotondata = ((uint64_t(dimensione) + 7) & ~uint64_t(7)) + DIM_GUARDIA;
    uint32_t *cima = (flag & MEMF_CHIP) ? &s_cima_chip : &s_cima_alta;
    const uint32_t fine = (flag & MEMF_CHIP) ? OS_FINE_CHIP : OS_FINE_ALTA;
    if (fine - *cima < arrotondata) return 0;
    const uint32_t blocco = *cima;
    *cima += uint32_t(arrotondata);
    // The byte budget is charged the size asked for, without padding or guards: 10 in that
    // example, not 24.
    if (s_limite_byte != 0xFFFFFFFFu) s_limite_byte -= dimensione;
    if (flag & MEMF_CLEAR)
        for (uint32_t i = 0; i < dimensione; i++)
            m68k_write8(blocco + i, 0);
    for (uint32_t i = uint32_t(arrotondata) - DIM_GUARDIA; i < arrotondata; i++)
        m68k_write8(blocco + i, GUARDIA);
    s_vivi[blocco] = dimensione;
    s_tutti[blocco] = dimensione;
    return blocco;
}

void os_libera(uint32_t indirizzo, uint32_t dimensione) {
    auto it = s_vivi.find(indirizzo);
    // The size must equal the one allocated. A second free of the same block also ends here, and a
    // block freed with the wrong size stays live.
    if (it == s_vivi.end() || it->second != dimensione) {
        char riga[96];
        snprintf(riga, sizeof riga, "$%08X/%u", indirizzo, dimensione);
        appoggio::errori_libera.push_back(riga);
        return;
    }
    // The block stays in s_tutti, so its guards are still checked after the free.
    s_vivi.erase(it);
}

// The block includes the terminator, so it must be freed with the text's length plus 1. When
// allocation fails nothing is written and 0 is returned.
uint32_t os_stringa(const char *testo) {
    const uint32_t n = uint32_t(strlen(testo)) + 1;
    const uint32_t a = os_alloca(n, MEMF_PUBLIC);
    for (uint32_t i = 0; a && i < n; i++)
        m68k_write8(a + i, uint8_t(testo[i]));
    return a;
}

// Copies at most dimensione - 1 characters and stops early where RAM ends: a buffer of 4 turns
// "abcdef" into "abc". Address 0 reads as an empty string, and a dimensione of 0 leaves the buffer
// untouched.
char *os_leggi_stringa(uint32_t indirizzo, char *buffer, size_t dimensione) {
    size_t i = 0;
    if (indirizzo != 0)
        for (; i + 1 < dimensione && os_e_ram(indirizzo + uint32_t(i)); i++) {
            const char c = char(m68k_read8(indirizzo + uint32_t(i)));
            if (c == 0) break;
            buffer[i] = c;
        }
    if (dimensione) buffer[i] = 0;
    return buffer;
}

// The returned base lies inside the block, just after the space for the vectors, so the address to
// free is base minus that space. The vectors stay zero here; only the node type and version are
// filled in.
uint32_t os_crea_libreria(const DefLibreria *def, uint8_t tipo_nodo) {
    const uint32_t negativa = uint32_t(def->n_vettori) * libreria::DIM_VETTORE;
    const uint32_t blocco =
        os_alloca(negativa + uint32_t(def->dim_positiva), MEMF_PUBLIC | MEMF_CLEAR);
    if (!blocco) return 0;
    const uint32_t base = blocco + negativa;
    m68k_write8(base + nodo::ln_Type, tipo_nodo);
    m68k_write16(base + libreria::lib_Version, uint32_t(def->versione));
    return base;
}

void os_manca(const char *libreria, const char *vettore, int32_t lvo) {
    const std::string riga = std::string(libreria) + " " + vettore + " " + std::to_string(lvo);
    // The whole line is compared, so the same vector reported under another library name is a new
    // entry.
    for (const std::string &r : appoggio::mancanti)
        if (r == riga) return;
    appoggio::mancanti.push_back(riga);
}

// %s, %d, %x, %c with the l flag and field widths ignored: enough for the
// tests' formats.
int os_formatta(uint32_t formato, uint32_t *argomenti, char *uscita, size_t dimensione) {
    size_t n = 0;
    // Drops what does not fit but keeps one byte for the terminator, which is written even when
    // nothing else is; dimensione must therefore be at least 1.
    auto metti = [&](const char *t) {
        for (; *t && n + 1 < dimensione; t++)
            uscita[n++] = *t;
    };
    for (uint32_t p = formato;; p++) {
        const char c = char(m68k_read8(p));
        if (c == 0) break;
        if (c != '%') {
            const char t[2] = {c, 0};
            metti(t);
            continue;
        }
        bool lunga = false;
        char conv = char(m68k_read8(++p));
        // Skips the width, so "%-10ld" goes on as "%ld".
        while ((conv >= '0' && conv <= '9') || conv == '-')
            conv = char(m68k_read8(++p));
        if (conv == 'l') {
            lunga = true;
            conv = char(m68k_read8(++p));
        }
        char t[64];
        if (conv == 's') {
            char s[256];
            os_leggi_stringa(m68k_read32(*argomenti), s, sizeof s);
            *argomenti += 4;
            metti(s);
            continue;
        }
        uint32_t v;
        // Arguments are packed as RawDoFmt expects: a word without the l flag, a long with it. For
        // "%d %ld" at 0x5000 the reads are at 0x5000 and 0x5002, and the caller's pointer ends at
        // 0x5006.
        if (lunga) {
            v = m68k_read32(*argomenti);
            *argomenti += 4;
        } else {
            v = m68k_read16(*argomenti);
            *argomenti += 2;
        }
        // A word is sign-extended for %d only: 0xFFFF prints as -1 with %d and as ffff with %x.
        if (conv == 'd')
            snprintf(t, sizeof t, "%d", lunga ? int32_t(v) : int32_t(int16_t(v)));
        else if (conv == 'x')
            snprintf(t, sizeof t, "%x", v);
        else if (conv == 'c')
            snprintf(t, sizeof t, "%c", char(v));
        else
            snprintf(t, sizeof t, "%%");
        metti(t);
    }
    uscita[n] = 0;
    // Counts the characters kept, not those the full text would have needed.
    return int(n);
}

// Time moves only with g_os_quadri, 20000 microseconds a step, so 50 steps make one second.
uint64_t os_microsecondi() {
    return g_os_quadri * 20000u;
}

void os_partita_finita(const char *testo) {
    appoggio::partite.push_back(testo);
}
