// Grand Brume AGA: the program's entry.
#include "runtime/amiga_avvio.h"

int main(int argc, char **argv) {
    return amiga_main(argc, argv);
}
