// diskfont.library and translator.library. A font's contents file is read
// on the host through the bounded reader; the chosen size's font file is a
// hunk executable loaded by dos's LoadSeg, and its header and glyph tables
// are checked against the loaded hunks before the font joins graphics'
// TextFonts list, where the text functions find it.
#include "os/diskfont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/gfxbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/nodo.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/lettore.h"

namespace {

// Font contents file: IDs, entry size and where the Y size lies in one.
constexpr uint16_t FCH_ID = 0x0F00;
constexpr uint16_t TFCH_ID = 0x0F02;
constexpr uint16_t FCH_ID_3 = 0x0F03;
constexpr size_t DIM_VOCE = 260;
constexpr size_t VOCE_ALTEZZA = 256;
// The largest contents file that can exist: 65,535 entries.
constexpr size_t MAX_CONTENUTI = 4 + 65535 * DIM_VOCE;
// The loader makes at most this many hunks.
constexpr int MAX_HUNK = 64;

// The text after the last '/' or ':'.
const char *parte_file(const char *testo) {
    const char *r = testo;
    for (const char *p = testo; *p; p++)
        if (*p == '/' || *p == ':') r = p + 1;
    return r;
}

// The font of the list with that name's last component and that Y size.
uint32_t gia_caricato(const char *nome, uint32_t altezza) {
    if (!os_gfxbase) return 0;
    const char *cercato = parte_file(nome);
    for (uint32_t f = m68k_read32(os_gfxbase + gfxbase::TextFonts + lista::lh_Head);
         f != 0 && m68k_read32(f + nodo::ln_Succ) != 0; f = m68k_read32(f + nodo::ln_Succ)) {
        char suo[64];
        os_leggi_stringa(m68k_read32(f + nodo::ln_Name), suo, sizeof suo);
        if (strcasecmp(parte_file(suo), cercato) == 0 &&
            m68k_read16(f + textfont::tf_YSize) == altezza)
            return f;
    }
    return 0;
}

// The whole contents file on the host (malloc); null when it cannot be
// opened.
uint8_t *leggi_file(const char *amiga, size_t *n) {
    FILE *f = os_dos_apri_host(amiga, "rb");
    if (!f) return nullptr;
    size_t capacita = 4096;
    uint8_t *dati = static_cast<uint8_t *>(malloc(capacita));
    *n = 0;
    while (dati) {
        const size_t letti = fread(dati + *n, 1, capacita - *n, f);
        *n += letti;
        if (letti == 0 || *n >= MAX_CONTENUTI) break;
        if (*n == capacita) {
            capacita *= 2;
            uint8_t *piu = static_cast<uint8_t *>(realloc(dati, capacita));
            if (!piu) {
                free(dati);
                dati = nullptr;
                break;
            }
            dati = piu;
        }
    }
    fclose(f);
    return dati;
}

// The chosen entry's path: an exact size wins (the last among several),
// else the nearest, the earlier one on a tie. False when there is none.
bool scegli_voce(Lettore *l, uint32_t altezza, char *percorso, size_t dimensione) {
    const uint16_t id = lettore_be16(l);
    const uint16_t n = lettore_be16(l);
    if (l->errore || (id != FCH_ID && id != TFCH_ID && id != FCH_ID_3)) return false;
    bool scelta = false;
    uint32_t sua = 0;
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t *voce = lettore_prendi(l, DIM_VOCE);
        if (!voce) break;
        const uint32_t y = (uint32_t(voce[VOCE_ALTEZZA]) << 8) | voce[VOCE_ALTEZZA + 1];
        const uint32_t distanza = y > altezza ? y - altezza : altezza - y;
        const uint32_t distanza_sua = sua > altezza ? sua - altezza : altezza - sua;
        if (!scelta || y == altezza || (sua != altezza && distanza < distanza_sua)) {
            scelta = true;
            sua = y;
            snprintf(percorso, dimensione, "%.*s", 255, reinterpret_cast<const char *>(voce));
        }
    }
    return scelta;
}

