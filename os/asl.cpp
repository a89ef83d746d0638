// asl.library's file requester and req.library's FileRequester override.
//
// An asl request is answered, in this order, by the game's own requester
// routine run inside the guest, by AMIGA_ASL_FILE in a headless run, or by
// the host's file dialog. Where the original build used the Windows common
// dialog, this one runs zenity directly with an argument vector (never a
// shell: titles and paths come from the guest), keeps '/' in paths, and
// takes "*" as the host's form of "*.*".
#include "os/asl.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "os/intuition_ingressi.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/utility.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guardiano.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

// Keeps a request in guest memory as a block with its own text buffers: allocation and tags fill
// it, chiedi reads it into host strings, and whichever requester answers writes file and drawer
// back into the same buffers. The req.library side shares s_asl with this path: a flag tells
// r_filerequester that a call comes from an asl request, and the last accepted path feeds its save
// without a window. os_asl_init must run first, since it clears that state; os_asl_quadro then
// waits, frame by frame, for the game's requester block to become live.
extern char **environ;

namespace {

using namespace filerequester;

constexpr uint32_t ASL_FileRequest = 0;
// The guest text buffers hold 256 bytes, so 255 characters leave room for the NUL.
constexpr size_t MAX_TESTO = 255;
constexpr size_t MAX_TITOLO = 127;
// The host dialog's answer: a path of at most this many characters.
constexpr size_t DIM_RISPOSTA = 1040;
// IntuitionBase's ActiveWindow.
constexpr uint32_t ib_ActiveWindow = 52;
// req.library's FileRequester vector.
constexpr int32_t LVO_FILEREQUESTER = 84;

struct StatoAsl {
    // While this is 1, r_filerequester neither takes the quick save nor remembers the answer, so
    // asl choices never become the quick save's target.
    int32_t req_asl;            // s_req_asl: the game's requester runs for asl
    char ultima_cart[MAX_TESTO + 1]; // s_ultima_cart
    char ultimo_file[MAX_TESTO + 1]; // s_ultimo_file
    int32_t quadro_fatto;       // os_asl_quadro.fatto
};
StatoAsl s_asl;

// Copies at most n characters of the text and a NUL to guest memory.
void scrivi_testo(uint32_t indirizzo, const char *testo, size_t n) {
    // n leaves out the NUL, so the guest buffer must hold n + 1 bytes.
    size_t i = 0;
    for (; i < n && testo[i]; i++)
        m68k_write8(indirizzo + uint32_t(i), uint8_t(testo[i]));
    m68k_write8(indirizzo + uint32_t(i), 0);
}

// The output must hold n + 1 bytes. A null guest pointer reads as an empty text, so callers need
// no check of their own.
void leggi_testo(uint32_t indirizzo, char *uscita, size_t n) {
    if (indirizzo == 0)
        uscita[0] = 0;
    else
        os_leggi_stringa(indirizzo, uscita, n + 1);
}

// Walks the guest's tag list and stores what it knows in the requester; other tags are skipped.
// The requester keeps these values, so tags given to one AslRequest still hold at the next.
void applica_tag(uint32_t r, uint32_t tag) {
    for (uint32_t v; (v = os_tag_prossima(&tag)) != 0;) {
        const uint32_t dato = m68k_read32(v + 4);
        switch (m68k_read32(v)) {
        case ASLFR_TitleText:
            // Only the pointer is kept, unlike the other texts: the guest's title must still be
            // there when chiedi reads it.
            m68k_write32(r + TITOLO, dato);
            break;
        case ASLFR_InitialFile:
        case ASLFR_InitialDrawer:
        case ASLFR_InitialPattern: {
            const uint32_t t = m68k_read32(v);
            const uint32_t campo =
                t == ASLFR_InitialFile ? fr_File : (t == ASLFR_InitialDrawer ? fr_Drawer : fr_Pattern);
            char testo[MAX_TESTO + 1];
            // Going through a host buffer cuts the text at 255 characters, and a tag with a null
            // pointer empties the field.
            leggi_testo(dato, testo, MAX_TESTO);
            scrivi_testo(m68k_read32(r + campo), testo, MAX_TESTO);
            break;
        }
        case ASLFR_Flags1:
            // This tag and ASLFR_DoSaveMode write the same field, in both directions, so the later
            // one in the list decides.
            m68k_write32(r + SALVA, (dato & FRF_DOSAVEMODE) ? 1 : 0);
            break;
        case ASLFR_DoSaveMode:
            m68k_write32(r + SALVA, dato ? 1 : 0);
            break;
        default:
            break;
        }
    }
}

// Requesters of other types get the same cleared block but null buffer pointers; e_file later
// keeps them away from chiedi.
uint32_t nuova_richiesta(uint32_t tipo, uint32_t tag) {
    const uint32_t r = os_alloca(DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (r == 0) return 0;
    m68k_write32(r + TIPO, tipo);
    if (tipo == ASL_FileRequest) {
        // The buffers lie inside the same allocation, so freeing the block frees them too, and
        // they must not be freed by themselves.
        m68k_write32(r + fr_File, r + BUF_FILE);
        m68k_write32(r + fr_Drawer, r + BUF_DRAWER);
        m68k_write32(r + fr_Pattern, r + BUF_PATTERN);
        applica_tag(r, tag);
    }
    return r;
}

// The zenity argument vector for the request: open or save mode, title,
// initial folder and file, the filters.
struct Argomenti {
    char testi[8][1200];
    char *v[16];
    int n;
    void metti(const char *formato, const char *a = "", const char *b = "") {
        snprintf(testi[n], sizeof testi[n], formato, a, b);
        // v points into this same object, so a filled Argomenti must stay where it is until the
        // process has been started.
        v[n] = testi[n];
        // The list is closed after every addition because posix_spawnp finds its end by the null
        // pointer.
        v[++n] = nullptr;
    }
    void costante(const char *testo) {
        v[n] = const_cast<char *>(testo);
        v[++n] = nullptr;
    }
};

// Runs the host dialog: true with the chosen host path, false when the
// player cancelled or zenity is missing or failed.
bool dialogo_host(const char *titolo, const char *cartella, const char *file, const char *schema,
                  int salva, char *scelto, size_t dimensione) {
    // Static keeps nearly 10 KB of texts off the stack; the reset below drops the previous
    // request's arguments.
    static Argomenti a;
    a = Argomenti{};
    a.costante("zenity");
    a.costante("--file-selection");
    a.metti("--title=%s", titolo);
    char iniziale[DIM_USCITA_PERCORSO];
    // With an empty file name the path ends in '/', which zenity takes as the folder to open. A
    // drawer that is empty or has no host path leaves just the file name.
    if (cartella[0] && os_dos_percorso_host(cartella, iniziale, sizeof iniziale))
        a.metti("--filename=%s/%s", iniziale, file);
    else if (file[0])
        a.metti("--filename=%s", file);
    // "#?" is AmigaDOS's match for any run of characters. The text before it, a '*' and the text
    // after it make the host filter: "#?.lha" becomes "*.lha".
    if (schema[0] && strstr(schema, "#?")) {
        char host[300];
        const char *p = strstr(schema, "#?");
        snprintf(host, sizeof host, "%.*s*%s", int(p - schema), schema, p + 2);
        a.metti("--file-filter=%s | %s", host, host);
    } else if (salva || strstr(titolo, "ave") || strstr(titolo, "alva") || strstr(file, ".lha")) {
        a.costante("--file-filter=Partite salvate (*.lha) | *.lha");
    }
    a.costante("--file-filter=Tutti i file | *");
    if (salva) {
        a.costante("--save");
        a.costante("--confirm-overwrite");
    }
    if (void *finestra = os_finestra_hwnd()) {
        char numero[24];
        snprintf(numero, sizeof numero, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(finestra)));
        a.metti("--attach=%s", numero);
    }

    int tubo[2];
    if (pipe(tubo) != 0) return false;
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    // The child's standard output becomes the pipe, where zenity prints the chosen path; the
    // original descriptors are then closed in the child.
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&azioni, tubo[0]);
    posix_spawn_file_actions_addclose(&azioni, tubo[1]);
    pid_t figlio = 0;
    // The player takes his time over the dialog: the watchdog waits.
    amiga_guardiano_pausa(1);
    const int errore = posix_spawnp(&figlio, "zenity", &azioni, nullptr, a.v, environ);
    posix_spawn_file_actions_destroy(&azioni);
    // The parent must close its writing end before reading: while it stayed open, read would never
    // report the end and the loop below would hang.
    close(tubo[1]);
    size_t n = 0;
    if (errore == 0) {
        char blocco[256];
        for (ssize_t letti; (letti = read(tubo[0], blocco, sizeof blocco)) != 0;) {
            if (letti < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Characters beyond the buffer are dropped, but reading goes on to the end so that the
            // child cannot block on a full pipe.
            for (ssize_t i = 0; i < letti && n + 1 < dimensione; i++)
                scelto[n++] = blocco[i];
        }
    }
    close(tubo[0]);
    scelto[n] = 0;
    int stato = 0;
    if (errore == 0)
        while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
        }
    // Every path after the pause comes through here before returning; an earlier return would
    // leave the watchdog paused.
    amiga_guardiano_pausa(0);
    if (errore != 0) return false;
    // zenity ends the path with a newline, which is not part of the name.
    while (n > 0 && (scelto[n - 1] == '\n' || scelto[n - 1] == '\r'))
        scelto[--n] = 0;
    // Cancelling gives a non-zero exit status, so it counts as no choice even if something was
    // printed.
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0 && n > 0;
}

