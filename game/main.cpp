// Grand Brume AGA: the program's entry.
#include <cstdio>

int main() {
    // TODO(start-up): the start-up sequence and the game's start hook come
    // with their own issues; until then the program says so and stops.
    fprintf(stderr, "[errore] Grand Brume AGA: l'avvio del gioco non e' ancora pronto in questa versione.\n");
    return 1;
}
