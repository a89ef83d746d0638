// Guest memory zones and allocation: chip, fast and high RAM, each a sorted
// array of free blocks, served by the AmigaOS memory flags. No header is
// kept per block: the caller gives the size back when freeing, as
// FreeMem's contract has it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"

// The memory map's bounds; the game's start hook moves them before os_init.
uint32_t os_inizio_chip = 0x1000;
uint32_t os_fine_programma = 0;

Zona s_chip, s_fast, s_alta;

uint32_t os_asl_buf = 0;
uint32_t os_freemem_da = 0;

// Test seam: allocations left before os_alloca fails them all, or
// OS_ALLOCA_SENZA_LIMITE (the default) for no limit.
static uint32_t s_prova_limite = OS_ALLOCA_SENZA_LIMITE;

void os_alloca_prova_limite(uint32_t n) {
    s_prova_limite = n;
}

namespace {

inline uint32_t arrotonda8(uint32_t n) {
    return (n + 7u) & ~7u;
}

} // namespace

void zona_init(Zona *zona, uint32_t inizio, uint32_t fine) {
    free(zona->liberi);
    zona->inizio = inizio;
    zona->fine = fine;
    zona->capacita = ZONA_CAPACITA_INIZIALE;
    zona->liberi =
        static_cast<BloccoLibero *>(malloc(sizeof(BloccoLibero) * ZONA_CAPACITA_INIZIALE));
    // A zone whose bounds cross (a program reaching past the fast zone's
    // end) holds nothing rather than one block of a wrapped size.
    zona->n = fine > inizio ? 1 : 0;
    zona->liberi[0] = {inizio, fine > inizio ? fine - inizio : 0};
}

uint32_t zona_alloca(Zona *zona, uint32_t dimensione) {
    for (int32_t i = 0; i < zona->n; i++) {
        BloccoLibero &b = zona->liberi[i];
        if (b.dimensione < dimensione) continue;
        const uint32_t indirizzo = b.indirizzo;
        b.indirizzo += dimensione;
        b.dimensione -= dimensione;
        if (b.dimensione == 0) {
            memmove(&zona->liberi[i], &zona->liberi[i + 1],
                    sizeof(BloccoLibero) * size_t(zona->n - i - 1));
            zona->n--;
        }
        return indirizzo;
    }
    return 0;
}

bool zona_libera(Zona *zona, uint32_t indirizzo, uint32_t dimensione) {
    int32_t i = 0;
    while (i < zona->n && zona->liberi[i].indirizzo < indirizzo)
        i++;
    // The free blocks neither overlap nor touch, so only the two around the
    // range can reach into it (computed in 64 bits: a block may end at 4 GB).
    if (i >= 1 &&
        uint64_t(zona->liberi[i - 1].indirizzo) + zona->liberi[i - 1].dimensione > indirizzo)
        return false;
    if (i < zona->n && uint64_t(indirizzo) + dimensione > zona->liberi[i].indirizzo) return false;
    const bool prima =
        i >= 1 && zona->liberi[i - 1].indirizzo + zona->liberi[i - 1].dimensione == indirizzo;
    const bool dopo = i < zona->n && indirizzo + dimensione == zona->liberi[i].indirizzo;
    if (prima && dopo) {
        zona->liberi[i - 1].dimensione += dimensione + zona->liberi[i].dimensione;
        memmove(&zona->liberi[i], &zona->liberi[i + 1],
                sizeof(BloccoLibero) * size_t(zona->n - i - 1));
        zona->n--;
    } else if (prima) {
        zona->liberi[i - 1].dimensione += dimensione;
    } else if (dopo) {
        zona->liberi[i].indirizzo = indirizzo;
        zona->liberi[i].dimensione += dimensione;
    } else {
        if (zona->n == zona->capacita) {
            zona->capacita *= 2;
            zona->liberi = static_cast<BloccoLibero *>(
                realloc(zona->liberi, sizeof(BloccoLibero) * size_t(zona->capacita)));
        }
        memmove(&zona->liberi[i + 1], &zona->liberi[i], sizeof(BloccoLibero) * size_t(zona->n - i));
        zona->liberi[i] = {indirizzo, dimensione};
        zona->n++;
    }
    return true;
}

uint32_t zona_libera_tot(const Zona *zona, int piu_grande) {
    uint32_t totale = 0;
    for (int32_t i = 0; i < zona->n; i++) {
        const uint32_t d = zona->liberi[i].dimensione;
        if (piu_grande)
            totale = d > totale ? d : totale;
        else
            totale += d;
    }
    return totale;
}

