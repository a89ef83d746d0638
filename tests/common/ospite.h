// Guest test programs from the test side: the map that elf2hunk writes
// beside each hunk file, and a small loader that lays a program out in
// guest memory as the game's image is laid out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

} // namespace prova
