#include "runtime/amiga_verifica.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

bool g_verifica_attiva = false;

namespace {

// Where an interpreter run's return lands: the long at A7 is replaced by
// this before the run, and the words there read as NOPs.
constexpr uint32_t RITORNO_MAGICO = 0xF00000u;
constexpr uint32_t RITORNO_MAGICO_FINE = 0xF00010u;
// Start of the translated program; its end is os_fine_programma.
constexpr uint32_t INIZIO_PROGRAMMA = 0x200000u;
constexpr int CICLI_FETTA = 100000;
constexpr uint64_t MAX_ISTRUZIONI = 20000000;
// A routine's first runs into system code do not use up a trial.
constexpr int32_t SISTEMA_GRATIS = 3;
constexpr int TRACCIA = 48;
constexpr int MAX_TRATTI = 8;
constexpr uint32_t MAX_TRATTO = 64;
constexpr uint32_t BYTE_MOSTRATI = 8;
// Granularity of the interpreter's write tracking.
constexpr uint32_t PAGINA_BIT = 12;
constexpr uint32_t PAGINA = 1u << PAGINA_BIT;

// Why an interpreter run stopped.
enum Stato : int { IN_CORSO = 0, TORNATA = 1, SISTEMA = 2, HARDWARE = 3, TROPPO_LUNGA = 4 };

// One translated routine under verification.
struct Voce {
    RecompFunc funzione;
    uint32_t indirizzo;
    int32_t prove;   // comparisons made or given up
    int32_t sistema; // runs that ended in code outside the program
    bool segnalata;  // a difference was already reported
};

// One instruction of the interpreter run, before it executed.
struct Passo {
    uint32_t pc;
    uint32_t d0;
    uint16_t sr;
};

struct Verifica {
    // The routine table, sorted by native routine; filled by init.
    Voce *voci;
    int n_voci;
    int32_t volte;
    // Guest memory before the interpreter run, and the pages that run
    // wrote as they were after it (the rest of s_risultato is unused).
    uint8_t *foto;
    uint8_t *risultato;
    size_t dimensione;
    // Pages the interpreter run wrote: one flag per page and their list.
    uint8_t *sporca;
    uint32_t *sporche;
    uint32_t n_sporche;
    // The interpreter run.
    int stato;
    uint64_t istruzioni;
    Passo traccia[TRACCIA];
    // Totals for the summary.
    unsigned ok, sbagliate, sistema, hw, budget;
    bool riassunto_registrato;
};
Verifica s_v;

// ---- the interpreter run's memory: RAM only, the rest stops the run ----

void segna(uint32_t a) {
    const uint32_t p = a >> PAGINA_BIT;
    if (!s_v.sporca[p]) {
        s_v.sporca[p] = 1;
        s_v.sporche[s_v.n_sporche++] = p;
    }
}

void ferma_hw(M68kCorsa *c) {
    if (s_v.stato == IN_CORSO) s_v.stato = HARDWARE;
    m68k_fine_fetta(c);
}

bool magico(uint32_t a) {
    return a - RITORNO_MAGICO < RITORNO_MAGICO_FINE - RITORNO_MAGICO;
}

uint32_t leggi8(M68kCorsa *c, uint32_t a) {
    if (magico(a)) return (a & 1) ? 0x71 : 0x4E;
    if (os_e_ram(a)) return g_amiga_mem[a];
    ferma_hw(c);
    return 0;
}

uint32_t leggi16(M68kCorsa *c, uint32_t a) {
    return (leggi8(c, a) << 8) | leggi8(c, a + 1);
}

uint32_t leggi32(M68kCorsa *c, uint32_t a) {
    return (leggi16(c, a) << 16) | leggi16(c, a + 2);
}

void scrivi8(M68kCorsa *c, uint32_t a, uint32_t v) {
    if (!os_e_ram(a)) return ferma_hw(c);
    segna(a);
    g_amiga_mem[a] = uint8_t(v);
}

void scrivi16(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi8(c, a, v >> 8);
    scrivi8(c, a + 1, v);
}

void scrivi32(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi16(c, a, v >> 16);
    scrivi16(c, a + 2, v);
}

const M68kMemoria s_memoria = {leggi8, leggi16, leggi32, scrivi8, scrivi16, scrivi32};

// Before each instruction: the stop reasons, then the ring.
void verifica_istruzione(M68kCorsa *c, uint32_t pc) {
    if (pc == RITORNO_MAGICO)
        s_v.stato = TORNATA;
    else if (pc < INIZIO_PROGRAMMA || pc >= os_fine_programma)
        s_v.stato = SISTEMA;
    else if (c->istruzioni >= MAX_ISTRUZIONI)
        s_v.stato = TROPPO_LUNGA;
    if (s_v.stato != IN_CORSO) return m68k_fine_fetta(c);
    s_v.traccia[c->istruzioni % TRACCIA] = {pc, g_cpu.D[0], uint16_t(m68k_registro(c, M68K_SR))};
}

// ---- the routine table ----

bool prima(const Voce &x, const Voce &y) {
    return std::less<uintptr_t>()(reinterpret_cast<uintptr_t>(x.funzione),
                                  reinterpret_cast<uintptr_t>(y.funzione));
}

Voce *trova(RecompFunc f) {
    const Voce chiave{f, 0, 0, 0, false};
    Voce *v = std::lower_bound(s_v.voci, s_v.voci + s_v.n_voci, chiave, prima);
    return (v != s_v.voci + s_v.n_voci && v->funzione == f) ? v : nullptr;
}

// ---- snapshots ----

uint8_t *mappa(size_t n) {
    void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
}

void libera() {
    if (s_v.foto) munmap(s_v.foto, s_v.dimensione);
    if (s_v.risultato) munmap(s_v.risultato, s_v.dimensione);
    free(s_v.sporca);
    free(s_v.sporche);
    free(s_v.voci);
    s_v.foto = s_v.risultato = nullptr;
    s_v.sporca = nullptr;
    s_v.sporche = nullptr;
    s_v.voci = nullptr;
    s_v.n_voci = 0;
}

// What the native run must have left at a byte: the interpreter's result
// where that run wrote, the snapshot everywhere else.
const uint8_t *atteso(uint32_t pagina) {
    return (s_v.sporca[pagina] ? s_v.risultato : s_v.foto) + size_t(pagina) * PAGINA;
}

// A stretch of differing bytes, for the report.
struct Tratto {
    uint32_t inizio, n;
};

// Compares guest memory with the interpreter's result; fills up to
// MAX_TRATTI stretches when `tratti` is given. True when all agree.
bool memoria_uguale(Tratto *tratti, int *n_tratti) {
    const uint32_t pagine = uint32_t(s_v.dimensione / PAGINA);
    bool uguale = true;
    int n = 0;
    for (uint32_t p = 0; p < pagine; p++) {
        const uint8_t *m = atteso(p), *r = g_amiga_mem + size_t(p) * PAGINA;
        if (memcmp(m, r, PAGINA) == 0) continue;
        uguale = false;
        if (!tratti) return false;
        for (uint32_t i = 0; i < PAGINA; i++) {
            if (m[i] == r[i]) continue;
            const uint32_t a = p * PAGINA + i;
            if (n > 0 && tratti[n - 1].inizio + tratti[n - 1].n == a &&
                tratti[n - 1].n < MAX_TRATTO)
                tratti[n - 1].n++;
            else if (n < MAX_TRATTI)
                tratti[n++] = {a, 1};
            else
                break;
        }
    }
    if (n_tratti) *n_tratti = n;
    return uguale;
}

uint8_t byte_atteso(uint32_t a) {
    return atteso(a >> PAGINA_BIT)[a & (PAGINA - 1)];
}

char bandiera(uint16_t sr, int bit, char lettera) {
    return (sr >> bit) & 1 ? lettera : '-';
}

// The report of a routine whose native run differs from the interpreter's.
void segnala(const Voce &v, const GuestRegisters &prima, const GuestRegisters &m,
             const GuestRegisters &r) {
    amiga_diag("[verifica]", "$%06X SBAGLIATA (quadro %llu)\n", v.indirizzo,
               (unsigned long long)g_os_quadri);
    for (int i = 0; i < 8; i++)
        if (m.D[i] != r.D[i])
            amiga_diag(nullptr, "  D%d: l'interprete %08X, ricompilato %08X (prima %08X)\n", i,
                       m.D[i], r.D[i], prima.D[i]);
    for (int i = 0; i < 8; i++)
        if (m.A[i] != r.A[i])
            amiga_diag(nullptr, "  A%d: l'interprete %08X, ricompilato %08X (prima %08X)\n", i,
                       m.A[i], r.A[i], prima.A[i]);
    const uint16_t flag = uint16_t((m.SR ^ r.SR) & 0x1F);
    if (flag) {
        static const char nomi[] = "CVZNX";
        amiga_diag(nullptr, "  flag diversi:");
        for (int b = 0; b < 5; b++)
            if ((flag >> b) & 1)
                amiga_diag(nullptr, " %c(m%d r%d)", nomi[b], (m.SR >> b) & 1, (r.SR >> b) & 1);
        amiga_diag(nullptr, "\n");
    }
    Tratto tratti[MAX_TRATTI];
    int n = 0;
    memoria_uguale(tratti, &n);
    for (int t = 0; t < n; t++) {
        amiga_diag(nullptr, "  memoria $%06X-$%06X:", tratti[t].inizio,
                   tratti[t].inizio + tratti[t].n - 1);
        for (uint32_t i = 0; i < tratti[t].n && i < BYTE_MOSTRATI; i++) {
            const uint32_t a = tratti[t].inizio + i;
            amiga_diag(nullptr, " m%02X/r%02X", byte_atteso(a), g_amiga_mem[a]);
        }
        amiga_diag(nullptr, "\n");
    }
    amiga_diag(nullptr,
               "  registri all'ingresso: D0=%08X D1=%08X A0=%06X A1=%06X A4=%06X A7=%06X\n",
               prima.D[0], prima.D[1], prima.A[0], prima.A[1], prima.A[4], prima.A[7]);
    amiga_diag(nullptr,
               "  l'interprete, %u istruzioni; le ultime (pc D0 CVZNX prima dell'istruzione):\n",
               unsigned(s_v.istruzioni));
    const uint64_t primo = s_v.istruzioni > TRACCIA ? s_v.istruzioni - TRACCIA : 0;
    for (uint64_t i = primo; i < s_v.istruzioni; i++) {
        const Passo &p = s_v.traccia[i % TRACCIA];
        amiga_diag(nullptr, "    $%06X D0=%08X %c%c%c%c%c\n", p.pc, p.d0, bandiera(p.sr, 0, 'C'),
                   bandiera(p.sr, 1, 'V'), bandiera(p.sr, 2, 'Z'), bandiera(p.sr, 3, 'N'),
                   bandiera(p.sr, 4, 'X'));
    }
}

// Runs the routine on the interpreter core from the current registers and
// memory, with the long at b replaced by the return mark.
void corri_interprete(uint32_t indirizzo, uint32_t b) {
    s_v.stato = IN_CORSO;
    s_v.n_sporche = 0;
    segna(b);
    segna(b + 3);
    g_amiga_mem[b] = uint8_t(RITORNO_MAGICO >> 24);
    g_amiga_mem[b + 1] = uint8_t(RITORNO_MAGICO >> 16);
    g_amiga_mem[b + 2] = uint8_t(RITORNO_MAGICO >> 8);
    g_amiga_mem[b + 3] = uint8_t(RITORNO_MAGICO);
    M68kCorsa corsa{};
    corsa.pc = indirizzo;
    corsa.aggancio = verifica_istruzione;
    corsa.memoria = &s_memoria;
    // The cycles stay the core's: the native half counts the routine's.
    while (s_v.stato == IN_CORSO)
        m68k_esegui(&corsa, CICLI_FETTA);
    s_v.istruzioni = corsa.istruzioni;
}

// Memory back as the snapshot has it: only the pages the run wrote differ.
void ripristina_pagine() {
    for (uint32_t i = 0; i < s_v.n_sporche; i++) {
        const size_t scarto = size_t(s_v.sporche[i]) * PAGINA;
        memcpy(g_amiga_mem + scarto, s_v.foto + scarto, PAGINA);
    }
}

void dimentica_pagine() {
    for (uint32_t i = 0; i < s_v.n_sporche; i++)
        s_v.sporca[s_v.sporche[i]] = 0;
    s_v.n_sporche = 0;
}

void riassunto_all_uscita() {
    amiga_verifica_riassunto();
}

} // namespace

