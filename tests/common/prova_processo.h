// Shared test helper: runs an executable in a fresh temporary folder with a
// given environment and captures its output streams and exit status.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace prova {

// A folder under the system's temporary folder, removed with everything in
// it when the last owner lets go.
class CartellaTemporanea {
  public:
    CartellaTemporanea();
    ~CartellaTemporanea();
    CartellaTemporanea(const CartellaTemporanea &) = delete;
    CartellaTemporanea &operator=(const CartellaTemporanea &) = delete;

    const std::string &percorso() const { return percorso_; }
    // Path of a name inside the folder.
    std::string file(const std::string &nome) const { return percorso_ + "/" + nome; }

  private:
    std::string percorso_;
};

struct Esecuzione {
    std::string eseguibile;
    std::vector<std::string> argomenti;
    // Added to the inherited environment, replacing variables of the same name.
    std::vector<std::pair<std::string, std::string>> ambiente;
    // Inherited variables to drop.
    std::vector<std::string> togli;
    // Working folder; empty gives a fresh temporary folder, kept in the result.
    std::string cartella;
    // Written to the standard input, which is then closed.
    std::string ingresso;
    // After this long the process is killed and the result says so.
    int secondi_massimi = 120;
    // When this text first shows on the standard output, the process is
    // stopped (SIGSTOP) for fermo_ms milliseconds and then continued
    // (SIGCONT), as a shell's Ctrl-Z or a debugger would hold it.
    std::string ferma_a;
    int fermo_ms = 0;
    // When not 0, the child's address space limit (RLIMIT_AS) in bytes: what
    // a machine short of memory gives, so that large allocations fail.
    size_t limite_indirizzi = 0;
};

struct Esito {
    int uscita = -1;      // exit status; -1 when a signal ended the process
    int segnale = 0;      // the signal that ended it, 0 when it exited
    bool scaduto = false; // killed for taking too long
    bool fermato = false; // stopped and continued as ferma_a asked
    std::string out;      // standard output
    std::string err;      // standard error
    std::string cartella; // the folder it ran in
    std::shared_ptr<CartellaTemporanea> temporanea; // owns cartella when made here
};

Esito esegui(const Esecuzione &e);

// Whole contents of a file, empty when it cannot be read.
std::string leggi_file(const std::string &percorso);
bool scrivi_file(const std::string &percorso, const std::string &contenuto);
bool esiste(const std::string &percorso);

// Folder of the build's executables (build/bin).
std::string cartella_bin();

// A copy of build/bin's executable `nome` in `cartella`, runnable; empty
// when it cannot be made. The programs keep their files (settings,
// install, emergency save) beside their own path, which /proc/self/exe
// gives with links resolved: only a real copy moves them into a folder of
// the test's.
std::string copia_eseguibile(const std::string &nome, const std::string &cartella);

// Removes the emergency save ("errore_quadro.bmp", "errore_memoria.bin")
// that a death test's child leaves beside the test executable, so that a
// run of the suite leaves build/bin as it found it.
void togli_salvataggio_emergenza();

} // namespace prova
