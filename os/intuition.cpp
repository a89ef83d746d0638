// intuition.library's screens and windows. There is no layer library: a
// window is a rectangle of its screen's bitmap, and overlap is a covering
// model of our own. A smart-refresh window keeps a shadow, one colour
// number per pixel of its rectangle, holding what the windows in front of
// it cover; the drawing engine asks os_strato_coperture and os_strato_ombra
// where a window's covered pixels go. Opening a window saves what it
// covers into the shadows of the windows behind, closing it puts that back
// (or clears to 0 and asks a window without a shadow to refresh).
#include "os/intuition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition_ingressi.h"
#include "os/intuition_video.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/intuition.h"
#include "os/strutture/layer.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/rastport.h"
#include "os/strutture/task.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"
#include "runtime/recomp.h"

uint32_t s_schermi[MAX_SCHERMI];
int32_t s_n_schermi = 0;
uint32_t s_ibase = 0;
uint32_t s_finestre[MAX_FINESTRE];
int32_t s_n_finestre = 0;
uint32_t s_attiva = 0;
int32_t s_ns_interleaved = 0;

namespace {

constexpr int32_t MEMF_RECORD = MEMF_PUBLIC | MEMF_CLEAR;
constexpr int32_t MEMF_PIANO = MEMF_CHIP | MEMF_CLEAR;
constexpr int32_t MAX_OMBRE = 32;
constexpr int32_t MAX_PENNE = 32;
// Longest window chain walked when unlinking: a chain the guest broke into
// a loop must not hang the close.
constexpr int32_t MAX_LEGAMI = 256;
// Longest run of waiting messages searched for one to merge into: a queue
// the guest never reads, or linked into a loop, must not slow the step.
constexpr int32_t MAX_ATTESA = 1024;
// A font name copied by OpenScreen: at most 63 characters, at block + 8.
constexpr uint32_t DIM_COPIA_FONT = 72;
constexpr uint32_t MAX_NOME_FONT = 63;

// The palette of the first 32 entries of every new screen ($RGB).
constexpr uint16_t PALETTE_BASE[32] = {
    0xAAA, 0x000, 0xFFF, 0x68B, 0xF00, 0x0F0, 0x00F, 0xFF0, 0xF0F, 0x0FF, 0x888,
    0x444, 0xF80, 0x8F0, 0x80F, 0xFFF, 0x000, 0xE44, 0x000, 0xEEC, 0x000, 0x000,
    0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000, 0x000,
};

// One smart-refresh window's shadow: its rectangle when it opened (it never
// moves or changes size afterwards) and one colour number per pixel.
struct Ombra {
    uint32_t finestra;
    int32_t x, y, larghezza, altezza;
    uint8_t *byte;
};

// The module's state besides the lists the other intuition files read.
struct Intuition {
    // Parallel to s_finestre: the window that was active when this one was
    // activated on opening, 0 for none.
    uint32_t prima_attiva[MAX_FINESTRE];
    Ombra ombre[MAX_OMBRE];
    int32_t n_ombre;
    uint32_t ta_topaz;
    PenneSchermo penne[MAX_PENNE];
};
Intuition s_int;

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

// A window's rectangle, from its record.
struct Rett {
    int32_t x, y, l, a;
    bool contiene(int32_t px, int32_t py) const {
        return px >= x && py >= y && px < x + l && py < y + a;
    }
};

Rett rett_di(uint32_t w) {
    return {s16(m68k_read16(w + finestra::LeftEdge)), s16(m68k_read16(w + finestra::TopEdge)),
            s16(m68k_read16(w + finestra::Width)), s16(m68k_read16(w + finestra::Height))};
}

// The screen's windows, front first, at most MAX_FINESTRE.
int32_t lista_finestre(uint32_t schermo, uint32_t *lista) {
    int32_t n = 0;
    if (!schermo) return 0;
    for (uint32_t w = m68k_read32(schermo + schermo::FirstWindow); w && n < MAX_FINESTRE;
         w = m68k_read32(w + finestra::NextWindow))
        lista[n++] = w;
    return n;
}

int32_t posto_in(const uint32_t *lista, int32_t n, uint32_t w) {
    for (int32_t i = 0; i < n; i++)
        if (lista[i] == w) return i;
    return -1;
}

int32_t indice_finestra(uint32_t w) {
    for (int32_t i = 0; i < s_n_finestre; i++)
        if (s_finestre[i] == w) return i;
    return -1;
}

Ombra *ombra_di(uint32_t w) {
    for (int32_t i = 0; i < s_int.n_ombre; i++)
        if (s_int.ombre[i].finestra == w) return &s_int.ombre[i];
    return nullptr;
}

uint8_t *byte_ombra(Ombra *o, int32_t x, int32_t y) {
    if (!o || x < o->x || y < o->y || x >= o->x + o->larghezza || y >= o->y + o->altezza)
        return nullptr;
    return &o->byte[size_t(y - o->y) * size_t(o->larghezza) + size_t(x - o->x)];
}

// ---- Pixels of a screen's bitmap, plane by plane ----

struct Piani {
    int32_t bpr, righe, prof;
    uint32_t piano[8];
};

Piani piani_di(uint32_t bm) {
    Piani p{};
    if (!bm) return p;
    p.bpr = int32_t(m68k_read16(bm + bitmap::BytesPerRow));
    p.righe = int32_t(m68k_read16(bm + bitmap::Rows));
    p.prof = int32_t(m68k_read8(bm + bitmap::Depth));
    if (p.prof > 8) p.prof = 8;
    for (int32_t i = 0; i < p.prof; i++)
        p.piano[i] = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(i));
    return p;
}

bool nei_piani(const Piani &p, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < p.bpr * 8 && y < p.righe;
}

uint8_t leggi_colore(const Piani &p, int32_t x, int32_t y) {
    if (!nei_piani(p, x, y)) return 0;
    const uint32_t off = uint32_t(y) * uint32_t(p.bpr) + uint32_t(x >> 3);
    const uint32_t bit = 0x80u >> (x & 7);
    uint8_t c = 0;
    for (int32_t i = 0; i < p.prof; i++)
        if (p.piano[i] && (m68k_read8(p.piano[i] + off) & bit)) c |= uint8_t(1u << i);
    return c;
}

