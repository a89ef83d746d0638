/*
 * Turns a guest program's map text into tables, lays the program out in g_amiga_mem, and fills in
 * the Esecuzione values from which esegui starts the guest runner. carica_ospite reads the program
 * and its map, reserves and zeroes guest memory, runs the loader, then walks the segment links to
 * learn where the hunks landed. Only after that can indirizzo join the two halves: the map gives a
 * name's hunk and offset, the walk gives that hunk's address. Guest memory is one global, so a
 * second load wipes the first program.
 */
#include "tests/common/ospite.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "game/qz_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/prova_processo.h"

namespace prova {

std::string cartella_ospite() { return AMIGA_CARTELLA_OSPITE; }

std::string programma_ospite(const std::string &nome) { return cartella_ospite() + "/" + nome + "/" + nome; }

const VoceMappa *MappaOspite::trova(const std::string &nome) const {
    for (const VoceMappa &v : voci)
        if (v.nome == nome) return &v;
    return nullptr;
}

bool leggi_mappa(const std::string &percorso, MappaOspite *mappa) {
    FILE *f = fopen(percorso.c_str(), "r");
    if (!f) return false;
    *mappa = MappaOspite{};
    char riga[1024];
    bool buona = true;
    while (buona && fgets(riga, sizeof riga, f)) {
        std::istringstream in(riga);
        std::string primo;
        if (!(in >> primo)) continue;
        if (primo == "#") {
            std::string parola;
            in >> parola;
            if (parola != "hunk") continue;
            size_t indice;
            HunkMappa h{};
            std::string campo;
            in >> indice >> h.tipo >> campo;
            if (campo == "chip") {
                h.chip = true;
                in >> campo;
            }
            h.dimensione = uint32_t(std::stoul(campo, nullptr, 16));
            // Hunk lines must be numbered 0, 1, 2 and so on without gaps, because an entry's hunk
            // number later serves directly as an index.
            buona = !in.fail() && indice == mappa->hunk.size();
            mappa->hunk.push_back(h);
            continue;
        }
        VoceMappa v;
        v.nome = primo;
        std::string scarto;
        in >> v.hunk >> scarto;
        // An entry may only name a hunk already listed, so the hunk lines have to precede it. The
        // offset is hexadecimal: "1c" gives 28.
        buona = !in.fail() && v.hunk >= 0 && size_t(v.hunk) < mappa->hunk.size();
        if (buona) v.scarto = uint32_t(std::stoul(scarto, nullptr, 16));
        mappa->voci.push_back(v);
    }
    fclose(f);
    return buona;
}

uint32_t OspiteCaricato::indirizzo(const std::string &nome) const {
    const VoceMappa *v = mappa.trova(nome);
    // The answer is also 0 when the map lists a hunk that the link walk did not reach.
    if (!v || size_t(v->hunk) >= dati.size()) return 0;
    return dati[v->hunk] + v->scarto;
}

bool carica_ospite(const std::string &programma, OspiteCaricato *esito, std::string *errore) {
    *esito = OspiteCaricato{};
    std::string byte = leggi_file(programma);
    if (byte.empty()) {
        *errore = "cannot read " + programma;
        return false;
    }
    if (!leggi_mappa(programma + ".map", &esito->mappa)) {
        *errore = "cannot read " + programma + ".map";
        return false;
    }
    if (!amiga_memoria_alloca()) {
        *errore = "no guest memory";
        return false;
    }
    amiga_memoria_azzera();
    uint32_t primo = 0;
    esito->fine = carica(reinterpret_cast<const uint8_t *>(byte.data()), byte.size(), g_amiga_mem, OSPITE_LIMITE,
                         OSPITE_BASE, OSPITE_BASE_CHIP, &primo);
    if (esito->fine == 0) {
        *errore = "the loader refused " + programma;
        return false;
    }
    // Follow the segment links: each holds (start of the next segment) / 4.
    uint32_t dati = primo;
    // The cap ends the walk even if the links form a loop.
    while (esito->dati.size() < 64) {
        esito->dati.push_back(dati);
        uint32_t link = m68k_read32(dati - 4);
        if (link == 0) break;
        // The link lies in the long just before the contents, 4 bytes into its segment, so
        // contents begin 8 bytes in: link $8EC00 gives segment $23B000 and contents $23B008.
        dati = link * 4 + 8;
    }
    return true;
}

std::string copia_programma(const CartellaTemporanea &cartella, const std::string &nome) {
    const std::string copia = cartella.file(nome);
    // The contents alone are enough: the runner reads this file as data, so it needs no execute
    // permission, unlike copia_corridore's copy.
    return scrivi_file(copia, leggi_file(programma_ospite(nome))) ? copia : std::string();
}

// The guest runner's name in build/bin.
constexpr const char *NOME_CORRIDORE = "amiga-prova";

std::string corridore() {
    return cartella_bin() + "/" + NOME_CORRIDORE;
}

std::string copia_corridore(const CartellaTemporanea &cartella) {
    return copia_eseguibile(NOME_CORRIDORE, cartella.percorso());
}

Esecuzione esecuzione_corridore(std::vector<std::string> argomenti) {
    Esecuzione e;
    e.eseguibile = corridore();
    e.argomenti = std::move(argomenti);
    // What a developer's shell may hold for an interactive run: a frame
    // limit that ends the program early, a CPU factor that moves the frame
    // boundaries, and the debug and OS-trace lines on the error stream,
    // which the tests read.
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS"};
    // A guest run takes seconds; a hung one is cut well before CTest's limit.
    e.secondi_massimi = 60;
    return e;
}

Esecuzione esecuzione_resta(const std::string &nome, int quadri) {
    Esecuzione e = esecuzione_corridore({programma_ospite(nome)});
    if (quadri > 0) {
        // Replaces the argument list whole: the runner's option stands before the program, the
        // guest's own argument after it.
        e.argomenti = {"--quadri", std::to_string(quadri), programma_ospite(nome), "resta"};
        e.ambiente = {{"AMIGA_MEMORIA_FINE", "1"}};
    } else {
        e.togli.push_back("AMIGA_MEMORIA_FINE");
    }
    return e;
}

} // namespace prova
