// iffparse.library, read-only. OpenIFF copies the rest of the dos stream
// into a host buffer; ParseIFF walks it one context at a time through the
// bounded reader, so no length in the file reaches past the bytes read.
// Writing, custom stream hooks, properties, collections and local items
// are not offered: those slots are answered as missing.
#include "os/iffparse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_memoria.h"
#include "runtime/lettore.h"

namespace {

constexpr int32_t MAX_MANIGLIE = 16;
constexpr int32_t MAX_CONTESTI = 32;
// The deepest nesting a stream may reach.
constexpr int32_t MAX_PROFONDITA = 31;
constexpr int32_t MAX_STOP = 64;
constexpr const char *NOME = "iffparse.library";

constexpr uint32_t id4(const char (&t)[5]) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint8_t(t[3]);
}
constexpr uint32_t ID_FORM = id4("FORM");
constexpr uint32_t ID_LIST = id4("LIST");
constexpr uint32_t ID_CAT = id4("CAT ");
constexpr uint32_t ID_PROP = id4("PROP");

struct Contesto {
    uint32_t id, tipo;
    int32_t dim;  // the chunk's data length, cut to what the buffer holds
    int32_t scan; // data bytes consumed so far
    int32_t dati; // buffer offset of the data
    int32_t contenitore;
    uint32_t nodo; // its ContextNode
};

struct StopChunk {
    uint32_t tipo, id;
};

struct Maniglia {
    uint32_t chiave; // the IFFHandle; 0: free record
    uint8_t *buffer; // host copy of the stream (malloc), null until OpenIFF
    int32_t lunghezza;
    int32_t posizione; // next top-level chunk
    Contesto pila[MAX_CONTESTI];
    int32_t profondita;
    int32_t pop_pendente;
    int32_t finito;
    StopChunk stop[MAX_STOP];
    int32_t n_stop;
    uint32_t nodi; // the 32 ContextNodes, one guest block
};

struct StatoIff {
    Maniglia g[MAX_MANIGLIE];
};
StatoIff s_g;

Maniglia *di(uint32_t chiave) {
    if (chiave == 0) return nullptr;
    for (Maniglia &m : s_g.g)
        if (m.chiave == chiave) return &m;
    return nullptr;
}

bool e_contenitore(uint32_t id) {
    return id == ID_FORM || id == ID_LIST || id == ID_CAT || id == ID_PROP;
}

// Frees the nodes and the buffer and clears the record, keeping its key.
void chiudi(Maniglia *m) {
    if (m->nodi) os_libera(m->nodi, contextnode::DIM * MAX_CONTESTI);
    free(m->buffer);
    const uint32_t chiave = m->chiave;
    *m = Maniglia{};
    m->chiave = chiave;
}

void aggiorna_nodo(const Contesto &c) {
    using namespace contextnode;
    if (c.nodo == 0) return;
    m68k_write32(c.nodo + cn_ID, c.id);
    m68k_write32(c.nodo + cn_Type, c.tipo);
    m68k_write32(c.nodo + cn_Size, uint32_t(c.dim));
    m68k_write32(c.nodo + cn_Scan, uint32_t(c.scan));
}

// The two longs at a buffer offset, through the bounded reader: false when
// fewer than `serve` bytes are there.
bool leggi_testa(const Maniglia *m, int32_t offset, int32_t serve, uint32_t *a, uint32_t *b,
                 uint32_t *c = nullptr) {
    Lettore l = lettore_crea(m->buffer, size_t(m->lunghezza));
    if (offset < 0 || !lettore_vai(&l, size_t(offset)) || lettore_resto(&l) < size_t(serve))
        return false;
    *a = lettore_be32(&l);
    *b = lettore_be32(&l);
    if (c) *c = lettore_be32(&l);
    return !l.errore;
}

// A declared size, cut to the bytes the buffer holds from the data on.
int32_t taglia(uint32_t dichiarata, int32_t dati, int32_t lunghezza) {
    const uint32_t resto = uint32_t(lunghezza - dati);
    return int32_t(dichiarata < resto ? dichiarata : resto);
}