void scrivi_colore(const Piani &p, int32_t x, int32_t y, uint8_t c) {
    if (!nei_piani(p, x, y)) return;
    const uint32_t off = uint32_t(y) * uint32_t(p.bpr) + uint32_t(x >> 3);
    const uint32_t bit = 0x80u >> (x & 7);
    for (int32_t i = 0; i < p.prof; i++) {
        if (!p.piano[i]) continue;
        const uint32_t a = p.piano[i] + off;
        const uint32_t v = m68k_read8(a);
        if (s_guardia >= 0) os_guardia_c(a, "layer");
        m68k_write8(a, ((c >> i) & 1) ? (v | bit) : (v & ~bit));
    }
}

uint32_t bitmap_di_schermo(uint32_t schermo) {
    return schermo ? m68k_read32(schermo + schermo::RastPort + rastport::BitMap) : 0;
}

// ---- The covering model ----

// Whether the window at place k is the front-most of the list at (x, y).
bool davanti_a_tutte(const Rett *r, int32_t k, int32_t x, int32_t y) {
    for (int32_t i = 0; i < k; i++)
        if (r[i].contiene(x, y)) return false;
    return true;
}

// The first window behind place k that holds (x, y), or -1.
int32_t dietro(const Rett *r, int32_t n, int32_t k, int32_t x, int32_t y) {
    for (int32_t i = k + 1; i < n; i++)
        if (r[i].contiene(x, y)) return i;
    return -1;
}

// Each pixel of the window at place k that no window in front of it
// covers, with the first window behind it that holds the pixel (-1: none).
template <typename Fai>
void pixel_propri(const Rett *r, int32_t n, int32_t k, Fai &&fai) {
    const Rett &mia = r[k];
    for (int32_t y = mia.y; y < mia.y + mia.a; y++)
        for (int32_t x = mia.x; x < mia.x + mia.l; x++)
            if (davanti_a_tutte(r, k, x, y)) fai(x, y, dietro(r, n, k, x, y));
}

// The rectangles and shadows of a screen's windows, front first.
void rettangoli_e_ombre(const uint32_t *lista, int32_t n, Rett *r, Ombra **ombre) {
    for (int32_t i = 0; i < n; i++) {
        r[i] = rett_di(lista[i]);
        ombre[i] = ombra_di(lista[i]);
    }
}

// What a window that opens covers is saved into the shadows of the windows
// behind it, and cleared to colour 0 on the screen.
void strati_apri(uint32_t w) {
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    uint32_t lista[MAX_FINESTRE];
    const int32_t n = lista_finestre(schermo, lista);
    const int32_t k = posto_in(lista, n, w);
    if (k < 0) return;
    Rett r[MAX_FINESTRE];
    Ombra *ombre[MAX_FINESTRE];
    rettangoli_e_ombre(lista, n, r, ombre);
    const Piani p = piani_di(bitmap_di_schermo(schermo));
    pixel_propri(r, n, k, [&](int32_t x, int32_t y, int32_t d) {
        if (d >= 0)
            if (uint8_t *b = byte_ombra(ombre[d], x, y)) *b = leggi_colore(p, x, y);
        scrivi_colore(p, x, y, 0);
    });
}

// What a closing window covered comes back from the shadows of the windows
// behind, or is cleared to 0; each window behind without a shadow that
// regains a pixel gets one REFRESHWINDOW. A regained pixel outside the
// shadow of its window (moved or resized since it opened) counts as a
// pixel without a shadow.
void strati_chiudi(uint32_t w, const uint32_t *lista, int32_t n, int32_t k) {
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    Rett r[MAX_FINESTRE];
    Ombra *ombre[MAX_FINESTRE];
    rettangoli_e_ombre(lista, n, r, ombre);
    bool da_rinfrescare[MAX_FINESTRE] = {};
    const Piani p = piani_di(bitmap_di_schermo(schermo));
    pixel_propri(r, n, k, [&](int32_t x, int32_t y, int32_t d) {
        uint8_t c = 0;
        if (d >= 0) {
            if (const uint8_t *b = byte_ombra(ombre[d], x, y))
                c = *b;
            else
                da_rinfrescare[d] = true;
        }
        scrivi_colore(p, x, y, c);
    });
    for (int32_t i = 0; i < n; i++)
        if (da_rinfrescare[i]) manda(lista[i], IDCMP_REFRESHWINDOW, 0, 0);
}

void togli_ombra(uint32_t w) {
    for (int32_t i = 0; i < s_int.n_ombre; i++)
        if (s_int.ombre[i].finestra == w) {
            free(s_int.ombre[i].byte);
            s_int.ombre[i] = s_int.ombre[--s_int.n_ombre];
            s_int.ombre[s_int.n_ombre] = Ombra{};
            return;
        }
}

// Unlinks the window from a screen's window list.
void slega(uint32_t schermo, uint32_t w) {
    uint32_t legame = schermo + schermo::FirstWindow;
    for (int32_t i = 0; i < MAX_LEGAMI; i++) {
        const uint32_t c = m68k_read32(legame);
        if (c == 0) return;
        if (c == w) {
            m68k_write32(legame, m68k_read32(w + finestra::NextWindow));
            return;
        }
        legame = c + finestra::NextWindow;
    }
}

// Takes WFLG_WINDOWACTIVE off the old active window and gives it, and the
// active place, to the new one.
void passa_attiva(uint32_t w) {
    if (s_attiva)
        m68k_write32(s_attiva + finestra::Flags,
                     m68k_read32(s_attiva + finestra::Flags) & ~finestra::WFLG_WINDOWACTIVE);
    s_attiva = w;
    if (w)
        m68k_write32(w + finestra::Flags,
                     m68k_read32(w + finestra::Flags) | finestra::WFLG_WINDOWACTIVE);
}

// A frame drawn with the guest's register file kept, as drawing on behalf
// of a vector must leave it.
void cornice_isolata(uint32_t w) {
    const GuestRegisters salvati = g_cpu;
    disegna_cornice(w);
    g_cpu = salvati;
}

void sposta_schermo(int32_t da, int32_t a) {
    const uint32_t s = s_schermi[da];
    if (da < a)
        for (int32_t i = da; i < a; i++)
            s_schermi[i] = s_schermi[i + 1];
    else
        for (int32_t i = da; i > a; i--)
            s_schermi[i] = s_schermi[i - 1];
    s_schermi[a] = s;
}

int32_t posto_schermo(uint32_t schermo) {
    for (int32_t i = 0; i < s_n_schermi; i++)
        if (s_schermi[i] == schermo) return i;
    return -1;
}

