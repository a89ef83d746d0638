// A piece of a test run in a forked child: the writer's tests stop it with
// a signal part way through, or lower its file-size limit, and look at what
// it left on the disc.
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
    std::string testo; // what the child put in its text before ending
};

// Runs corpo in a child process. Its answer is the child's exit status; the
// text it fills comes back through a pipe (so it survives a lowered
// file-size limit). The child never returns into the test framework.
inline EsitoFiglio nel_figlio(const std::function<int(std::string &testo)> &corpo) {
    EsitoFiglio e;
    int tubo[2];
    if (pipe(tubo) != 0) abort();
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) abort();
    if (pid == 0) {
        close(tubo[0]);
        std::string testo;
        const int uscita = corpo(testo);
        size_t fatti = 0;
        while (fatti < testo.size()) {
            const ssize_t n = write(tubo[1], testo.data() + fatti, testo.size() - fatti);
            if (n <= 0) break;
            fatti += size_t(n);
        }
        _exit(uscita);
    }
    close(tubo[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0)
        e.testo.append(buf, size_t(n));
    close(tubo[0]);
    int stato = 0;
    while (waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(stato)) e.uscita = WEXITSTATUS(stato);
    if (WIFSIGNALED(stato)) e.segnale = WTERMSIG(stato);
    return e;
}

} // namespace prova
