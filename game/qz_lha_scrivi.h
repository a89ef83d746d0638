// The LHA writer of the guest shell's lha command: an archive of several
// stored members. The reader and the one-member writer are in qz_lha.h.
#pragma once

#include <cstddef>
#include <cstdint>

// One member to store: its name (cut to 200 characters in the header) and
// its bytes, which stay the caller's.
struct LhaMembro {
    const char *nome;
    const void *dati;
    size_t dimensione;
};

// Writes the archive anew with the n members in that order, each under a
// level-0 header with the stored method (-lh0-), as lha_crea writes its one
// member. The archive is written beside its name and renamed over it, so a
// failed or stopped write leaves an old archive whole. Returns 0, or -1 when
// the file cannot be created or written, or a member does not fit the
// header's 32-bit sizes (nothing is written then).
int lha_crea_membri(const char *archivio, const LhaMembro *membri, int32_t n);
