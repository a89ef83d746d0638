/* Returns at once: the runner's start-up and exit alone, which the runner's
   speed script takes off the other programs' times. */
#include "ospite.h"

int main(void) {
    return 0;
}
