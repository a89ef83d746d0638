// narrator.device: the game's phoneme text turned into the speech
// service's markup and spoken asynchronously; the frame's device step
// completes a narration once its speech has ended. There is no narrator
// synthesiser here: the voice is the host's (runtime/piattaforma_voce.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/device.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/piattaforma_voce.h"

namespace {

using namespace iorequest;

constexpr size_t DIM_FONEMI = 1024; // 1,023 bytes and a NUL
constexpr size_t DIM_MARKUP = 8192; // wide characters handed to the service
constexpr size_t DIM_GRUPPO = 512;  // one word's phones: 511 characters
constexpr size_t DIM_USCITA = 4096; // the markup: 4,095 characters
constexpr int VELOCITA_BASE = 150;
constexpr int VELOCITA_PASSO = 15;
constexpr int VELOCITA_MASSIMA = 10;
// The service's answers as the voice log shows them: success, failure.
constexpr unsigned long S_OK = 0;
constexpr unsigned long E_FAIL = 0x80004005UL;

// The narrator's phonemes and the speech service's phones, searched in this
// order (the first match at the position wins, so pairs come before single
// letters); a null phone consumes the phoneme and adds nothing.
struct RigaFonema {
    const char *narratore;
    const char *sapi;
};
constexpr RigaFonema s_fonemi[] = {
    {"/H", "h"},  {"/C", "h"},    {"NX", "ng"},   {"DX", "t"},    {"QX", nullptr}, {"RX", "r"},
    {"LX", "l"},  {"UL", "ax l"}, {"UM", "ax m"}, {"UN", "ax n"}, {"IY", "iy"},    {"IH", "ih"},
    {"EH", "eh"}, {"AE", "ae"},   {"AA", "aa"},   {"AH", "ah"},   {"AO", "ao"},    {"UH", "uh"},
    {"ER", "er"}, {"OH", "ao"},   {"AX", "ax"},   {"IX", "ih"},   {"EY", "ey"},    {"AY", "ay"},
    {"OY", "oy"}, {"AW", "aw"},   {"OW", "ow"},   {"UW", "uw"},   {"TH", "th"},    {"DH", "dh"},
    {"SH", "sh"}, {"ZH", "zh"},   {"CH", "ch"},   {"R", "r"},     {"L", "l"},      {"W", "w"},
    {"Y", "y"},   {"M", "m"},     {"N", "n"},     {"B", "b"},     {"D", "d"},      {"G", "g"},
    {"P", "p"},   {"T", "t"},     {"K", "k"},     {"F", "f"},     {"V", "v"},      {"S", "s"},
    {"Z", "z"},   {"J", "jh"},    {"Q", nullptr},
};
static_assert(sizeof s_fonemi / sizeof s_fonemi[0] == 51);

constexpr const char *s_vocali[] = {"iy", "ih", "eh", "ae", "aa", "ah", "ao", "uh",
                                    "er", "ax", "ey", "ay", "oy", "aw", "ow", "uw"};

bool e_vocale(const char *sapi) {
    for (const char *v : s_vocali)
        if (strcmp(v, sapi) == 0) return true;
    return false;
}

const ServizioVoce s_servizio_host = {voce_host_crea,  voce_host_scegli, voce_host_velocita,
                                      voce_host_parla, voce_host_finita, voce_host_ferma};

struct StatoNarratore {
    uint32_t narr_io = 0; // the narration being spoken (0 = none)
    bool pronta = false;  // initialisation tried
    bool spenta = false;  // AMIGA_VOCE began with "0"
    bool voce = false;    // the service has a voice
    int sesso = -1;       // the voice sex chosen last
    const ServizioVoce *servizio = &s_servizio_host;
};
StatoNarratore s_nar;

// The voice by sex, through the fallback chain: US English of that gender,
// any US English, British English of that gender, any British English;
// otherwise the service keeps the voice it has.
void scegli_voce(bool femmina) {
    const char *catena[] = {
        femmina ? "Gender=Female;Language=409" : "Gender=Male;Language=409", "Language=409",
        femmina ? "Gender=Female;Language=809" : "Gender=Male;Language=809", "Language=809"};
    for (const char *attributi : catena)
        if (s_nar.servizio->scegli(attributi)) return;
}

struct Testo {
    char *t;
    size_t n, cap; // characters, and the most it may hold
};

bool aggiungi(Testo &d, const char *testo) {
    const size_t l = strlen(testo);
    if (d.n + l > d.cap) return false;
    memcpy(d.t + d.n, testo, l);
    d.n += l;
    d.t[d.n] = 0;
    return true;
}

void svuota_gruppo(Testo &gruppo, Testo &uscita) {
    if (gruppo.n == 0) return;
    char elemento[DIM_GRUPPO + 16];
    snprintf(elemento, sizeof elemento, "<pron sym=\"%s\"/>", gruppo.t);
    aggiungi(uscita, elemento);
    gruppo.n = 0;
    gruppo.t[0] = 0;
}

constexpr VettoreLibreria s_vettori_narratore[] = {
    {6, "Open", nullptr},
    {12, "Close", device_close},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "BeginIO", narratore_beginio},
    {36, "AbortIO", narratore_abortio},
};
static_assert(vettori_in_ordine(s_vettori_narratore));

} // namespace

