// intuition.library's descriptor and the tag-list front ends of OpenScreen
// and OpenWindow. Vectors 1-78 carry their names here; the names of 79-138
// come from the registry's V36-V40 rows. A slot without a function is
// answered by the bridge's missing-vector path.
#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/librerie.h"
#include "os/strutture/intuition.h"
#include "os/strutture/colormap.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace {

constexpr int32_t MEMF_RECORD = MEMF_PUBLIC | MEMF_CLEAR;

// TODO(intuition input, gadgets, the other vectors): their native
// functions fill the slots still empty here.
constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "OpenIntuition", nullptr},
    {36, "Intuition", nullptr},
    {42, "AddGadget", nullptr},
    {48, "ClearDMRequest", nullptr},
    {54, "ClearMenuStrip", nullptr},
    {60, "ClearPointer", nullptr},
    {66, "CloseScreen", i_closescreen},
    {72, "CloseWindow", i_closewindow},
    {78, "CloseWorkBench", nullptr},
    {84, "CurrentTime", nullptr},
    {90, "DisplayAlert", nullptr},
    {96, "DisplayBeep", nullptr},
    {102, "DoubleClick", nullptr},
    {108, "DrawBorder", nullptr},
    {114, "DrawImage", nullptr},
    {120, "EndRequest", nullptr},
    {126, "GetDefPrefs", nullptr},
    {132, "GetPrefs", nullptr},
    {138, "InitRequester", nullptr},
    {144, "ItemAddress", nullptr},
    {150, "ModifyIDCMP", nullptr},
    {156, "ModifyProp", nullptr},
    {162, "MoveScreen", i_movescreen},
    {168, "MoveWindow", i_movewindow},
    {174, "OffGadget", nullptr},
    {180, "OffMenu", nullptr},
    {186, "OnGadget", nullptr},
    {192, "OnMenu", nullptr},
    {198, "OpenScreen", i_openscreen},
    {204, "OpenWindow", i_openwindow},
    {210, "OpenWorkBench", nullptr},
    {216, "PrintIText", nullptr},
    {222, "RefreshGadgets", nullptr},
    {228, "RemoveGadget", nullptr},
    {234, "ReportMouse", nullptr},
    {240, "Request", nullptr},
    {246, "ScreenToBack", i_screentoback},
    {252, "ScreenToFront", i_screentofront},
    {258, "SetDMRequest", nullptr},
    {264, "SetMenuStrip", nullptr},
    {270, "SetPointer", nullptr},
    {276, "SetWindowTitles", nullptr},
    {282, "ShowTitle", nullptr},
    {288, "SizeWindow", i_sizewindow},
    {294, "ViewAddress", nullptr},
    {300, "ViewPortAddress", nullptr},
    {306, "WindowToBack", nullptr},
    {312, "WindowToFront", nullptr},
    {318, "WindowLimits", nullptr},
    {324, "SetPrefs", nullptr},
    {330, "IntuiTextLength", nullptr},
    {336, "WBenchToBack", nullptr},
    {342, "WBenchToFront", nullptr},
    {348, "AutoRequest", nullptr},
    {354, "BeginRefresh", nullptr},
    {360, "BuildSysRequest", nullptr},
    {366, "EndRefresh", nullptr},
    {372, "FreeSysRequest", nullptr},
    {378, "MakeScreen", nullptr},
    {384, "RemakeDisplay", nullptr},
    {390, "RethinkDisplay", nullptr},
    {396, "AllocRemember", nullptr},
    {402, "AlohaWorkbench", nullptr},
    {408, "FreeRemember", nullptr},
    {414, "LockIBase", nullptr},
    {420, "UnlockIBase", nullptr},
    {426, "GetScreenData", nullptr},
    {432, "RefreshGList", nullptr},
    {438, "AddGList", nullptr},
    {444, "RemoveGList", nullptr},
    {450, "ActivateWindow", i_activatewindow},
    {456, "RefreshWindowFrame", nullptr},
    {462, "ActivateGadget", nullptr},
    {468, "NewModifyProp", nullptr},
    {474, nullptr, nullptr},
    {480, nullptr, nullptr},
    {486, nullptr, nullptr},
    {492, nullptr, nullptr},
    {498, nullptr, nullptr},
    {504, nullptr, nullptr},
    {510, nullptr, nullptr},
    {516, nullptr, nullptr},
    {522, nullptr, nullptr},
    {528, nullptr, nullptr},
    {534, nullptr, nullptr},
    {540, nullptr, nullptr},
    {546, nullptr, nullptr},
    {552, nullptr, nullptr},
    {558, nullptr, nullptr},
    {564, nullptr, nullptr},
    {570, nullptr, nullptr},
    {576, nullptr, nullptr},
    {582, nullptr, nullptr},
    {588, nullptr, nullptr},
    {594, nullptr, nullptr},
    {600, nullptr, nullptr},
    {606, nullptr, i_openwindowtaglist},
    {612, nullptr, i_openscreentaglist},
    {618, nullptr, nullptr},
    {624, nullptr, nullptr},
    {630, nullptr, nullptr},
    {636, nullptr, nullptr},
    {642, nullptr, nullptr},
    {648, nullptr, nullptr},
    {654, nullptr, nullptr},
    {660, nullptr, nullptr},
    {666, nullptr, nullptr},
    {672, nullptr, nullptr},
    {678, nullptr, nullptr},
    {684, nullptr, nullptr},
    {690, nullptr, nullptr},
    {696, nullptr, nullptr},
    {702, nullptr, nullptr},
    {708, nullptr, nullptr},
    {714, nullptr, nullptr},
    {720, nullptr, nullptr},
    {726, nullptr, nullptr},
    {732, nullptr, nullptr},
    {738, nullptr, nullptr},
    {744, nullptr, nullptr},
    {750, nullptr, nullptr},
    {756, nullptr, nullptr},
    {762, nullptr, nullptr},
    {768, nullptr, nullptr},
    {774, nullptr, nullptr},
    {780, nullptr, nullptr},
    {786, nullptr, i_screendepth},
    {792, nullptr, i_screenposition},
    {798, nullptr, nullptr},
    {804, nullptr, nullptr},
    {810, nullptr, nullptr},
    {816, nullptr, nullptr},
    {822, nullptr, nullptr},
    {828, nullptr, nullptr},
};
static_assert(vettori_in_ordine(s_vettori));
static_assert(sizeof s_vettori / sizeof s_vettori[0] == 138);

