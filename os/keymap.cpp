// keymap.library: MapRawKey over the same US table as intuition's
// VANILLAKEY, the cursor, function and Help keys as CSI sequences.
// SetKeyMapDefault and AskKeyMapDefault only keep up appearances: the
// default KeyMap is never read.
#include "os/keymap.h"

#include "os/exec.h"
#include "os/intuition_ingressi.h"
#include "os/librerie.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

uint32_t s_keymap_predefinita = 0;

namespace {

constexpr uint32_t DIM_KEYMAP = 32;
constexpr int32_t DIM_POSITIVA = 66;

// InputEvent fields read.
namespace evento {
constexpr uint32_t ie_Class = 4;     // u8
constexpr uint32_t ie_Code = 6;      // u16
constexpr uint32_t ie_Qualifier = 8; // u16
constexpr uint8_t IECLASS_RAWKEY = 1;
constexpr uint16_t IECODE_UP_PREFIX = 0x80;
} // namespace evento

constexpr uint8_t CSI = 0x9B;
constexpr uint16_t QUAL_SHIFT = 0x0003, QUAL_CONTROL = 0x0008;

// The bytes of a raw key (0-127) for the qualifier into buffer (room for
// 4): their number, 0 for a key without a translation.
int32_t traduci(int32_t codice, uint16_t qualificatore, uint8_t *buffer) {
    if (codice >= 0x4C && codice <= 0x4F) {
        buffer[0] = CSI;
        buffer[1] = uint8_t("ABCD"[codice - 0x4C]);
        return 2;
    }
    if (codice >= 0x50 && codice <= 0x59) {
        const int32_t n = codice - 0x50 + ((qualificatore & QUAL_SHIFT) ? 10 : 0);
        int32_t k = 0;
        buffer[k++] = CSI;
        if (n >= 10) buffer[k++] = uint8_t('0' + n / 10);
        buffer[k++] = uint8_t('0' + n % 10);
        buffer[k++] = '~';
        return k;
    }
    if (codice == 0x5F) {
        buffer[0] = CSI;
        buffer[1] = '?';
        buffer[2] = '~';
        return 3;
    }
    int32_t c = os_ascii_di(codice, qualificatore);
    if (c < 0) return 0;
    if (qualificatore & QUAL_CONTROL) c &= 0x1F;
    buffer[0] = uint8_t(c);
    return 1;
}

// SetKeyMapDefault (LVO -30): A0 KeyMap; the layout is fixed, so it is
// ignored.
void k_setkeymapdefault() {}

// AskKeyMapDefault (LVO -36): -> D0 the default KeyMap.
void k_askkeymapdefault() {
    g_cpu.D[0] = s_keymap_predefinita;
}

// MapRawKey (LVO -42): A0 InputEvent, A1 buffer, D1 length (a word), A2
// KeyMap (ignored) -> D0 the bytes written, -1 when they do not fit (none
// written), 0 for a key-up, another class or a key without translation.
// No terminating zero is written, as on AmigaOS.
void k_maprawkey() {
    const uint32_t ie = g_cpu.A[0], buffer = g_cpu.A[1];
    const int32_t lunghezza = int16_t(uint16_t(g_cpu.D[1]));
    int32_t risultato = 0;
    const uint32_t codice = ie ? m68k_read16(ie + evento::ie_Code) : 0;
    if (ie && m68k_read8(ie + evento::ie_Class) == evento::IECLASS_RAWKEY &&
        !(codice & evento::IECODE_UP_PREFIX)) {
        uint8_t byte[4];
        const int32_t n =
            traduci(int32_t(codice & 0x7F), uint16_t(m68k_read16(ie + evento::ie_Qualifier)), byte);
        if (n > lunghezza) {
            risultato = -1;
        } else {
            for (int32_t i = 0; i < n; i++)
                m68k_write8(buffer + uint32_t(i), byte[i]);
            risultato = n;
        }
    }
    g_cpu.D[0] = uint32_t(risultato);
}

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "SetKeyMapDefault", k_setkeymapdefault},
    {36, "AskKeyMapDefault", k_askkeymapdefault},
    {42, "MapRawKey", k_maprawkey},
    {48, "MapANSI", nullptr},
};
static_assert(vettori_in_ordine(s_vettori));

} // namespace

const DefLibreria os_def_keymap = {
    "keymap.library", 40, int32_t(sizeof s_vettori / sizeof s_vettori[0]), DIM_POSITIVA, s_vettori};

void os_keymap_init() {
    os_crea_libreria(&os_def_keymap, NT_LIBRARY);
    s_keymap_predefinita = os_alloca(DIM_KEYMAP, MEMF_PUBLIC | MEMF_CLEAR);
}