void schermo_davanti(uint32_t schermo) {
    const int32_t i = posto_schermo(schermo);
    if (i >= 0) sposta_schermo(i, 0);
    aggiorna_ibase();
}

void schermo_dietro(uint32_t schermo) {
    const int32_t i = posto_schermo(schermo);
    if (i >= 0) sposta_schermo(i, s_n_schermi - 1);
    aggiorna_ibase();
}

// The TopEdge moves by dy (never above 0); a real move ends the frame, as
// the display shows the new place only from the next one.
void muovi_schermo(uint32_t schermo, int32_t dy) {
    int32_t alto = s16(m68k_read16(schermo + schermo::TopEdge)) + dy;
    if (alto < 0) alto = 0;
    m68k_write16(schermo + schermo::TopEdge, uint32_t(alto) & 0xFFFF);
    if (dy != 0) {
        const GuestRegisters salvati = g_cpu;
        os_task_attendi_quadro();
        g_cpu = salvati;
    }
}

// A guest string's length, at most massimo.
int32_t lunghezza(uint32_t s, int32_t massimo) {
    int32_t n = 0;
    while (n < massimo && m68k_read8(s + uint32_t(n)))
        n++;
    return n;
}

} // namespace

// ---- Shared helpers ----

uint32_t ta_topaz() {
    if (s_int.ta_topaz) return s_int.ta_topaz;
    const uint32_t ta = os_alloca(textattr::DIM, MEMF_RECORD);
    const uint32_t nome = ta ? os_stringa("topaz.font") : 0;
    if (!nome) {
        if (ta) os_libera(ta, textattr::DIM);
        return 0;
    }
    m68k_write32(ta + textattr::ta_Name, nome);
    m68k_write16(ta + textattr::ta_YSize, 8);
    m68k_write8(ta + textattr::ta_Flags, textfont::FPF_ROMFONT);
    s_int.ta_topaz = ta;
    return ta;
}

void aggiorna_ibase() {
    const uint32_t davanti = screen_davanti();
    if (s_ibase) {
        m68k_write32(s_ibase + ibase::FirstScreen, davanti);
        m68k_write32(s_ibase + ibase::ActiveScreen, davanti);
        m68k_write32(s_ibase + ibase::ActiveWindow, s_attiva);
    }
    for (int32_t i = 0; i < s_n_schermi; i++)
        m68k_write32(s_schermi[i] + schermo::NextScreen,
                     i + 1 < s_n_schermi ? s_schermi[i + 1] : 0);
}

bool e_schermo(uint32_t schermo) {
    return schermo != 0 && posto_schermo(schermo) >= 0;
}

void togli_schermo(uint32_t schermo) {
    const int32_t i = posto_schermo(schermo);
    if (i < 0) return;
    for (int32_t j = i; j + 1 < s_n_schermi; j++)
        s_schermi[j] = s_schermi[j + 1];
    s_schermi[--s_n_schermi] = 0;
}

PenneSchermo *penne_di(uint32_t schermo, bool crea) {
    for (PenneSchermo &p : s_int.penne)
        if (p.schermo == schermo && schermo != 0) return &p;
    if (!crea || schermo == 0) return nullptr;
    for (PenneSchermo &p : s_int.penne)
        if (p.schermo == 0 || !e_schermo(p.schermo)) {
            p = PenneSchermo{};
            p.schermo = schermo;
            return &p;
        }
    return nullptr;
}

void os_intuition_init() {
    for (int32_t i = 0; i < s_int.n_ombre; i++)
        free(s_int.ombre[i].byte);
    s_int = Intuition{};
    memset(s_schermi, 0, sizeof s_schermi);
    s_n_schermi = 0;
    memset(s_finestre, 0, sizeof s_finestre);
    s_n_finestre = 0;
    s_attiva = 0;
    s_ns_interleaved = 0;
    os_intuition_ingressi_azzera();
    os_intuition_gadget_azzera();
    s_ibase = os_crea_libreria(&os_def_intuition, NT_LIBRARY);
}

// ---- Frames ----

void disegna_cornice(uint32_t w) {
    if (!w) return;
    const uint32_t flag = m68k_read32(w + finestra::Flags);
    if (flag & finestra::WFLG_BORDERLESS) return;
    const uint32_t rp = m68k_read32(w + finestra::RPort);
    if (!rp) return;
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    uint32_t dettaglio = m68k_read8(w + finestra::DetailPen);
    uint32_t blocco = m68k_read8(w + finestra::BlockPen);
    if (dettaglio == 255) dettaglio = schermo ? m68k_read8(schermo + schermo::DetailPen) : 0;
    if (blocco == 255) blocco = schermo ? m68k_read8(schermo + schermo::BlockPen) : 1;
    const bool attiva = (flag & finestra::WFLG_WINDOWACTIVE) != 0;
    const uint32_t barra = attiva ? blocco : dettaglio;
    const uint32_t segni = attiva ? dettaglio : blocco;

    const uint32_t fg = m68k_read8(rp + rastport::FgPen), bg = m68k_read8(rp + rastport::BgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    // The pen position is kept as well: a frame redrawn on activation must
    // not move the guest's own drawing position.
    const uint32_t cx = m68k_read16(rp + rastport::cp_x), cy = m68k_read16(rp + rastport::cp_y);
    m68k_write8(rp + rastport::DrawMode, JAM2);
    auto pieno = [&](uint32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        m68k_write8(rp + rastport::FgPen, pen);
        os_rettangolo(rp, x0, y0, x1, y1);
    };

    const int32_t l = s16(m68k_read16(w + finestra::Width));
    const int32_t a = s16(m68k_read16(w + finestra::Height));
    const int32_t bt = int32_t(m68k_read8(w + finestra::BorderTop));
    pieno(blocco, 0, 0, l - 1, 0);
    pieno(blocco, 0, a - 1, l - 1, a - 1);
    pieno(blocco, 0, 0, 0, a - 1);
    pieno(blocco, l - 1, 0, l - 1, a - 1);
    if (bt > 2) {
        pieno(barra, 1, 1, l - 2, bt - 2);
        pieno(blocco, 0, bt - 1, l - 1, bt - 1);
    }
    int32_t x_titolo = 4;
    if (flag & finestra::WFLG_CLOSEGADGET) {
        pieno(segni, 19, 1, 19, bt - 2);
        pieno(segni, 7, 3, 12, bt - 4);
        pieno(barra, 9, 5, 10, bt < 12 ? 5 : bt - 6);
        x_titolo = 24;
    }
    const uint32_t titolo = m68k_read32(w + finestra::Title);
    if (titolo) {
        const int32_t n = lunghezza(titolo, 255);
        int32_t quanti = 0;
        while (quanti < n && os_lunghezza_testo(rp, titolo, quanti + 1) + x_titolo <= l - 3)
            quanti++;
        m68k_write8(rp + rastport::FgPen, segni);
        m68k_write8(rp + rastport::BgPen, barra);
        m68k_write16(rp + rastport::cp_x, uint32_t(x_titolo));
        m68k_write16(rp + rastport::cp_y, (m68k_read16(rp + rastport::TxBaseline) + 1) & 0xFFFF);
        os_testo(rp, titolo, quanti);
    }
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::BgPen, bg);
    m68k_write8(rp + rastport::DrawMode, modo);
    m68k_write16(rp + rastport::cp_x, cx);
    m68k_write16(rp + rastport::cp_y, cy);
}