// Algorithms of AslRequest over an allocated file requester; 1 or 0.
uint32_t chiedi(uint32_t r) {
    char titolo[MAX_TITOLO + 1] = "Grand Brume";
    if (const uint32_t t = m68k_read32(r + TITOLO)) leggi_testo(t, titolo, MAX_TITOLO);
    char cartella[MAX_TESTO + 1], file[MAX_TESTO + 1], schema[MAX_TESTO + 1];
    leggi_testo(m68k_read32(r + fr_Drawer), cartella, MAX_TESTO);
    leggi_testo(m68k_read32(r + fr_File), file, MAX_TESTO);
    leggi_testo(m68k_read32(r + fr_Pattern), schema, MAX_TESTO);
    const int salva = m68k_read32(r + SALVA) ? 1 : 0;

    const char *risposta_env = getenv("AMIGA_ASL_FILE");
    // Setting AMIGA_ASL_FILE also skips the game's requester. Otherwise its 1 or 0 is final, and
    // -1 goes on to the headless answer or the host dialog.
    if (!risposta_env) {
        const int esito = req_del_gioco(r, titolo, cartella, file, salva);
        if (os_traccia)
            amiga_diag("[asl]", "AslRequest \"%s\" cartella \"%s\": requester del gioco -> %d\n",
                       titolo, cartella, esito);
        if (esito == 0 || esito == 1) return uint32_t(esito);
    }
    if (getenv("AMIGA_QUADRI")) {
        amiga_diag("[asl]", "AslRequest \"%s\" (%s) cartella \"%s\" file \"%s\" -> %s\n", titolo,
                   salva ? "salva" : "apri", cartella, file, risposta_env ? risposta_env : "annullato");
        // A headless run has nobody to answer a dialog, so without a preset file the request
        // counts as cancelled.
        if (!risposta_env) return 0;
        char host[DIM_USCITA_PERCORSO];
        // The preset is an Amiga path: it is turned into a host path because risposta takes one
        // and converts the folder back.
        if (!os_dos_percorso_host(risposta_env, host, sizeof host)) return 0;
        risposta(r, host);
        return 1;
    }
    char scelto[DIM_RISPOSTA + 1];
    os_finestra_cattura(0);
    const bool preso = dialogo_host(titolo, cartella, file, schema, salva, scelto, sizeof scelto);
    os_finestra_cattura(1);
    if (!preso) return 0;
    risposta(r, scelto);
    return 1;
}