void amiga_verifica_init() {
    const char *testo = getenv("AMIGA_VERIFICA");
    if (!testo || !g_amiga_mem) return;
    char *fine = nullptr;
    const long volte = strtol(testo, &fine, 10);
    if (fine == testo || *fine != '\0' || volte < 1) return;
    amiga_verifica_azzera();

    const int n = game_dispatch_table_size();
    s_v.dimensione = g_amiga_mem_size;
    const size_t pagine = s_v.dimensione / PAGINA;
    s_v.voci = static_cast<Voce *>(calloc(size_t(n > 0 ? n : 1), sizeof(Voce)));
    s_v.sporca = static_cast<uint8_t *>(calloc(pagine, 1));
    s_v.sporche = static_cast<uint32_t *>(calloc(pagine, sizeof(uint32_t)));
    s_v.foto = mappa(s_v.dimensione);
    s_v.risultato = mappa(s_v.dimensione);
    if (!s_v.voci || !s_v.sporca || !s_v.sporche || !s_v.foto || !s_v.risultato) {
        libera();
        return;
    }
    for (int i = 0; i < n; i++)
        s_v.voci[i] = {game_dispatch_table_fn(i), game_dispatch_table_addr(i), 0, 0, false};
    s_v.n_voci = n;
    std::sort(s_v.voci, s_v.voci + n, prima);
    s_v.volte = int32_t(std::min<long>(volte, INT32_MAX));

    m68k_inizializza();
    m68k_tipo_cpu(M68K_CPU_68020);
    g_recomp_call_hook = aggancio;
    if (!s_v.riassunto_registrato) {
        atexit(riassunto_all_uscita);
        s_v.riassunto_registrato = true;
    }
    amiga_diag("[verifica]", "attiva: %d funzioni, %d prove ciascuna, contro l'interprete 68020\n",
               n, int(s_v.volte));
}