void attiva_finestra(uint32_t w) {
    if (!w || w == s_attiva) return;
    const uint32_t vecchia = s_attiva;
    passa_attiva(w);
    aggiorna_ibase();
    if (vecchia) cornice_isolata(vecchia);
    cornice_isolata(w);
}

// ---- Messages ----

// MOUSEMOVE and INTUITICKS say only where the pointer is now: one still
// waiting unreplied at the port takes the new position instead of a second
// message piling up behind it.
void manda(uint32_t w, uint32_t classe, uint16_t codice, uint32_t iaddress) {
    if (!w || !(m68k_read32(w + finestra::IDCMPFlags) & classe)) return;
    // The pick is recorded and hooked whether or not the window can take
    // the message.
    if (classe == IDCMP_MENUPICK && codice != MENUNULL) {
        os_intuition_ultimo_menupick = codice;
        if (os_menu_scelto) os_menu_scelto(codice);
    }
    const uint32_t porta = m68k_read32(w + finestra::UserPort);
    if (!porta) return;
    // The messages the guest replied wait at the WindowPort: they are done.
    if (const uint32_t risposte = m68k_read32(w + finestra::WindowPort))
        while (const uint32_t m = os_prendi_msg(risposte))
            os_libera(m, intuimessage::DIM);
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    const int32_t mx = schermo ? mouse_x(schermo) - s16(m68k_read16(w + finestra::LeftEdge)) : 0;
    const int32_t my = schermo ? mouse_y(schermo) - s16(m68k_read16(w + finestra::TopEdge)) : 0;
    if (classe == IDCMP_MOUSEMOVE || classe == IDCMP_INTUITICKS) {
        uint32_t m = m68k_read32(porta + msgport::mp_MsgList);
        for (int32_t i = 0; i < MAX_ATTESA && m && m68k_read32(m); i++, m = m68k_read32(m))
            if (m68k_read32(m + intuimessage::Class) == classe) {
                m68k_write16(m + intuimessage::MouseX, uint32_t(mx) & 0xFFFF);
                m68k_write16(m + intuimessage::MouseY, uint32_t(my) & 0xFFFF);
                return;
            }
    }
    const uint32_t m = os_alloca(intuimessage::DIM, MEMF_RECORD);
    if (!m) return;
    const uint64_t us = os_microsecondi();
    m68k_write32(m + intuimessage::mn_ReplyPort, m68k_read32(w + finestra::WindowPort));
    m68k_write16(m + intuimessage::mn_Length, intuimessage::DIM);
    m68k_write32(m + intuimessage::Class, classe);
    m68k_write16(m + intuimessage::Code, codice);
    m68k_write16(m + intuimessage::Qualifier, s_qualificatori);
    m68k_write32(m + intuimessage::IAddress, iaddress);
    m68k_write16(m + intuimessage::MouseX, uint32_t(mx) & 0xFFFF);
    m68k_write16(m + intuimessage::MouseY, uint32_t(my) & 0xFFFF);
    m68k_write32(m + intuimessage::Seconds, uint32_t(us / 1000000));
    m68k_write32(m + intuimessage::Micros, uint32_t(us % 1000000));
    m68k_write32(m + intuimessage::IDCMPWindow, w);
    os_metti_msg(porta, m);
    if (os_traccia && classe != IDCMP_INTUITICKS)
        amiga_diag("[idcmp]",
                   "finestra $%06X classe $%05X codice $%04X qual $%04X ind $%06X mouse %d,%d\n", w,
                   classe, codice, s_qualificatori, iaddress, mx, my);
}

// ---- The drawing engine's questions ----

int32_t os_strato_coperture(uint32_t strato, Rettangolo *rettangoli, int32_t max) {
    const uint32_t w = strato ? m68k_read32(strato + layer::Window) : 0;
    if (!w) return 0;
    uint32_t lista[MAX_FINESTRE];
    const int32_t n = lista_finestre(m68k_read32(w + finestra::WScreen), lista);
    const int32_t k = posto_in(lista, n, w);
    const Rett mia = rett_di(w);
    int32_t quanti = 0;
    for (int32_t i = 0; i < k && quanti < max; i++) {
        const Rett r = rett_di(lista[i]);
        if (r.l <= 0 || r.a <= 0) continue;
        if (r.x >= mia.x + mia.l || mia.x >= r.x + r.l || r.y >= mia.y + mia.a ||
            mia.y >= r.y + r.a)
            continue;
        rettangoli[quanti++] = {r.x, r.y, r.x + r.l - 1, r.y + r.a - 1};
    }
    return quanti;
}

uint8_t *os_strato_ombra(uint32_t strato, int32_t x, int32_t y) {
    const uint32_t w = strato ? m68k_read32(strato + layer::Window) : 0;
    return w ? byte_ombra(ombra_di(w), x, y) : nullptr;
}

// ---- The dump ----