// AllocFileRequest (LVO -30): D0 a type-0 requester without tags, or 0.
void a_allocfilerequest() { g_cpu.D[0] = nuova_richiesta(ASL_FileRequest, 0); }

// FreeFileRequest (LVO -36) and FreeAslRequest (LVO -54): A0 requester.
void a_freeaslrequest() {
    // A null requester is ignored. The size must match nuova_richiesta's, which is DIM for every
    // type.
    if (g_cpu.A[0]) os_libera(g_cpu.A[0], DIM);
}

// Other types have null buffer pointers, and an answer written through them would land at guest
// address 0.
bool e_file(uint32_t r) { return r != 0 && m68k_read32(r + TIPO) == ASL_FileRequest; }

// RequestFile (LVO -42): A0 requester; D0 1 chosen, 0 cancelled. This
// older call takes no tags, so A1 is not read (it holds whatever the
// caller left there).
void a_requestfile() {
    const uint32_t r = g_cpu.A[0];
    g_cpu.D[0] = e_file(r) ? chiedi(r) : 0;
}

// AllocAslRequest (LVO -48): D0 type, A0 tags; D0 the requester or 0.
// Only file requesters get buffers and answer requests.
void a_allocaslrequest() { g_cpu.D[0] = nuova_richiesta(g_cpu.D[0], g_cpu.A[0]); }

