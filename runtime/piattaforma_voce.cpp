// The speech service over espeak-ng: synthesis in its synchronous mode (to
// memory, no audio device) on one worker thread, playback through Paula's
// speech input.
#include "runtime/piattaforma_voce.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "runtime/amiga_paula.h"

namespace {

// The espeak-ng text of one speech: the narrator's 1,023 phonemes give at
// most a few thousand characters of markup, and the mnemonics are short.
constexpr size_t DIM_TESTO = 16384;
// One word: the narrator's groups hold at most 511 characters of phones.
constexpr size_t DIM_PAROLA = 1024;
constexpr int PAROLE_BASE = 150;
constexpr int PAROLE_PASSO = 15;
// A pause this long or longer is a sentence's end; shorter ones a comma's.
constexpr int PAUSA_FRASE = 300;

// SAPI phone and the espeak-ng mnemonic of the same sound (US English).
struct Fonema {
    const char *sapi;
    const char *espeak;
    bool vocale;
};
constexpr Fonema kFonemi[] = {
    {"iy", "i:", true},  {"ih", "I", true},   {"eh", "E", true},  {"ae", "a", true},
    {"aa", "A:", true},  {"ah", "V", true},   {"ao", "O:", true}, {"uh", "U", true},
    {"er", "3:", true},  {"ax", "@", true},   {"ey", "eI", true}, {"ay", "aI", true},
    {"oy", "OI", true},  {"aw", "aU", true},  {"ow", "oU", true}, {"uw", "u:", true},
    {"h", "h", false},   {"ng", "N", false},  {"t", "t", false},  {"r", "r", false},
    {"l", "l", false},   {"w", "w", false},   {"y", "j", false},  {"m", "m", false},
    {"n", "n", false},   {"b", "b", false},   {"d", "d", false},  {"g", "g", false},
    {"p", "p", false},   {"k", "k", false},   {"f", "f", false},  {"v", "v", false},
    {"s", "s", false},   {"z", "z", false},   {"sh", "S", false}, {"zh", "Z", false},
    {"ch", "tS", false}, {"jh", "dZ", false}, {"th", "T", false}, {"dh", "D", false},
};

const Fonema *cerca(const char *sapi) {
    for (const Fonema &f : kFonemi)
        if (strcmp(f.sapi, sapi) == 0) return &f;
    return nullptr;
}

struct StatoVoce {
    bool provata = false; // espeak-ng's start tried
    bool disponibile = false;
    int frequenza = 0; // espeak-ng's output rate
    // Words a minute, set by the emulation thread, read by the synthesis.
    std::atomic<int> parole{PAROLE_BASE};
    // espeak-ng is not reentrant: one caller at a time.
    std::mutex espeak;
    // The synthesis being collected and the generation it belongs to.
    int16_t *grezzo = nullptr;
    uint32_t n_grezzo = 0, cap_grezzo = 0;
    uint64_t gen_in_corso = 0;

