// intuition.library's descriptor, the tag-list front ends of OpenScreen
// and OpenWindow, and the vectors that belong to neither the screen and
// window model, the input step nor the gadgets: menu strips and menu
// numbers, the pointer image, IDCMP flags, titles, time, the fixed
// Preferences and Screen records, alerts and requesters that only print,
// and Remember lists. Vectors 1-78 carry their names here; the names of
// 79-138 come from the registry's V36-V40 rows. A slot without a function
// is answered by the bridge's missing-vector path.
#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/intuition.h"
#include "os/strutture/menu.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace {

constexpr int32_t MEMF_RECORD = MEMF_PUBLIC | MEMF_CLEAR;

// The vectors of the table; an empty slot answers as missing. The ones
// bound to i_niente do nothing and leave D0 as it was.
constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "OpenIntuition", i_niente},
    {36, "Intuition", nullptr},
    {42, "AddGadget", i_addgadget},
    {48, "ClearDMRequest", i_niente},
    {54, "ClearMenuStrip", i_clearmenustrip},
    {60, "ClearPointer", i_clearpointer},
    {66, "CloseScreen", i_closescreen},
    {72, "CloseWindow", i_closewindow},
    {78, "CloseWorkBench", i_niente},
    {84, "CurrentTime", i_currenttime},
    {90, "DisplayAlert", i_displayalert},
    {96, "DisplayBeep", i_niente},
    {102, "DoubleClick", i_doubleclick},
    {108, "DrawBorder", i_drawborder},
    {114, "DrawImage", i_drawimage},
    {120, "EndRequest", i_endrequest},
    {126, "GetDefPrefs", i_getprefs},
    {132, "GetPrefs", i_getprefs},
    {138, "InitRequester", i_initrequester},
    {144, "ItemAddress", i_itemaddress},
    {150, "ModifyIDCMP", i_modifyidcmp},
    {156, "ModifyProp", i_modifyprop},
    {162, "MoveScreen", i_movescreen},
    {168, "MoveWindow", i_movewindow},
    {174, "OffGadget", i_offgadget},
    {180, "OffMenu", i_offmenu},
    {186, "OnGadget", i_ongadget},
    {192, "OnMenu", i_onmenu},
    {198, "OpenScreen", i_openscreen},
    {204, "OpenWindow", i_openwindow},
    {210, "OpenWorkBench", i_niente},
    {216, "PrintIText", i_printitext},
    {222, "RefreshGadgets", i_refreshgadgets},
    {228, "RemoveGadget", i_removegadget},
    {234, "ReportMouse", i_reportmouse},
    {240, "Request", i_request},
    {246, "ScreenToBack", i_screentoback},
    {252, "ScreenToFront", i_screentofront},
    {258, "SetDMRequest", i_niente},
    {264, "SetMenuStrip", i_setmenustrip},
    {270, "SetPointer", i_setpointer},
    {276, "SetWindowTitles", i_setwindowtitles},
    {282, "ShowTitle", i_niente},
    {288, "SizeWindow", i_sizewindow},
    {294, "ViewAddress", i_viewaddress},
    {300, "ViewPortAddress", i_viewportaddress},
    {306, "WindowToBack", i_niente},
    {312, "WindowToFront", i_niente},
    {318, "WindowLimits", i_windowlimits},
    {324, "SetPrefs", i_niente},
    {330, "IntuiTextLength", i_intuitextlength},
    {336, "WBenchToBack", i_niente},
    {342, "WBenchToFront", i_niente},
    {348, "AutoRequest", i_autorequest},
    {354, "BeginRefresh", i_niente},
    {360, "BuildSysRequest", i_buildsysrequest},
    {366, "EndRefresh", i_niente},
    {372, "FreeSysRequest", i_niente},
    {378, "MakeScreen", i_niente},
    {384, "RemakeDisplay", i_niente},
    {390, "RethinkDisplay", i_niente},
    {396, "AllocRemember", i_allocremember},
    {402, "AlohaWorkbench", nullptr},
    {408, "FreeRemember", i_freeremember},
    {414, "LockIBase", i_lockibase},
    {420, "UnlockIBase", i_niente},
    {426, "GetScreenData", i_getscreendata},
    {432, "RefreshGList", i_refreshglist},
    {438, "AddGList", i_addglist},
    {444, "RemoveGList", i_removeglist},
    {450, "ActivateWindow", i_activatewindow},
    {456, "RefreshWindowFrame", i_niente},
    {462, "ActivateGadget", i_activategadget},
    {468, "NewModifyProp", i_modifyprop},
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
    uint32_t interna_l = 0, interna_a = 0;
    bool con_interna_l = false, con_interna_a = false;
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
            interna_l = v;
            con_interna_l = true;
            break;
        case 0x80000077:
            interna_a = v;
            con_interna_a = true;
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
    if (con_interna_l)
        m68k_write16(nw + nuova_finestra::Width, (interna_l + (senza_bordo ? 0 : 8)) & 0xFFFF);
    if (con_interna_a)
        m68k_write16(nw + nuova_finestra::Height, (interna_a + (senza_bordo ? 0 : 13)) & 0xFFFF);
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