void os_intuition_stato() {
    for (int32_t i = 0; i < s_n_schermi; i++) {
        const uint32_t s = s_schermi[i];
        const uint32_t bm = bitmap_visibile(s, nullptr, nullptr);
        const Piani p = piani_di(bm);
        long non_nulli = 0;
        const uint32_t dim = uint32_t(p.bpr) * uint32_t(p.righe);
        for (int32_t k = 0; k < p.prof && dim; k++) {
            const uint32_t a = p.piano[k];
            if (!os_e_ram(a) || !os_e_ram(a + dim - 1)) continue;
            for (uint32_t j = 0; j < dim; j++)
                if (m68k_read8(a + j)) non_nulli++;
        }
        amiga_diag(
            "[intui]",
            "schermo %d $%06X %dx%d prof %d modi $%04X top %d, byte non nulli %ld, colori:", i, s,
            s16(m68k_read16(s + schermo::Width)), s16(m68k_read16(s + schermo::Height)), p.prof,
            m68k_read16(s + schermo::ViewPort + viewport::Modes),
            s16(m68k_read16(s + schermo::TopEdge)), non_nulli);
        const uint32_t cm = m68k_read32(s + schermo::ViewPort + viewport::ColorMap);
        const uint32_t tabella = cm ? m68k_read32(cm + colormap::ColorTable) : 0;
        const uint32_t n_colori = cm ? m68k_read16(cm + colormap::Count) : 0;
        for (uint32_t k = 0; k < 8 && k < n_colori && tabella; k++)
            amiga_diag(nullptr, " %03X", m68k_read16(tabella + 2 * k) & 0xFFF);
        amiga_diag(nullptr, "\n        piani:");
        for (int32_t k = 0; k < p.prof; k++)
            amiga_diag(nullptr, " $%06X", p.piano[k]);
        amiga_diag(nullptr, "\n");
        uint32_t w = m68k_read32(s + schermo::FirstWindow);
        for (int32_t k = 0; w && k < MAX_LEGAMI; k++, w = m68k_read32(w + finestra::NextWindow)) {
            const Rett r = rett_di(w);
            const uint32_t rp = m68k_read32(w + finestra::RPort);
            const uint32_t wbm = rp ? m68k_read32(rp + rastport::BitMap) : 0;
            amiga_diag(nullptr,
                       "        finestra $%06X %d,%d %dx%d idcmp $%08X bitmap $%06X piano0 $%06X\n",
                       w, r.x, r.y, r.l, r.a, m68k_read32(w + finestra::IDCMPFlags), wbm,
                       wbm ? m68k_read32(wbm + bitmap::Planes) : 0);
        }
    }
}

// ---- Screens ----

// OpenScreen (LVO -198): A0 NewScreen -> D0 the Screen, or 0 when memory
// for the record or the planes runs out (what was allocated stays so).
void i_openscreen() {
    const uint32_t ns = g_cpu.A[0];
    g_cpu.D[0] = 0;
    const uint16_t modi = uint16_t(m68k_read16(ns + nuovo_schermo::ViewModes));
    const uint16_t tipo = uint16_t(m68k_read16(ns + nuovo_schermo::Type));
    int32_t larghezza = s16(m68k_read16(ns + nuovo_schermo::Width));
    int32_t altezza = s16(m68k_read16(ns + nuovo_schermo::Height));
    if (larghezza <= 0) larghezza = (modi & schermo::HIRES) ? 640 : 320;
    if (altezza <= 0) altezza = (modi & schermo::LACE) ? 512 : 256;
    const int32_t profondita = s16(m68k_read16(ns + nuovo_schermo::Depth));

    const uint32_t s = os_alloca(schermo::DIM, MEMF_RECORD);
    if (!s) return;
    m68k_write16(s + schermo::LeftEdge, m68k_read16(ns + nuovo_schermo::LeftEdge));
    m68k_write16(s + schermo::TopEdge, m68k_read16(ns + nuovo_schermo::TopEdge));
    m68k_write16(s + schermo::Width, uint32_t(larghezza) & 0xFFFF);
    m68k_write16(s + schermo::Height, uint32_t(altezza) & 0xFFFF);
    m68k_write16(s + schermo::Flags, tipo);
    const uint32_t titolo = m68k_read32(ns + nuovo_schermo::DefaultTitle);
    m68k_write32(s + schermo::Title, titolo);
    m68k_write32(s + schermo::DefaultTitle, titolo);
    m68k_write8(s + schermo::DetailPen, m68k_read8(ns + nuovo_schermo::DetailPen));
    m68k_write8(s + schermo::BlockPen, m68k_read8(ns + nuovo_schermo::BlockPen));
    m68k_write8(s + schermo::BarHeight, 10);
    m68k_write8(s + schermo::WBorTop, 11);
    m68k_write8(s + schermo::WBorLeft, 4);
    m68k_write8(s + schermo::WBorRight, 4);
    m68k_write8(s + schermo::WBorBottom, 2);
    m68k_write32(s + schermo::Font, ta_topaz());

    const uint32_t font = m68k_read32(ns + nuovo_schermo::Font);
    if (font) {
        if (const uint32_t copia = os_alloca(DIM_COPIA_FONT, MEMF_RECORD)) {
            const uint32_t nome = m68k_read32(font + textattr::ta_Name);
            for (uint32_t i = 0; nome && i < MAX_NOME_FONT; i++) {
                const uint32_t c = m68k_read8(nome + i);
                if (!c) break;
                m68k_write8(copia + 8 + i, c);
            }
            m68k_write32(copia + textattr::ta_Name, copia + 8);
            m68k_write16(copia + textattr::ta_YSize, m68k_read16(font + textattr::ta_YSize));
            m68k_write8(copia + textattr::ta_Style, m68k_read8(font + textattr::ta_Style));
            m68k_write8(copia + textattr::ta_Flags, m68k_read8(font + textattr::ta_Flags));
            m68k_write32(s + schermo::Font, copia);
        }
        const uint32_t alto = m68k_read16(font + textattr::ta_YSize);
        if (alto >= 6 && alto <= 40) m68k_write8(s + schermo::BarHeight, alto + 2);
    }

    // The bitmap shown: the guest's own, or planes of ours.
    const uint32_t bm_s = s + schermo::BitMap;
    uint32_t mostrata = bm_s;
    const uint32_t propria = m68k_read32(ns + nuovo_schermo::CustomBitMap);
    if ((tipo & schermo::CUSTOMBITMAP) && propria) {
        for (uint32_t i = 0; i < bitmap::DIM; i++)
            m68k_write8(bm_s + i, m68k_read8(propria + i));
        mostrata = propria;
    } else {
        const uint32_t riga = uint32_t(((larghezza + 15) >> 4) << 1);
        const uint32_t prof = uint32_t(profondita < 0 ? 0 : profondita);
        const uint32_t piani = prof > 8 ? 8 : prof;
        m68k_write16(bm_s + bitmap::Rows, uint32_t(altezza) & 0xFFFF);
        m68k_write8(bm_s + bitmap::Depth, prof & 0xFF);
        if (s_ns_interleaved) {
            m68k_write16(bm_s + bitmap::BytesPerRow, (riga * prof) & 0xFFFF);
            m68k_write8(bm_s + bitmap::Flags, bitmap::BMF_INTERLEAVED);
            const uint32_t blocco = os_alloca(riga * prof * uint32_t(altezza), MEMF_PIANO);
            if (!blocco) return;
            for (uint32_t i = 0; i < piani; i++)
                m68k_write32(bm_s + bitmap::Planes + 4 * i, blocco + i * riga);
        } else {
            m68k_write16(bm_s + bitmap::BytesPerRow, riga);
            for (uint32_t i = 0; i < piani; i++) {
                const uint32_t piano = os_alloca(riga * uint32_t(altezza), MEMF_PIANO);
                if (!piano) return;
                m68k_write32(bm_s + bitmap::Planes + 4 * i, piano);
            }
        }
    }

    const int32_t voci = profondita < 6 ? 32 : 1 << (profondita > 8 ? 8 : profondita);
    const uint32_t cm = os_colormap(voci);
    for (int32_t i = 0; i < 32; i++)
        colore12(cm, i, PALETTE_BASE[i]);
    const uint32_t vp = s + schermo::ViewPort;
    m68k_write32(vp + viewport::ColorMap, cm);
    m68k_write16(vp + viewport::DWidth, uint32_t(larghezza) & 0xFFFF);
    m68k_write16(vp + viewport::DHeight, uint32_t(altezza) & 0xFFFF);
    m68k_write16(vp + viewport::Modes, modi);
    const uint32_t ri = os_alloca(rasinfo::DIM, MEMF_RECORD);
    if (ri) m68k_write32(ri + rasinfo::BitMap, mostrata);
    m68k_write32(vp + viewport::RasInfo, ri);

    const uint32_t rp = s + schermo::RastPort;
    os_init_rastport(rp);
    m68k_write32(rp + rastport::BitMap, mostrata);
    if (font)
        if (const uint32_t f = os_apri_font(font)) imposta_font(rp, f);

    if (s_n_schermi < MAX_SCHERMI) {
        if (tipo & schermo::SCREENBEHIND) {
            s_schermi[s_n_schermi++] = s;
        } else {
            for (int32_t i = s_n_schermi; i > 0; i--)
                s_schermi[i] = s_schermi[i - 1];
            s_schermi[0] = s;
            s_n_schermi++;
        }
    }
    aggiorna_ibase();
    if (os_traccia)
        amiga_diag("[intui]", "OpenScreen %dx%dx%d modi $%04X tipo $%04X = $%06X\n", larghezza,
                   altezza, profondita, modi, tipo, s);
    g_cpu.D[0] = s;
}

