// Runs arbitrary straight-line guest code on the interpreter core under
// the sanitizers: the input gives the registers and the code. The hook
// stops before anything that would leave the run (illegal opcodes, traps,
// branches), so every other handler, addressing mode and extension word is
// reached with hostile operands. Memory goes through checked callbacks
// folded into the first megabyte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

namespace {

constexpr uint32_t CODICE = 0x1000;
constexpr uint32_t FINESTRA = 0xFFFFF;

uint32_t l8(M68kCorsa *, uint32_t a) {
    return g_amiga_mem[a & FINESTRA];
}
uint32_t l16(M68kCorsa *c, uint32_t a) {
    return l8(c, a) << 8 | l8(c, a + 1);
}
uint32_t l32(M68kCorsa *c, uint32_t a) {
    return l16(c, a) << 16 | l16(c, a + 2);
}
void s8(M68kCorsa *, uint32_t a, uint32_t v) {
    g_amiga_mem[a & FINESTRA] = uint8_t(v);
}
void s16(M68kCorsa *c, uint32_t a, uint32_t v) {
    s8(c, a, v >> 8), s8(c, a + 1, v);
}
void s32(M68kCorsa *c, uint32_t a, uint32_t v) {
    s16(c, a, v >> 16), s16(c, a + 2, v);
}
const M68kMemoria MEMORIA = {l8, l16, l32, s8, s16, s32};

struct Limite {
    uint32_t fine;
};

void guardia(M68kCorsa *c, uint32_t pc) {
    const Limite *l = static_cast<const Limite *>(c->utente);
    if (pc < CODICE || pc + 22 > l->fine || c->istruzioni > 5000 || m68k_lunghezza(pc) == 0 ||
        m68k_cambia_flusso(m68k_read16(pc)))
        m68k_fine_fetta(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static bool pronto = [] {
        if (!amiga_memoria_alloca()) abort();
        m68k_inizializza();
        return true;
    }();
    (void)pronto;
    if (n < 64) return 0;
    uint32_t r[16];
    for (int i = 0; i < 16; i++)
        r[i] = uint32_t(dati[4 * i]) << 24 | uint32_t(dati[4 * i + 1]) << 16 |
               uint32_t(dati[4 * i + 2]) << 8 | dati[4 * i + 3];
    memcpy(g_cpu.D, r, sizeof g_cpu.D);
    memcpy(g_cpu.A, r + 8, sizeof g_cpu.A);
    g_cpu.SR = uint16_t(r[0] & 0x1F);
    memset(g_amiga_mem, 0, FINESTRA + 1);
    memcpy(g_amiga_mem + CODICE, dati + 64, n - 64);
    Limite limite{CODICE + uint32_t(n - 64)};
    M68kCorsa corsa{};
    corsa.pc = CODICE;
    corsa.memoria = &MEMORIA;
    corsa.aggancio = &guardia;
    corsa.utente = &limite;
    m68k_esegui(&corsa, 1 << 24);
    // The fast path over the same code, from the same registers.
    memcpy(g_cpu.D, r, sizeof g_cpu.D);
    memcpy(g_cpu.A, r + 8, sizeof g_cpu.A);
    for (int i = 0; i < 8; i++)
        g_cpu.A[i] &= FINESTRA;
    memset(g_amiga_mem, 0, FINESTRA + 1);
    memcpy(g_amiga_mem + CODICE, dati + 64, n - 64);
    corsa = M68kCorsa{};
    corsa.pc = CODICE;
    corsa.aggancio = &guardia;
    corsa.utente = &limite;
    m68k_esegui(&corsa, 1 << 24);
    return 0;
}