    // Shared with the worker, under m.
    std::mutex m;
    std::condition_variable cv;       // a new request, or the end
    std::condition_variable cv_fatta; // the worker is done with a request
    std::thread lavoratore;
    bool fine = false;
    // The latest request and the latest generation done with: they differ
    // while a synthesis is owed. ferma makes them equal.
    std::atomic<uint64_t> richiesta{0};
    uint64_t fatta = 0;
    char testo[DIM_TESTO];
    // A finished synthesis of the latest request, for the emulation thread
    // to hand to Paula.
    int16_t *pronto = nullptr;
    uint32_t n_pronto = 0;
};
StatoVoce s_v;

bool metti(char *uscita, size_t dimensione, size_t *n, const char *testo) {
    const size_t l = strlen(testo);
    if (*n + l + 1 > dimensione) return false;
    memcpy(uscita + *n, testo, l + 1);
    *n += l;
    return true;
}

// One word's SAPI phones ("k ae 1 t") as a [[ ]] block ("[[k'at]]"): each
// stress digit becomes espeak-ng's mark before the vowel it follows, 1 the
// primary stress and 2 the secondary.
void blocco(const char *fonemi, char *uscita, size_t dimensione, size_t *n) {
    char parola[DIM_PAROLA];
    size_t np = 0;
    size_t vocale = SIZE_MAX; // where the last vowel's mnemonic starts
    parola[0] = 0;
    for (const char *p = fonemi; *p;) {
        while (*p == ' ')
            p++;
        if (!*p) break;
        char segno[8];
        size_t l = 0;
        while (p[l] && p[l] != ' ' && l + 1 < sizeof segno) {
            segno[l] = p[l];
            l++;
        }
        segno[l] = 0;
        while (p[l] && p[l] != ' ')
            l++;
        p += l;
        if (segno[0] == '1' || segno[0] == '2') {
            if (vocale == SIZE_MAX || np + 2 > sizeof parola) continue;
            memmove(parola + vocale + 1, parola + vocale, np - vocale + 1);
            parola[vocale] = segno[0] == '1' ? '\'' : ',';
            np++;
            vocale = SIZE_MAX;
            continue;
        }
        const Fonema *f = cerca(segno);
        if (!f) continue;
        const size_t prima = np;
        if (!metti(parola, sizeof parola, &np, f->espeak)) break;
        if (f->vocale) vocale = prima;
    }
    if (np == 0) return;
    const size_t inizio = *n;
    if (!metti(uscita, dimensione, n, "[[") || !metti(uscita, dimensione, n, parola) ||
        !metti(uscita, dimensione, n, "]]")) {
        *n = inizio;
        uscita[inizio] = 0;
    }
}

bool inizia_con(const wchar_t *p, const char *testo) {
    for (; *testo; p++, testo++)
        if (*p != wchar_t(*testo)) return false;
    return true;
}

int richiamo_sintesi(short *campioni, int n, espeak_EVENT *) {
    if (s_v.gen_in_corso != 0 && s_v.richiesta.load() != s_v.gen_in_corso) return 1;
    if (!campioni || n <= 0) return 0;
    if (uint64_t(s_v.n_grezzo) + uint64_t(n) > s_v.cap_grezzo) {
        uint64_t cap = s_v.cap_grezzo ? s_v.cap_grezzo : 65536;
        while (cap < uint64_t(s_v.n_grezzo) + uint64_t(n))
            cap *= 2;
        if (cap > 0x7FFFFFFF) return 1;
        void *piu = realloc(s_v.grezzo, size_t(cap) * sizeof(int16_t));
        if (!piu) return 1;
        s_v.grezzo = static_cast<int16_t *>(piu);
        s_v.cap_grezzo = uint32_t(cap);
    }
    memcpy(s_v.grezzo + s_v.n_grezzo, campioni, size_t(n) * sizeof(int16_t));
    s_v.n_grezzo += uint32_t(n);
    return 0;
}

// Synthesises the text for the generation (0: never abandoned) and
// resamples it to the mix rate by linear interpolation.
uint32_t sintetizza(const char *testo, int16_t **campioni, uint64_t generazione) {
    *campioni = nullptr;
    if (!s_v.disponibile) return 0;
    std::lock_guard<std::mutex> blocco_espeak(s_v.espeak);
    s_v.n_grezzo = 0;
    s_v.gen_in_corso = generazione;
    espeak_ng_SetParameter(espeakRATE, s_v.parole.load(), 0);
    const espeak_ng_STATUS esito =
        espeak_ng_Synthesize(testo, strlen(testo) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8 | espeakPHONEMES, nullptr, nullptr);
    espeak_ng_Synchronize();
    s_v.gen_in_corso = 0;
    if (esito != ENS_OK || s_v.n_grezzo == 0 || s_v.frequenza <= 0) return 0;
    if (generazione != 0 && s_v.richiesta.load() != generazione) return 0;
    const uint64_t n = uint64_t(s_v.n_grezzo) * PAULA_HZ_USCITA / uint64_t(s_v.frequenza);
    if (n == 0 || n > 0x7FFFFFFF) return 0;
    int16_t *uscita = static_cast<int16_t *>(malloc(size_t(n) * sizeof(int16_t)));
    if (!uscita) return 0;
    const double passo = double(s_v.frequenza) / PAULA_HZ_USCITA;
    for (uint64_t i = 0; i < n; i++) {
        const double t = double(i) * passo;
        const uint32_t a = uint32_t(t);
        const double f = t - a;
        const int x0 = s_v.grezzo[a];
        const int x1 = a + 1 < s_v.n_grezzo ? s_v.grezzo[a + 1] : x0;
        uscita[i] = int16_t(x0 + (x1 - x0) * f);
    }
    *campioni = uscita;
    return uint32_t(n);
}

void corpo_lavoratore() {
    static char testo[DIM_TESTO];
    for (;;) {
        uint64_t generazione;
        {
            std::unique_lock<std::mutex> l(s_v.m);
            s_v.cv.wait(l, [] { return s_v.fine || s_v.richiesta.load() != s_v.fatta; });
            if (s_v.fine) return;
            generazione = s_v.richiesta.load();
            memcpy(testo, s_v.testo, sizeof testo);
        }
        int16_t *campioni = nullptr;
        const uint32_t n = sintetizza(testo, &campioni, generazione);
        {
            std::lock_guard<std::mutex> l(s_v.m);
            if (s_v.richiesta.load() != generazione) {
                free(campioni);
                continue;
            }
            s_v.fatta = generazione;
            free(s_v.pronto);
            s_v.pronto = campioni;
            s_v.n_pronto = n;
        }
        s_v.cv_fatta.notify_all();
    }
}

void chiudi() {
    {
        std::lock_guard<std::mutex> l(s_v.m);
        s_v.fine = true;
        s_v.richiesta++;
    }
    s_v.cv.notify_all();
    s_v.cv_fatta.notify_all();
    if (s_v.lavoratore.joinable()) s_v.lavoratore.join();
    std::lock_guard<std::mutex> blocco_espeak(s_v.espeak);
    espeak_ng_Terminate();
    s_v.disponibile = false;
}

} // namespace