// AslRequest (LVO -60): A0 requester, A1 tags; D0 1 chosen, 0 cancelled
// or not a file requester.
void a_aslrequest() {
    const uint32_t r = g_cpu.A[0];
    const uint32_t tag = g_cpu.A[1];
    uint32_t esito = 0;
    if (e_file(r)) {
        applica_tag(r, tag);
        esito = chiedi(r);
    }
    g_cpu.D[0] = esito;
}

constexpr VettoreLibreria s_vettori[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "AllocFileRequest", a_allocfilerequest},
    {36, "FreeFileRequest", a_freeaslrequest},
    {42, "RequestFile", a_requestfile},
    {48, "AllocAslRequest", a_allocaslrequest},
    {54, "FreeAslRequest", a_freeaslrequest},
    {60, "AslRequest", a_aslrequest},
    {66, "AbortAslRequest", nullptr},
    {72, "ActivateAslRequest", nullptr},
};
static_assert(vettori_in_ordine(s_vettori));

const DefLibreria s_def = {"asl.library", 40, 12, int32_t(libreria::DIM), s_vettori};

// The search is case-sensitive, which is why the terrain folder is tested in two spellings.
bool contiene(const char *testo, const char *parte) { return strstr(testo, parte) != nullptr; }

} // namespace

void scrivi_schema(uint32_t indirizzo, const char *testo) {
    size_t i = 0;
    for (; i < req_gioco::DIM_SCHEMA - 1 && testo[i]; i++)
        m68k_write8(indirizzo + uint32_t(i), uint8_t(testo[i]));
    // Goes on from where the text stopped, clearing any longer pattern left there: "#?.lha" is 6
    // characters and 26 NULs.
    for (; i < req_gioco::DIM_SCHEMA; i++)
        m68k_write8(indirizzo + uint32_t(i), 0);
}