uint32_t os_alloca(uint32_t dimensione, int32_t flag) {
    if (dimensione == 0) return 0;
    if (s_prova_limite != OS_ALLOCA_SENZA_LIMITE) {
        if (s_prova_limite == 0) return 0;
        s_prova_limite--;
    }
    // A size within 7 of 4 GB would round up to a tiny block: refuse it.
    if (dimensione > 0xFFFFFFF8u) return 0;
    dimensione = arrotonda8(dimensione);
    uint32_t blocco = 0;
    if (!(flag & (MEMF_CHIP | MEMF_24BITDMA)) && s_alta.fine != 0)
        blocco = zona_alloca(&s_alta, dimensione);
    if (blocco == 0 && !(flag & MEMF_CHIP)) blocco = zona_alloca(&s_fast, dimensione);
    if (blocco == 0 && !(flag & MEMF_FAST)) blocco = zona_alloca(&s_chip, dimensione);
    if (blocco != 0 && (flag & MEMF_CLEAR))
        for (uint32_t i = 0; i < dimensione; i += 4)
            m68k_write32(blocco + i, 0);
    return blocco;
}

namespace {

// The range [a, a + d) lies inside the zone (computed without wrapping).
bool contiene(const Zona &z, uint32_t a, uint32_t d) {
    return z.fine != 0 && z.inizio <= a && a < z.fine && d <= z.fine - a;
}

} // namespace

void os_libera(uint32_t indirizzo, uint32_t dimensione) {
    if (indirizzo == 0 || dimensione == 0) return;
    const uint32_t d8 = arrotonda8(dimensione);
    // The same wrap as in os_alloca: no block of such a size was handed out.
    const bool intero = dimensione <= 0xFFFFFFF8u;
    if (os_asl_buf != 0 && intero && indirizzo < os_asl_buf + os_asl_buf_dim &&
        os_asl_buf < uint64_t(indirizzo) + d8) {
        amiga_diag("[os]",
                   "FreeMem $%08X (%u byte) sopra il blocco del requester $%08X: ignorato\n",
                   indirizzo, dimensione, os_asl_buf);
        amiga_esame("[os] FreeMem $%08X (%u byte) sopra il blocco del requester: ignorato",
                    indirizzo, dimensione);
        return;
    }
    Zona *zona = nullptr;
    if (intero) {
        if (contiene(s_chip, indirizzo, d8))
            zona = &s_chip;
        else if (contiene(s_fast, indirizzo, d8))
            zona = &s_fast;
        else if (contiene(s_alta, indirizzo, d8))
            zona = &s_alta;
    }
    if (!zona) {
        amiga_diag("[os]",
                   "FreeMem di un blocco mai allocato: $%08X (%u byte) al quadro %llu, da $%06X "
                   "(A2=$%08X)\n",
                   indirizzo, dimensione, (unsigned long long)g_os_quadri, os_freemem_da,
                   g_cpu.A[2]);
        return;
    }
    // Every block handed out is 8-aligned, so another address was never
    // allocated; and a range that reaches free memory was freed already (or
    // is given back with a size larger than its own). Either would put an
    // address among the free blocks twice.
    const char *perche = nullptr;
    if (indirizzo & 7u)
        perche = "non allineato";
    else if (!zona_libera(zona, indirizzo, d8))
        perche = "gia' libero";
    if (perche)
        amiga_diag("[os]", "FreeMem($%06X, %u) rifiutato: %s\n", indirizzo, dimensione, perche);
}

uint32_t os_disponibile(int32_t flag) {
    const int piu_grande = (flag & MEMF_LARGEST) != 0;
    const uint32_t chip = zona_libera_tot(&s_chip, piu_grande);
    uint32_t fast = zona_libera_tot(&s_fast, piu_grande);
    if (s_alta.fine != 0) {
        const uint32_t alta = zona_libera_tot(&s_alta, piu_grande);
        if (piu_grande)
            fast = alta > fast ? alta : fast;
        else
            fast += alta;
    }
    if (flag & MEMF_CHIP) return chip;
    if (flag & MEMF_FAST) return fast;
    if (piu_grande) return chip > fast ? chip : fast;
    return chip + fast;
}

uint32_t os_stringa(const char *testo) {
    const size_t n = strlen(testo);
    if (n >= 0xFFFFFFF8u) return 0;
    const uint32_t blocco = os_alloca(uint32_t(n + 1), MEMF_PUBLIC);
    if (blocco == 0) return 0;
    for (size_t i = 0; i <= n; i++)
        m68k_write8(blocco + uint32_t(i), uint8_t(testo[i]));
    return blocco;
}

char *os_leggi_stringa(uint32_t indirizzo, char *buffer, size_t dimensione) {
    if (dimensione == 0) return buffer;
    size_t n = 0;
    if (indirizzo != 0) {
        while (n + 1 < dimensione && uint64_t(indirizzo) + n < g_amiga_mem_size) {
            const uint8_t c = uint8_t(m68k_read8(indirizzo + uint32_t(n)));
            if (c == 0) break;
            buffer[n++] = char(c);
        }
    }
    buffer[n] = 0;
    return buffer;
}