// CloseScreen (LVO -66): A0 Screen -> D0 TRUE, or FALSE while a window is
// still open on it: AmigaOS frees the planes regardless and the windows
// then draw into freed chip memory; here the screen stays as it is.
void i_closescreen() {
    const uint32_t s = g_cpu.A[0];
    bool finestre = s && m68k_read32(s + schermo::FirstWindow) != 0;
    for (int32_t i = 0; i < s_n_finestre && !finestre; i++)
        finestre = m68k_read32(s_finestre[i] + finestra::WScreen) == s;
    if (!s || finestre) {
        g_cpu.D[0] = 0;
        return;
    }
    togli_schermo(s);
    if (!(m68k_read16(s + schermo::Flags) & schermo::CUSTOMBITMAP)) {
        const uint32_t bm = s + schermo::BitMap;
        const uint32_t dim = m68k_read16(bm + bitmap::BytesPerRow) * m68k_read16(bm + bitmap::Rows);
        if (m68k_read8(bm + bitmap::Flags) & bitmap::BMF_INTERLEAVED) {
            if (const uint32_t blocco = m68k_read32(bm + bitmap::Planes)) os_libera(blocco, dim);
        } else {
            uint32_t prof = m68k_read8(bm + bitmap::Depth);
            if (prof > 8) prof = 8;
            for (uint32_t i = 0; i < prof; i++)
                if (const uint32_t piano = m68k_read32(bm + bitmap::Planes + 4 * i))
                    os_libera(piano, dim);
        }
    }
    aggiorna_ibase();
    g_cpu.D[0] = 1;
}

// ScreenToFront (LVO -252), ScreenToBack (LVO -246): A0 Screen.
void i_screentofront() {
    schermo_davanti(g_cpu.A[0]);
}
void i_screentoback() {
    schermo_dietro(g_cpu.A[0]);
}

// ScreenDepth (LVO -786): A0 Screen, D0 flags (bit 0 SDEPTH_TOBACK), A1
// reserved.
void i_screendepth() {
    const uint32_t s = g_cpu.A[0];
    if (g_cpu.D[0] & 1)
        schermo_dietro(s);
    else
        schermo_davanti(s);
}

// MoveScreen (LVO -162): A0 Screen, D0 dx, D1 dy. Screens move only
// vertically, as the display places them: dx is ignored.
void i_movescreen() {
    const uint32_t s = g_cpu.A[0];
    const int32_t dy = int32_t(g_cpu.D[1]);
    if (s) muovi_schermo(s, dy);
}

// ScreenPosition (LVO -792): A0 Screen, D0 flags (bit 0 SPOS_ABSOLUTE),
// D1 x1, D2 y1 (D3, D4 unused); D0 and D1 come back unchanged.
void i_screenposition() {
    const uint32_t s = g_cpu.A[0];
    const uint32_t flag = g_cpu.D[0], x1 = g_cpu.D[1];
    int32_t dy = int32_t(g_cpu.D[2]);
    if (s && (flag & 1)) dy -= s16(m68k_read16(s + schermo::TopEdge));
    if (s) muovi_schermo(s, dy);
    g_cpu.D[0] = flag;
    g_cpu.D[1] = x1;
}

// ---- Windows ----