void esci(Maniglia *m) {
    const Contesto c = m->pila[--m->profondita];
    const int32_t fine = c.dati + c.dim + (c.dim & 1);
    if (m->profondita > 0) {
        Contesto &p = m->pila[m->profondita - 1];
        const int32_t scan = fine - p.dati;
        p.scan = scan < p.dim ? scan : p.dim;
    } else {
        m->finito = 1;
    }
    m->posizione = fine;
}

// One step: 1 a context was pushed, 0 one was left, or an error. A failing
// step leaves the stack as it was.
int32_t passo(Maniglia *m) {
    if (m->profondita == 0) {
        uint32_t id, dim, tipo;
        if (m->finito || !leggi_testa(m, m->posizione, 12, &id, &dim, &tipo)) return IFFERR_EOF;
        if (id != ID_FORM && id != ID_LIST && id != ID_CAT) return IFFERR_NOTIFF;
        Contesto &c = m->pila[0];
        c.id = id;
        c.tipo = tipo;
        c.dati = m->posizione + 8;
        c.dim = taglia(dim, c.dati, m->lunghezza);
        c.scan = 4;
        c.contenitore = 1;
        c.nodo = m->nodi;
        m->profondita = 1;
        m->posizione += 12;
        return 1;
    }
    const Contesto &cima = m->pila[m->profondita - 1];
    if (!cima.contenitore || cima.dim < cima.scan + 8) {
        esci(m);
        return 0;
    }
    const int32_t offset = cima.dati + cima.scan;
    uint32_t id, dim, tipo = cima.tipo;
    if (!leggi_testa(m, offset, 8, &id, &dim)) return IFFERR_MANGLED;
    if (m->profondita >= MAX_PROFONDITA) return IFFERR_SYNTAX;
    const bool contenitore = e_contenitore(id);
    if (contenitore) {
        uint32_t x, y;
        if (!leggi_testa(m, offset, 12, &x, &y, &tipo)) return IFFERR_MANGLED;
    }
    Contesto &c = m->pila[m->profondita];
    c.id = id;
    c.tipo = tipo;
    c.dati = offset + 8;
    c.dim = taglia(dim, c.dati, m->lunghezza);
    c.scan = contenitore ? 4 : 0;
    c.contenitore = contenitore ? 1 : 0;
    c.nodo = m->nodi ? m->nodi + contextnode::DIM * uint32_t(m->profondita) : 0;
    m->profondita++;
    return 1;
}

bool da_fermare(const Maniglia *m, const Contesto &c) {
    for (int32_t i = 0; i < m->n_stop; i++)
        if (m->stop[i].tipo == c.tipo && m->stop[i].id == c.id) return true;
    return false;
}

int32_t analizza(Maniglia *m, uint32_t iff, bool scansione) {
    if (m->pop_pendente) {
        m->pop_pendente = 0;
        if (m->profondita > 0 && !m->pila[m->profondita - 1].contenitore) esci(m);
    }
    for (;;) {
        const int32_t r = passo(m);
        if (r < 0) return r;
        m68k_write32(iff + iffhandle::iff_Depth, uint32_t(m->profondita));
        if (r == 0) {
            if (!scansione) return IFFERR_EOC;
            continue;
        }
        const Contesto &c = m->pila[m->profondita - 1];
        aggiorna_nodo(c);
        if (!scansione) {
            m->pop_pendente = c.contenitore ? 0 : 1;
            return 0;
        }
        if (!c.contenitore && da_fermare(m, c)) {
            m->pop_pendente = 1;
            return 0;
        }
    }
}

