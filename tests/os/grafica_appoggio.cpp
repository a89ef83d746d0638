// Test-only stand-ins for the exec functions graphics.library calls, so
// that its tests link before exec's own memory, lists and registry do:
// a bump allocator over the chip zone, lists as exec keeps them, and a
// registry that builds the jump table and nothing else.
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_memoria.h"

namespace {
constexpr uint32_t INIZIO = 0x4000;
// The next free address, shared by all allocations; os_init alone moves it back.
uint32_t s_prossimo = INIZIO;
} // namespace

uint32_t os_sysbase = 0;

void os_init() {
    s_prossimo = INIZIO;
}

void os_librerie_azzera() {}

// Every block comes from the chip zone, whatever the flags ask; only MEMF_CLEAR has an effect.
uint32_t os_alloca(uint32_t dimensione, int32_t flag) {
    const uint32_t a = (s_prossimo + 7u) & ~7u;
    // The last test catches 32-bit wrap: 0xFFFFFFF8 bytes at 0x4010 would end at 0x4008, which the
    // zone limit alone would accept.
    if (dimensione == 0 || a + dimensione > OS_FINE_CHIP || a + dimensione < a) return 0;
    s_prossimo = a + dimensione;
    if (flag & MEMF_CLEAR)
        for (uint32_t i = 0; i < dimensione; i++)
            g_amiga_mem[a + i] = 0;
    return a;
}

// Freed memory is not reused; it comes back only through os_init.
void os_libera(uint32_t, uint32_t) {}

uint32_t os_crea_libreria(const DefLibreria *def, uint8_t tipo_nodo) {
    // Rounded up to 4 so that base stays long-aligned: 5 vectors take 30 bytes and get 32.
    const uint32_t negativa = (uint32_t(def->n_vettori) * 6 + 3) & ~3u;
    const uint32_t positiva = def->dim_positiva < 34 ? 34 : uint32_t(def->dim_positiva);
    const uint32_t blocco = os_alloca(negativa + positiva, MEMF_PUBLIC | MEMF_CLEAR);
    if (!blocco) return 0;
    const uint32_t base = blocco + negativa;
    for (int32_t k = 0; k < def->n_vettori; k++) {
        // Vectors grow downwards from base, the first at base - 6, the second at base - 12. Each
        // jumps to its own address, so every slot holds a distinct target.
        const uint32_t v = base - 6 * uint32_t(k + 1);
        m68k_write16(v, libreria::JMP_ABS_L);
        m68k_write32(v + 2, v);
    }
    m68k_write8(base + nodo::ln_Type, tipo_nodo);
    m68k_write16(base + libreria::lib_NegSize, negativa);
    m68k_write16(base + libreria::lib_PosSize, positiva);
    m68k_write16(base + libreria::lib_Version, uint32_t(def->versione));
    return base;
}

// An empty list points into itself, so its header must not be moved or copied afterwards.
void os_lista_init(uint32_t l) {
    m68k_write32(l + lista::lh_Head, l + lista::lh_Tail);
    m68k_write32(l + lista::lh_Tail, 0);
    m68k_write32(l + lista::lh_TailPred, l + lista::lh_Head);
}

void os_aggiungi_coda(uint32_t l, uint32_t n) {
    // In an empty list this is the header itself, so the ln_Succ write below sets lh_Head and no
    // special case is needed. It must be read before lh_TailPred changes.
    const uint32_t ultimo = m68k_read32(l + lista::lh_TailPred);
    m68k_write32(n + nodo::ln_Succ, l + lista::lh_Tail);
    m68k_write32(n + nodo::ln_Pred, ultimo);
    m68k_write32(ultimo + nodo::ln_Succ, n);
    m68k_write32(l + lista::lh_TailPred, n);
}

// The node must be on a list. Its own links keep their old values, so removing it twice would
// rewrite its former neighbours.
void os_togli(uint32_t n) {
    const uint32_t succ = m68k_read32(n + nodo::ln_Succ), pred = m68k_read32(n + nodo::ln_Pred);
    m68k_write32(pred + nodo::ln_Succ, succ);
    m68k_write32(succ + nodo::ln_Pred, pred);
}
