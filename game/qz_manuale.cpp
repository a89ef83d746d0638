// The manual the launcher shows: seven pages in English and in Italian.
// Bodies use the launcher's light markup: "## " opens a sub-heading, "- " a
// bullet, and an empty line separates paragraphs.
#include <cstring>

#include "external/kiln/src/api/recomp_launcher_c.h"
#include "game/qz_launcher.h"

namespace {

// This one count sizes both language tables and is also what qz_manuale returns, so the three
// cannot drift apart. Adding a page means raising it and adding an entry to each table. An eighth
// entry with the count still at 7 does not compile, but a table left short does: its last entries
// would be zero-filled and would still be counted as pages.
constexpr int N_PAGINE = 7;

// Each entry is a title followed by one body string. The compiler joins adjacent literals with
// nothing between them, so where the source wraps has no effect on the text: a piece that
// continues a sentence needs its own trailing space, or two words run together ("Each wizard is "
// then "played by"). Only \n ends a line. A paragraph break is therefore the \n closing the text
// plus a lone "\n" piece, and a "## " or "- " mark has to come straight after a \n or at the start
// of the body. The comma after the title matters too: without it, title and body would merge into
// one string.
const ManualSection s_en[N_PAGINE] = {
    {"Welcome",
     "Grand Brume AGA is a turn-based strategy game for up to eight wizards. Each wizard is "
     "played by a person at this computer or by the computer itself, in any mix.\n"
     "\n"
     "The wizards meet on a board of squares. Each round they choose spells, cast them to "
     "summon creatures or to change the world, and move what they command across the board.\n"
     "\n"
     "The pages of this manual explain how to set up a game, how a round goes, how a game is "
     "won, the mouse and the keys, the menus, and what this PC version adds."},
    {"Starting a game",
     "A new game is set up in three screens of settings, one after the other. Each can be left "
     "as it is: the game remembers your last choices.\n"
     "\n"
     "## Settings I: the wizards\n"
     "Choose how many wizards take part, up to eight, give each a name and say whether a person "
     "or the computer plays it.\n"
     "\n"
     "## Settings II: the world\n"
     "Choose the board the game is played on: its size and its terrain.\n"
     "\n"
     "## Settings III: the rules\n"
     "Choose the rules of this game, such as the spells on offer and how the game ends. When "
     "you confirm the last screen the first round begins."},
    {"The round",
     "Every round has four phases, always in the same order. The wizards played by the "
     "computer take their turns by themselves.\n"
     "\n"
     "## Spell selection\n"
     "Each wizard in turn picks one spell from the spells still in hand. The other wizards do "
     "not see the choice.\n"
     "\n"
     "## Spell casting\n"
     "Each wizard in turn casts the chosen spell: a creature is placed on a free square near "
     "the wizard, other spells act on their target. A spell can fail.\n"
     "\n"
     "## Board update\n"
     "The world changes by itself: what spreads on the board spreads, what lasts only a while "
     "ends.\n"
     "\n"
     "## Movement\n"
     "Each wizard in turn moves the wizard's own figure and every creature the wizard "
     "commands. Moving onto an enemy attacks it."},
    {"Winning",
     "A wizard who is defeated leaves the game, and the creatures that wizard summoned leave "
     "with the wizard.\n"
     "\n"
     "The last wizard left on the board wins the game. The game then says so, and a good "
     "result may earn a place among the high scores.\n"
     "\n"
     "A game of many wizards can last a long time: it can be saved at any moment from the "
     "Project menu and taken up again later."},
    {"Mouse and keys",
     "The game is played with the mouse; a few keys help.\n"
     "\n"
     "- Left button: choose a spell, a wizard, a creature or a square.\n"
     "- Left button on a highlighted square: move there, attack there or cast there.\n"
     "- Right button on the top bar: open the game's menus; release it over an item to choose "
     "that item.\n"
     "- Middle button: examine the creature or wizard under the pointer.\n"
     "- Q: examine, as the middle button does.\n"
     "- The menus' keyboard shortcuts are shown beside their items.\n"
     "- The buttons on the screen confirm or end the current step.\n"
     "- The pointer at the edge of the board scrolls a board larger than the screen.\n"
     "\n"
     "## Keys of this PC version\n"
     "- Tab, held down: fast forward.\n"
     "- F12, or a left click while holding the middle button: release the pointer; a click in "
     "the window takes it back.\n"
     "- Esc, in a game of computer wizards only: offer a new game at the next change of phase."},
    {"Menus",
     "The menus open with the right mouse button on the top bar of the screen.\n"
     "\n"
     "## Project\n"
     "Start a new game, load a saved game, save the game being played, see the high scores and "
     "leave the game.\n"
     "\n"
     "## Controls\n"
     "Set how the game plays: the game's options, the sounds and the music, and how fast the "
     "computer's wizards play.\n"
     "\n"
     "## Language and Help\n"
     "Choose the language of the game's texts, and open the game's own help. The language "
     "chosen in the launcher is written into the game's preferences before the game starts."},
    {"This PC version",
     "This version runs the game's own Amiga code on a PC. The game's files are not part of "
     "it: they come from the game's archive, published on Aminet.\n"
     "\n"
     "## Installation\n"
     "Drag GrandBrumeAGAr6.lha onto this window, or choose it with Browse For Package, then "
     "press PLAY. "
     "The first install takes about 20 seconds and puts the game into the \"install\" folder "
     "beside the program. A later PLAY starts the game at once.\n"
     "\n"
     "## Settings\n"
     "The window's scale, full screen, the scaling filter, the aspect, the screen model, the "
     "sound and the game's language are set here and kept for the next start. Reset all "
     "settings puts back both the game's preferences as published and these settings.\n"
     "\n"
     "## Saves\n"
     "Saved games are kept in the install folder's \"GrandBrume/SavedGames\", the high scores "
     "in \"GrandBrume/HighScores\". A reinstall keeps both."},
};

// The same pages in the same order as s_en, so an index means the same subject in either language:
// index 3 is "Winning" there and "Come si vince" here. A page added, moved or removed in one table
// needs the same change in the other, and the compiler checks only the count, not the order.
// Accented vowels are written as the plain letter and an apostrophe ("puo'", "piu'", "e'"), which
// keeps the text within ASCII and independent of the source file's encoding. Button labels are
// translated (PLAY is GIOCA), while file and folder names stay identical because they name real
// things on the disc.
const ManualSection s_it[N_PAGINE] = {
    {"Benvenuto",
     "Grand Brume AGA e' un gioco di strategia a turni per un massimo di otto maghi. Ogni mago "
     "e' giocato da una persona a questo computer o dal computer stesso, in qualsiasi "
     "combinazione.\n"
     "\n"
     "I maghi si affrontano su una scacchiera di caselle. A ogni turno scelgono gli "
     "incantesimi, li lanciano per evocare creature o cambiare il mondo, e muovono sulla "
     "scacchiera cio' che comandano.\n"
     "\n"
     "Le pagine di questo manuale spiegano come preparare una partita, come si svolge un "
     "turno, come si vince, il mouse e i tasti, i menu e che cosa aggiunge questa versione per "
     "PC."},
    {"Iniziare una partita",
     "Una nuova partita si prepara in tre schermate di impostazioni, una dopo l'altra. "
     "Ognuna puo' restare com'e': il gioco ricorda le ultime scelte.\n"
     "\n"
     "## Impostazioni I: i maghi\n"
     "Scegli quanti maghi partecipano, fino a otto, dai un nome a ciascuno e di' se lo gioca "
     "una persona o il computer.\n"
     "\n"
     "## Impostazioni II: il mondo\n"
     "Scegli la scacchiera su cui si gioca: la sua grandezza e il suo terreno.\n"
     "\n"
     "## Impostazioni III: le regole\n"
     "Scegli le regole di questa partita, come gli incantesimi disponibili e il modo in cui la "
     "partita finisce. Quando confermi l'ultima schermata comincia il primo turno."},
    {"Il turno",
     "Ogni turno ha quattro fasi, sempre nello stesso ordine. I maghi giocati dal computer "
     "fanno le loro mosse da soli.\n"
     "\n"
     "## Scelta degli incantesimi\n"
     "Ogni mago, a turno, sceglie un incantesimo fra quelli che ha ancora. Gli altri maghi non "
     "vedono la scelta.\n"
     "\n"
     "## Lancio degli incantesimi\n"
     "Ogni mago, a turno, lancia l'incantesimo scelto: una creatura compare su una casella "
     "libera vicino al mago, gli altri incantesimi agiscono sul loro bersaglio. Un incantesimo "
     "puo' fallire.\n"
     "\n"
     "## Aggiornamento della scacchiera\n"
     "Il mondo cambia da solo: cio' che si espande sulla scacchiera si espande, cio' che dura "
     "solo un po' finisce.\n"
     "\n"
     "## Movimento\n"
     "Ogni mago, a turno, muove la propria figura e ogni creatura che comanda. Muoversi su un "
     "nemico lo attacca."},
    {"Come si vince",
     "Un mago sconfitto esce dalla partita, e le creature che aveva evocato escono con lui.\n"
     "\n"
     "L'ultimo mago rimasto sulla scacchiera vince la partita. Il gioco lo annuncia, e un buon "
     "risultato puo' valere un posto fra i record.\n"
     "\n"
     "Una partita con molti maghi puo' durare a lungo: si puo' salvare in ogni momento dal "
     "menu Progetto e riprendere piu' tardi."},
    {"Mouse e tasti",
     "Si gioca con il mouse; qualche tasto aiuta.\n"
     "\n"
     "- Tasto sinistro: scegli un incantesimo, un mago, una creatura o una casella.\n"
     "- Tasto sinistro su una casella evidenziata: muoviti li', attacca li' o lancia li'.\n"
     "- Tasto destro sulla barra in alto: apre i menu del gioco; rilascialo su una voce per "
     "sceglierla.\n"
     "- Tasto centrale: esamina la creatura o il mago sotto il puntatore.\n"
     "- Q: esamina, come il tasto centrale.\n"
     "- Le scorciatoie da tastiera dei menu sono scritte accanto alle loro voci.\n"
     "- I pulsanti sullo schermo confermano o chiudono il passo in corso.\n"
     "- Il puntatore sul bordo della scacchiera fa scorrere una scacchiera piu' grande dello "
     "schermo.\n"
     "\n"
     "## Tasti di questa versione per PC\n"
     "- Tab, tenuto premuto: avanti veloce.\n"
     "- F12, o un clic sinistro tenendo premuto il tasto centrale: libera il puntatore; un clic "
     "nella finestra lo riprende.\n"
     "- Esc, solo in una partita di maghi del computer: propone una nuova partita al prossimo "
     "cambio di fase."},
    {"I menu",
     "I menu si aprono con il tasto destro del mouse sulla barra in alto dello schermo.\n"
     "\n"
     "## Progetto\n"
     "Comincia una nuova partita, carica una partita salvata, salva la partita in corso, "
     "guarda i record ed esci dal gioco.\n"
     "\n"
     "## Controlli\n"
     "Regola come si gioca: le opzioni del gioco, i suoni e la musica, e la velocita' dei maghi "
     "del computer.\n"
     "\n"
     "## Lingua e Aiuto\n"
     "Scegli la lingua dei testi del gioco e apri l'aiuto del gioco. La lingua scelta nel "
     "launcher viene scritta nelle preferenze del gioco prima che il gioco parta."},
    {"Questa versione per PC",
     "Questa versione esegue su un PC il codice Amiga del gioco. I file del gioco non ne fanno "
     "parte: vengono dal pacchetto del gioco, pubblicato su Aminet.\n"
     "\n"
     "## Installazione\n"
     "Trascina GrandBrumeAGAr6.lha su questa finestra, o sceglilo con Cerca pacchetto, poi "
     "premi GIOCA. La prima installazione dura una ventina di secondi e mette il gioco nella "
     "cartella \"install\" accanto al programma. Dopo, GIOCA avvia subito il gioco.\n"
     "\n"
     "## Impostazioni\n"
     "La scala della finestra, lo schermo intero, il filtro di scala, le proporzioni, il "
     "modello di schermo, il suono e la lingua del gioco si scelgono qui e restano per la "
     "prossima volta. Ripristina tutte le impostazioni rimette come all'inizio sia le "
     "preferenze del gioco sia queste impostazioni.\n"
     "\n"
     "## Salvataggi\n"
     "Le partite salvate stanno in \"GrandBrume/SavedGames\" nella cartella install, i record "
     "in \"GrandBrume/HighScores\". Una nuova installazione li conserva."},
};

} // namespace