// Copies up to n bytes of the current chunk to the guest; the count, or
// an error.
int32_t leggi(Maniglia *m, uint32_t destinazione, uint32_t n) {
    if (!m || m->profondita == 0) return IFFERR_EOC;
    Contesto &c = m->pila[m->profondita - 1];
    const uint32_t resto = c.dim > c.scan ? uint32_t(c.dim - c.scan) : 0;
    if (n > resto) n = resto;
    if (uint64_t(destinazione) + n > AMIGA_MEM_DIMENSIONE) return IFFERR_READ;
    const uint8_t *da = m->buffer + c.dati + c.scan;
    for (uint32_t i = 0; i < n; i++)
        m68k_write8(destinazione + i, da[i]);
    c.scan += int32_t(n);
    aggiorna_nodo(c);
    return int32_t(n);
}

// AllocIFF (LVO -30): D0 a new IFFHandle, or 0 when all 16 are in use.
void i_allociff() {
    uint32_t risultato = 0;
    for (Maniglia &m : s_g.g) {
        if (m.chiave != 0) continue;
        const uint32_t h = os_alloca(iffhandle::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        if (h) {
            m = Maniglia{};
            m.chiave = h;
        }
        risultato = h;
        break;
    }
    g_cpu.D[0] = risultato;
}

// OpenIFF (LVO -36): A0 handle, D0 mode; D0 0 or an error. Only reading:
// write mode is reported as missing and refused with IFFERR_NOSCOPE. The
// stream is copied whole from its current position; the handle's stream
// is left at its end.
void i_openiff() {
    const uint32_t iff = g_cpu.A[0];
    const uint32_t modo = g_cpu.D[0];
    int32_t risultato = 0;
    Maniglia *m = di(iff);
    if (!m) {
        risultato = IFFERR_NOMEM;
    } else if (modo & 1) {
        os_manca(NOME, "OpenIFF in scrittura", 36);
        risultato = IFFERR_NOSCOPE;
    } else {
        chiudi(m);
        FILE *f = os_dos_file(m68k_read32(iff + iffhandle::iff_Stream));
        const long inizio = f ? ftell(f) : -1;
        long fine = -1;
        if (inizio >= 0 && fseek(f, 0, SEEK_END) == 0) fine = ftell(f);
        if (!f || fine < inizio || fine - inizio > 0x7FFFFFF0L || fseek(f, inizio, SEEK_SET) != 0) {
            risultato = IFFERR_READ;
        } else {
            const size_t n = size_t(fine - inizio);
            m->buffer = static_cast<uint8_t *>(malloc(n ? n : 1));
            if (!m->buffer || fread(m->buffer, 1, n, f) != n) {
                risultato = m->buffer ? IFFERR_READ : IFFERR_NOMEM;
            } else {
                m->lunghezza = int32_t(n);
                m->nodi = os_alloca(contextnode::DIM * MAX_CONTESTI, MEMF_PUBLIC | MEMF_CLEAR);
                if (m->nodi == 0) risultato = IFFERR_NOMEM;
            }
        }
        if (risultato != 0) {
            chiudi(m);
        } else {
            m68k_write32(iff + iffhandle::iff_Flags, m68k_read32(iff + iffhandle::iff_Flags) & ~1u);
            m68k_write32(iff + iffhandle::iff_Depth, 0);
        }
    }
    g_cpu.D[0] = uint32_t(risultato);
}

// ParseIFF (LVO -42): A0 handle, D0 control (0 scan, else step); D0 0 or
// an error.
void i_parseiff() {
    const uint32_t iff = g_cpu.A[0];
    const uint32_t controllo = g_cpu.D[0];
    Maniglia *m = di(iff);
    g_cpu.D[0] =
        uint32_t((m && m->buffer) ? analizza(m, iff, controllo == 0) : IFFERR_NOSCOPE);
}

// CloseIFF (LVO -48): A0 handle.
void i_closeiff() {
    if (Maniglia *m = di(g_cpu.A[0])) chiudi(m);
}

// FreeIFF (LVO -54): A0 handle.
void i_freeiff() {
    Maniglia *m = di(g_cpu.A[0]);
    if (!m) return;
    chiudi(m);
    os_libera(m->chiave, iffhandle::DIM);
    *m = Maniglia{};
}

// ReadChunkBytes (LVO -60): A0 handle, A1 buffer, D0 size; D0 bytes read
// or an error.
void i_readchunkbytes() {
    g_cpu.D[0] = uint32_t(leggi(di(g_cpu.A[0]), g_cpu.A[1], g_cpu.D[0]));
}

// ReadChunkRecords (LVO -72): A0 handle, A1 buffer, D0 record size, D1
// records; D0 whole records read or an error.
void i_readchunkrecords() {
    Maniglia *m = di(g_cpu.A[0]);
    const uint32_t destinazione = g_cpu.A[1];
    const uint32_t dim = g_cpu.D[0];
    uint32_t quanti = g_cpu.D[1];
    int32_t risultato = IFFERR_EOC;
    if (m && m->profondita > 0 && dim != 0) {
        const Contesto &c = m->pila[m->profondita - 1];
        const uint32_t resto = c.dim > c.scan ? uint32_t(c.dim - c.scan) : 0;
        if (quanti > resto / dim) quanti = resto / dim;
        const int32_t r = leggi(m, destinazione, quanti * dim);
        risultato = r < 0 ? r : int32_t(quanti);
    }
    g_cpu.D[0] = uint32_t(risultato);
}

void aggiungi_stop(Maniglia *m, uint32_t tipo, uint32_t id) {
    if (m && m->n_stop < MAX_STOP) m->stop[m->n_stop++] = StopChunk{tipo, id};
}

// StopChunk (LVO -126): A0 handle, D0 type, D1 ID; D0 0.
void i_stopchunk() {
    aggiungi_stop(di(g_cpu.A[0]), g_cpu.D[0], g_cpu.D[1]);
    g_cpu.D[0] = 0;
}

// StopChunks (LVO -132): A0 handle, A1 array of (type, ID), D0 count.
void i_stopchunks() {
    Maniglia *m = di(g_cpu.A[0]);
    const uint32_t array = g_cpu.A[1];
    const uint32_t n = g_cpu.D[0];
    for (uint32_t i = 0; m && i < n && m->n_stop < MAX_STOP; i++)
        aggiungi_stop(m, m68k_read32(array + 8 * i), m68k_read32(array + 8 * i + 4));
    g_cpu.D[0] = 0;
}

// CurrentChunk (LVO -174): A0 handle; D0 the top ContextNode or 0.
void i_currentchunk() {
    const Maniglia *m = di(g_cpu.A[0]);
    uint32_t risultato = 0;
    if (m && m->profondita > 0) {
        const Contesto &c = m->pila[m->profondita - 1];
        aggiorna_nodo(c);
        risultato = c.nodo;
    }
    g_cpu.D[0] = risultato;
}

// ParentChunk (LVO -180): A0 ContextNode; D0 the node of the level below
// it, or 0.
void i_parentchunk() {
    const uint32_t nodo = g_cpu.A[0];
    uint32_t risultato = 0;
    for (const Maniglia &m : s_g.g) {
        if (m.chiave == 0 || nodo == 0) continue;
        for (int32_t i = 1; i < m.profondita; i++)
            if (m.pila[i].nodo == nodo) {
                aggiorna_nodo(m.pila[i - 1]);
                risultato = m.pila[i - 1].nodo;
            }
    }
    g_cpu.D[0] = risultato;
}

// InitIFF (LVO -228): A0 handle, D0 flags, A1 hook. Custom stream hooks
// are not offered: reported as missing; the stream is still read as a dos
// handle.
void i_initiff() {
    os_manca(NOME, "InitIFF (hook personale)", 228);
    m68k_write32(g_cpu.A[0] + iffhandle::iff_Flags, g_cpu.D[0] & 1);
}

// InitIFFasDOS (LVO -234): A0 handle. D0 unchanged.
void i_initiffasdos() {
    const uint32_t iff = g_cpu.A[0];
    m68k_write32(iff + iffhandle::iff_Flags, m68k_read32(iff + iffhandle::iff_Flags) & 1);
}

bool buon_id(uint32_t id) {
    for (int i = 0; i < 4; i++) {
        const uint32_t c = (id >> (24 - 8 * i)) & 0xFF;
        if (c < 32 || c > 126) return false;
    }
    return (id >> 24) != ' ';
}

// GoodID (LVO -258): D0 identifier; D0 1 or 0.
void i_goodid() { g_cpu.D[0] = buon_id(g_cpu.D[0]) ? 1 : 0; }

// GoodType (LVO -264): D0 identifier; GoodID without lower-case letters.
void i_goodtype() {
    const uint32_t id = g_cpu.D[0];
    bool buono = buon_id(id);
    for (int i = 0; i < 4; i++) {
        const uint32_t c = (id >> (8 * i)) & 0xFF;
        if (c >= 'a' && c <= 'z') buono = false;
    }
    g_cpu.D[0] = buono ? 1 : 0;
}

// IDtoStr (LVO -270): D0 identifier, A0 buffer; D0 A0.
void i_idtostr() {
    const uint32_t id = g_cpu.D[0];
    const uint32_t buffer = g_cpu.A[0];
    for (uint32_t i = 0; i < 4; i++)
        m68k_write8(buffer + i, uint8_t(id >> (24 - 8 * i)));
    m68k_write8(buffer + 4, 0);
    g_cpu.D[0] = buffer;
}

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "AllocIFF", i_allociff},
    {36, "OpenIFF", i_openiff},
    {42, "ParseIFF", i_parseiff},
    {48, "CloseIFF", i_closeiff},
    {54, "FreeIFF", i_freeiff},
    {60, "ReadChunkBytes", i_readchunkbytes},
    {66, "WriteChunkBytes", nullptr},
    {72, "ReadChunkRecords", i_readchunkrecords},
    {78, "WriteChunkRecords", nullptr},
    {84, "PushChunk", nullptr},
    {90, "PopChunk", nullptr},
    {96, nullptr, nullptr},
    {102, "EntryHandler", nullptr},
    {108, "ExitHandler", nullptr},
    {114, "PropChunk", nullptr},
    {120, "PropChunks", nullptr},
    {126, "StopChunk", i_stopchunk},
    {132, "StopChunks", i_stopchunks},
    {138, "CollectionChunk", nullptr},
    {144, "CollectionChunks", nullptr},
    {150, "StopOnExit", nullptr},
    {156, "FindProp", nullptr},
    {162, "FindCollection", nullptr},
    {168, "FindPropContext", nullptr},
    {174, "CurrentChunk", i_currentchunk},
    {180, "ParentChunk", i_parentchunk},
    {186, "AllocLocalItem", nullptr},
    {192, "LocalItemData", nullptr},
    {198, "SetLocalItemPurge", nullptr},
    {204, "FreeLocalItem", nullptr},
    {210, "FindLocalItem", nullptr},
    {216, "StoreLocalItem", nullptr},
    {222, "StoreItemInContext", nullptr},
    {228, "InitIFF", i_initiff},
    {234, "InitIFFasDOS", i_initiffasdos},
    {240, "InitIFFasClip", nullptr},
    {246, "OpenClipboard", nullptr},
    {252, "CloseClipboard", nullptr},
    {258, "GoodID", i_goodid},
    {264, "GoodType", i_goodtype},
    {270, "IDtoStr", i_idtostr},
};
static_assert(vettori_in_ordine(s_vettori));
static_assert(sizeof s_vettori / sizeof s_vettori[0] == 45);

static_assert(vettori_nativi(s_vettori) == 16);

const DefLibreria s_def = {NOME, 40, int32_t(sizeof s_vettori / sizeof s_vettori[0]),
                           int32_t(libreria::DIM), s_vettori};

} // namespace

void os_iffparse_azzera() {
    for (Maniglia &m : s_g.g)
        free(m.buffer);
    s_g = StatoIff{};
}

void os_iffparse_init() {
    os_iffparse_azzera();
    os_crea_libreria(&s_def, NT_LIBRARY);
}
