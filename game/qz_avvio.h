// The game's start-up: the image of the game and its disk libraries at
// fixed guest addresses, and the loader that lays each hunk file out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Lays out and loads one AmigaOS hunk executable into `memoria` (guest
// memory indexed by guest address; at least `limite` bytes long).
// Non-chip hunks are packed upward from `base`; when `base_chip` is nonzero
// the hunks whose size longword asks for chip memory (flag bits 01, or 11
// with MEMF_CHIP in the attribute longword after it) are packed upward from
// there instead. An overlay table after the root hunks ends the file. Each hunk is a segment:
// length longword (size + 8), link longword ((start of the next segment) / 4, 0 in the last), then
// the hunk's bytes, at 8-byte-aligned addresses. Returns the address just past the last non-chip
// segment and stores the data address of hunk 0 in *primo; returns 0 on any fault, with nothing
// written at or above `limite`. The bytes of a BSS hunk and the tail of a
// short CODE/DATA hunk are not touched: the caller hands over zeroed memory.
// When fine_chip is given it receives the end of the chip area (base_chip
// when no hunk went there).
uint32_t carica(const uint8_t *file, size_t dimensione, uint8_t *memoria, uint32_t limite,
                uint32_t base, uint32_t base_chip, uint32_t *primo, uint32_t *fine_chip = nullptr);

// CRC-32 of the zip kind (reflected $EDB88320, start $FFFFFFFF, final
// complement): the archive's, the image's and the modifications' check.
uint32_t qz_crc32(const void *dati, size_t lunghezza);

// A disk library of the image: its name and where its parts lie.
struct QzLibreriaDisco {
    const char *nome;
    uint32_t codice;
    uint32_t dim_positiva;
    uint32_t vettori;
    uint32_t struttura;
    uint32_t init;
};
constexpr int QZ_N_LIBRERIE = 4;

// Everything tied to the player's files: the published archive, its member
// count, the image its install yields and where that image's disk libraries
// keep their tables. The game's values are the default of the link; an
// executable that defines its own g_qz_attesi (a test's) replaces them, and
// the functions taking a record are the seam of the unit tests.
struct QzAttesi {
    uint64_t archivio_byte;
    uint32_t archivio_crc;
    int membri;
    uint32_t immagine_crc;
    QzLibreriaDisco librerie[QZ_N_LIBRERIE];
};
extern const QzAttesi g_qz_attesi;

// The host path of a path relative to base, each component found without
// regard to case (the game writes "libs" for the folder "Libs"); a missing
// component is kept as written. Returns uscita.
char *qz_percorso(char *uscita, size_t dimensione, const char *base, const char *relativo);

// 1 when "%s/GrandBrume/Brume" can be opened for reading.
int ha_dati(const char *cartella);
// The data folder: QZ_DATI, then "install", "dati" and
// "../../dati_gioco/DH0" beside the executable; null when none has the game.
const char *trova_dati();
// Builds the guest image from the game folder into memoria (guest memory,
// at least $4CF5E0 bytes, zeroed): the disk libraries from $200000, the
// game from $23A000, the words at 0 and 4, the win text in Italian, the
// CRC-32 checked against attesi. 1, or 0 with the message in messaggio.
int qz_costruisci_immagine(const char *cartella_gioco, uint8_t *memoria, char *messaggio,
                           size_t dimensione);
int qz_costruisci_immagine_attesi(const QzAttesi &attesi, const char *cartella_gioco,
                                  uint8_t *memoria, char *messaggio, size_t dimensione);
// End of the game's chip hunks after the last image build (at least $4000):
// where exec's chip zone begins.
uint32_t qz_inizio_chip();
// Replaces every " Player %d (%s) HAS WON THE GAME!" that ends in a zero
// below limite; returns how many.
int qz_vittoria_in_italiano(uint8_t *memoria, uint32_t limite);

// The installer's progress on the console: "\r%s: %d/%d   ".
void mostra(void *contesto, int fatti, int totale, const char *fase);

// The game's command-line options and environment variables, one a line.
void qz_aiuto(FILE *f);

// Reports a start-up failure: the error stream, and a message box when a
// window can be shown.
void qz_avviso(const char *messaggio);

// The game's start hook: builds the guest and runs the game's entry.
int qz_avvia();
// The game's options (the installer's among them); nonzero when the
// following argument was consumed. "--help" and "-h" print the game's
// options and variables (qz_aiuto) on the standard output and answer 0: the
// runtime prints its own and ends.
int qz_argomento(const char *opzione, const char *seguente);
