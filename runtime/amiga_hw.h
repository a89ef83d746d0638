// The register-level model of the custom chips and the CIAs: the addresses
// below $1000000 that are not RAM, the hardware clock in 68000 cycles, the
// frame's end, and the CIA timer registers the CIA resources read.
#pragma once

#include <cstdint>

// The 68000 clock of a PAL Amiga and one frame of it (313 lines of 454).
constexpr uint32_t AMIGA_HW_HZ = 7093790;
constexpr uint64_t AMIGA_HW_CICLI_QUADRO = 142102;

// The memory path: a custom-chip word read takes the register at the even
// address, a byte its half; a byte write to the custom range writes the
// byte in both halves. Elsewhere a word is two byte accesses, high first;
// unmapped addresses read $FF and ignore writes.
uint8_t amiga_hw_read8(uint32_t indirizzo);
uint16_t amiga_hw_read16(uint32_t indirizzo);
void amiga_hw_write8(uint32_t indirizzo, uint8_t valore);
void amiga_hw_write16(uint32_t indirizzo, uint16_t valore);

// Reads of VHPOSR since start (shown at the end of a headless run).
extern uint64_t g_amiga_letture_vhpos;

// Set-up, once at start (and by tests): every register to its initial
// value, the clock to frame 0, Paula cleared with INTREQ's address.
void amiga_hw_init();
// End of a frame: Paula mixed to the frame's end, the frame counted, a
// queued key byte to the CIA's serial register, the vertical-blank request.
void amiga_hw_fine_quadro();
// Mixes Paula up to the current guest time.
void amiga_hw_audio_adesso();

// The clock: the current cycle time (the forced one when set); the start
// of the current frame; a forced time for the CIA interrupts (Paula mixed
// up to it first), 0 to return to the running clock.
uint64_t amiga_hw_adesso();
uint64_t amiga_hw_inizio_quadro();
void amiga_hw_forza_ora(uint64_t t);

// The CIA timers as the guest programmed them: latch (which 0 = timer A,
// else timer B) and the START bit of its control register.
uint16_t amiga_hw_ciaa_timer(int quale);
uint16_t amiga_hw_ciab_timer(int quale);
int amiga_hw_ciaa_avviato(int quale);
int amiga_hw_ciab_avviato(int quale);
// That bit of the CIA-A interrupt mask (0 or 1).
int amiga_hw_ciaa_abilitato(int bit);
// AbleICR on the CIA-A mask: bit 7 set enables the given bits, clear
// disables them. Returns the previous mask.
uint8_t amiga_hw_ciaa_ableicr(uint8_t maschera);

// The frames Paula mixed since the last call, and their buffer.
int amiga_hw_audio(const int16_t **buffer);
// For the debugging tools: no side effect, no chip access counted.
void amiga_hw_stato(uint16_t *dmacon, uint16_t *intena, uint16_t *intreq, uint8_t *maschera_cia);
int amiga_hw_altezza_visibile();
// The 68000 interrupt level INTENA and INTREQ request (0-6).
int amiga_hw_livello_interrupt();
// A raw key byte (bit 7 = released) into the keyboard queue of 64.
void amiga_hw_tasto(uint8_t codice, int rilasciato);
// Port 0's mouse (counters move, buttons set) and port 1's joystick.
void amiga_hw_mouse(int dx, int dy, int sinistro, int destro);
void amiga_hw_joystick(int su, int giu, int sinistra, int destra, int fuoco);
// The hardware model's own frame buffer: nothing sets it.
uint32_t *amiga_hw_framebuffer();
