/* Never returns: counts for ever, so a run of it ends only by its frame
   limit. */
#include "ospite.h"

volatile uint32_t contatore;

int main(void) {
    for (;;) contatore++;
    return 0;
}
