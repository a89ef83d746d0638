// Start-up and the frame function. main prepares the host and the guest and
// hands over to the game's start hook; every frame afterwards runs nested
// inside the guest's execution, ended by the cycle budget or by an
// operating-system wait, and paced to 49.92 frames a second.
#include "runtime/amiga_avvio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "game/amiga_impostazioni.h"
#include "game/qz_launcher.h"
#include "os/asl.h"
#include "os/device.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/intuition.h"
#include "os/intuition_video.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_guardiano.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_ingressi.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"
#include "runtime/amiga_task.h"
#include "runtime/amiga_verifica.h"
#include "runtime/amiga_video_gl.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/descrittore_gioco.h"
#include "runtime/recomp.h"
#include "runtime/ordine_byte.h"

uint64_t g_os_quadri = 0;
uint64_t g_quadri_cpu = 0;
uint64_t g_tempo_attesa_us = 0;
FILE *s_wav = nullptr;
uint32_t s_wav_byte = 0;
uint32_t s_audio_sdl = 0;
int g_uscita_fine_quadri = 0;

namespace {

// One frame of the PAL Amiga in 68000 cycles, and the 68000's clock: the
// pacing period is their ratio, 20.03 ms.
constexpr uint64_t CICLI_QUADRO = 142102;
constexpr uint64_t HZ_68000 = 7093790;
// Audio queue: while it holds at most this many bytes, the queue itself
// paces the game (Paula's output stops filling it at 38,400).
constexpr uint32_t CODA_RITMO = 23039;
// A backlog of more pacing periods than this is dropped, not caught up.
constexpr uint64_t RITARDO_MASSIMO = 5;
// In fast mode only every so many frames is presented.
constexpr uint64_t VELOCE_OGNI = 8;
// Auto play and AMIGA_FINE_VITTORIA end this many frames after the end.
constexpr int32_t QUADRI_DOPO_FINE = 150;
constexpr size_t SCRIPT_MASSIMO = 2097151;
constexpr size_t BUFFER_ERRORI = 65536;
constexpr int MAX_FOTO = 64;

// One item of AMIGA_FOTO: frames da..a (a < 0: no end), every passo-th.
struct VoceFoto {
    long da;
    long a;
    long passo;
};

// The run's state; main thread only.
struct Avvio {
    bool debug;
    bool nel_quadro;     // a frame is running (re-entry guard)
    bool senza_finestra; // headless run
    int32_t quadri_max;  // frame at which a headless run ends
    bool auto_gioco;     // scripted auto play in a window
    int32_t vittoria;    // frame at which the run ends after the game's end; 0 = not reported
    bool veloce;         // present every 8th frame, never wait
    uint64_t prossimo_quadro;
    SDL_Window *win;
    bool gl;
    bool catturato;
    bool log_ingressi;
    // AMIGA_TRACCIA_DA, read on the first frame; 0 = none.
    uint64_t traccia_da;
    // AMIGA_FOTO, read on the first frame.
    VoceFoto foto[MAX_FOTO];
    int n_foto;
    // AMIGA_MISURA: the total time of the composition and its frames.
    bool misura;
    double ms_video;
    uint64_t quadri_misurati;
    char *script;
};
Avvio s;

char s_buffer_errori[BUFFER_ERRORI];

double ora_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// A decimal variable: its value, or `assente` when unset; text that is no
// number gives 0.
long long leggi_numero(const char *nome, long long assente) {
    const char *v = getenv(nome);
    if (!v) return assente;
    return strtoll(v, nullptr, 10);
}

int32_t in_int32(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Items "N", "N-M", each optionally "/S", separated by commas; reading
// stops at the end or at anything that is not a comma after an item.
int leggi_foto(const char *testo, VoceFoto *voci, int max) {
    int n = 0;
    const char *p = testo;
    while (p && *p && n < max) {
        char *fine;
        errno = 0;
        const long da = strtol(p, &fine, 10);
        if (fine == p) break;
        VoceFoto v{da, da, 1};
        p = fine;
        bool aperta = false;
        if (*p == '-') {
            const long a = strtol(p + 1, &fine, 10);
            if (fine == p + 1) break;
            v.a = a;
            p = fine;
        } else {
            aperta = true;
        }
        if (*p == '/') {
            const long passo = strtol(p + 1, &fine, 10);
            if (fine == p + 1) break;
            v.passo = passo < 1 ? 1 : passo;
            p = fine;
            // "N/S" alone: every S-th frame from N on.
            if (aperta) v.a = -1;
        }
        voci[n++] = v;
        if (*p != ',') break;
        p++;
    }
    return n;
}

bool foto_del_quadro(long quadro) {
    for (int i = 0; i < s.n_foto; i++) {
        const VoceFoto &v = s.foto[i];
        if (quadro < v.da || (v.a >= 0 && quadro > v.a)) continue;
        if ((quadro - v.da) % v.passo == 0) return true;
    }
    return false;
}

void salva_copertura() {
    if (!s_copertura) return;
    FILE *f = lp_fopen("copertura.bin", "wb");
    if (!f) return;
    fwrite(s_copertura, 1, RECOMP_COPERTURA_BYTE, f);
    fclose(f);
}

// The headless run's work after each frame, and its end.
void dopo_quadro_senza_finestra() {
    if (g_os_quadri == 1) {
        s.n_foto = leggi_foto(getenv("AMIGA_FOTO"), s.foto, MAX_FOTO);
        s.misura = getenv("AMIGA_MISURA") != nullptr;
    }
    if (s.n_foto > 0 && foto_del_quadro(long(g_os_quadri))) {
        char nome[64];
        snprintf(nome, sizeof nome, "foto_%ld.bmp", long(g_os_quadri));
        salva_bmp(nome);
    }
    if (s.misura) {
        const double t0 = ora_ms();
        os_video(nullptr, nullptr);
        s.ms_video += ora_ms() - t0;
        s.quadri_misurati++;
    }
    if (int64_t(g_os_quadri) < int64_t(s.quadri_max)) return;

    if (s.vittoria) salva_bmp("vittoria.bmp");
    salva_copertura();
    if (s.misura)
        printf("video: %.2f ms a quadro\n",
               s.quadri_misurati ? s.ms_video / double(s.quadri_misurati) : 0.0);
    os_intuition_stato();
    chiudi_wav();
    salva_bmp("quadro.bmp");
    bool memoria = false;
    if (getenv("AMIGA_MEMORIA_FINE") && g_amiga_mem) {
        if (FILE *f = lp_fopen("memoria_fine.bin", "wb")) {
            memoria = fwrite(g_amiga_mem, 1, g_amiga_mem_size, f) == g_amiga_mem_size;
            if (fclose(f) != 0) memoria = false;
        }
    }
    printf("quadri %llu (%llu finiti per cicli di CPU, gli altri per attesa; %llu letture di "
           "VHPOSR), salvati quadro.bmp%s\n",
           (unsigned long long)g_os_quadri, (unsigned long long)g_quadri_cpu,
           (unsigned long long)g_amiga_letture_vhpos, memoria ? " e memoria_fine.bin" : "");
    fflush(stdout);
    exit(g_uscita_fine_quadri);
}

void componi_e_presenta() {
    const uint32_t *pixel = os_video(nullptr, nullptr);
    if (s.gl) {
        amiga_video_gl_righe_scala(os_video_righe_vere());
        amiga_video_gl_presenta(pixel);
    }
}

// Sleeps for all but the last millisecond of the frame and spins for the
// rest, so frames keep their period without drift.
void ritmo() {
    const uint64_t f = SDL_GetPerformanceFrequency();
    const uint64_t periodo = f * CICLI_QUADRO / HZ_68000;
    const uint64_t adesso = SDL_GetPerformanceCounter();
    if (s.prossimo_quadro == 0 || adesso > s.prossimo_quadro + RITARDO_MASSIMO * periodo)
        s.prossimo_quadro = adesso;
    s.prossimo_quadro += periodo;
    if (adesso >= s.prossimo_quadro) return;
    const int64_t ms = int64_t((s.prossimo_quadro - adesso) * 1000 / f) - 1;
    if (ms > 0) SDL_Delay(uint32_t(ms));
    uint64_t ora = SDL_GetPerformanceCounter();
    while (ora < s.prossimo_quadro)
        ora = SDL_GetPerformanceCounter();
    g_tempo_attesa_us += (ora - adesso) * 1000000 / f;
}

void quadro_in_attesa() {
    g_cycle_accumulator = 0;
    quadro();
}

// AMIGA_INGRESSI: the script itself, or "@file" for a file's bytes with
// each line end turned into a comma. A file that cannot be opened leaves
// the variable's own text (at sign included) as the script.
char *leggi_script(const char *valore) {
    if (valore[0] == '@') {
        if (FILE *f = lp_fopen(valore + 1, "rb")) {
            char *testo = static_cast<char *>(malloc(SCRIPT_MASSIMO + 1));
            if (testo) {
                const size_t n = fread(testo, 1, SCRIPT_MASSIMO, f);
                testo[n] = 0;
                for (size_t i = 0; i < n; i++)
                    if (testo[i] == '\r' || testo[i] == '\n') testo[i] = ',';
            }
            fclose(f);
            if (testo) return testo;
        }
    }
    return strdup(valore);
}

// SDL's video drivers that put a window before a player, in SDL's own
// order. Wayland only when a compositor can be named: without
// XDG_RUNTIME_DIR (or an absolute WAYLAND_DISPLAY) none can be reached, and
// the Wayland library would say so on the error stream at every attempt.
const char *driver_video_visibili() {
    const char *xdg = getenv("XDG_RUNTIME_DIR");
    const char *wayland = getenv("WAYLAND_DISPLAY");
    const bool raggiungibile = (xdg && *xdg) || (wayland && wayland[0] == '/');
    return raggiungibile ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
}

// "--help": the runtime's options and variables, one a line; the game's
// argument hook adds its own.
void stampa_aiuto(const char *programma) {
    static const char *const righe[] = {
        "  --debug                    modo debug: registro accanto al programma, finestra di debug",
        "  --traccia                  modo debug e traccia delle chiamate al sistema operativo",
        "  --senza-launcher           salta il launcher questa volta",
        "  --launcher                 mostra il launcher anche se le impostazioni lo saltano",
        "  -h, --help                 questo aiuto",
        "  AMIGA_DEBUG                modo debug",
        "  AMIGA_QUADRI               prova senza finestra di tanti quadri",
        "  AMIGA_INGRESSI             ingressi a copione, o @FILE; in finestra gioco automatico",
        "  AMIGA_CPU                  fattore della CPU al posto di quello del gioco",
        "  AMIGA_TRACCIA_CHIAMATE     file della traccia delle chiamate",
        "  AMIGA_TRACCIA_DA           quadro da cui parte la traccia del sistema operativo",
        "  AMIGA_TRACCIA_OS           traccia del sistema operativo",
        "  AMIGA_COPERTURA            copertura dei punti del programma (copertura.bin)",
        "  AMIGA_GUARDIA              indirizzo esadecimale da sorvegliare in scrittura",
        "  AMIGA_WAV                  file WAV dell'audio mescolato",
        "  AMIGA_AUDIO_LOG            file del registro di Paula",
        "  AMIGA_FOTO                 senza finestra: quadri da salvare (N, N-M, /S)",
        "  AMIGA_MISURA               senza finestra: tempo della composizione",
        "  AMIGA_MEMORIA_FINE         senza finestra: memoria_fine.bin alla fine",
        "  AMIGA_FINE_VITTORIA        senza finestra: fine 150 quadri dopo la fine della partita",
        "  AMIGA_DEBUG_FOTO           copertura e foto della finestra di debug a quel quadro",
        "  AMIGA_VERIFICA             verifica delle routine tradotte contro l'interprete",
        "  GENESIS_STRICT_JSR_STACK   controllo stretto della pila nelle chiamate tradotte",
        "  AMIGA_ORA                  ora fissa d'inizio dell'orologio dell'Amiga (secondi)",
        "  AMIGA_COMANDI              file di righe della shell, eseguite al quadro 50",
        "  AMIGA_LOG_SUONI            registro dei campioni suonati",
        "  AMIGA_SOLO_CARICA          i campioni si caricano ma non si suonano",
        "  AMIGA_CIA_INSIEME          gli interrupt delle CIA di un quadro tutti allo stesso tempo",
        "  AMIGA_NARRATORE            sapi o espeak: il narratore nativo anche con uno su disco",
        "  AMIGA_VOCE                 0: voce spenta",
        "  AMIGA_VOCE_LOG             registro della voce",
        "  AMIGA_ASL_FILE             risposta fissa del selettore di file",
    };
    printf("uso: %s [OPZIONI]\n", programma);
    for (const char *r : righe)
        printf("%s\n", r);
}

// The game window could not be made (no display, or SDL refused it): said
// on the error stream with SDL's reason, and in a box when somebody can see
// and close one (video up on a real driver, no scripted input). Start-up's
// exit status.
int finestra_mancata() {
    char messaggio[600];
    snprintf(messaggio, sizeof messaggio, "la finestra del gioco non si apre: %s",
             SDL_GetError());
    amiga_diag("[video]", "%s\n", messaggio);
    fflush(stderr);
    const char *driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0 &&
        !getenv("AMIGA_INGRESSI"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR,
                                 g_game_spec.long_title ? g_game_spec.long_title : "Amiga",
                                 messaggio, nullptr);
    return 1;
}

// False when no window can be made; the reason is SDL's.
bool apri_finestra(const amiga_impostazioni &imp) {
    SDL_DisplayMode dm;
    const bool nota = SDL_GetDesktopDisplayMode(0, &dm) == 0;
    const MisuraFinestra m =
        amiga_finestra_misura(nota ? dm.w : 0, nota ? dm.h : 0, imp.scala, imp.aspetto);
    // A launcher that ran before may have left its own context attributes.
    SDL_GL_ResetAttributes();
    uint32_t bandiere = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
    if (imp.schermo_intero) bandiere |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const char *titolo = g_game_spec.long_title ? g_game_spec.long_title : "Amiga";
    s.win = SDL_CreateWindow(titolo, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.larghezza,
                             m.altezza, bandiere);
    // A display without OpenGL still gets the window, so that input and the
    // game run; the presentation then stays off, as when its set-up fails.
    if (!s.win)
        s.win = SDL_CreateWindow(titolo, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 m.larghezza, m.altezza, bandiere & ~uint32_t(SDL_WINDOW_OPENGL));
    if (!s.win) return false;
    s.gl = amiga_video_gl_init(s.win, imp.schermo) != 0;
    // The frame's size also when there is no picture: the pointer mapping
    // then uses it, with integer scaling and aspect 0.
    amiga_video_gl_dimensioni(OS_VIDEO_LARGHEZZA, OS_VIDEO_ALTEZZA);
    amiga_video_gl_righe_scala(256);
    if (s.gl) {
        amiga_video_gl_filtro(imp.filtro);
        amiga_video_gl_scala_intera(imp.scala_intera);
        amiga_video_gl_aspetto(imp.aspetto);
    }
    SDL_RaiseWindow(s.win);
    os_finestra_cattura(1);
    return true;
}

} // namespace

void quadro() {
    if (s.nel_quadro) return;
    const GuardianoQuadro guardiano;
    s.nel_quadro = true;
    g_os_quadri++;

    if (g_os_quadri == 1) {
        const long long da = leggi_numero("AMIGA_TRACCIA_DA", 0);
        s.traccia_da = da > 0 ? uint64_t(da) : 0;
    }
    if (s.traccia_da && g_os_quadri == s.traccia_da) os_traccia = 1;

    if (s.senza_finestra) {
        ingressi_test();
    } else {
        ingressi_sdl();
        if (s.auto_gioco) {
            ingressi_test();
            if (s.vittoria && int64_t(g_os_quadri) >= int64_t(s.vittoria)) {
                salva_copertura();
                exit(0);
            }
        }
    }

    if (g_os_quadri == 50) os_dos_prova_comandi();

    os_asl_quadro();
    os_guardia_req("il quadro (codice del gioco o ingressi)");
    os_intuition_quadro();
    os_exec_vblank();
    os_device_quadro();
    os_task_quadro();
    amiga_debug_quadro(g_os_quadri);

    amiga_hw_fine_quadro();
    scarica_audio();
    s.nel_quadro = false;

    if (s.senza_finestra) {
        dopo_quadro_senza_finestra();
        return;
    }
    if (!s.veloce) {
        componi_e_presenta();
        if (!s_audio_sdl || SDL_GetQueuedAudioSize(s_audio_sdl) > CODA_RITMO) {
            ritmo();
            return;
        }
        s.prossimo_quadro = 0;
        return;
    }
    if (g_os_quadri % VELOCE_OGNI == 0) componi_e_presenta();
    s.prossimo_quadro = 0;
}

void glue_check_vblank() {
    if (g_verifica_attiva) return;
    while (g_cycle_accumulator >= g_vblank_threshold) {
        g_cycle_accumulator -= g_vblank_threshold;
        g_quadri_cpu++;
        const bool secondario = os_task_secondario() != 0;
        if (s.debug)
            amiga_diag("[cpu]", "quadro %llu finito per cicli (task %s)\n",
                       (unsigned long long)g_os_quadri, secondario ? "secondario" : "principale");
        if (secondario)
            os_task_attendi_quadro();
        else
            quadro();
    }
}

void glue_yield_for_interrupt_poll() {
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
}

void glue_yield_for_vblank() {
    quadro();
}

int os_attesa_breve() {
    if (s.nel_quadro) return 0;
    const uint32_t passo = g_vblank_threshold / 16;
    if (uint64_t(g_cycle_accumulator) + passo >= g_vblank_threshold) return 0;
    g_cycle_accumulator += passo;
    amiga_hw_audio_adesso();
    os_device_risposte_audio();
    return 1;
}

namespace {
// Every report counts, also those start-up ignores, so that tests can see
// what the game said.
uint32_t s_partite_riportate = 0;
char s_partita_ultima[64];
} // namespace

uint32_t os_partite_riportate() {
    return s_partite_riportate;
}

const char *os_partita_ultima() {
    return s_partita_ultima;
}

void os_partita_finita(const char *testo) {
    s_partite_riportate++;
    snprintf(s_partita_ultima, sizeof s_partita_ultima, "%s", testo);
    const bool in_auto = s.auto_gioco;
    const bool fine_senza_finestra = s.senza_finestra && getenv("AMIGA_FINE_VITTORIA");
    if (s.vittoria != 0 || (!in_auto && !fine_senza_finestra)) return;
    s.vittoria = in_int32(int64_t(g_os_quadri) + QUADRI_DOPO_FINE);
    printf("fine partita (%s) al quadro %llu\n", testo, (unsigned long long)g_os_quadri);
    fflush(stdout);
    if (in_auto) {
        amiga_esame("[auto] fine partita (%s)", testo);
    } else if (s.vittoria < s.quadri_max) {
        s.quadri_max = s.vittoria;
    }
}

void os_finestra_cattura(int acceso) {
    if (!s.win) return;
    SDL_SetWindowGrab(s.win, acceso ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(acceso ? SDL_DISABLE : SDL_ENABLE);
    s.catturato = acceso != 0;
}

void *os_finestra_hwnd() {
    if (!s.win) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(s.win, &info)) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return reinterpret_cast<void *>(info.info.x11.window);
#endif
    return nullptr;
}

int amiga_avvio_senza_finestra() {
    return s.senza_finestra ? 1 : 0;
}

void *amiga_avvio_finestra() {
    return s.win;
}

int amiga_avvio_catturato() {
    return s.catturato ? 1 : 0;
}

int amiga_avvio_log_ingressi() {
    return s.log_ingressi ? 1 : 0;
}

int amiga_avvio_auto() {
    return s.auto_gioco ? 1 : 0;
}

void amiga_avvio_auto_fine() {
    s.auto_gioco = false;
    s.veloce = false;
}

void amiga_avvio_veloce(int acceso) {
    s.veloce = acceso != 0;
}

int amiga_avvio_veloce_attivo() {
    return s.veloce ? 1 : 0;
}

void amiga_avvio_prova(void *finestra, int log_ingressi, int auto_gioco) {
    s.win = static_cast<SDL_Window *>(finestra);
    s.catturato = false;
    s.log_ingressi = log_ingressi != 0;
    s.debug = s.log_ingressi;
    s.auto_gioco = auto_gioco != 0;
    s.veloce = s.auto_gioco;
}

int amiga_main(int argc, char **argv) {
    // 1. Debug mode.
    s.debug = getenv("AMIGA_DEBUG") != nullptr;
    bool traccia = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--debug") == 0) s.debug = true;
        if (strcmp(argv[i], "--traccia") == 0) s.debug = traccia = true;
    }
    // Whether the run is headless decides steps 4 and 11-14; its end frame
    // and buffering are set in their own step below.
    const char *quadri = getenv("AMIGA_QUADRI");
    s.senza_finestra = quadri != nullptr;

