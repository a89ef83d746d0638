// utility.library: the tag walker and the tag functions, CallHookPkt, the
// date conversions from 1978-01-01, the 32- and 64-bit arithmetic and the
// Latin-1 string helpers. Named objects, the structure packers and the
// unnamed slots are answered by the bridge's missing-vector path.
#include "os/utility.h"

#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_memoria.h"

namespace {

// TagItem fields.
constexpr uint32_t ti_Tag = 0;
constexpr uint32_t ti_Data = 4;
constexpr uint32_t DIM_TAG = 8;
// Hook: h_Entry.
constexpr uint32_t h_Entry = 8;

// A list whose TAG_MORE links run in a circle would walk forever, as on
// the Amiga; past this many control items in one step the list is taken
// as ended, so a broken guest list costs a wrong answer, not the emulator.
constexpr uint32_t MAX_PASSI_CONTROLLO = 1u << 20;

constexpr uint32_t SECONDI_GIORNO = 86400;
constexpr uint32_t ANNO_BASE = 1978;

struct StatoUtility {
    uint32_t id; // u_getuniqueid.id
};
StatoUtility s_ut;

void azzera() { s_ut.id = 65536; }

uint32_t prossima(uint32_t *lista) {
    uint32_t p = *lista;
    for (uint32_t passi = 0; passi < MAX_PASSI_CONTROLLO; passi++) {
        if (p == 0) break;
        const uint32_t tag = m68k_read32(p + ti_Tag);
        switch (tag) {
        case TAG_DONE:
            p = 0;
            continue;
        case TAG_IGNORE:
            p += DIM_TAG;
            continue;
        case TAG_MORE:
            p = m68k_read32(p + ti_Data);
            continue;
        case TAG_SKIP:
            p += DIM_TAG * (1 + m68k_read32(p + ti_Data));
            continue;
        default:
            *lista = p + DIM_TAG;
            return p;
        }
    }
    *lista = 0;
    return 0;
}

uint32_t trova(uint32_t tag, uint32_t lista) {
    for (uint32_t v; (v = prossima(&lista)) != 0;)
        if (m68k_read32(v + ti_Tag) == tag) return v;
    return 0;
}

// 1 when the tag is among the array's tags before its 0.
bool in_array(uint32_t tag, uint32_t array) {
    if (array == 0) return false;
    for (uint32_t t; (t = m68k_read32(array)) != 0; array += 4)
        if (t == tag) return true;
    return false;
}

bool bisestile(uint32_t anno) { return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0; }
uint32_t giorni_anno(uint32_t anno) { return bisestile(anno) ? 366 : 365; }
uint32_t giorni_mese(uint32_t mese, uint32_t anno) {
    static constexpr uint8_t lunghezze[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (mese == 2 && bisestile(anno)) ? 29 : lunghezze[mese - 1];
}

uint32_t date2amiga(uint32_t cd) {
    using namespace clockdata;
    const uint32_t anno = m68k_read16(cd + year);
    const uint32_t mese = m68k_read16(cd + month);
    uint32_t giorni = 0;
    for (uint32_t a = ANNO_BASE; a < anno; a++)
        giorni += giorni_anno(a);
    for (uint32_t m = 1; m < mese && m <= 12; m++)
        giorni += giorni_mese(m, anno);
    giorni += uint32_t(m68k_read16(cd + mday)) - 1;
    return giorni * SECONDI_GIORNO + m68k_read16(cd + hour) * 3600u + m68k_read16(cd + min) * 60u +
           m68k_read16(cd + sec);
}

// Compares two guest strings without case, at most n bytes (n < 0: no
// limit).
int32_t confronta(uint32_t a, uint32_t b, int64_t n) {
    for (int64_t i = 0; n < 0 || i < n; i++) {
        const uint8_t x = os_maiuscola(m68k_read8(a + uint32_t(i)));
        const uint8_t y = os_maiuscola(m68k_read8(b + uint32_t(i)));
        if (x != y) return int32_t(x) - int32_t(y);
        if (x == 0) break;
    }
    return 0;
}

// FindTagItem (LVO -30): D0 tag, A0 list; D0 item or 0.
void u_findtagitem() { g_cpu.D[0] = trova(g_cpu.D[0], g_cpu.A[0]); }

// GetTagData (LVO -36): D0 tag, D1 default, A0 list; D0 data or default.
void u_gettagdata() {
    const uint32_t voce = trova(g_cpu.D[0], g_cpu.A[0]);
    g_cpu.D[0] = voce ? m68k_read32(voce + ti_Data) : g_cpu.D[1];
}

// PackBoolTags (LVO -42): D0 flags, A0 list, A1 boolean map; D0 flags.
void u_packbooltags() {
    uint32_t flag = g_cpu.D[0];
    uint32_t lista = g_cpu.A[0];
    const uint32_t mappa = g_cpu.A[1];
    for (uint32_t v; (v = prossima(&lista)) != 0;) {
        const uint32_t m = trova(m68k_read32(v + ti_Tag), mappa);
        if (m == 0) continue;
        const uint32_t bit = m68k_read32(m + ti_Data);
        flag = m68k_read32(v + ti_Data) ? (flag | bit) : (flag & ~bit);
    }
    g_cpu.D[0] = flag;
}

// NextTagItem (LVO -48): A0 address of the list pointer; D0 item or 0.
void u_nexttagitem() {
    const uint32_t dove = g_cpu.A[0];
    uint32_t lista = m68k_read32(dove);
    const uint32_t voce = prossima(&lista);
    m68k_write32(dove, lista);
    g_cpu.D[0] = voce;
}

// FilterTagChanges (LVO -54): A0 change list, A1 base list, D0 apply.
void u_filtertagchanges() {
    uint32_t cambi = g_cpu.A[0];
    const uint32_t base = g_cpu.A[1];
    const uint32_t applica = g_cpu.D[0];
    for (uint32_t v; (v = prossima(&cambi)) != 0;) {
        const uint32_t b = trova(m68k_read32(v + ti_Tag), base);
        if (b == 0) continue;
        const uint32_t dato = m68k_read32(v + ti_Data);
        if (m68k_read32(b + ti_Data) == dato)
            m68k_write32(v + ti_Tag, TAG_IGNORE);
        else if (applica)
            m68k_write32(b + ti_Data, dato);
    }
}

// MapTags (LVO -60): A0 list, A1 map list, D0 map type (0: unmapped tags
// are dropped).
void u_maptags() {
    uint32_t lista = g_cpu.A[0];
    const uint32_t mappa = g_cpu.A[1];
    const uint32_t tipo = g_cpu.D[0];
    for (uint32_t v; (v = prossima(&lista)) != 0;) {
        const uint32_t m = trova(m68k_read32(v + ti_Tag), mappa);
        if (m)
            m68k_write32(v + ti_Tag, m68k_read32(m + ti_Data));
        else if (tipo == 0)
            m68k_write32(v + ti_Tag, TAG_IGNORE);
    }
}

// A cleared tag array of n items with its size longword in front, as
// AllocVec lays it out; 0 when memory runs out.
uint32_t nuovo_array(uint32_t n) {
    if (n > (0xFFFFFFFFu - 4) / DIM_TAG) return 0;
    const uint32_t dim = n * DIM_TAG + 4;
    const uint32_t blocco = os_alloca(dim, MEMF_PUBLIC | MEMF_CLEAR);
    if (blocco == 0) return 0;
    m68k_write32(blocco, dim);
    return blocco + 4;
}

// AllocateTagItems (LVO -66): D0 items; D0 array or 0.
void u_allocatetagitems() { g_cpu.D[0] = nuovo_array(g_cpu.D[0]); }

// Copies the real items of the list to the array and ends it with TAG_DONE.
void copia_reali(uint32_t array, uint32_t lista) {
    for (uint32_t v; (v = prossima(&lista)) != 0; array += DIM_TAG) {
        m68k_write32(array + ti_Tag, m68k_read32(v + ti_Tag));
        m68k_write32(array + ti_Data, m68k_read32(v + ti_Data));
    }
    m68k_write32(array + ti_Tag, TAG_DONE);
}

// CloneTagItems (LVO -72): A0 list; D0 array or 0.
void u_clonetagitems() {
    const uint32_t lista = g_cpu.A[0];
    uint32_t n = 0;
    for (uint32_t p = lista; prossima(&p) != 0;)
        n++;
    const uint32_t array = nuovo_array(n + 1);
    if (array) copia_reali(array, lista);
    g_cpu.D[0] = array;
}

// FreeTagItems (LVO -78): A0 array or 0.
void u_freetagitems() {
    const uint32_t array = g_cpu.A[0];
    if (array) os_libera(array - 4, m68k_read32(array - 4));
}

// RefreshTagItemClones (LVO -84): A0 clone, A1 source list.
void u_refreshtagitemclones() {
    if (g_cpu.A[0]) copia_reali(g_cpu.A[0], g_cpu.A[1]);
}

// TagInArray (LVO -90): D0 tag, A0 array; D0 1 or 0.
void u_taginarray() { g_cpu.D[0] = in_array(g_cpu.D[0], g_cpu.A[0]) ? 1 : 0; }

// FilterTagItems (LVO -96): A0 list, A1 array, D0 logic (0: keep the tags
// in the array, else keep those not in it); D0 items kept.
void u_filtertagitems() {
    uint32_t lista = g_cpu.A[0];
    const uint32_t array = g_cpu.A[1];
    const uint32_t logica = g_cpu.D[0];
    uint32_t tenuti = 0;
    for (uint32_t v; (v = prossima(&lista)) != 0;) {
        const bool dentro = in_array(m68k_read32(v + ti_Tag), array);
        if (dentro == (logica == 0))
            tenuti++;
        else
            m68k_write32(v + ti_Tag, TAG_IGNORE);
    }
    g_cpu.D[0] = tenuti;
}

// CallHookPkt (LVO -102): A0 hook, A2 object, A1 message; D0 the hook's
// result, or 0 without a hook or entry. The entry runs with the caller's
// registers as they are.
void u_callhookpkt() {
    const uint32_t hook = g_cpu.A[0];
    const uint32_t ingresso = hook ? m68k_read32(hook + h_Entry) : 0;
    if (ingresso == 0) {
        g_cpu.D[0] = 0;
        return;
    }
    os_chiama_68k(ingresso);
}

// Amiga2Date (LVO -120): D0 seconds since 1978-01-01, A0 ClockData.
void u_amiga2date() {
    using namespace clockdata;
    const uint32_t secondi = g_cpu.D[0];
    const uint32_t cd = g_cpu.A[0];
    const uint32_t s = secondi % SECONDI_GIORNO;
    uint32_t giorni = secondi / SECONDI_GIORNO;
    m68k_write16(cd + sec, s % 60);
    m68k_write16(cd + min, (s / 60) % 60);
    m68k_write16(cd + hour, s / 3600);
    m68k_write16(cd + wday, giorni % 7);
    uint32_t anno = ANNO_BASE;
    while (giorni >= giorni_anno(anno))
        giorni -= giorni_anno(anno++);
    uint32_t mese = 1;
    while (giorni >= giorni_mese(mese, anno))
        giorni -= giorni_mese(mese++, anno);
    m68k_write16(cd + mday, giorni + 1);
    m68k_write16(cd + month, mese);
    m68k_write16(cd + year, anno);
}

// Date2Amiga (LVO -126): A0 ClockData; D0 seconds. Nothing is validated.
void u_date2amiga() { g_cpu.D[0] = date2amiga(g_cpu.A[0]); }

// CheckDate (LVO -132): A0 ClockData; D0 seconds, or 0 for a date that
// does not exist.
void u_checkdate() {
    using namespace clockdata;
    const uint32_t cd = g_cpu.A[0];
    const uint32_t anno = m68k_read16(cd + year), mese = m68k_read16(cd + month);
    const uint32_t giorno = m68k_read16(cd + mday);
    const bool valida = anno >= ANNO_BASE && mese >= 1 && mese <= 12 && giorno >= 1 &&
                        giorno <= giorni_mese(mese, anno) && m68k_read16(cd + hour) <= 23 &&
                        m68k_read16(cd + min) <= 59 && m68k_read16(cd + sec) <= 59;
    g_cpu.D[0] = valida ? date2amiga(cd) : 0;
}

// SMult32 (LVO -138) and UMult32 (LVO -144): D0 x D1, low 32 bits (the
// same bits either way).
void u_mult32() { g_cpu.D[0] = g_cpu.D[0] * g_cpu.D[1]; }

// SDivMod32 (LVO -150): D0 / D1 signed; D0 quotient towards 0, D1
// remainder. A divisor of 0 gives 0 and 0 instead of a trap.
void u_sdivmod32() {
    const int64_t a = int32_t(g_cpu.D[0]);
    const int64_t b = int32_t(g_cpu.D[1]);
    if (b == 0) {
        g_cpu.D[0] = g_cpu.D[1] = 0;
        return;
    }
    g_cpu.D[0] = uint32_t(a / b);
    g_cpu.D[1] = uint32_t(a % b);
}

// UDivMod32 (LVO -156): the same unsigned.
void u_udivmod32() {
    const uint32_t a = g_cpu.D[0];
    const uint32_t b = g_cpu.D[1];
    g_cpu.D[0] = b ? a / b : 0;
    g_cpu.D[1] = b ? a % b : 0;
}

// Stricmp (LVO -162): A0, A1; D0 <0, 0, >0.
void u_stricmp() { g_cpu.D[0] = uint32_t(confronta(g_cpu.A[0], g_cpu.A[1], -1)); }

// Strnicmp (LVO -168): A0, A1, D0 length.
void u_strnicmp() {
    const int64_t n = int32_t(g_cpu.D[0]);
    g_cpu.D[0] = uint32_t(confronta(g_cpu.A[0], g_cpu.A[1], n < 0 ? 0 : n));
}

// ToUpper (LVO -174) and ToLower (LVO -180): D0 character.
void u_toupper() { g_cpu.D[0] = os_maiuscola(uint8_t(g_cpu.D[0])); }
void u_tolower() { g_cpu.D[0] = os_minuscola(uint8_t(g_cpu.D[0])); }

// ApplyTagChanges (LVO -186): A0 list, A1 change list.
void u_applytagchanges() {
    uint32_t lista = g_cpu.A[0];
    const uint32_t cambi = g_cpu.A[1];
    for (uint32_t v; (v = prossima(&lista)) != 0;)
        if (const uint32_t c = trova(m68k_read32(v + ti_Tag), cambi))
            m68k_write32(v + ti_Data, m68k_read32(c + ti_Data));
}

// SMult64 (LVO -198) and UMult64 (LVO -204): D0 x D1; D0 high, D1 low.
void u_smult64() {
    const uint64_t p = uint64_t(int64_t(int32_t(g_cpu.D[0])) * int64_t(int32_t(g_cpu.D[1])));
    g_cpu.D[0] = uint32_t(p >> 32);
    g_cpu.D[1] = uint32_t(p);
}
void u_umult64() {
    const uint64_t p = uint64_t(g_cpu.D[0]) * g_cpu.D[1];
    g_cpu.D[0] = uint32_t(p >> 32);
    g_cpu.D[1] = uint32_t(p);
}

// GetUniqueID (LVO -270): D0 the next identifier, from 65,536.
void u_getuniqueid() { g_cpu.D[0] = s_ut.id++; }

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "FindTagItem", u_findtagitem},
    {36, "GetTagData", u_gettagdata},
    {42, "PackBoolTags", u_packbooltags},
    {48, "NextTagItem", u_nexttagitem},
    {54, "FilterTagChanges", u_filtertagchanges},
    {60, "MapTags", u_maptags},
    {66, "AllocateTagItems", u_allocatetagitems},
    {72, "CloneTagItems", u_clonetagitems},
    {78, "FreeTagItems", u_freetagitems},
    {84, "RefreshTagItemClones", u_refreshtagitemclones},
    {90, "TagInArray", u_taginarray},
    {96, "FilterTagItems", u_filtertagitems},
    {102, "CallHookPkt", u_callhookpkt},
    {108, nullptr, nullptr},
    {114, nullptr, nullptr},
    {120, "Amiga2Date", u_amiga2date},
    {126, "Date2Amiga", u_date2amiga},
    {132, "CheckDate", u_checkdate},
    {138, "SMult32", u_mult32},
    {144, "UMult32", u_mult32},
    {150, "SDivMod32", u_sdivmod32},
    {156, "UDivMod32", u_udivmod32},
    {162, "Stricmp", u_stricmp},
    {168, "Strnicmp", u_strnicmp},
    {174, "ToUpper", u_toupper},
    {180, "ToLower", u_tolower},
    {186, "ApplyTagChanges", u_applytagchanges},
    {192, nullptr, nullptr},
    {198, "SMult64", u_smult64},
    {204, "UMult64", u_umult64},
    {210, "PackStructureTags", nullptr},
    {216, "UnpackStructureTags", nullptr},
    {222, "AddNamedObject", nullptr},
    {228, "AllocNamedObjectA", nullptr},
    {234, "AttemptRemNamedObject", nullptr},
    {240, "FindNamedObject", nullptr},
    {246, "FreeNamedObject", nullptr},
    {252, "NamedObjectName", nullptr},
    {258, "ReleaseNamedObject", nullptr},
    {264, "RemNamedObject", nullptr},
    {270, "GetUniqueID", u_getuniqueid},
};
static_assert(vettori_in_ordine(s_vettori));
static_assert(sizeof s_vettori / sizeof s_vettori[0] == 45);

static_assert(vettori_nativi(s_vettori) == 28);

// The base's positive part: the Library and the bytes after it that
// programs may read (the language among them), kept zero here.
constexpr int32_t DIM_BASE_UTILITY = 40;
const DefLibreria s_def = {"utility.library", 40, int32_t(sizeof s_vettori / sizeof s_vettori[0]),
                           DIM_BASE_UTILITY, s_vettori};

} // namespace

uint32_t os_tag_prossima(uint32_t *lista) { return prossima(lista); }
uint32_t os_tag_trova(uint32_t tag, uint32_t lista) { return trova(tag, lista); }

uint8_t os_maiuscola(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247)) return uint8_t(c - 32);
    return c;
}

uint8_t os_minuscola(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222))
        return uint8_t(c + 32);
    return c;
}

void os_utility_azzera() { azzera(); }

void os_utility_init() {
    azzera();
    os_crea_libreria(&s_def, NT_LIBRARY);
}