namespace {

// The requester watch: a diagnostic on one field of the game requester
// library's working block, which something overwrites. AllocMem arms it,
// FreeMem ends it, and the check runs after every native call and once
// per frame.
struct Guardia {
    uint32_t blocco;   // the watched block, 0 when not armed
    uint32_t dim;      // its size as requested
    uint32_t valore;   // the field's first value, 0 while unknown
    int32_t segnalato; // the change was reported
};
Guardia s_guardia_req;

constexpr uint32_t GUARDIA_CAMPO = 0x178;
constexpr uint32_t GUARDIA_DIM_MIN = 384;

bool dal_requester(uint32_t chiamante) {
    return chiamante >= os_guardia_req_da && chiamante < os_guardia_req_a;
}

} // namespace

// AllocMem (LVO -198): D0 size, D1 requirements -> D0 block or 0. A large
// block asked for by the game's requester library becomes the watched one.
void e_allocmem() {
    const uint32_t dimensione = g_cpu.D[0];
    const int32_t flag = int32_t(g_cpu.D[1]);
    const uint32_t chiamante = m68k_read32(g_cpu.A[7]);
    const uint32_t blocco = os_alloca(dimensione, flag);
    if (blocco != 0 && dimensione >= GUARDIA_DIM_MIN && dal_requester(chiamante)) {
        s_guardia_req = {blocco, dimensione, 0, 0};
        if (os_traccia)
            amiga_diag("[guardia]", "struttura del requester $%08X (%u byte, da $%06X)\n", blocco,
                       dimensione, chiamante);
    }
    g_cpu.D[0] = blocco;
}

// FreeMem (LVO -210): A1 block, D0 size. Remembers the caller for the
// failed-free line; a free over the watched block ends the watch, with a
// line unless the requester library freed exactly its own block.
void e_freemem() {
    const uint32_t blocco = g_cpu.A[1];
    const uint32_t dimensione = g_cpu.D[0];
    os_freemem_da = m68k_read32(g_cpu.A[7]);
    const Guardia &g = s_guardia_req;
    if (g.blocco != 0 && blocco < uint64_t(g.blocco) + g.dim &&
        g.blocco < uint64_t(blocco) + dimensione) {
        if (blocco != g.blocco || !dal_requester(os_freemem_da))
            amiga_diag("[guardia]",
                       "FreeMem $%08X (%u) sopra la struttura del requester $%08X, da $%06X\n",
                       blocco, dimensione, g.blocco, os_freemem_da);
        s_guardia_req = {};
    }
    os_libera(blocco, dimensione);
}

void os_guardia_req(const char *testo) {
    Guardia &g = s_guardia_req;
    if (g.blocco == 0) return;
    const uint32_t v = m68k_read32(g.blocco + GUARDIA_CAMPO);
    if (g.valore == 0) {
        if (v != 0 && v == os_base("req.library")) {
            g.valore = v;
            if (os_traccia) amiga_diag("[guardia]", "campo $178 = $%08X: sorvegliato\n", v);
        }
        return;
    }
    if (v == g.valore || g.segnalato) return;
    g.segnalato = 1;
    const char *dopo = testo ? testo : "?";
    amiga_diag("[guardia]",
               "q%llu struttura del requester $%08X: campo $178 da $%08X a $%08X dopo %s\n",
               (unsigned long long)g_os_quadri, g.blocco, g.valore, v, dopo);
    char intorno[16 * 9 + 1];
    for (uint32_t i = 0; i < 16; i++)
        snprintf(intorno + 9 * i, 10, " %08X", m68k_read32(g.blocco + 0x160 + 4 * i));
    amiga_diag("[guardia]", "intorno:%s\n", intorno);
    amiga_esame("[guardia] requester: campo $178 da $%08X a $%08X dopo %s", g.valore, v, dopo);
}

void os_guardia_req_azzera() {
    s_guardia_req = {};
}

// AvailMem (LVO -216): D1 requirements -> D0 bytes.
void e_availmem() {
    const int32_t flag = int32_t(g_cpu.D[1]);
    g_cpu.D[0] = os_disponibile(flag);
}

// AllocVec (LVO -684): D0 size, D1 requirements -> D0 block or 0. The
// total size sits in the longword before the block. A size within 4 of
// 4 GB fails instead of wrapping.
void e_allocvec() {
    const uint32_t dimensione = g_cpu.D[0];
    const int32_t flag = int32_t(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (dimensione <= 0xFFFFFFFFu - 4) {
        const uint32_t blocco = os_alloca(dimensione + 4, flag);
        if (blocco != 0) {
            m68k_write32(blocco, dimensione + 4);
            risultato = blocco + 4;
        }
    }
    g_cpu.D[0] = risultato;
}

// FreeVec (LVO -690): A1 block or 0.
void e_freevec() {
    const uint32_t blocco = g_cpu.A[1];
    if (blocco == 0) return;
    os_libera(blocco - 4, m68k_read32(blocco - 4));
}