    // 2. The console.
    amiga_console_prepara(s.debug, g_game_spec.long_title);

    // 3. The options to the game's argument hook; the launcher options are
    // taken in order, so the later one wins.
    int salta_da_opzioni = -1;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-' || strcmp(a, "--debug") == 0 || strcmp(a, "--traccia") == 0) continue;
        // As Linux programs do: the options on the standard output, no
        // window, status 0.
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            stampa_aiuto(argv[0]);
            if (g_game_spec.argument_hook) g_game_spec.argument_hook(a, nullptr);
            fflush(stdout);
            exit(0);
        }
        if (strcmp(a, "--senza-launcher") == 0) salta_da_opzioni = 1;
        if (strcmp(a, "--launcher") == 0) salta_da_opzioni = 0;
        if (g_game_spec.argument_hook &&
            g_game_spec.argument_hook(a, i + 1 < argc ? argv[i + 1] : nullptr))
            i++;
    }

    // 4. The debug log, in a window only.
    if (s.debug && !s.senza_finestra) {
        char percorso[1100];
        snprintf(percorso, sizeof percorso, "%s%s_debug.log", amiga_cartella_eseguibile(),
                 g_game_spec.short_name ? g_game_spec.short_name : "amiga");
        if (freopen(percorso, "w", stderr)) setvbuf(stderr, s_buffer_errori, _IOFBF, BUFFER_ERRORI);
        if (traccia) setenv("AMIGA_TRACCIA_OS", "1", 1);
        s.log_ingressi = true;
        amiga_diag("[debug]", "registro di %s\n",
                   g_game_spec.long_title ? g_game_spec.long_title : "?");
    }

    // 5. Crash reporting.
    amiga_crash_init(salva_emergenza);

    // 6. Headless: its end frame, and the standard error stream buffered.
    if (s.senza_finestra) {
        s.quadri_max = in_int32(strtoll(quadri, nullptr, 10));
        setvbuf(stderr, s_buffer_errori, _IOFBF, BUFFER_ERRORI);
    }

    // 7. Scripted input.
    if (const char *ingressi = getenv("AMIGA_INGRESSI")) {
        s.script = leggi_script(ingressi);
        s_ingressi_test = s.script;
        if (!s.senza_finestra) s.veloce = s.auto_gioco = true;
    }

    // 8. The CPU factor.
    imposta_cpu(in_int32(leggi_numero("AMIGA_CPU", 1)));

    // 9. Call trace, coverage, write watch, WAV dump.
    if (const char *p = getenv("AMIGA_TRACCIA_CHIAMATE")) s_traccia_chiamate = lp_fopen(p, "w");
    if (getenv("AMIGA_COPERTURA"))
        s_copertura = static_cast<uint8_t *>(calloc(1, RECOMP_COPERTURA_BYTE));
    if (const char *g = getenv("AMIGA_GUARDIA")) s_guardia = int64_t(strtoull(g, nullptr, 16));
    if (const char *w = getenv("AMIGA_WAV")) {
        s_wav = lp_fopen(w, "wb");
        if (s_wav && fseek(s_wav, 44, SEEK_SET) != 0) {
            fclose(s_wav);
            s_wav = nullptr;
        }
    }

    // 10. The settings file.
    amiga_impostazioni imp;
    amiga_impostazioni_leggi(&imp);

    // 11. The launcher page.
    if (!s.senza_finestra) {
        // Only drivers that show something to somebody: left to itself, SDL
        // falls back to its offscreen driver when there is no display, and
        // the launcher would wait unseen for ever, or the game run blind.
        // An SDL_VIDEODRIVER in the environment still chooses (tests pick
        // dummy or offscreen on purpose).
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver_video_visibili(), SDL_HINT_DEFAULT);
        int salta = imp.salta_launcher;
        if (salta_da_opzioni >= 0) salta = salta_da_opzioni;
        // The player's quit ends the program as a success; a page that
        // failed (no launcher window, no archive, a failed install) has
        // said why, and the status says it failed.
        const int pagina = gioco_launcher(&imp, salta);
        if (pagina != QZ_PAGINA_GIOCA) return pagina == QZ_PAGINA_ESCI ? 0 : 1;
    }

    // 12. SDL, in a window only. Video is started on its own: a machine
    // without sound or controllers still plays, but without video the game
    // would run to its end unseen, so the run stops here, before any guest
    // code.
    if (!s.senza_finestra) {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return finestra_mancata();
        // Without them there is no audio device (step 14) or no pad.
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // 13. The hardware model and Paula's volume.
    amiga_hw_init();
    amiga_paula_volume(s.senza_finestra ? 80 : imp.audio ? imp.volume : 0);

    // 14. Audio device and window.
    if (!s.senza_finestra) {
        if (imp.audio) {
            SDL_AudioSpec voluto{}, avuto{};
            voluto.freq = 48000;
            voluto.format = AUDIO_S16LSB;
            voluto.channels = 2;
            voluto.samples = 1024;
            s_audio_sdl = SDL_OpenAudioDevice(nullptr, 0, &voluto, &avuto, 0);
            if (s_audio_sdl) SDL_PauseAudioDevice(s_audio_sdl, 0);
        }
        if (!apri_finestra(imp)) return finestra_mancata();
    }

    // 15. The debugging tools.
    amiga_debug_init(s.debug || s.senza_finestra, s.debug && !s.senza_finestra);
    if ((s.debug && !s.senza_finestra) || getenv("AMIGA_DEBUG_FOTO")) {
        if (!s_copertura) s_copertura = static_cast<uint8_t *>(calloc(1, RECOMP_COPERTURA_BYTE));
        if (s_copertura) amiga_debug_copertura(s_copertura, RECOMP_COPERTURA_BYTE);
    }

    // 16. Guest memory. Without it nothing can run.
    if (!amiga_memoria_alloca()) {
        amiga_diag("[errore]", "la memoria dell'Amiga (256 MB) non e' disponibile\n");
        fflush(stderr);
        return 1;
    }

    // 17. The frame hook of exec's waits.
    os_quadro = quadro_in_attesa;

    // 18. The start hook.
    if (!g_game_spec.start_hook) {
        fprintf(stderr, "nessun punto di ingresso\n");
        fflush(stderr);
        return 1;
    }

    // 19. Verification mode.
    amiga_verifica_init();

    // 20. The game, under the watchdog.
    amiga_guardiano_avvia();
    g_game_spec.start_hook();
    fprintf(stderr, "il programma e' finito (D0=%d)\n", int(g_cpu.D[0]));
    fflush(stderr);
    return 0;
}

