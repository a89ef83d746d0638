// The host's speech service, in place of the Windows voice the narrator
// was written for: espeak-ng synthesising to memory on a worker thread of
// its own, its output resampled to the mix rate and handed to Paula's
// speech input (amiga_paula_voce). Nothing reaches a sound card or the
// console, so it works headless. The calls are the narrator's: create the
// voice, choose one, set the rate, speak markup after purging, ask whether
// speech has finished, stop.
//
// The markup is what the narrator builds for that service: words as
// <pron sym="phones"/> elements of SAPI phones with stress digits, pauses
// as <silence msec="n"/>, blanks between. espeak-ng does not take SSML and
// phonemes together, so each word becomes a [[ ]] block of espeak-ng
// mnemonics and each pause a punctuation mark between blocks.
//
// Every call but voce_host_sintetizza is for the emulation thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Brings espeak-ng up (once; later calls give the same answer): true when a
// voice is available. Without one every other call does nothing.
bool voce_host_crea();
// Chooses a voice by attribute text, "Gender=Female;Language=409" style
// (Language 409 US English, 809 British English; Gender Female or Male):
// true when espeak-ng has a voice of that language.
bool voce_host_scegli(const char *attributi);
// The speaking rate from -10 to 10: 150 + 15 x rate words a minute,
// within espeak-ng's 80 to 450.
void voce_host_velocita(int velocita);
// Speaks the markup after dropping whatever is being synthesised or
// played: true when synthesis was started.
bool voce_host_parla(const wchar_t *markup);
// True when no speech is being synthesised or waits to be played. A
// synthesis under way is waited for (it takes milliseconds) and handed to
// Paula, so speech starts at the first question after voce_host_parla.
bool voce_host_finita();
// Stops speech at once: the synthesis is abandoned and Paula's speech
// dropped.
void voce_host_ferma();

// The espeak-ng text of the markup, always terminated; gives its length.
size_t voce_host_testo(const wchar_t *markup, char *uscita, size_t dimensione);
// The espeak-ng mnemonic of a SAPI phone, or null for an unknown one.
const char *voce_host_fonema(const char *sapi);
// Synthesises espeak-ng text with the current voice and rate on the
// calling thread (the worker's own step): mono samples at the mix rate in
// *campioni (malloc'd, the caller frees) and their count; 0 and null
// without a voice or when the synthesis fails or is abandoned.
uint32_t voce_host_sintetizza(const char *testo, int16_t **campioni);