// Lends the game's parameter block to this request: saves it, points it at host-filled buffers,
// calls the guest routine, copies an accepted answer into the requester and puts the lent fields
// back. The block is not touched when it returns -1.
int req_del_gioco(uint32_t richiesta, const char *titolo, const char *cartella, const char *file,
                  int salva) {
    using namespace req_gioco;
    // The address is fixed, so the routine is called only if its first word matches and the block
    // is live; otherwise unrelated guest memory could be run as code.
    if (m68k_read32(PUNT_CARTELLA) == 0 || m68k_read16(INGRESSO) != FIRMA) return -1;
    // Allocated at the first use and kept for later requests, which clear it again below.
    if (os_asl_buf == 0) os_asl_buf = os_alloca(os_asl_buf_dim, MEMF_PUBLIC | MEMF_CLEAR);
    if (os_asl_buf == 0) return -1;

    uint8_t copia[DIM_BLOCCO]; // req_del_gioco.copia
    for (uint32_t i = 0; i < DIM_BLOCCO; i++)
        copia[i] = m68k_read8(BLOCCO + i);
    for (uint32_t i = 0; i < os_asl_buf_dim; i++)
        m68k_write8(os_asl_buf + i, 0);
    scrivi_testo(os_asl_buf, titolo, MAX_TESTO);
    scrivi_testo(os_asl_buf + DIM_BUF, cartella, MAX_TESTO);
    scrivi_testo(os_asl_buf + 2 * DIM_BUF, file, MAX_TESTO);
    m68k_write32(PUNT_TITOLO, os_asl_buf);
    m68k_write32(PUNT_CARTELLA, os_asl_buf + DIM_BUF);
    m68k_write32(PUNT_FILE, os_asl_buf + 2 * DIM_BUF);
    m68k_write32(PUNT_QUARTO, os_asl_buf + 3 * DIM_BUF);
    m68k_write32(FLAG, salva ? FLAG_SALVA : FLAG_APRI);
    // The folder picks the patterns: one containing "Tutorial" leaves the first empty and sets the
    // second to "#?.lha"; it wins over "BottomTextures". With none of these names both are empty.
    scrivi_schema(SCHEMA_1,
                  (contiene(cartella, "Terrain") || contiene(cartella, "terrain")) ? "#?List.txt" : "");
    scrivi_schema(SCHEMA_2, contiene(cartella, "Tutorial")
                                ? "#?.lha"
                                : (contiene(cartella, "BottomTextures") ? "#?BT#?" : ""));

    const GuestRegisters salvati = g_cpu;
    g_cpu.A[4] = A4;
    // The block's address is the routine's stack argument. Nothing pops it: restoring the saved
    // registers afterwards brings back the old stack pointer.
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], BLOCCO);
    s_asl.req_asl = 1;
    // Without an active window the field keeps the game's own value.
    if (const uint32_t ib = os_base("intuition.library"))
        if (const uint32_t finestra = m68k_read32(ib + ib_ActiveWindow))
            m68k_write32(FINESTRA, finestra);
    os_chiama_68k(INGRESSO);
    s_asl.req_asl = 0;
    // The result must be read before the registers are restored, or D0 would be the caller's old
    // value.
    const uint32_t esito = g_cpu.D[0];
    g_cpu = salvati;

    if (esito != 0) {
        char testo[MAX_TESTO + 1];
        os_leggi_stringa(os_asl_buf + DIM_BUF, testo, sizeof testo);
        scrivi_testo(m68k_read32(richiesta + fr_Drawer), testo, MAX_TESTO);
        os_leggi_stringa(os_asl_buf + 2 * DIM_BUF, testo, sizeof testo);
        scrivi_testo(m68k_read32(richiesta + fr_File), testo, MAX_TESTO);
    }
    // The block goes back as the game left it, less what this call lent it.
    for (uint32_t a = PUNT_TITOLO; a < FINESTRA + 4; a++)
        m68k_write8(a, copia[a - BLOCCO]);
    for (uint32_t a = FLAG; a < FLAG + 4; a++)
        m68k_write8(a, copia[a - BLOCCO]);
    for (uint32_t a = SCHEMA_1; a < SCHEMA_2 + DIM_SCHEMA; a++)
        m68k_write8(a, copia[a - BLOCCO]);
    // Any non-zero result becomes 1, keeping it apart from the -1 that means not available.
    return esito != 0 ? 1 : 0;
}

// Splits at the last separator: "/home/a/x.lha" gives file "x.lha" and folder "/home/a", which is
// then turned into an Amiga path. A bare name empties the drawer.
void risposta(uint32_t richiesta, const char *host) {
    const char *nome = host;
    for (const char *p = host; *p; p++)
        if (*p == '/' || *p == '\\') nome = p + 1;
    char file[300];
    snprintf(file, sizeof file, "%s", nome);
    char cartella[DIM_USCITA_PERCORSO] = "";
    if (nome != host) {
        char host_cartella[DIM_USCITA_PERCORSO];
        snprintf(host_cartella, sizeof host_cartella, "%.*s", int(nome - 1 - host), host);
        // A file directly under the root leaves an empty folder text, so "/" is put in its place.
        os_dos_cartella_amiga(host_cartella[0] ? host_cartella : "/", cartella, sizeof cartella);
    }
    // Both buffers hold 256 bytes: longer answers are cut to fit.
    scrivi_testo(m68k_read32(richiesta + fr_File), file, MAX_TESTO);
    scrivi_testo(m68k_read32(richiesta + fr_Drawer), cartella, MAX_TESTO);
}

