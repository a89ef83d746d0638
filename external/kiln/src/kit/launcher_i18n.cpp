/*
 * Turns an English launcher text into the current language by searching for the exact text in a
 * table. One static record holds all that can change: the host's code and table, and the current
 * code. The two setters write it, in either order, and launcher_i18n_text reads it afresh on each
 * call, so a language change shows from the next lookup on. A lookup asks the host's table, then
 * the Italian rows, and otherwise gives back the English it was handed.
 */
#include "launcher_i18n.h"

#include <cstring>

// Rows in the order the launcher's pages were written; where a text stands
// twice the first row wins, so the second "Native" ("Nativo") is never
// returned.
const LauncherI18nEntry kItalian[] = {
    {"Settings", "Impostazioni"},
    {"Manual", "Manuale"},
    {"MANUAL", "MANUALE"},
    {"or", "oppure"},
    {"Reset everything?", "Ripristinare tutto?"},
    {"Yes, reset", "Si', ripristina"},
    {"Cancel", "Annulla"},
    {"Drop a file here", "Trascina qui un file"},
    {"Mods", "Mod"},
    {"Assist Tools", "Strumenti di aiuto"},
    {"Credits", "Crediti"},
    {"< Back", "< Indietro"},
    {"Set player name", "Imposta il nome del giocatore"},
    {"Install", "Installa"},
    {"Install Mod Package", "Installa pacchetto mod"},
    {"Package installed. Changes apply when you press PLAY.",
     "Pacchetto installato. Le modifiche valgono quando premi GIOCA."},
    {"Disable all", "Disattiva tutto"},
    {"Enable all", "Attiva tutto"},
    {"Select a verified game file first", "Prima scegli un file di gioco verificato"},
    {"No %s loaded", "Nessun %s"},
    {"(none)", "(nessuno)"},
    {"%s verified", "%s verificato"},
    {"%s not recognized", "%s non riconosciuto"},
    {"%zu bytes, CRC %08X; expected %u bytes, CRC %08X.",
     "%zu byte, CRC %08X; attesi %u byte, CRC %08X."},
    {"DISK", "disco"},
    {"MOUSE & KEYBOARD", "MOUSE E TASTIERA"},
    {"Mouse sensitivity", "Sensibilita' del mouse"},
    {"Capture mouse on start", "Cattura il mouse all'avvio"},
    {"Left and right buttons are the Amiga mouse buttons. Click in the game window to capture "
     "the pointer; the middle button or F12 releases it. Unbound keys go straight to the Amiga "
     "keyboard; a gamepad's left stick moves the pointer.",
     "I tasti sinistro e destro sono quelli del mouse dell'Amiga. Clicca nella finestra del "
     "gioco per catturare il puntatore; il tasto centrale o F12 lo liberano. I tasti non "
     "associati vanno alla tastiera dell'Amiga; lo stick sinistro del joypad muove il "
     "puntatore."},
    {"Keys and gamepad...", "Tasti e joypad..."},
    {"AMIGA", "AMIGA"},
    {"Amiga model", "Modello Amiga"},
    {"A500 (original)", "A500 (originale)"},
    {"A4000 (smooth)", "A4000 (fluido)"},
    {"Scanlines", "Scanline"},
    {"Aspect ratio", "Rapporto d'aspetto"},
    {"PAL (4:3)", "PAL (4:3)"},
    {"NTSC (4:3)", "NTSC (4:3)"},
    {"Square pixels", "Pixel quadrati"},
    {"Joystick up", "Joystick su"},
    {"Joystick down", "Joystick giu'"},
    {"Joystick left", "Joystick sinistra"},
    {"Joystick right", "Joystick destra"},
    {"Joystick fire", "Joystick fuoco"},
    {"Mouse left button", "Tasto sinistro del mouse"},
    {"Mouse right button", "Tasto destro del mouse"},
    {"Space", "Spazio"},
    {"Return", "Invio"},
    {"Backspace", "Backspace"},
    {"Escape", "Esc"},
    {"Create Italian Amiga disks (ADF + WHDLoad)",
     "Crea i dischi Amiga in italiano (ADF + WHDLoad)"},
    {"From the chosen disk, builds the Italian floppy (ADF, any Amiga with 1 MB) and the "
     "WHDLoad install, in the \"Amiga ITA\" folder next to the program.",
     "Dal disco scelto crea il floppy in italiano (ADF, ogni Amiga con 1 MB) e l'installazione "
     "WHDLoad, nella cartella \"Amiga ITA\" accanto al programma."},
    {"Enable every mod feature", "Attiva ogni funzione delle mod"},
    {"Disable every installed mod feature", "Disattiva ogni funzione delle mod installate"},
    {"Search features, groups, packages...", "Cerca funzioni, gruppi, pacchetti..."},
    {"General", "Generale"},
    {"No matching features.", "Nessuna funzione corrispondente."},
    {"No mod features installed.", "Nessuna funzione delle mod installata."},
    {"Disable", "Disattiva"},
    {"Enable", "Attiva"},
    {"From", "Da"},
    {"Source: ", "Fonte: "},
    {"Project page", "Pagina del progetto"},
    {"3D camera controls", "Controlli della telecamera 3D"},
    {"This mod adds live camera input. Review the current right-stick and keyboard bindings "
     "before playing.",
     "Questa mod aggiunge il controllo diretto della telecamera. Controlla i comandi attuali "
     "dello stick destro e della tastiera prima di giocare."},
    {"Enable this feature to expose its camera bindings on the Controller page.",
     "Attiva questa funzione per vedere i comandi della telecamera nella pagina Controller."},
    {"Review Camera Bindings", "Controlla i comandi della telecamera"},
    {"Files", "File"},
    {"(optional)", "(facoltativo)"},
    {"Not selected", "Non selezionato"},
    {"Change folder", "Cambia cartella"},
    {"Change file", "Cambia file"},
    {"Select folder", "Scegli cartella"},
    {"Select file", "Scegli file"},
    {"Configuration", "Configurazione"},
    {"Install or select a feature to configure it.",
     "Installa o scegli una funzione per configurarla."},
    {"Skip launcher on boot", "Salta launcher all'avvio"},
    {"Restore Defaults", "Ripristina predefiniti"},
    {"Host Lobby", "Ospita lobby"},
    {"Network Settings", "Impostazioni di rete"},
    {"Refresh", "Aggiorna"},
    {"Join Direct", "Collegamento diretto"},
    {"Automatch", "Partita automatica"},
    {"Queued", "In coda"},
    {"Actions##np_footer", "Azioni##np_footer"},
    {"Browse For", "Cerca"},
    {"Browse", "Sfoglia"},
    {"New", "Nuovo"},
    {"Configure", "Configura"},
    {"Enabled", "Attivo"},
    {"connected", "collegato"},
    {"not assigned", "non assegnato"},
    {"PLAY", "GIOCA"},
    {"Disc", "Disco"},
    {"ROM", "ROM"},
    {"Memory Card", "Memory card"},
    {"Serial", "Seriale"},
    {"Region", "Regione"},
    {"ISO header", "Intestazione ISO"},
    {"File", "File"},
    {"Tracks", "Tracce"},
    {"OK", "OK"},
    {"Mismatch", "Non corrisponde"},
    {"Disc Selection", "Scelta del disco"},
    {"No disc selected", "Nessun disco scelto"},
    {"Disc verified", "Disco verificato"},
    {"Disc verified (warnings)", "Disco verificato (avvisi)"},
    {"Disc verification failed", "Verifica del disco fallita"},
    {"Disc not recognized", "Disco non riconosciuto"},
    {"Skip (Play Unpatched)", "Salta (gioca senza patch)"},
    {"Patch ROM", "Applica la patch alla ROM"},
    {"Insert...", "Inserisci..."},
    {"Browse save...", "Scegli salvataggio..."},
    {"None", "Nessuno"},
    {"Keyboard + Mouse", "Tastiera + mouse"},
    {"Keyboard", "Tastiera"},
    {"Controller", "Controller"},
    {"(disconnected)", "(scollegato)"},
    {"(no gamepad connected)", "(nessun joypad collegato)"},
    {"PLAYER", "GIOCATORE"},
    {"NETPLAY", "GIOCO IN RETE"},
    {"CONTROLLER", "CONTROLLER"},
    {"CONTROLLER - PLAYER", "CONTROLLER - GIOCATORE"},
    {"Input source", "Ingresso"},
    {"Rename Gamepad", "Rinomina joypad"},
    {"Delete Gamepad", "Elimina joypad"},
    {"Display name for this gamepad:", "Nome da mostrare per questo joypad:"},
    {"Cancel", "Annulla"},
    {"Deadzone", "Zona morta"},
    {"DISPLAY", "VIDEO"},
    {"AUDIO", "AUDIO"},
    {"HOTKEYS", "TASTI RAPIDI"},
    {"SYSTEM", "SISTEMA"},
    {"INPUT", "INGRESSI"},
    {"ONLINE", "IN RETE"},
    {"CREDITS", "CREDITI"},
    {"ASSIST TOOLS / CHEATS", "STRUMENTI DI AIUTO / TRUCCHI"},
    {"MOUSE", "MOUSE"},
    {"SAVES", "SALVATAGGI"},
    {"LOCALIZATION", "LOCALIZZAZIONE"},
    {"SOLAR SENSOR", "SENSORE SOLARE"},
    {"ROM PATCH", "PATCH DELLA ROM"},
    {"Window scale", "Scala finestra"},
    {"Window size", "Dimensione finestra"},
    {"Fullscreen", "Schermo intero"},
    {"Screen layout", "Disposizione schermi"},
    {"Integer scaling", "Scala intera"},
    {"Scaling filter", "Filtro scala"},
    {"Linear filtering", "Filtro lineare"},
    {"Texture filtering", "Filtro texture"},
    {"Affine background smoothing", "Sfondi affini smussati"},
    {"Shader", "Shader"},
    {"Custom", "Personalizzato"},
    {"Folder", "Cartella"},
    {"Renderer", "Renderer"},
    {"Supersampling", "Supersampling"},
    {"Internal resolution", "Risoluzione interna"},
    {"Native", "Nativa"},
    {"Match display", "Come lo schermo"},
    {"Antialiasing", "Antialiasing"},
    {"FMV filtering", "Filtro filmati"},
    {"Nearest", "Piu' vicino"},
    {"Bilinear", "Bilineare"},
    {"Sharp", "Nitido"},
    {"Bicubic", "Bicubico"},
    {"Perspective textures", "Texture prospettiche"},
    {"Screen model", "Modello di schermo"},
    {"Frame interpolation", "Interpolazione dei fotogrammi"},
    {"Presentation target", "Frequenza di presentazione"},
    {"VSync", "VSync"},
    {"Skip FMVs", "Salta i filmati"},
    {"Rewind", "Riavvolgi"},
    {"Rewind buffer", "Memoria di riavvolgimento"},
    {"Rewind interval", "Intervallo di riavvolgimento"},
    {"HD texture pack", "Pacchetto texture HD"},
    {"HD textures", "Texture HD"},
    {"Sample rate", "Frequenza campionamento"},
    {"Volume", "Volume"},
    {"Output device", "Dispositivo di uscita"},
    {"Language", "Lingua"},
    {"(system default)", "(predefinito di sistema)"},
    {"High-quality SPU", "SPU di alta qualita'"},
    {"Enable MSU-1 music", "Attiva la musica MSU-1"},
    {"BIOS", "BIOS"},
    {"Retail GBA BIOS required", "Serve il BIOS originale del GBA"},
    {"Use OpenBIOS", "Usa OpenBIOS"},
    {"Clear", "Svuota"},
    {"Edit", "Modifica"},
    {"Edit##cc", "Modifica##cc"},
    {"Save", "Salva"},
    {"Save##cc", "Salva##cc"},
    {"Browse...", "Sfoglia..."},
    {"Cancel##cc", "Annulla##cc"},
    {"Optimize FMV Playback", "Ottimizza i filmati"},
    {"Features", "Funzioni"},
    {"Installed packages", "Pacchetti installati"},
    {"Player name", "Nome del giocatore"},
    {"console default", "predefinito della console"},
    {"Off", "Disattivato"},
    {"On", "Attivato"},
    {"Borderless", "Senza bordi"},
    {"Exclusive", "Esclusivo"},
    {"Default", "Predefinito"},
    {"Native", "Nativo"},
    {"Adaptive", "Adattivo"},
    {"Display refresh", "Frequenza dello schermo"},
    {"Software", "Software"},
    {"OpenGL", "OpenGL"},
    {"Reset", "Reset"},
    {"Pause", "Pausa"},
    {"Pause (dimmed)", "Pausa (oscurata)"},
    {"Fast-forward", "Avanti veloce"},
    {"Window bigger", "Finestra piu grande"},
    {"Window smaller", "Finestra piu piccola"},
    {"Volume up", "Volume su"},
    {"Volume down", "Volume giu'"},
    {"FPS readout", "Indicatore FPS"},
    {"Toggle renderer", "Cambia renderer"},
    {"Save states menu", "Menu degli stati salvati"},
    {"Open launcher", "Apri il launcher"},
    {"RESUME", "RIPRENDI"},
    {"QUIT GAME", "ESCI DAL GIOCO"},
    {"(unbound)", "(non assegnato)"},
    {"[ press... ]", "[ premi... ]"},
    {"Enable Assist Tools / Cheats", "Attiva strumenti di aiuto / trucchi"},
    {"This optional host mode enables game-specific convenience features. The game window "
     "should disclose when it is active.",
     "Questa modalita' facoltativa attiva aiuti propri del gioco. La finestra del gioco "
     "dovrebbe indicare quando e' attiva."},
    {"FAST-FORWARD SPEED", "VELOCITA' AVANTI VELOCE"},
    {"Enable ROM patch", "Attiva la patch della ROM"},
    {"No patch selected", "Nessuna patch scelta"},
    {"The launcher will no longer appear - the game boots straight in. Run with \"--launcher\" "
     "or set \"salta_launcher=0\" in impostazioni.ini to bring it back.",
     "Il launcher non apparira' piu' - il gioco parte direttamente. Avvialo con \"--launcher\" "
     "o metti \"salta_launcher=0\" in impostazioni.ini per farlo tornare."},
};
// The header declares the array without a length, so sizeof works only here, where the rows are;
// other files need this count to walk the table, which has no closing row.
const int kItalianCount = static_cast<int>(sizeof(kItalian) / sizeof(kItalian[0]));
// Stops the build when the number of rows changes, so adding or removing a row means changing 230
// too. A new row must keep what the others keep: conversions such as %s, %zu and %08X in the same
// order on both sides, and a tail from "##" on unchanged, as in "Edit##cc" and "Modifica##cc".
static_assert(sizeof(kItalian) / sizeof(kItalian[0]) == 230);