bool voce_host_crea() {
    if (s_v.provata) return s_v.disponibile;
    s_v.provata = true;
    // The espeak-ng calls that report trouble on the console are left out:
    // errors come back as status codes only.
    espeak_ng_ERROR_CONTEXT contesto = nullptr;
    espeak_ng_InitializePath(nullptr);
    const espeak_ng_STATUS avvio = espeak_ng_Initialize(&contesto);
    espeak_ng_ClearErrorContext(&contesto);
    if (avvio != ENS_OK) return false;
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return false;
    s_v.frequenza = espeak_ng_GetSampleRate();
    espeak_SetSynthCallback(richiamo_sintesi);
    espeak_VOICE predefinita{};
    predefinita.languages = "en-us";
    if (espeak_ng_SetVoiceByProperties(&predefinita) != ENS_OK) {
        predefinita.languages = "en";
        if (espeak_ng_SetVoiceByProperties(&predefinita) != ENS_OK) return false;
    }
    s_v.disponibile = true;
    s_v.lavoratore = std::thread(corpo_lavoratore);
    atexit(chiudi);
    return true;
}

bool voce_host_scegli(const char *attributi) {
    if (!s_v.disponibile || !attributi) return false;
    espeak_VOICE scelta{};
    if (strstr(attributi, "Gender=Female"))
        scelta.gender = 2;
    else if (strstr(attributi, "Gender=Male"))
        scelta.gender = 1;
    if (strstr(attributi, "Language=409"))
        scelta.languages = "en-us";
    else if (strstr(attributi, "Language=809"))
        scelta.languages = "en-gb";
    else
        return false;
    std::lock_guard<std::mutex> blocco_espeak(s_v.espeak);
    return espeak_ng_SetVoiceByProperties(&scelta) == ENS_OK;
}