// Runs the library's own requester and remembers what was accepted, or, for a save picked from the
// menu, answers with the remembered path and opens no window.
void r_filerequester() {
    using namespace reqfilerequester;
    const uint32_t r = g_cpu.A[0];
    const uint32_t codice = os_intuition_ultimo_menupick;
    // A menu code holds the menu in bits 0 to 4 and the item in bits 5 to 10. 0x60 is menu 0, item
    // 3, and matches; sub-item bits are ignored.
    const bool rapido = !s_asl.req_asl && (m68k_read32(r + Flags) & FRQSAVING) &&
                        (codice & 0x1F) == 0 && ((codice >> 5) & 0x3F) == 3;
    // The pick is used up here, whichever way is taken, so a later request without a new pick
    // opens the window.
    os_intuition_ultimo_menupick = 0xFFFF;
    if (!rapido) {
        const uint32_t base = os_base("req.library");
        const uint32_t vettore = base - uint32_t(LVO_FILEREQUESTER);
        if (base == 0 || m68k_read16(vettore) != libreria::JMP_ABS_L) {
            g_cpu.D[0] = 0;
            return;
        }
        // The vector is a JMP opcode word followed by a 32-bit target, hence the + 2. If the
        // library or that opcode is absent, the request was already answered with 0.
        call_by_address(m68k_read32(vettore + 2));
        // Accepted choices are remembered for loading and saving alike, so a quick save can go to
        // the file last loaded.
        if (g_cpu.D[0] != 0 && !s_asl.req_asl && m68k_read32(r + File) != 0) {
            leggi_testo(m68k_read32(r + Dir), s_asl.ultima_cart, MAX_TESTO);
            leggi_testo(m68k_read32(r + File), s_asl.ultimo_file, MAX_TESTO);
        }
        return;
    }
    // With no file chosen yet there is nothing to repeat, and the answer is the same as a cancel.
    if (s_asl.ultimo_file[0] == 0) {
        g_cpu.D[0] = 0;
        return;
    }
    const char *cart = s_asl.ultima_cart;
    const size_t n = strlen(cart);
    // A slash is added only where needed: "Brume:" joins directly, "Brume:Save" gets one, and an
    // empty drawer leaves the bare file name.
    const bool barra = n > 0 && cart[n - 1] != ':' && cart[n - 1] != '/';
    char completo[514];
    snprintf(completo, sizeof completo, "%s%s%s", cart, barra ? "/" : "", s_asl.ultimo_file);
    // Null string pointers in the request are skipped.
    if (const uint32_t p = m68k_read32(r + Dir)) scrivi_testo(p, cart, MAX_TESTO);
    if (const uint32_t p = m68k_read32(r + File)) scrivi_testo(p, s_asl.ultimo_file, MAX_TESTO);
    if (const uint32_t p = m68k_read32(r + PathName)) scrivi_testo(p, completo, MAX_TESTO);
    amiga_diag("[req]", "Salva senza finestra su \"%s\"\n", completo);
    g_cpu.D[0] = 1;
}

void os_asl_quadro() {
    using namespace req_gioco;
    // Acts once: it tries again each frame until the game's block is live, then fills the second
    // pattern if the game left it empty. req_del_gioco restores the patterns after its call, so
    // this default survives asl requests.
    if (s_asl.quadro_fatto) return;
    if (m68k_read16(INGRESSO) != FIRMA || m68k_read32(PUNT_CARTELLA) == 0) return;
    if (m68k_read8(SCHEMA_2) == 0) scrivi_schema(SCHEMA_2, "#?.lha");
    s_asl.quadro_fatto = 1;
}

void os_asl_init() {
    // Also forgets the remembered path and lets os_asl_quadro act once more.
    s_asl = StatoAsl{};
    os_crea_libreria(&s_def, NT_LIBRARY);
}

void os_req_aggancia() { os_sostituisci("req.library", LVO_FILEREQUESTER, r_filerequester); }