// ---- The vectors that do nothing ----

// OpenIntuition, ClearDMRequest, CloseWorkBench, DisplayBeep, OpenWorkBench,
// SetDMRequest, ShowTitle, WindowToBack, WindowToFront, SetPrefs,
// WBenchToBack, WBenchToFront, BeginRefresh, EndRefresh, FreeSysRequest,
// MakeScreen, RemakeDisplay, RethinkDisplay, UnlockIBase,
// RefreshWindowFrame: nothing, D0 unchanged. There is no Workbench, no
// beep, no window depth order apart from opening order and no refresh
// cycle to take part in.
void i_niente() {}

// ---- Menu strips ----

namespace {

// The n-th record of a chain linked through the long at offset legame, or
// 0 when the chain ends first.
uint32_t ennesimo(uint32_t primo, uint32_t legame, uint32_t n) {
    uint32_t r = primo;
    for (uint32_t i = 0; r && i < n; i++)
        r = m68k_read32(r + legame);
    return r;
}

// OffMenu and OnMenu: the menu's MENUENABLED for NOITEM, else ITEMENABLED
// of the item or of its sub-item.
void abilita_menu(uint32_t w, uint32_t numero, bool acceso) {
    if (!w) return;
    const uint32_t m =
        ennesimo(m68k_read32(w + finestra::MenuStrip), menu::NextMenu, menu::numero_menu(numero));
    if (!m) return;
    uint32_t campo = m + menu::Flags, bit = menu::MENUENABLED;
    if (menu::numero_voce(numero) != menu::NOITEM) {
        uint32_t v =
            ennesimo(m68k_read32(m + menu::FirstItem), voce::NextItem, menu::numero_voce(numero));
        if (v && menu::numero_sotto(numero) != menu::NOSUB)
            v = ennesimo(m68k_read32(v + voce::SubItem), voce::NextItem,
                         menu::numero_sotto(numero));
        if (!v) return;
        campo = v + voce::Flags;
        bit = voce::ITEMENABLED;
    }
    const uint32_t f = m68k_read16(campo);
    m68k_write16(campo, acceso ? (f | bit) : (f & ~bit));
}

} // namespace

// ClearMenuStrip (LVO -54): A0 window: no menu strip.
void i_clearmenustrip() {
    if (const uint32_t w = g_cpu.A[0]) m68k_write32(w + finestra::MenuStrip, 0);
}

// SetMenuStrip (LVO -264): A0 window, A1 first Menu -> D0 TRUE. Nothing is
// laid out: the strip is used as the guest built it.
void i_setmenustrip() {
    if (const uint32_t w = g_cpu.A[0]) m68k_write32(w + finestra::MenuStrip, g_cpu.A[1]);
    g_cpu.D[0] = 1;
}

// OffMenu (LVO -180), OnMenu (LVO -192): A0 window, D0 menu number. A
// number that runs past its list changes nothing; nothing is redrawn.
void i_offmenu() {
    abilita_menu(g_cpu.A[0], g_cpu.D[0] & 0xFFFF, false);
}
void i_onmenu() {
    abilita_menu(g_cpu.A[0], g_cpu.D[0] & 0xFFFF, true);
}