// True when [indirizzo, indirizzo + n) lies inside one hunk of the list.
bool nel_segmento(uint32_t seglist, uint32_t indirizzo, uint64_t n) {
    for (int i = 0; seglist != 0 && i < MAX_HUNK; i++) {
        const uint32_t blocco = seglist * 4 - 4;
        const uint64_t inizio = uint64_t(blocco) + 8;
        const uint64_t fine = uint64_t(blocco) + m68k_read32(blocco);
        if (indirizzo >= inizio && indirizzo + n <= fine) return true;
        seglist = m68k_read32(seglist * 4);
    }
    return false;
}

// The TextFont's tables all lie inside the loaded hunks: the glyph
// locations (one long per character plus the one for characters outside
// the range, each inside the bitmap's row), the spacing and kerning words,
// and the bitmap of Modulo x YSize bytes.
bool tabelle_dentro(uint32_t seglist, uint32_t tf) {
    using namespace textfont;
    const uint32_t basso = m68k_read8(tf + tf_LoChar), alto = m68k_read8(tf + tf_HiChar);
    if (alto < basso) return false;
    const uint32_t n = alto - basso + 2;
    const uint32_t modulo = m68k_read16(tf + tf_Modulo);
    const uint32_t bitmap = m68k_read32(tf + tf_CharData);
    if (!nel_segmento(seglist, bitmap, uint64_t(modulo) * m68k_read16(tf + tf_YSize)))
        return false;
    const uint32_t posizioni = m68k_read32(tf + tf_CharLoc);
    if (!nel_segmento(seglist, posizioni, uint64_t(n) * 4)) return false;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t p = m68k_read32(posizioni + 4 * i);
        if ((p >> 16) + (p & 0xFFFF) > modulo * 8) return false;
    }
    for (const uint32_t campo : {tf_CharSpace, tf_CharKern}) {
        const uint32_t tabella = m68k_read32(tf + campo);
        if (tabella != 0 && !nel_segmento(seglist, tabella, uint64_t(n) * 2)) return false;
    }
    return true;
}

// Loads the font file, checks it and fills its header: the TextFont, or 0
// (the segment unloaded unless it is a file of another kind).
uint32_t carica_font(const char *percorso, const char *nome) {
    using namespace diskfontheader;
    const uint32_t seglist = os_dos_carica_segmenti(percorso);
    if (seglist == 0) return 0;
    const uint32_t dfh = seglist * 4 + 4 + INIZIO;
    if (!nel_segmento(seglist, dfh, dfh_TF + textfont::DIM)) {
        amiga_diag("[diskfont]", "%s: tabelle fuori dal file\n", percorso);
        os_dos_libera_segmenti(seglist);
        return 0;
    }
    const uint32_t id = m68k_read16(dfh + dfh_FileID);
    if (id != DFH_ID) {
        amiga_diag("[diskfont]", "%s non e' un font (id $%04X)\n", percorso, id);
        return 0;
    }
    const uint32_t tf = dfh + dfh_TF;
    if (!tabelle_dentro(seglist, tf)) {
        amiga_diag("[diskfont]", "%s: tabelle fuori dal file\n", percorso);
        os_dos_libera_segmenti(seglist);
        return 0;
    }
    m68k_write32(dfh + dfh_Segment, seglist);
    const char *corto = parte_file(nome);
    for (uint32_t i = 0; i < DIM_NOME; i++)
        m68k_write8(dfh + dfh_Name + i, 0);
    for (uint32_t i = 0; i < DIM_NOME - 1 && corto[i]; i++)
        m68k_write8(dfh + dfh_Name + i, uint8_t(corto[i]));
    m68k_write8(tf + nodo::ln_Type, textfont::NT_FONT);
    m68k_write32(tf + nodo::ln_Name, dfh + dfh_Name);
    m68k_write8(tf + textfont::tf_Flags,
                m68k_read8(tf + textfont::tf_Flags) | textfont::FPF_DISKFONT);
    m68k_write16(tf + textfont::tf_Accessors, 1);
    if (os_gfxbase) os_aggiungi_coda(os_gfxbase + gfxbase::TextFonts, tf);
    return tf;
}