namespace {

constexpr int BMP_TESTATA_FILE = 14;
constexpr int BMP_TESTATA_INFO = 40; // BITMAPINFOHEADER
constexpr int BMP_BIT = 32;


} // namespace

// The frame is written by a small writer of our own, so that the
// emergency save needs nothing of SDL: uncompressed 32-bit pixels, bottom
// row first, each stored B G R A (the ARGB value in little-endian order).
bool salva_bmp(const char *percorso) {
    int larghezza = 0, altezza = 0;
    const uint32_t *quadro = os_video(&larghezza, &altezza);
    if (!quadro || larghezza <= 0 || altezza <= 0 || larghezza > OS_VIDEO_LARGHEZZA ||
        altezza > OS_VIDEO_ALTEZZA)
        return false;

    const uint32_t riga_byte = uint32_t(larghezza) * 4;
    const uint32_t dati = riga_byte * uint32_t(altezza);
    uint8_t testata[BMP_TESTATA_FILE + BMP_TESTATA_INFO] = {};
    testata[0] = 'B';
    testata[1] = 'M';
    scrivi_le32(testata + 2, sizeof testata + dati);
    scrivi_le32(testata + 10, sizeof testata);
    uint8_t *info = testata + BMP_TESTATA_FILE;
    scrivi_le32(info + 0, BMP_TESTATA_INFO);
    scrivi_le32(info + 4, uint32_t(larghezza));
    scrivi_le32(info + 8, uint32_t(altezza)); // positive: bottom-up
    scrivi_le16(info + 12, 1);                // planes
    scrivi_le16(info + 14, BMP_BIT);
    scrivi_le32(info + 16, 0); // BI_RGB
    scrivi_le32(info + 20, dati);
    scrivi_le32(info + 24, 2835); // 72 dpi, in pixels per metre
    scrivi_le32(info + 28, 2835);

    FILE *f = lp_fopen(percorso, "wb");
    if (!f) return false;
    bool ok = fwrite(testata, 1, sizeof testata, f) == sizeof testata;
    uint8_t riga[OS_VIDEO_LARGHEZZA * 4];
    for (int y = altezza - 1; y >= 0 && ok; --y) {
        const uint32_t *pixel = quadro + size_t(y) * size_t(larghezza);
        for (int x = 0; x < larghezza; ++x)
            scrivi_le32(riga + 4 * x, pixel[x]);
        ok = fwrite(riga, 1, riga_byte, f) == riga_byte;
    }
    if (fclose(f) != 0) ok = false;
    return ok;
}