// ItemAddress (LVO -144): A0 menu strip, D0 menu number -> D0 the item,
// or the sub-item when the number has one; 0 for MENUNULL or a number
// that runs past its list.
void i_itemaddress() {
    const uint32_t striscia = g_cpu.A[0], numero = g_cpu.D[0] & 0xFFFF;
    uint32_t v = 0;
    if (numero != menu::MENUNULL) {
        const uint32_t m = ennesimo(striscia, menu::NextMenu, menu::numero_menu(numero));
        if (m)
            v = ennesimo(m68k_read32(m + menu::FirstItem), voce::NextItem,
                         menu::numero_voce(numero));
        if (v && menu::numero_sotto(numero) != menu::NOSUB)
            v = ennesimo(m68k_read32(v + voce::SubItem), voce::NextItem,
                         menu::numero_sotto(numero));
    }
    g_cpu.D[0] = v;
}

// ---- The pointer and the window's fields ----

// SetPointer (LVO -270): A0 window, A1 sprite image, D0 height, D1 width,
// D2 x offset, D3 y offset (16-bit signed). There is one pointer for the
// whole display: the image shows whichever window is active.
void i_setpointer() {
    const uint32_t w = g_cpu.A[0], immagine = g_cpu.A[1];
    s_puntatore = immagine;
    s_ptr_alto = int16_t(uint16_t(g_cpu.D[0]));
    s_ptr_dx = int16_t(uint16_t(g_cpu.D[2]));
    s_ptr_dy = int16_t(uint16_t(g_cpu.D[3]));
    if (!w) return;
    m68k_write32(w + finestra::Pointer, immagine);
    m68k_write8(w + finestra::PtrHeight, g_cpu.D[0]);
    m68k_write8(w + finestra::PtrWidth, g_cpu.D[1]);
    m68k_write8(w + finestra::XOffset, g_cpu.D[2]);
    m68k_write8(w + finestra::YOffset, g_cpu.D[3]);
}

// ClearPointer (LVO -60): A0 window: the built-in arrow again.
void i_clearpointer() {
    s_puntatore = 0;
    s_ptr_alto = 16;
    s_ptr_dx = s_ptr_dy = 0;
    if (const uint32_t w = g_cpu.A[0]) m68k_write32(w + finestra::Pointer, 0);
}

// ReportMouse (LVO -234): D0 flag, A0 window: WFLG_REPORTMOUSE on or off.
void i_reportmouse() {
    if (const uint32_t w = g_cpu.A[0])
        bandiera(w + finestra::Flags, finestra::WFLG_REPORTMOUSE, g_cpu.D[0]);
}

// ModifyIDCMP (LVO -150): A0 window, D0 IDCMP flags. Flags given to a
// window without a UserPort make one, for the calling task; a UserPort is
// never taken away, so messages already queued stay.
void i_modifyidcmp() {
    const uint32_t w = g_cpu.A[0], flag = g_cpu.D[0];
    if (!w) return;
    m68k_write32(w + finestra::IDCMPFlags, flag);
    if (flag && !m68k_read32(w + finestra::UserPort))
        m68k_write32(w + finestra::UserPort, os_crea_porta());
}

// SetWindowTitles (LVO -276): A0 window, A1 title, A2 screen title; -1
// leaves one as it is. The frame is redrawn.
void i_setwindowtitles() {
    const uint32_t w = g_cpu.A[0];
    if (!w) return;
    if (g_cpu.A[1] != 0xFFFFFFFFu) m68k_write32(w + finestra::Title, g_cpu.A[1]);
    if (g_cpu.A[2] != 0xFFFFFFFFu) m68k_write32(w + finestra::ScreenTitle, g_cpu.A[2]);
    disegna_cornice(w);
}

// ---- Time ----

// CurrentTime (LVO -84): A0, A1 longs for the seconds and microseconds of
// the emulated clock.
void i_currenttime() {
    const uint64_t us = os_microsecondi();
    if (g_cpu.A[0]) m68k_write32(g_cpu.A[0], uint32_t(us / 1000000));
    if (g_cpu.A[1]) m68k_write32(g_cpu.A[1], uint32_t(us % 1000000));
}

// DoubleClick (LVO -102): D0, D1 seconds and microseconds of the first
// click, D2, D3 of the second -> D0 TRUE when the second comes at most
// 499,999 microseconds after the first (not before it): the Preferences'
// DoubleClick of half a second.
void i_doubleclick() {
    const int64_t primo = int64_t(g_cpu.D[0]) * 1000000 + int64_t(g_cpu.D[1]);
    const int64_t secondo = int64_t(g_cpu.D[2]) * 1000000 + int64_t(g_cpu.D[3]);
    const int64_t d = secondo - primo;
    g_cpu.D[0] = (d >= 0 && d <= 499999) ? 1 : 0;
}

