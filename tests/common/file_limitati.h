// Runs a piece of test code in a child process whose files may grow to at
// most a given size, as on a full disk: SIGXFSZ is ignored there, so a
// write past the limit just fails. The child's error stream comes back
// through a pipe (a file would meet the same limit). limita_file sets the
// same limit in a child the test starts through nel_figlio.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/common/figlio_prova.h"

namespace prova {

// For a child process only: writes past `limite` bytes fail from here on,
// as on a full disk, instead of ending the process with SIGXFSZ. False
// when the limit cannot be set.
inline bool limita_file(rlim_t limite) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limite;
    return setrlimit(RLIMIT_FSIZE, &r) == 0;
}

// What corpo printed on the error stream; *uscita gets its exit status,
// the value corpo returned (-1 when the child did not exit, 99 when the
// limit could not be set).
inline std::string con_file_limitati(const std::function<int()> &corpo, rlim_t limite,
                                     int *uscita) {
    EsitoFiglio e;
    const char *chiamata = nullptr;
    const bool avviato = corri_figlio(
        [&](int tubo) {
            dup2(tubo, 2);
            if (!limita_file(limite)) return 99;
            const int esito = corpo();
            fflush(nullptr);
            return esito;
        },
        &e, &chiamata);
    *uscita = e.uscita;
    if (!avviato) return std::string(chiamata) + " failed";
    return e.testo;
}

} // namespace prova
