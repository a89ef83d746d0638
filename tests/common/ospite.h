// Guest test programs from the test side: the map that elf2hunk writes
// beside each hunk file, a small loader that lays a program out in guest
// memory as the game's image is laid out, and the set-up of a run through
// the guest runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/prova_processo.h"

namespace prova {

// Where the build puts guest programs: <cartella>/<name>/<name>(.map|.elf).
std::string cartella_ospite();
std::string programma_ospite(const std::string &nome);

struct VoceMappa {
    std::string nome;
    int hunk;
    uint32_t scarto; // from the start of the hunk's contents
};

struct HunkMappa {
    std::string tipo; // "CODE", "DATA" or "BSS"
    bool chip;
    uint32_t dimensione; // bytes
};

struct MappaOspite {
    std::vector<HunkMappa> hunk;
    std::vector<VoceMappa> voci; // sections, then symbols, in file order
    // The first entry of that name, or null.
    const VoceMappa *trova(const std::string &nome) const;
};

// Reads "name hunk offset" lines and the "# hunk i KIND [chip] size" lines.
// False when the file cannot be read or a line is malformed.
bool leggi_mappa(const std::string &percorso, MappaOspite *mappa);

// A program laid out by the game's loader from $23A000, chip hunks from
// $1000, below $4CF5E0, in g_amiga_mem (reserved and zeroed first).
struct OspiteCaricato {
    uint32_t fine = 0;           // end of the loaded program (0: refused)
    std::vector<uint32_t> dati;  // each hunk's contents address, by hunk number
    MappaOspite mappa;
    // Guest address of a section or symbol; aborts the test's intent with 0
    // when the name is not in the map.
    uint32_t indirizzo(const std::string &nome) const;
};

constexpr uint32_t OSPITE_BASE = 0x23A000;
constexpr uint32_t OSPITE_BASE_CHIP = 0x1000;
constexpr uint32_t OSPITE_LIMITE = 0x4CF5E0;

// Loads <programma> and its map. False (with a reason in *errore) when
// either cannot be read or the loader refuses the file.
bool carica_ospite(const std::string &programma, OspiteCaricato *esito, std::string *errore);

// A copy of the guest program `nome` in `cartella`, for a run whose
// RAM folder (T:, ENV:), which the runner makes beside the program, the
// test looks into. Empty when the copy cannot be written.
std::string copia_programma(const CartellaTemporanea &cartella, const std::string &nome);

// The guest runner in the build's folder of executables.
std::string corridore();

// A copy of the guest runner in `cartella`, for a run whose emergency save
// (written beside the executable) the test reads. Empty when the copy
// cannot be made.
std::string copia_corridore(const CartellaTemporanea &cartella);

// A run of the guest runner with `argomenti`: a minute at the most, and
// none of the variables of the shell the tests start from that would
// change what a guest run does or prints. The caller adds its own
// removals and environment (which replaces a removed variable of the same
// name), or points `eseguibile` at a copy of the runner.
Esecuzione esecuzione_corridore(std::vector<std::string> argomenti);

// A run of the guest program `nome`, which answers the argument "resta" by
// keeping what it made in guest memory and looping: with `quadri` above 0
// it gets the argument, the frame limit `quadri` ends the run (status 125)
// and the guest memory is dumped to "memoria_fine.bin" in its folder. With
// `quadri` 0 the program runs to its return without the argument, and no
// AMIGA_MEMORIA_FINE of the shell's asks for a dump.
Esecuzione esecuzione_resta(const std::string &nome, int quadri);

} // namespace prova