// ---- Alerts and system requesters: printed, never shown ----

namespace {
// Longest alert or requester text printed.
constexpr size_t MAX_AVVISO = 200;
} // namespace

// DisplayAlert (LVO -90): A0 alert string (x word, y byte, then the text),
// D0 code, D1 height -> D0 FALSE, as if the user had cancelled it.
void i_displayalert() {
    char testo[MAX_AVVISO] = "";
    if (g_cpu.A[0]) os_leggi_stringa(g_cpu.A[0] + 3, testo, sizeof testo);
    amiga_diag("[intui]", "DisplayAlert $%08X: %s\n", g_cpu.D[0], testo);
    g_cpu.D[0] = 0;
}

namespace {
void stampa_richiesta() {
    char testo[MAX_AVVISO] = "";
    if (const uint32_t corpo = g_cpu.A[1])
        if (const uint32_t t = m68k_read32(corpo + 12)) os_leggi_stringa(t, testo, sizeof testo);
    amiga_diag("[intui]", "AutoRequest: %s\n", testo);
}
} // namespace

// AutoRequest (LVO -348): A0 window, A1 body IntuiText, A2, A3 the
// answers, D0-D2 -> D0 TRUE, as if the positive answer had been chosen.
void i_autorequest() {
    stampa_richiesta();
    g_cpu.D[0] = 1;
}

// BuildSysRequest (LVO -360): A0 window, A1 body IntuiText, A2, A3, D0-D2
// -> D0 1 and no window: for the guest, the answer came without a
// requester window to wait on.
void i_buildsysrequest() {
    stampa_richiesta();
    g_cpu.D[0] = 1;
}

// ---- Preferences and the Workbench screen's data ----

namespace {

constexpr uint32_t DIM_PREFERENZE = 232;

void metti16(uint8_t *b, uint32_t o, uint32_t v) {
    b[o] = uint8_t(v >> 8);
    b[o + 1] = uint8_t(v);
}
void metti32(uint8_t *b, uint32_t o, uint32_t v) {
    metti16(b, o, v >> 16);
    metti16(b, o + 2, v & 0xFFFF);
}

// Copies n host bytes into guest RAM at a, stopping at the first byte
// that is not RAM.
void copia_in_ram(const uint8_t *b, uint32_t a, uint32_t n) {
    for (uint32_t i = 0; i < n && os_e_ram(a + i); i++)
        m68k_write8(a + i, b[i]);
}

uint32_t al_piu(uint32_t d0, uint32_t massimo) {
    const int32_t n = int32_t(d0);
    return n <= 0 ? 0 : (uint32_t(n) < massimo ? uint32_t(n) : massimo);
}

} // namespace

// GetPrefs (LVO -132), GetDefPrefs (LVO -126): A0 buffer, D0 size -> D0
// the buffer. The first min(D0, 232) bytes of one fixed record: there are
// no user preferences to read.
void i_getprefs() {
    uint8_t p[DIM_PREFERENZE] = {};
    p[0] = 8;                // FontHeight
    metti32(p, 20, 0);       // DoubleClick: seconds
    metti32(p, 24, 500000);  //              microseconds
    metti16(p, 102, 0x0E44); // color17-19: the pointer's colours
    metti16(p, 104, 0x0000);
    metti16(p, 106, 0x0EEC);
    metti16(p, 108, 1);      // PointerTicks
    metti16(p, 110, 0x0AAA); // color0-3: the Workbench palette
    metti16(p, 112, 0x0000);
    metti16(p, 114, 0x0FFF);
    metti16(p, 116, 0x068B);
    const uint32_t buffer = g_cpu.A[0];
    if (buffer) copia_in_ram(p, buffer, al_piu(g_cpu.D[0], DIM_PREFERENZE));
    g_cpu.D[0] = buffer;
}