// OpenWindow (LVO -204): A0 NewWindow -> D0 the Window, or 0 without any
// screen.
void i_openwindow() {
    const uint32_t nw = g_cpu.A[0];
    g_cpu.D[0] = 0;
    uint32_t s = m68k_read32(nw + nuova_finestra::Screen);
    if (!s) s = screen_davanti();
    if (!s) return;
    const uint32_t w = os_alloca(finestra::DIM, MEMF_RECORD);
    if (!w) return;

    const int32_t sl = s16(m68k_read16(s + schermo::Width));
    const int32_t sa = s16(m68k_read16(s + schermo::Height));
    int32_t x = s16(m68k_read16(nw + nuova_finestra::LeftEdge));
    int32_t y = s16(m68k_read16(nw + nuova_finestra::TopEdge));
    int32_t l = s16(m68k_read16(nw + nuova_finestra::Width));
    int32_t a = s16(m68k_read16(nw + nuova_finestra::Height));
    if (l < 1) l = sl - x;
    if (a < 1) a = sa - y;
    if (x + l > sl) x = sl - l;
    if (y + a > sa) y = sa - a;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    const uint32_t flag = m68k_read32(nw + nuova_finestra::Flags);
    const uint32_t titolo = m68k_read32(nw + nuova_finestra::Title);
    m68k_write16(w + finestra::LeftEdge, uint32_t(x) & 0xFFFF);
    m68k_write16(w + finestra::TopEdge, uint32_t(y) & 0xFFFF);
    m68k_write16(w + finestra::Width, uint32_t(l) & 0xFFFF);
    m68k_write16(w + finestra::Height, uint32_t(a) & 0xFFFF);
    m68k_write16(w + finestra::MinWidth, m68k_read16(nw + nuova_finestra::MinWidth));
    m68k_write16(w + finestra::MinHeight, m68k_read16(nw + nuova_finestra::MinHeight));
    m68k_write16(w + finestra::MaxWidth, m68k_read16(nw + nuova_finestra::MaxWidth));
    m68k_write16(w + finestra::MaxHeight, m68k_read16(nw + nuova_finestra::MaxHeight));
    m68k_write32(w + finestra::Flags, flag);
    m68k_write32(w + finestra::Title, titolo);
    m68k_write32(w + finestra::WScreen, s);
    m68k_write8(w + finestra::DetailPen, m68k_read8(nw + nuova_finestra::DetailPen));
    m68k_write8(w + finestra::BlockPen, m68k_read8(nw + nuova_finestra::BlockPen));
    m68k_write32(w + finestra::FirstGadget, m68k_read32(nw + nuova_finestra::FirstGadget));
    m68k_write32(w + finestra::CheckMark, m68k_read32(nw + nuova_finestra::CheckMark));
    if (!(flag & finestra::WFLG_BORDERLESS)) {
        constexpr uint32_t BARRA =
            finestra::WFLG_DRAGBAR | finestra::WFLG_DEPTHGADGET | finestra::WFLG_CLOSEGADGET;
        m68k_write8(w + finestra::BorderLeft, 4);
        m68k_write8(w + finestra::BorderRight, 4);
        m68k_write8(w + finestra::BorderBottom, 2);
        m68k_write8(w + finestra::BorderTop, (titolo || (flag & BARRA)) ? 11 : 2);
    }

    const uint32_t strato = os_alloca(layer::DIM, MEMF_RECORD);
    const uint32_t rp = os_alloca(rastport::DIM, MEMF_RECORD);
    if (strato) {
        m68k_write16(strato + layer::MinX, uint32_t(x) & 0xFFFF);
        m68k_write16(strato + layer::MinY, uint32_t(y) & 0xFFFF);
        m68k_write16(strato + layer::MaxX, uint32_t(x + l - 1) & 0xFFFF);
        m68k_write16(strato + layer::MaxY, uint32_t(y + a - 1) & 0xFFFF);
        m68k_write32(strato + layer::Window, w);
        m68k_write32(strato + layer::rp, rp);
    }
    const uint32_t font_s = m68k_read32(s + schermo::RastPort + rastport::Font);
    if (rp) {
        os_init_rastport(rp);
        m68k_write32(rp + rastport::Layer, strato);
        m68k_write32(rp + rastport::BitMap, m68k_read32(s + schermo::RastPort + rastport::BitMap));
        if (font_s) imposta_font(rp, font_s);
    }
    m68k_write32(w + finestra::RPort, rp);
    m68k_write32(w + finestra::BorderRPort, rp);
    m68k_write32(w + finestra::WLayer, strato);
    m68k_write32(w + finestra::IFont, font_s);
    m68k_write16(w + finestra::GZZWidth,
                 uint32_t(l - int32_t(m68k_read8(w + finestra::BorderLeft)) -
                          int32_t(m68k_read8(w + finestra::BorderRight))) &
                     0xFFFF);
    m68k_write16(w + finestra::GZZHeight,
                 uint32_t(a - int32_t(m68k_read8(w + finestra::BorderTop)) -
                          int32_t(m68k_read8(w + finestra::BorderBottom))) &
                     0xFFFF);

    const uint32_t idcmp = m68k_read32(nw + nuova_finestra::IDCMPFlags);
    m68k_write32(w + finestra::IDCMPFlags, idcmp);
    if (idcmp) m68k_write32(w + finestra::UserPort, os_crea_porta());
    if (const uint32_t porta = os_alloca(msgport::DIM, MEMF_RECORD)) {
        m68k_write8(porta + nodo::ln_Type, NT_MSGPORT);
        m68k_write8(porta + msgport::mp_Flags, msgport::PA_IGNORE);
        os_lista_init(porta + msgport::mp_MsgList);
        m68k_write32(w + finestra::WindowPort, porta);
    }

    // Into the screen's list: at the front, or a backdrop window behind
    // every window that is not one.
    uint32_t legame = s + schermo::FirstWindow;
    if (flag & finestra::WFLG_BACKDROP)
        for (int32_t i = 0; i < MAX_LEGAMI; i++) {
            const uint32_t c = m68k_read32(legame);
            if (!c || (m68k_read32(c + finestra::Flags) & finestra::WFLG_BACKDROP)) break;
            legame = c + finestra::NextWindow;
        }
    m68k_write32(w + finestra::NextWindow, m68k_read32(legame));
    m68k_write32(legame, w);

    int32_t indice = -1;
    if (s_n_finestre < MAX_FINESTRE) {
        indice = s_n_finestre++;
        s_finestre[indice] = w;
        s_int.prima_attiva[indice] = 0;
    }
    if (!(flag & (finestra::WFLG_SIMPLE_REFRESH | finestra::WFLG_SUPER_BITMAP)) &&
        s_int.n_ombre < MAX_OMBRE && l > 0 && a > 0) {
        uint8_t *byte = static_cast<uint8_t *>(calloc(size_t(l) * size_t(a), 1));
        if (byte) s_int.ombre[s_int.n_ombre++] = {w, x, y, l, a, byte};
    }
    strati_apri(w);

    if ((flag & finestra::WFLG_ACTIVATE) || !s_attiva) {
        const uint32_t vecchia = s_attiva;
        if (indice >= 0) s_int.prima_attiva[indice] = vecchia;
        passa_attiva(w);
        if (vecchia) cornice_isolata(vecchia);
    }
    aggiorna_ibase();
    cornice_isolata(w);
    {
        const GuestRegisters salvati = g_cpu;
        os_disegna_gadget(w, m68k_read32(w + finestra::FirstGadget), -1);
        g_cpu = salvati;
    }
    if (os_traccia)
        amiga_diag("[intui]", "OpenWindow %d,%d %dx%d flag $%08X idcmp $%08X = $%06X\n", x, y, l, a,
                   flag, idcmp, w);
    g_cpu.D[0] = w;
}