void voce_host_velocita(int velocita) {
    int parole = PAROLE_BASE + PAROLE_PASSO * velocita;
    if (parole < espeakRATE_MINIMUM) parole = espeakRATE_MINIMUM;
    if (parole > espeakRATE_MAXIMUM) parole = espeakRATE_MAXIMUM;
    s_v.parole.store(parole);
}

bool voce_host_parla(const wchar_t *markup) {
    if (!s_v.disponibile || !markup) return false;
    {
        std::lock_guard<std::mutex> l(s_v.m);
        voce_host_testo(markup, s_v.testo, sizeof s_v.testo);
        s_v.richiesta++;
        free(s_v.pronto);
        s_v.pronto = nullptr;
        s_v.n_pronto = 0;
    }
    s_v.cv.notify_all();
    amiga_paula_voce_ferma();
    return true;
}

// The first question after a request waits for its synthesis, which takes
// a few milliseconds for seconds of speech: so speech always starts at the
// frame after the request in guest time, and a headless run, whose frames
// follow one another far faster than the wall clock, plays it at the same
// point every time.
bool voce_host_finita() {
    if (!s_v.disponibile) return true;
    bool in_corso;
    {
        std::unique_lock<std::mutex> l(s_v.m);
        s_v.cv_fatta.wait(l, [] { return s_v.fine || s_v.richiesta.load() == s_v.fatta; });
        if (s_v.pronto) {
            amiga_paula_voce(s_v.pronto, s_v.n_pronto);
            free(s_v.pronto);
            s_v.pronto = nullptr;
            s_v.n_pronto = 0;
        }
        in_corso = s_v.richiesta.load() != s_v.fatta;
    }
    return !in_corso && amiga_paula_voce_resto() == 0;
}

void voce_host_ferma() {
    if (!s_v.disponibile) return;
    {
        std::lock_guard<std::mutex> l(s_v.m);
        s_v.richiesta++;
        s_v.fatta = s_v.richiesta.load();
        free(s_v.pronto);
        s_v.pronto = nullptr;
        s_v.n_pronto = 0;
    }
    amiga_paula_voce_ferma();
}

size_t voce_host_testo(const wchar_t *markup, char *uscita, size_t dimensione) {
    if (dimensione == 0) return 0;
    size_t n = 0;
    uscita[0] = 0;
    for (const wchar_t *p = markup; *p;) {
        if (inizia_con(p, "<pron sym=\"")) {
            p += 11;
            char fonemi[DIM_PAROLA];
            size_t nf = 0;
            for (; *p && *p != L'"'; p++)
                if (nf + 1 < sizeof fonemi && *p < 128) fonemi[nf++] = char(*p);
            fonemi[nf] = 0;
            while (*p && *p != L'>')
                p++;
            if (*p) p++;
            blocco(fonemi, uscita, dimensione, &n);
            continue;
        }
        if (inizia_con(p, "<silence msec=\"")) {
            p += 15;
            int ms = 0;
            for (; *p >= L'0' && *p <= L'9'; p++)
                ms = ms < 100000 ? ms * 10 + int(*p - L'0') : ms;
            while (*p && *p != L'>')
                p++;
            if (*p) p++;
            metti(uscita, dimensione, &n, ms >= PAUSA_FRASE ? " . " : " , ");
            continue;
        }
        // Blanks between the elements separate words; nothing else is
        // outside the elements in the narrator's markup.
        if (*p == L' ') metti(uscita, dimensione, &n, " ");
        p++;
    }
    return n;
}

const char *voce_host_fonema(const char *sapi) {
    const Fonema *f = sapi ? cerca(sapi) : nullptr;
    return f ? f->espeak : nullptr;
}

uint32_t voce_host_sintetizza(const char *testo, int16_t **campioni) {
    return sintetizza(testo, campioni, 0);
}