// GetScreenData (LVO -426): A0 buffer, D0 size, D1 type, A1 screen -> D0
// TRUE. The first min(D0, 346) bytes of a fixed Workbench-like Screen
// record (640 x 256 hires, two planes, Topaz 8), whatever screen is asked
// for: there is no Workbench.
void i_getscreendata() {
    uint8_t s[schermo::DIM] = {};
    metti16(s, schermo::Width, 640);
    metti16(s, schermo::Height, 256);
    s[schermo::BarHeight] = 10;
    s[schermo::WBorTop] = 11;
    s[schermo::WBorLeft] = 4;
    s[schermo::WBorRight] = 4;
    s[schermo::WBorBottom] = 2;
    metti32(s, schermo::Font, ta_topaz());
    metti16(s, schermo::ViewPort + viewport::Modes, schermo::HIRES);
    metti32(s, schermo::RastPort + rastport::Font, os_topaz8());
    metti16(s, schermo::RastPort + rastport::TxHeight, 8);
    metti16(s, schermo::RastPort + rastport::TxWidth, 8);
    metti16(s, schermo::RastPort + rastport::TxBaseline, 6);
    s[schermo::BitMap + bitmap::Depth] = 2;
    s[schermo::DetailPen] = 0;
    s[schermo::BlockPen] = 1;
    if (g_cpu.A[0]) copia_in_ram(s, g_cpu.A[0], al_piu(g_cpu.D[0], schermo::DIM));
    g_cpu.D[0] = 1;
}

// ---- Addresses and locks ----

// ViewAddress (LVO -294): D0 IntuitionBase's View.
void i_viewaddress() {
    g_cpu.D[0] = s_ibase + ibase::ViewLord;
}

// ViewPortAddress (LVO -300): A0 window -> D0 its screen's ViewPort.
void i_viewportaddress() {
    const uint32_t w = g_cpu.A[0];
    g_cpu.D[0] = w ? m68k_read32(w + finestra::WScreen) + schermo::ViewPort : 0;
}

// WindowLimits (LVO -318): A0 window, D0-D3 limits -> D0 TRUE. Nothing is
// stored: windows are never sized by the user here.
void i_windowlimits() {
    g_cpu.D[0] = 1;
}

// LockIBase (LVO -414): D0 -> D0 0. The main thread alone touches
// IntuitionBase, so there is nothing to lock.
void i_lockibase() {
    g_cpu.D[0] = 0;
}

// ---- Remember lists ----

namespace remember {
constexpr uint32_t NextRemember = 0; // u32
constexpr uint32_t RememberSize = 4; // u32
constexpr uint32_t Memory = 8;       // u32
constexpr uint32_t DIM = 12;
} // namespace remember

// AllocRemember (LVO -396): A0 remember key, D0 size, D1 memory flags ->
// D0 the memory, or 0 when the node or the memory cannot be had (then
// neither is kept).
void i_allocremember() {
    const uint32_t chiave = g_cpu.A[0], dimensione = g_cpu.D[0];
    const int32_t flag = int32_t(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (chiave) {
        const uint32_t nodo = os_alloca(remember::DIM, MEMF_RECORD);
        const uint32_t memoria = nodo ? os_alloca(dimensione, flag) : 0;
        if (memoria) {
            m68k_write32(nodo + remember::NextRemember, m68k_read32(chiave));
            m68k_write32(nodo + remember::RememberSize, dimensione);
            m68k_write32(nodo + remember::Memory, memoria);
            m68k_write32(chiave, nodo);
            risultato = memoria;
        } else if (nodo) {
            os_libera(nodo, remember::DIM);
        }
    }
    g_cpu.D[0] = risultato;
}

// FreeRemember (LVO -408): A0 remember key, D0 really forget. Every node
// is freed, and with D0 not 0 the memory it remembers as well; the key
// becomes 0.
void i_freeremember() {
    const uint32_t chiave = g_cpu.A[0];
    const bool tutto = g_cpu.D[0] != 0;
    if (!chiave) return;
    uint32_t nodo = m68k_read32(chiave);
    // A list the guest linked into a loop ends after a bounded walk.
    for (int32_t n = 0; nodo && n < 1 << 20; n++) {
        const uint32_t dopo = m68k_read32(nodo + remember::NextRemember);
        if (tutto)
            if (const uint32_t memoria = m68k_read32(nodo + remember::Memory))
                os_libera(memoria, m68k_read32(nodo + remember::RememberSize));
        os_libera(nodo, remember::DIM);
        nodo = dopo;
    }
    m68k_write32(chiave, 0);
}
