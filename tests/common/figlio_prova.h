// A piece of a test run in a forked child: the tests stop it with a signal
// part way through, or lower its file-size or memory limit, and look at
// what it left on the disc. What it has to say comes back through a pipe,
// which a lowered file-size limit does not touch. The child never returns
// into the test framework.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace prova {

struct EsitoFiglio {
    int uscita = -1;   // exit status, -1 when a signal ended the child
    int segnale = 0;   // the signal that ended it
    std::string testo; // what the child put through the pipe
};

// The fork and the pipe under nel_figlio and con_file_limitati. corpo runs
// in the child with the pipe's write end, and its answer is the child's
// exit status; the parent reads the pipe while the child runs (so a child
// that writes more than a pipe holds is not stuck) and until the child and
// whatever it started have closed it. False, with *chiamata naming the
// call that failed, when the pipe or the child could not be made.
inline bool corri_figlio(const std::function<int(int tubo)> &corpo, EsitoFiglio *e,
                         const char **chiamata) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        *chiamata = "pipe()";
        return false;
    }
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(tubo[0]);
        close(tubo[1]);
        *chiamata = "fork()";
        return false;
    }
    if (pid == 0) {
        close(tubo[0]);
        _exit(corpo(tubo[1]));
    }
    close(tubo[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0)
        e->testo.append(buf, size_t(n));
    close(tubo[0]);
    int stato = 0;
    pid_t atteso;
    while ((atteso = waitpid(pid, &stato, 0)) < 0 && errno == EINTR) {
    }
    // A status read from no child would pass for an exit with 0.
    if (atteso != pid) return true;
    if (WIFEXITED(stato)) e->uscita = WEXITSTATUS(stato);
    if (WIFSIGNALED(stato)) e->segnale = WTERMSIG(stato);
    return true;
}

// Runs corpo in a child process. Its answer is the child's exit status;
// the text it fills comes back when it returns. A pipe or a child that
// cannot be made ends the test program.
inline EsitoFiglio nel_figlio(const std::function<int(std::string &testo)> &corpo) {
    EsitoFiglio e;
    const char *chiamata = nullptr;
    const bool avviato = corri_figlio(
        [&](int tubo) {
            std::string testo;
            const int uscita = corpo(testo);
            size_t fatti = 0;
            while (fatti < testo.size()) {
                const ssize_t n = write(tubo, testo.data() + fatti, testo.size() - fatti);
                if (n <= 0) break;
                fatti += size_t(n);
            }
            return uscita;
        },
        &e, &chiamata);
    if (!avviato) abort();
    return e;
}

} // namespace prova
