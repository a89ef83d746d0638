/*
 * Runs one child process with its three standard streams on pipes, and offers the file helpers
 * that tests use around such runs. esegui prepares folder, arguments and environment before it
 * forks; the child then only redirects, changes folder, sets its limit and executes. The parent
 * feeds input and drains both outputs in a single poll loop, because serving one stream at a time
 * could leave both processes blocked on full pipes. The loop normally ends when both outputs close
 * or time runs out, and only then is the child reaped and its status recorded.
 */
#include "tests/common/prova_processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace prova {

CartellaTemporanea::CartellaTemporanea() {
    const char *base = getenv("TMPDIR");
    std::string modello = std::string(base && *base ? base : "/tmp") + "/amiga-prova-XXXXXX";
    std::vector<char> buf(modello.begin(), modello.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) abort();
    percorso_ = buf.data();
}

CartellaTemporanea::~CartellaTemporanea() {
    // The error_code form reports a failed removal in ec rather than throwing out of the
    // destructor, which would end the test process.
    std::error_code ec;
    std::filesystem::remove_all(percorso_, ec);
}

namespace {

std::vector<std::string> ambiente_figlio(const Esecuzione &e) {
    std::vector<std::string> env;
    for (char **p = environ; *p; ++p) {
        std::string v = *p;
        std::string nome = v.substr(0, v.find('='));
        bool via = false;
        // Both lists filter only what is inherited, so a name in togli and in ambiente ends up
        // with ambiente's value.
        for (const auto &t : e.togli) via |= (t == nome);
        for (const auto &a : e.ambiente) via |= (a.first == nome);
        if (!via) env.push_back(v);
    }
    for (const auto &a : e.ambiente) env.push_back(a.first + "=" + a.second);
    return env;
}

// The pointers lead into v's own strings: v must stay alive and unchanged until execve has used
// them.
std::vector<char *> puntatori(std::vector<std::string> &v) {
    std::vector<char *> p;
    for (auto &s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

Esito esegui(const Esecuzione &e) {
    Esito esito;
    if (e.cartella.empty()) {
        esito.temporanea = std::make_shared<CartellaTemporanea>();
        esito.cartella = esito.temporanea->percorso();
    } else {
        esito.cartella = e.cartella;
    }

    std::vector<std::string> argv_s{e.eseguibile};
    argv_s.insert(argv_s.end(), e.argomenti.begin(), e.argomenti.end());
    std::vector<std::string> env_s = ambiente_figlio(e);
    std::vector<char *> argv = puntatori(argv_s);
    std::vector<char *> envp = puntatori(env_s);

    int p_in[2], p_out[2], p_err[2];
    // The dup2 copies made in the child do not carry O_CLOEXEC, so of these pipes only they
    // survive execve. A child still holding the write end of its own input would never see it end.
    if (pipe2(p_in, O_CLOEXEC) || pipe2(p_out, O_CLOEXEC) || pipe2(p_err, O_CLOEXEC)) abort();

    // The child gets copies of the parent's unwritten stream buffers: empty
    // them first, so that no path of the child can ever write them again.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) abort();
    if (pid == 0) {
        dup2(p_in[0], 0);
        dup2(p_out[1], 1);
        dup2(p_err[1], 2);
        if (chdir(esito.cartella.c_str()) != 0) _exit(126);
        if (e.limite_indirizzi != 0) {
            const struct rlimit limite = {e.limite_indirizzi, e.limite_indirizzi};
            if (setrlimit(RLIMIT_AS, &limite) != 0) _exit(126);
        }
        // A relative path is looked up from the new folder, since chdir has already run. If this
        // fails, the message reaches esito.err through the pipe.
        execve(e.eseguibile.c_str(), argv.data(), envp.data());
        dprintf(2, "exec %s: %s\n", e.eseguibile.c_str(), strerror(errno));
        _exit(127);
    }
    // If the parent kept a write end open, the reads below would never reach end of file.
    close(p_in[0]);
    close(p_out[1]);
    close(p_err[1]);
    // When the child closes its input early, write now fails instead of killing the tests. This
    // comes after fork, so the child does not inherit it.
    signal(SIGPIPE, SIG_IGN);

    size_t scritti = 0;
    int fd_in = p_in[1];
    if (e.ingresso.empty()) {
        close(fd_in);
        fd_in = -1;
    } else {
        // A blocking write larger than the free pipe space could stall here while the child waits
        // for its output to be read.
        fcntl(fd_in, F_SETFL, O_NONBLOCK);
    }
    int fd_out = p_out[0], fd_err = p_err[0];
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(e.secondi_massimi);

    while (fd_out >= 0 || fd_err >= 0) {
        pollfd fds[3];
        int n = 0;
        if (fd_out >= 0) fds[n++] = {fd_out, POLLIN, 0};
        if (fd_err >= 0) fds[n++] = {fd_err, POLLIN, 0};
        if (fd_in >= 0) fds[n++] = {fd_in, POLLOUT, 0};
        auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
            scadenza - std::chrono::steady_clock::now());
        if (resto.count() <= 0) {
            kill(pid, SIGKILL);
            esito.scaduto = true;
            break;
        }
        // After EINTR the revents fields are still 0, so the pass below does nothing and the
        // remaining time is worked out anew.
        if (poll(fds, n, int(resto.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == fd_in) {
                ssize_t w = write(fd_in, e.ingresso.data() + scritti, e.ingresso.size() - scritti);
                if (w > 0) scritti += size_t(w);
                if (w < 0 || scritti == e.ingresso.size()) {
                    close(fd_in);
                    fd_in = -1;
                }
                continue;
            }
            char buf[65536];
            ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r > 0) {
                (fds[i].fd == fd_out ? esito.out : esito.err).append(buf, size_t(r));
                // Searches all output so far, so a text split between two reads is still found.
                // The pause counts towards the deadline.
                if (fds[i].fd == fd_out && !e.ferma_a.empty() && !esito.fermato &&
                    esito.out.find(e.ferma_a) != std::string::npos) {
                    kill(pid, SIGSTOP);
                    std::this_thread::sleep_for(std::chrono::milliseconds(e.fermo_ms));
                    kill(pid, SIGCONT);
                    esito.fermato = true;
                }
            } else if (r == 0 || errno != EINTR) {
                close(fds[i].fd);
                (fds[i].fd == fd_out ? fd_out : fd_err) = -1;
            }
        }
    }
    for (int fd : {fd_in, fd_out, fd_err})
        if (fd >= 0) close(fd);

    int stato = 0;
    while (waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(stato)) {
        esito.uscita = WEXITSTATUS(stato);
    } else if (WIFSIGNALED(stato)) {
        esito.segnale = WTERMSIG(stato);
    }
    return esito;
}

std::string leggi_file(const std::string &percorso) {
    std::ifstream f(percorso, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool scrivi_file(const std::string &percorso, const std::string &contenuto) {
    std::ofstream f(percorso, std::ios::binary);
    f << contenuto;
    return bool(f);
}

bool esiste(const std::string &percorso) {
    struct stat st;
    return stat(percorso.c_str(), &st) == 0;
}

std::string cartella_bin() { return AMIGA_CARTELLA_BIN; }

std::string copia_eseguibile(const std::string &nome, const std::string &cartella) {
    namespace fs = std::filesystem;
    const std::string copia = cartella + "/" + nome;
    std::error_code errore;
    // Without an overwrite option copy_file fails when the target exists, so a second copy into
    // the same folder gives the empty string.
    fs::copy_file(cartella_bin() + "/" + nome, copia, errore);
    if (!errore)
        fs::permissions(copia,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        errore);
    return errore ? std::string() : copia;
}

void togli_salvataggio_emergenza() {
    const std::filesystem::path cartella =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The files may well be absent, so unlink's result is not looked at.
    for (const char *nome : {"errore_quadro.bmp", "errore_memoria.bin"})
        unlink((cartella / nome).c_str());
}

} // namespace prova