namespace {

// Language codes are kept to 15 characters.
constexpr size_t kLanguageMax = 15;

// The translation state: set by the model, kept until the program ends.
struct I18nState {
    // Compared by its first two letters only, so "it" and "it-IT" have the same effect here. While
    // it is empty the host's table is not used, since the current code always has at least one
    // character.
    char host_language[kLanguageMax + 1];
    // Null until the host gives a table; launcher_i18n_text checks that before it calls
    // host_lookup. Translations found through it are returned as they stand, so the table and its
    // strings must outlive each text handed out.
    const RecompLauncherCTranslationPair *host_pairs;
    char language[kLanguageMax + 1];
};
I18nState s_i18n;

void copy_code(char (&to)[kLanguageMax + 1], const char *from) {
    if (!from) from = "";
    // strnlen looks at no more than 15 characters, so n is at most 15 and to[n] below stays inside
    // the 16. For "it-IT" n is 5 and the zero goes to to[5]; a code of 20 characters keeps its
    // first 15 and the zero takes the last place.
    size_t n = strnlen(from, kLanguageMax);
    memcpy(to, from, n);
    to[n] = 0;
}

// The host's translation of text, null when its table has none. The table
// ends at the first pair with a null text or an empty English text, so one
// ended by an empty pair is never read past its end.
const char *host_lookup(const char *text) {
    // The loop has no end test of its own and leaves only through the two returns, so the host's
    // table must have a closing pair. Neither host_pairs nor text may be null here;
    // launcher_i18n_text makes sure of both.
    for (const RecompLauncherCTranslationPair *p = s_i18n.host_pairs;; ++p) {
        const char *english = (*p)[0];
        const char *translation = (*p)[1];
        // This must come before strcmp, which cannot take a null. A null translation ends the
        // search as well, so pairs placed after such a row are not reached; an empty translation
        // does not, and is returned as the empty text.
        if (!english || !translation || !english[0]) return nullptr;
        if (strcmp(english, text) == 0) return translation;
    }
}

} // namespace

