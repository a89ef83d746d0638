// The game's launcher page.
#pragma once

struct amiga_impostazioni;

// Shows the page unless salta is nonzero: 0 = go on and start the game,
// 1 = quit.
int gioco_launcher(amiga_impostazioni *impostazioni, int salta);