const DefLibreria os_def_narratore = {"narrator.device", 34, 6, int32_t(libreria::DIM),
                                      s_vettori_narratore};

int converti(const char *fonemi, int lunghezza, wchar_t *uscita, int capacita) {
    char testo_gruppo[DIM_GRUPPO], testo_uscita[DIM_USCITA];
    Testo gruppo = {testo_gruppo, 0, DIM_GRUPPO - 1};
    Testo out = {testo_uscita, 0, DIM_USCITA - 1};
    testo_gruppo[0] = 0;
    testo_uscita[0] = 0;
    bool dopo_vocale = false;
    int i = 0;
    while (i < lunghezza && fonemi[i]) {
        const char c = fonemi[i];
        if (c >= '1' && c <= '9') {
            if (dopo_vocale && DIM_GRUPPO - gruppo.n >= 3) aggiungi(gruppo, c <= '4' ? " 2" : " 1");
            dopo_vocale = false;
            i++;
            continue;
        }
        if (c == ' ' || c == '.' || c == '?' || c == '!' || c == ',' || c == '-' || c == '(' ||
            c == ')') {
            svuota_gruppo(gruppo, out);
            aggiungi(out, c == ' '                             ? " "
                          : (c == '.' || c == '?' || c == '!') ? "<silence msec=\"350\"/>"
                                                               : "<silence msec=\"150\"/>");
            dopo_vocale = false;
            i++;
            continue;
        }
        const RigaFonema *trovata = nullptr;
        for (const RigaFonema &r : s_fonemi) {
            const int l = int(strlen(r.narratore));
            if (i + l <= lunghezza && strncmp(fonemi + i, r.narratore, size_t(l)) == 0) {
                trovata = &r;
                break;
            }
        }
        if (!trovata) {
            i++;
            continue;
        }
        i += int(strlen(trovata->narratore));
        if (!trovata->sapi) continue;
        const size_t serve = strlen(trovata->sapi) + (gruppo.n ? 1 : 0);
        if (gruppo.n + serve <= gruppo.cap) {
            if (gruppo.n) aggiungi(gruppo, " ");
            aggiungi(gruppo, trovata->sapi);
        }
        dopo_vocale = e_vocale(trovata->sapi);
    }
    svuota_gruppo(gruppo, out);
    int n = 0;
    if (capacita > 0) {
        for (; n < capacita - 1 && size_t(n) < out.n; n++)
            uscita[n] = wchar_t(uint8_t(testo_uscita[n]));
        uscita[n] = 0;
    }
    if (getenv("AMIGA_VOCE_LOG"))
        amiga_diag("[voce]", "%.*s -> %s\n", lunghezza, fonemi, testo_uscita);
    return n;
}

