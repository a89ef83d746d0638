// The installer: the game folder built from the player's copy of the
// game's archive, checked to be the published one, with the port's
// modifications file applied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/qz_avvio.h"

// Progress: the context given to the installer, members done, the total
// and the phase ("estrazione", "modifiche").
using QzProgresso = void (*)(void *contesto, int fatti, int totale, const char *fase);

constexpr size_t QZ_MESSAGGIO_INSTALLA = 600;

// What the installer and its per-member callback share.
struct ContestoInstalla {
    const char *cartella; // the game lands in its "GrandBrume" subfolder
    QzProgresso progresso;
    void *contesto_progresso;
    int visti;       // file members handed over by the reader
    int totale;      // the expected member count: the progress denominator
    int errori;      // failed writes and decodings
    int decompressi; // members decoded from Shorten
    char messaggio[QZ_MESSAGGIO_INSTALLA];
};

// Installs the archive into cartella (its "GrandBrume" subfolder), applying
// the modifications file when one is named. 1 with a summary in messaggio,
// 0 with the reason. The _attesi form takes the archive's expected size,
// CRC and member count from the record given.
int qz_installa(const char *archivio, const char *cartella, const char *modifiche,
                QzProgresso progresso, void *contesto, char *messaggio, size_t dimensione);
int qz_installa_attesi(const QzAttesi &attesi, const char *archivio, const char *cartella,
                       const char *modifiche, QzProgresso progresso, void *contesto,
                       char *messaggio, size_t dimensione);

// Applies a QZMOD1 file to the game folder under c->cartella. 1, or 0 with
// c->messaggio set.
int applica_modifiche(const char *percorso, ContestoInstalla *c);

// Writes a file whole, making the folders it lies in: beside its final
// name, flushed to the disc and renamed over it, so that a failure or a
// stop at any point leaves the old file (or none) as it was. 0, or -1.
int scrivi_file(const char *percorso, const void *dati, size_t lunghezza);
// A whole file in a new block (malloc'd, at least 1 byte), or null.
uint8_t *leggi_file(const char *percorso, size_t *dimensione);