// Picks one of the two constant tables and hands out a pointer to its first page, with the page
// count as the result. Nothing is allocated or copied: the pages live as long as the program, so
// the caller may keep the pointer and must not free it. No choice is remembered between calls, so
// after a change of language the caller has to ask again to get the other table. Either argument
// may be null: a null codice gives English, and a null pagine asks for the count alone.
int qz_manuale(const char *codice, const ManualSection **pagine) {
    // The null test must come first, since strncmp may not be given a null pointer. Only the first
    // two characters are compared, so "it", "it_IT" and "it-IT" all choose Italian. A shorter code
    // is fine, because the comparison stops at its terminator: "" and "i" simply differ from "it".
    // The match is case-sensitive, so "IT" gives English, as does every other code, such as "de";
    // an unknown language is not an error.
    const bool italiano = codice && strncmp(codice, "it", 2) == 0;
    // Both tables have the same type and length, so the choice yields a plain pointer to entry 0
    // of the chosen one. The pointer carries no length and no end marker follows the last page, so
    // a caller walking the pages must stop at the returned count: valid indexes are 0 to 6.
    if (pagine) *pagine = italiano ? s_it : s_en;
    // The count is the same for both languages and does not depend on the arguments, so it never
    // signals a failure. A caller can size its page list from it before a language is known, and a
    // page number it holds stays in range when the language changes.
    return N_PAGINE;
}
