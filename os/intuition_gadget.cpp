#include "os/intuition.h"

// TODO(intuition drawing helpers): the Image, Border and IntuiText chains
// are drawn with intuition's screens and windows; until then nothing calls
// them with a record.
void disegna_immagine(uint32_t, uint32_t, int32_t, int32_t) {}
void disegna_bordo(uint32_t, uint32_t, int32_t, int32_t) {}
void stampa_itext(uint32_t, uint32_t, int32_t, int32_t) {}