// ---- Tag lists ----

// The next tag item from *p that is neither TAG_DONE's end nor a control
// item, as utility.library's NextTagItem walks them; 0 at the end. A list
// chained into a loop ends after a bounded walk.
uint32_t tag_prossimo(uint32_t *p) {
    for (int32_t passi = 0; *p && passi < 65536; passi++) {
        const uint32_t t = *p;
        const uint32_t tag = m68k_read32(t + tagitem::ti_Tag);
        const uint32_t dato = m68k_read32(t + tagitem::ti_Data);
        switch (tag) {
        case tagitem::TAG_DONE:
            *p = 0;
            return 0;
        case tagitem::TAG_IGNORE:
            *p = t + tagitem::DIM;
            break;
        case tagitem::TAG_MORE:
            *p = dato;
            break;
        case tagitem::TAG_SKIP:
            *p = t + tagitem::DIM * (dato + 1);
            break;
        default:
            *p = t + tagitem::DIM;
            return t;
        }
    }
    *p = 0;
    return 0;
}

int32_t s16_di(uint32_t indirizzo) {
    return int16_t(uint16_t(m68k_read16(indirizzo)));
}

void copia(uint32_t da, uint32_t a, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
        m68k_write8(a + i, m68k_read8(da + i));
}

void bandiera(uint32_t indirizzo, uint32_t bit, uint32_t acceso) {
    const uint32_t v = m68k_read32(indirizzo);
    m68k_write32(indirizzo, acceso ? (v | bit) : (v & ~bit));
}

void bandiera16(uint32_t indirizzo, uint32_t bit, uint32_t acceso) {
    const uint32_t v = m68k_read16(indirizzo);
    m68k_write16(indirizzo, acceso ? (v | bit) : (v & ~bit));
}

// The defaults of a new pen record.
constexpr uint16_t PENNE_NUOVE[N_PENNE] = {0, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1};

} // namespace

const DefLibreria os_def_intuition = {
    "intuition.library", 40,        int32_t(sizeof s_vettori / sizeof s_vettori[0]),
    int32_t(ibase::DIM), s_vettori,
};

