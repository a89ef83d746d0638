// The port's patches of the running game: its fixed English texts in
// Italian when the player chooses Italian, and the player's name in the
// tutorial saved games.
#pragma once

#include <cstddef>

// Reads the language from "%s/GrandBrume/Brume.prefs", writes the texts in
// it and installs the language menu's hook (os_menu_scelto).
void qz_testi_fissi_avvia(const char *dati);
// Remembers "%s/GrandBrume/Brume.prefs" for the tutorial's name.
void qz_tutorial_imposta(const char *dati);
// dos's hook after the shell's lha command has unpacked an archive: for a
// tutorial, the placeholder name of the player's wizard in
// "%s/BrumeSavedGame" becomes the player's own.
void qz_tutorial_estratto(const char *archivio, const char *cartella);
// The player's name from the remembered preferences; 1 when there is one.
int nome_giocatore1(char *nome, size_t dimensione);
// Forgets the texts found and the files remembered. For tests.
void qz_testi_azzera();
