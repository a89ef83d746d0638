// Runs a piece of test code in a child process whose files may grow to at
// most a given size, as on a full disk: SIGXFSZ is ignored there, so a
// write past the limit just fails. The child's error stream comes back
// through a pipe (a file would meet the same limit). limita_file sets the
// same limit in a child the test forks itself.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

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
    *uscita = -1;
    int tubo[2];
    if (pipe(tubo) != 0) return "pipe() failed";
    fflush(nullptr);
    const pid_t figlio = fork();
    if (figlio < 0) return "fork() failed";
    if (figlio == 0) {
        close(tubo[0]);
        dup2(tubo[1], 2);
        if (!limita_file(limite)) _exit(99);
        const int esito = corpo();
        fflush(nullptr);
        _exit(esito);
    }
    close(tubo[1]);
    std::string err;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0)
        err.append(buf, size_t(n));
    close(tubo[0]);
    int stato = 0;
    if (waitpid(figlio, &stato, 0) == figlio && WIFEXITED(stato)) *uscita = WEXITSTATUS(stato);
    return err;
}

} // namespace prova