// OpenWindowTagList (LVO -606): A0 NewWindow or 0, A1 tags -> D0 the
// Window or 0. The tags act on a copy, so the guest's NewWindow is never
// written.
void i_openwindowtaglist() {
    const uint32_t a0 = g_cpu.A[0], tag = g_cpu.A[1];
    const uint32_t nw = os_alloca(nuova_finestra::DIM, MEMF_RECORD);
    if (!nw) {
        g_cpu.D[0] = 0;
        return;
    }
    if (a0) {
        copia(a0, nw, nuova_finestra::DIM);
    } else {
        m68k_write8(nw + nuova_finestra::DetailPen, 255);
        m68k_write8(nw + nuova_finestra::BlockPen, 255);
        m68k_write16(nw + nuova_finestra::Type, nuova_finestra::WBENCHSCREEN);
    }
    int32_t interna_l = -1, interna_a = -1;
    uint32_t p = tag;
    while (const uint32_t t = tag_prossimo(&p)) {
        const uint32_t v = m68k_read32(t + tagitem::ti_Data);
        const uint32_t flag = nw + nuova_finestra::Flags;
        switch (m68k_read32(t + tagitem::ti_Tag)) {
        case 0x80000064:
            m68k_write16(nw + nuova_finestra::LeftEdge, v & 0xFFFF);
            break;
        case 0x80000065:
            m68k_write16(nw + nuova_finestra::TopEdge, v & 0xFFFF);
            break;
        case 0x80000066:
            m68k_write16(nw + nuova_finestra::Width, v & 0xFFFF);
            break;
        case 0x80000067:
            m68k_write16(nw + nuova_finestra::Height, v & 0xFFFF);
            break;
        case 0x80000068:
            m68k_write8(nw + nuova_finestra::DetailPen, v);
            break;
        case 0x80000069:
            m68k_write8(nw + nuova_finestra::BlockPen, v);
            break;
        case 0x8000006A:
            m68k_write32(nw + nuova_finestra::IDCMPFlags, v);
            break;
        case 0x8000006B:
            m68k_write32(flag, v);
            break;
        case 0x8000006C:
            m68k_write32(nw + nuova_finestra::FirstGadget, v);
            break;
        case 0x8000006D:
            m68k_write32(nw + nuova_finestra::CheckMark, v);
            break;
        case 0x8000006E:
            m68k_write32(nw + nuova_finestra::Title, v);
            break;
        case 0x80000070:
            m68k_write32(nw + nuova_finestra::Screen, v);
            m68k_write16(nw + nuova_finestra::Type, schermo::CUSTOMSCREEN);
            break;
        case 0x80000071:
            m68k_write32(nw + nuova_finestra::BitMap, v);
            bandiera(flag, finestra::WFLG_SUPER_BITMAP, 1);
            break;
        case 0x80000072:
            m68k_write16(nw + nuova_finestra::MinWidth, v & 0xFFFF);
            break;
        case 0x80000073:
            m68k_write16(nw + nuova_finestra::MinHeight, v & 0xFFFF);
            break;
        case 0x80000074:
            m68k_write16(nw + nuova_finestra::MaxWidth, v & 0xFFFF);
            break;
        case 0x80000075:
            m68k_write16(nw + nuova_finestra::MaxHeight, v & 0xFFFF);
            break;
        case 0x80000076:
            interna_l = int32_t(v);
            break;
        case 0x80000077:
            interna_a = int32_t(v);
            break;
        case 0x80000079:
            if (v) {
                m68k_write32(nw + nuova_finestra::Screen, v);
                m68k_write16(nw + nuova_finestra::Type, schermo::CUSTOMSCREEN);
            }
            break;
        case 0x80000081:
            bandiera(flag, finestra::WFLG_SIZEGADGET, v);
            break;
        case 0x80000082:
            bandiera(flag, finestra::WFLG_DRAGBAR, v);
            break;
        case 0x80000083:
            bandiera(flag, finestra::WFLG_DEPTHGADGET, v);
            break;
        case 0x80000084:
            bandiera(flag, finestra::WFLG_CLOSEGADGET, v);
            break;
        case 0x80000085:
            bandiera(flag, finestra::WFLG_BACKDROP, v);
            break;
        case 0x80000086:
            bandiera(flag, finestra::WFLG_REPORTMOUSE, v);
            break;
        case 0x80000087:
            bandiera(flag, finestra::WFLG_NOCAREREFRESH, v);
            break;
        case 0x80000088:
            bandiera(flag, finestra::WFLG_BORDERLESS, v);
            break;
        case 0x80000089:
            bandiera(flag, finestra::WFLG_ACTIVATE, v);
            break;
        case 0x8000008A:
            bandiera(flag, finestra::WFLG_RMBTRAP, v);
            break;
        case 0x8000008C:
            bandiera(flag, finestra::WFLG_SIMPLE_REFRESH, v);
            break;
        case 0x80000091:
            bandiera(flag, finestra::WFLG_GIMMEZEROZERO, v);
            break;
        default:
            break;
        }
    }
    const bool senza_bordo = m68k_read32(nw + nuova_finestra::Flags) & finestra::WFLG_BORDERLESS;
    if (interna_l >= 0)
        m68k_write16(nw + nuova_finestra::Width,
                     uint32_t(interna_l + (senza_bordo ? 0 : 8)) & 0xFFFF);
    if (interna_a >= 0)
        m68k_write16(nw + nuova_finestra::Height,
                     uint32_t(interna_a + (senza_bordo ? 0 : 13)) & 0xFFFF);
    if (os_traccia)
        amiga_diag("[intui]", "OpenWindowTagList %d,%d %dx%d flag $%08X schermo $%06X\n",
                   int16_t(m68k_read16(nw + nuova_finestra::LeftEdge)),
                   int16_t(m68k_read16(nw + nuova_finestra::TopEdge)),
                   int16_t(m68k_read16(nw + nuova_finestra::Width)),
                   int16_t(m68k_read16(nw + nuova_finestra::Height)),
                   m68k_read32(nw + nuova_finestra::Flags),
                   m68k_read32(nw + nuova_finestra::Screen));
    g_cpu.A[0] = nw;
    i_openwindow();
    g_cpu.A[0] = a0;
    os_libera(nw, nuova_finestra::DIM);
}