int voce_parla(const char *fonemi, int lunghezza, int velocita, int femmina) {
    if (!s_nar.pronta) {
        s_nar.pronta = true;
        const char *voce = getenv("AMIGA_VOCE");
        s_nar.spenta = voce && voce[0] == '0';
        if (!s_nar.spenta) s_nar.voce = s_nar.servizio->crea();
    }
    if (s_nar.spenta || !s_nar.voce) return 0;
    const int sesso = femmina ? 1 : 0;
    if (sesso != s_nar.sesso) {
        scegli_voce(femmina != 0);
        s_nar.sesso = sesso;
    }
    int rate = (velocita - VELOCITA_BASE) / VELOCITA_PASSO;
    if (rate < -VELOCITA_MASSIMA) rate = -VELOCITA_MASSIMA;
    if (rate > VELOCITA_MASSIMA) rate = VELOCITA_MASSIMA;
    s_nar.servizio->velocita(rate);
    static wchar_t testo[DIM_MARKUP];
    converti(fonemi, lunghezza, testo, int(DIM_MARKUP));
    const bool partita = s_nar.servizio->parla(testo);
    if (getenv("AMIGA_VOCE_LOG")) amiga_diag("[voce]", "Speak = %08lX\n", partita ? S_OK : E_FAIL);
    return partita ? 1 : 0;
}

int voce_finita() {
    if (!s_nar.voce) return 1;
    return s_nar.servizio->finita() ? 1 : 0;
}

void voce_ferma() {
    if (s_nar.voce) s_nar.servizio->ferma();
}

// BeginIO (LVO -30): A1 narrator_rb. CMD_WRITE speaks and stays queued until
// the device step sees the speech end; RESET and FLUSH abort the pending
// narration; every other command is done at once.
void narratore_beginio() {
    const uint32_t r = g_cpu.A[1];
    const uint16_t comando = uint16_t(m68k_read16(r + io_Command));
    if (comando == CMD_WRITE) {
        char fonemi[DIM_FONEMI];
        const uint32_t dati = m68k_read32(r + io_Data);
        uint32_t n = m68k_read32(r + io_Length);
        if (n > DIM_FONEMI - 1) n = DIM_FONEMI - 1;
        for (uint32_t i = 0; i < n; i++)
            fonemi[i] = char(m68k_read8(dati + i));
        fonemi[n] = 0;
        m68k_write32(r + io_Actual, n);
        if (s_nar.narr_io) {
            completa(s_nar.narr_io, 0);
            s_nar.narr_io = 0;
        }
        const int velocita = m68k_read16(r + narrator_rb::rate);
        if (!voce_parla(fonemi, int(n), velocita, 1)) {
            completa(r, 0);
            return;
        }
        rimanda(r);
        m68k_write8(r + io_Error, 0);
        s_nar.narr_io = r;
        return;
    }
    if ((comando == CMD_RESET || comando == CMD_FLUSH) && s_nar.narr_io) {
        voce_ferma();
        completa(s_nar.narr_io, IOERR_ABORTED);
        s_nar.narr_io = 0;
    }
    completa(r, 0);
}

// AbortIO (LVO -36): A1 request. Only the pending narration is aborted.
void narratore_abortio() {
    const uint32_t r = g_cpu.A[1];
    if (r == 0 || r != s_nar.narr_io) return;
    voce_ferma();
    s_nar.narr_io = 0;
    completa(r, IOERR_ABORTED);
}

void narratore_quadro() {
    if (s_nar.narr_io && voce_finita()) {
        const uint32_t r = s_nar.narr_io;
        s_nar.narr_io = 0;
        completa(r, 0);
    }
}

void narratore_servizio(const ServizioVoce *servizio) {
    s_nar.servizio = servizio ? servizio : &s_servizio_host;
}

void narratore_azzera() {
    const ServizioVoce *servizio = s_nar.servizio;
    s_nar = StatoNarratore{};
    s_nar.servizio = servizio;
}

uint32_t narratore_in_corso() {
    return s_nar.narr_io;
}