// Replaces the former code and table together, as launcher_i18n_text uses the table only for the
// language named here. Null pairs switch the host's table off and leave the Italian rows in use.
void launcher_i18n_set_host_table(const char *language,
                                  const RecompLauncherCTranslationPair *pairs) {
    copy_code(s_i18n.host_language, language);
    s_i18n.host_pairs = pairs;
}

// Takes a code without checking that a table exists for it: with "fr" and no French host table,
// lookups return the English. Texts handed out earlier do not change and must be looked up again.
void launcher_i18n_set_language(const char *language) {
    copy_code(s_i18n.language, language);
}

// The result points at the state's own buffer or at a literal, so a pointer kept across
// launcher_i18n_set_language may show the new code or still say "en". Ask again after a change.
const char *launcher_i18n_language() {
    return s_i18n.language[0] ? s_i18n.language : "en";
}

// The order of the steps decides who wins. Host entries come before the Italian rows and so
// override them, and a host table that covers only some texts is filled up from kItalian when the
// code is "it" or "it-IT".
const char *launcher_i18n_text(const char *text) {
    const char *language = launcher_i18n_language();
    if (!text) return "";
    // English leaves before the host's table is asked, so a host table for "en" has no effect on
    // these two codes. "en-GB" does go on: such a table would serve it, and without one it reaches
    // the last return.
    if (strcmp(language, "en") == 0 || strcmp(language, "en-US") == 0) return text;
    // A host table serves every code that begins with its two letters.
    if (s_i18n.host_pairs && strncmp(language, s_i18n.host_language, 2) == 0) {
        // With host code "pt-BR" and current code "pt-PT" the first two letters agree, so the host
        // is asked. A text it lacks gives null and goes on to the steps below.
        if (const char *t = host_lookup(text)) return t;
    }
    // Unlike the host test this wants the whole code, so "it-CH" gets Italian only from a host
    // table and otherwise stays English.
    if (strcmp(language, "it") == 0 || strcmp(language, "it-IT") == 0) {
        // The array's length is known in this file, so the loop needs no closing row. A text
        // without a row is compared with all 230; stopping at the first match is what makes row
        // order matter.
        for (const LauncherI18nEntry &e : kItalian)
            if (strcmp(e.english, text) == 0) return e.translation;
    }
    // This is the caller's own pointer, not a copy, so it is valid only as long as the argument
    // is.
    return text;
}
