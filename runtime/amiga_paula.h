// Paula's audio and the way its output leaves the program: four channels
// of signed 8-bit samples mixed lazily to 48,000 Hz stereo, then the SDL
// audio queue and the WAV dump.
#pragma once

#include <cstdint>

// Output frames a second, and the buffer's capacity: one second.
constexpr uint32_t PAULA_HZ_USCITA = 48000;
constexpr int PAULA_MAX_FRAME = 48000;
// The SDL queue takes a frame's samples only below this many bytes.
constexpr uint32_t PAULA_CODA_MASSIMA = 38400;

// Called by the hardware model.
// All channels cleared; end-of-block interrupts are set in *intreq.
void amiga_paula_init(uint16_t *intreq);
// Mixes up to the guest cycle time t; nothing when t is not later than the
// time already mixed.
void amiga_paula_avanza(uint64_t t);
// A write to an audio register $A0-$DF.
void amiga_paula_registro(uint32_t registro, uint16_t valore);
// DMACON changed: channels enabled (DMAEN and their bit) start, disabled
// ones stop.
void amiga_paula_dmacon(uint16_t vecchio, uint16_t nuovo);
// The frames mixed since the last call and their buffer; the buffer is
// then empty for the next frame.
int amiga_paula_prendi(const int16_t **buffer);
// Nonzero while channel 0-3 plays; 0 for any other number.
int amiga_paula_acceso(int canale);

// Called by audio.device and the CIA code; channels outside 0-3 are ignored.
void amiga_paula_imposta(int canale, uint32_t inizio, uint16_t lunghezza, uint16_t periodo,
                         uint16_t volume);
void amiga_paula_per_vol(int canale, uint16_t periodo, uint16_t volume);
void amiga_paula_accendi(int canale);
void amiga_paula_spegni(int canale);
// The channel's settings (channel & 3): start, length in words, period,
// volume as set.
void amiga_paula_stato(int canale, uint32_t *inizio, uint16_t *lunghezza, uint16_t *periodo,
                       uint16_t *volume);
// The guest cycle time mixed so far.
uint64_t amiga_paula_fatto();
// The master volume, 0-100 (start-up sets it from the settings).
void amiga_paula_volume(int volume);

// Speech from the host's voice layer: mono samples at the output rate,
// mixed into both sides over the four channels. The samples are copied and
// go after any still waiting; amiga_paula_init drops what is left.
void amiga_paula_voce(const int16_t *campioni, uint32_t n);
// Speech samples not yet mixed.
uint32_t amiga_paula_voce_resto();
// Drops the speech not yet mixed.
void amiga_paula_voce_ferma();

// Called at the end of every block with the channel number (audio.device
// sets it; null otherwise: the block loops).
extern void (*amiga_paula_fine_blocco)(int canale);

// Once per frame: the frames mixed since the last call go to the WAV dump
// and, while fewer than 38,400 bytes are queued, to the SDL audio device.
void scarica_audio();
// Completes the WAV dump's 44-byte header and closes it.
void chiudi_wav();