// CloseWindow (LVO -72): A0 Window. The record, its layer, RastPort and
// ports stay allocated; the UserPort's signal goes back to the task that
// owns the port, whichever task closes the window.
void i_closewindow() {
    const uint32_t w = g_cpu.A[0];
    if (!w) return;
    const uint32_t s = m68k_read32(w + finestra::WScreen);
    uint32_t lista[MAX_FINESTRE];
    const int32_t n = lista_finestre(s, lista);
    const int32_t k = posto_in(lista, n, w);
    if (s) slega(s, w);
    for (int32_t i = 0; i < s_n_schermi; i++)
        if (s_schermi[i] != s) slega(s_schermi[i], w);
    if (k >= 0) strati_chiudi(w, lista, n, k);
    togli_ombra(w);

    uint32_t prima = 0;
    const int32_t indice = indice_finestra(w);
    if (indice >= 0) {
        prima = s_int.prima_attiva[indice];
        s_n_finestre--;
        s_finestre[indice] = s_finestre[s_n_finestre];
        s_int.prima_attiva[indice] = s_int.prima_attiva[s_n_finestre];
        s_finestre[s_n_finestre] = 0;
        s_int.prima_attiva[s_n_finestre] = 0;
        for (int32_t i = 0; i < s_n_finestre; i++)
            if (s_int.prima_attiva[i] == w) s_int.prima_attiva[i] = prima;
    }

    if (s_attiva == w) {
        uint32_t nuova = 0;
        if (prima && indice_finestra(prima) >= 0)
            nuova = prima;
        else if (s && m68k_read32(s + schermo::FirstWindow))
            nuova = m68k_read32(s + schermo::FirstWindow);
        else if (s_n_finestre > 0)
            nuova = s_finestre[s_n_finestre - 1];
        s_attiva = 0;
        passa_attiva(nuova);
        if (nuova) manda(nuova, IDCMP_ACTIVEWINDOW, 0, 0);
    }
    if (s_gadget_finestra == w) s_gadget_attivo = s_gadget_finestra = 0;
    if (s_menu_aperto && s_menu_finestra == w) {
        s_menu_aperto = 0;
        s_menu_finestra = 0;
    }

    if (const uint32_t porta = m68k_read32(w + finestra::UserPort)) {
        while (const uint32_t m = os_prendi_msg(porta))
            os_libera(m, intuimessage::DIM);
        if (const uint32_t t = m68k_read32(porta + msgport::mp_SigTask)) {
            const uint32_t bit = 1u << (m68k_read8(porta + msgport::mp_SigBit) & 31);
            m68k_write32(t + task::tc_SigAlloc, m68k_read32(t + task::tc_SigAlloc) & ~bit);
        }
    }
    aggiorna_ibase();
}

// ActivateWindow (LVO -450): A0 Window. No ACTIVEWINDOW or INACTIVEWINDOW
// message: those come only from clicks and closes.
void i_activatewindow() {
    attiva_finestra(g_cpu.A[0]);
}

// MoveWindow (LVO -168): A0 Window, D0 dx, D1 dy, limited so the window
// stays on its screen, its left and top edges at 0 or beyond. No pixel
// moves: the guest redraws what it wants where the window now is.
void i_movewindow() {
    const uint32_t w = g_cpu.A[0];
    if (!w) return;
    const uint32_t s = m68k_read32(w + finestra::WScreen);
    const Rett r = rett_di(w);
    int32_t dx = int32_t(g_cpu.D[0]), dy = int32_t(g_cpu.D[1]);
    if (s) {
        const int32_t sl = s16(m68k_read16(s + schermo::Width));
        const int32_t sa = s16(m68k_read16(s + schermo::Height));
        if (dx > sl - r.l - r.x) dx = sl - r.l - r.x;
        if (dy > sa - r.a - r.y) dy = sa - r.a - r.y;
    }
    if (r.x + dx < 0) dx = -r.x;
    if (r.y + dy < 0) dy = -r.y;
    m68k_write16(w + finestra::LeftEdge, uint32_t(r.x + dx) & 0xFFFF);
    m68k_write16(w + finestra::TopEdge, uint32_t(r.y + dy) & 0xFFFF);
    if (const uint32_t strato = m68k_read32(w + finestra::WLayer)) {
        for (uint32_t campo : {layer::MinX, layer::MaxX})
            m68k_write16(strato + campo, uint32_t(s16(m68k_read16(strato + campo)) + dx) & 0xFFFF);
        for (uint32_t campo : {layer::MinY, layer::MaxY})
            m68k_write16(strato + campo, uint32_t(s16(m68k_read16(strato + campo)) + dy) & 0xFFFF);
    }
}

// SizeWindow (LVO -288): A0 Window, D0 dx, D1 dy; no limits, no redraw,
// no message; GZZWidth and GZZHeight stay.
void i_sizewindow() {
    const uint32_t w = g_cpu.A[0];
    if (!w) return;
    const int32_t dx = int32_t(g_cpu.D[0]), dy = int32_t(g_cpu.D[1]);
    const Rett r = rett_di(w);
    m68k_write16(w + finestra::Width, uint32_t(r.l + dx) & 0xFFFF);
    m68k_write16(w + finestra::Height, uint32_t(r.a + dy) & 0xFFFF);
    if (const uint32_t strato = m68k_read32(w + finestra::WLayer)) {
        m68k_write16(strato + layer::MaxX,
                     uint32_t(s16(m68k_read16(strato + layer::MaxX)) + dx) & 0xFFFF);
        m68k_write16(strato + layer::MaxY,
                     uint32_t(s16(m68k_read16(strato + layer::MaxY)) + dy) & 0xFFFF);
    }
}