// OpenScreenTagList (LVO -612): A0 NewScreen or 0, A1 tags -> D0 the
// Screen or 0. The ExtNewScreen's own tags are read first, so A1's win.
void i_openscreentaglist() {
    const uint32_t a0 = g_cpu.A[0], tag = g_cpu.A[1];
    const uint32_t ns = os_alloca(nuovo_schermo::DIM, MEMF_RECORD);
    if (!ns) {
        g_cpu.D[0] = 0;
        return;
    }
    if (a0) {
        copia(a0, ns, nuovo_schermo::DIM);
    } else {
        m68k_write16(ns + nuovo_schermo::Depth, 1);
        m68k_write8(ns + nuovo_schermo::BlockPen, 1);
        m68k_write16(ns + nuovo_schermo::Type, schermo::CUSTOMSCREEN);
    }
    uint32_t colori = 0, errore = 0, penne = 0, colori32 = 0;
    uint32_t id = 0;
    bool con_id = false;
    int32_t interleaved = 0;
    uint32_t liste[2] = {0, tag};
    if (a0 && (m68k_read16(a0 + nuovo_schermo::Type) & schermo::NS_EXTENDED))
        liste[0] = m68k_read32(a0 + nuovo_schermo::Extension);
    for (uint32_t lista : liste) {
        uint32_t p = lista;
        while (const uint32_t t = tag_prossimo(&p)) {
            const uint32_t v = m68k_read32(t + tagitem::ti_Data);
            const uint32_t tipo = ns + nuovo_schermo::Type;
            switch (m68k_read32(t + tagitem::ti_Tag)) {
            case 0x80000021:
                m68k_write16(ns + nuovo_schermo::LeftEdge, v & 0xFFFF);
                break;
            case 0x80000022:
                m68k_write16(ns + nuovo_schermo::TopEdge, v & 0xFFFF);
                break;
            case 0x80000023:
                m68k_write16(ns + nuovo_schermo::Width, v & 0xFFFF);
                break;
            case 0x80000024:
                m68k_write16(ns + nuovo_schermo::Height, v & 0xFFFF);
                break;
            case 0x80000025:
                m68k_write16(ns + nuovo_schermo::Depth, v & 0xFFFF);
                break;
            case 0x80000026:
                m68k_write8(ns + nuovo_schermo::DetailPen, v);
                break;
            case 0x80000027:
                m68k_write8(ns + nuovo_schermo::BlockPen, v);
                break;
            case 0x80000028:
                m68k_write32(ns + nuovo_schermo::DefaultTitle, v);
                break;
            case 0x80000029:
                colori = v;
                break;
            case 0x8000002A:
                errore = v;
                break;
            case 0x8000002B:
                m68k_write32(ns + nuovo_schermo::Font, v);
                if (os_traccia && v) {
                    char nome[64];
                    os_leggi_stringa(m68k_read32(v + textattr::ta_Name), nome, sizeof nome);
                    amiga_diag("[intui]", "SA_Font %s/%u\n", nome,
                               unsigned(m68k_read16(v + textattr::ta_YSize)));
                }
                break;
            case 0x8000002C:
                if (os_traccia) amiga_diag("[intui]", "SA_SysFont %u\n", v);
                break;
            case 0x8000002D:
                m68k_write16(tipo, (m68k_read16(tipo) & ~0xFu) | (v & 0xF));
                break;
            case 0x8000002E:
                m68k_write32(ns + nuovo_schermo::CustomBitMap, v);
                bandiera16(tipo, schermo::CUSTOMBITMAP, 1);
                break;
            case 0x80000032:
                id = v;
                con_id = true;
                break;
            case 0x80000036:
                bandiera16(tipo, schermo::SHOWTITLE, v);
                break;
            case 0x80000037:
                bandiera16(tipo, schermo::SCREENBEHIND, v);
                break;
            case 0x8000003A:
                penne = v;
                break;
            case 0x80000042:
                interleaved = v ? 1 : 0;
                break;
            case 0x80000043:
                colori32 = v;
                break;
            default:
                break;
            }
        }
    }
    uint32_t modi = m68k_read16(ns + nuovo_schermo::ViewModes);
    constexpr uint32_t DA_ID =
        schermo::HIRES | schermo::LACE | schermo::HAM | schermo::EXTRA_HALFBRITE;
    if (con_id) modi = (modi & ~DA_ID) | (id & DA_ID);
    if (s16_di(ns + nuovo_schermo::Height) > 300) modi |= schermo::LACE;
    if (s16_di(ns + nuovo_schermo::Width) > 400) modi |= schermo::HIRES;
    m68k_write16(ns + nuovo_schermo::ViewModes, modi & 0xFFFF);
    if (os_traccia)
        amiga_diag("[intui]", "OpenScreenTagList %dx%dx%d id $%08X interleaved %d colori32 $%06X\n",
                   s16_di(ns + nuovo_schermo::Width), s16_di(ns + nuovo_schermo::Height),
                   s16_di(ns + nuovo_schermo::Depth), con_id ? id : 0xFFFFFFFFu, interleaved,
                   colori32);

    g_cpu.A[0] = ns;
    s_ns_interleaved = interleaved;
    i_openscreen();
    s_ns_interleaved = 0;
    g_cpu.A[0] = a0;
    os_libera(ns, nuovo_schermo::DIM);
    const uint32_t s = g_cpu.D[0];
    if (errore) m68k_write32(errore, s ? 0 : 1);
    if (!s) return;

    const uint32_t cm = m68k_read32(s + schermo::ViewPort + viewport::ColorMap);
    // A ColorSpec array ends at index -1; one without an end stops after
    // as many entries as any ColorMap can hold.
    if (colori)
        for (uint32_t c = colori; c - colori < 8u * 65536u; c += 8) {
            const int32_t indice = s16_di(c);
            if (indice == -1) break;
            const uint32_t r = m68k_read16(c + 2) & 15, g = m68k_read16(c + 4) & 15,
                           b = m68k_read16(c + 6) & 15;
            os_cm_colore24(cm, indice, (r * 17) << 16 | (g * 17) << 8 | (b * 17));
        }
    if (colori32) os_loadrgb32_cm(cm, colori32);

    if (PenneSchermo *p = penne_di(s, true)) {
        memcpy(p->penne, PENNE_NUOVE, sizeof p->penne);
        for (int32_t i = 0; penne && i < N_PENNE; i++) {
            const uint32_t v = m68k_read16(penne + 2 * uint32_t(i));
            if (v == 0xFFFF) break;
            p->penne[i] = uint16_t(v);
        }
        if (os_traccia && penne) {
            amiga_diag("[intui]", "SA_Pens:");
            for (int32_t i = 0; i < 16; i++) {
                const uint32_t v = m68k_read16(penne + 2 * uint32_t(i));
                if (v == 0xFFFF) break;
                amiga_diag(nullptr, " %u", v);
            }
            amiga_diag(nullptr, " (barra %u/%u)\n", unsigned(p->penne[PENNA_BARDETAIL]),
                       unsigned(p->penne[PENNA_BARBLOCK]));
        }
    }
    g_cpu.D[0] = s;
}