int aggancio(RecompFunc funzione) {
    if (g_verifica_attiva) return 0;
    Voce *v = trova(funzione);
    if (!v || v->prove >= s_v.volte) return 0;
    v->prove++;
    // The stack is cut to 24 bits as code addresses are, except in the
    // high RAM zone, where task stacks may live.
    const uint32_t b = recomp_resolve_ram_trampoline(g_cpu.A[7]);
    if (size_t(b) + 4 > s_v.dimensione) return 0;

    const GuestRegisters prima = g_cpu;
    memcpy(s_v.foto, g_amiga_mem, s_v.dimensione);
    corri_interprete(v->indirizzo, b);
    GuestRegisters m = g_cpu;
    if (s_v.stato == TORNATA) {
        memcpy(g_amiga_mem + b, s_v.foto + b, 4);
        for (uint32_t i = 0; i < s_v.n_sporche; i++) {
            const size_t scarto = size_t(s_v.sporche[i]) * PAGINA;
            memcpy(s_v.risultato + scarto, g_amiga_mem + scarto, PAGINA);
        }
    }
    ripristina_pagine();
    g_cpu = prima;

    if (s_v.stato != TORNATA) {
        dimentica_pagine();
        if (s_v.stato == SISTEMA) {
            s_v.sistema++;
            if (++v->sistema <= SISTEMA_GRATIS)
                v->prove--;
            else
                v->prove = s_v.volte;
        } else {
            if (s_v.stato == HARDWARE)
                s_v.hw++;
            else
                s_v.budget++;
            v->prove = s_v.volte;
        }
        recomp_call_func_direct(funzione);
        return 1;
    }

    g_verifica_attiva = true;
    recomp_call_func_direct(funzione);
    g_verifica_attiva = false;
    const GuestRegisters &r = g_cpu;
    // The native callee leaves its return address for the caller to pop.
    if (r.A[7] != b + 4) m.A[7] -= 4;
    bool uguale = (m.SR & 0x1F) == (r.SR & 0x1F);
    for (int i = 0; i < 8 && uguale; i++)
        uguale = m.D[i] == r.D[i] && m.A[i] == r.A[i];
    if (uguale) uguale = memoria_uguale(nullptr, nullptr);
    if (uguale) {
        s_v.ok++;
    } else {
        s_v.sbagliate++;
        if (!v->segnalata) {
            v->segnalata = true;
            segnala(*v, prima, m, r);
        }
    }
    dimentica_pagine();
    glue_check_vblank();
    return 1;
}

void amiga_verifica_riassunto() {
    amiga_diag("[verifica]",
               "riassunto: %u giuste, %u SBAGLIATE; non confrontate: %u sistema, %u hardware, %u "
               "troppo lunghe\n",
               s_v.ok, s_v.sbagliate, s_v.sistema, s_v.hw, s_v.budget);
}

void amiga_verifica_azzera() {
    if (g_recomp_call_hook == aggancio) g_recomp_call_hook = nullptr;
    g_verifica_attiva = false;
    libera();
    const bool registrato = s_v.riassunto_registrato;
    s_v = Verifica{};
    s_v.riassunto_registrato = registrato;
}
