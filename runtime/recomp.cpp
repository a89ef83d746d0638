#include "runtime/recomp.h"

// TODO(translated-routine contract): the shadow stack, returns and
// dispatch come with their own issue; until then no guest call is made.
uint32_t s_ultima_chiamata = 0;