// OpenDiskFont (LVO -30): A0 TextAttr; D0 the TextFont, or 0.
void f_opendiskfont() {
    const uint32_t attr = g_cpu.A[0];
    char nome[256];
    os_leggi_stringa(m68k_read32(attr + textattr::ta_Name), nome, sizeof nome);
    g_cpu.D[0] = os_diskfont_apri(nome, m68k_read16(attr + textattr::ta_YSize));
}

// AvailFonts (LVO -36): A0 buffer, D0 size, D1 types. No list of fonts is
// offered: an empty one when the buffer holds its count; D0 0.
void f_availfonts() {
    const uint32_t buffer = g_cpu.A[0];
    if (g_cpu.D[0] >= 2) m68k_write16(buffer, 0);
    g_cpu.D[0] = 0;
}

// Translate (translator.library, LVO -30): A0 text, D0 length, A1 buffer,
// D1 size. No phonemes: an empty string; D0 0.
void t_translate() {
    if (g_cpu.D[1] != 0) m68k_write8(g_cpu.A[1], 0);
    g_cpu.D[0] = 0;
}

constexpr VettoreLibreria s_vettori_font[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "OpenDiskFont", f_opendiskfont},
    {36, "AvailFonts", f_availfonts},
    {42, "NewFontContents", nullptr},
    {48, "DisposeFontContents", nullptr},
    {54, "NewScaledDiskFont", nullptr},
    {60, "GetDiskFontCtrl", nullptr},
};
static_assert(vettori_in_ordine(s_vettori_font));
constexpr VettoreLibreria s_vettori_traduttore[] = {
    {6, "Open", nullptr},     {12, "Close", nullptr},         {18, "Expunge", nullptr},
    {24, "Reserved", nullptr}, {30, "Translate", t_translate},
};
static_assert(vettori_in_ordine(s_vettori_traduttore));

const DefLibreria s_def_font = {"diskfont.library", 40, 10, int32_t(libreria::DIM),
                                s_vettori_font};
const DefLibreria s_def_traduttore = {"translator.library", 37, 5, int32_t(libreria::DIM),
                                      s_vettori_traduttore};

} // namespace

uint32_t os_diskfont_apri(const char *nome, uint32_t altezza) {
    if (const uint32_t f = gia_caricato(nome, altezza)) {
        m68k_write16(f + textfont::tf_Accessors, m68k_read16(f + textfont::tf_Accessors) + 1);
        return f;
    }
    char contenuti[300];
    if (strchr(nome, ':') || strchr(nome, '/'))
        snprintf(contenuti, sizeof contenuti, "%s", nome);
    else
        snprintf(contenuti, sizeof contenuti, "FONTS:%s", nome);
    size_t n = 0;
    uint8_t *dati = leggi_file(contenuti, &n);
    if (!dati || n < 4) {
        free(dati);
        if (os_traccia)
            amiga_diag("[diskfont]", "OpenDiskFont(\"%s\", %u): manca il file\n", nome, altezza);
        return 0;
    }
    Lettore l = lettore_crea(dati, n);
    char voce[256];
    const bool scelta = scegli_voce(&l, altezza, voce, sizeof voce);
    free(dati);
    if (!scelta) return 0;
    const char *fine = parte_file(contenuti);
    char percorso[600];
    snprintf(percorso, sizeof percorso, "%.*s%s", int(fine - contenuti), contenuti, voce);
    const uint32_t tf = carica_font(percorso, nome);
    if (tf && os_traccia)
        amiga_diag("[diskfont]", "OpenDiskFont(\"%s\", %u) = $%06X (%s, alto %u)\n", nome, altezza,
                   tf, percorso, m68k_read16(tf + textfont::tf_YSize));
    return tf;
}

void os_diskfont_init() {
    os_crea_libreria(&s_def_font, NT_LIBRARY);
    os_crea_libreria(&s_def_traduttore, NT_LIBRARY);
}
