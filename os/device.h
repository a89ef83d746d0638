// The native devices and resources: the OpenDevice and OpenResource
// fronts, the request helpers every device shares, the per-frame device
// step, timer.device (device_timer.cpp), input.device (device_input.cpp),
// audio.device and the native sound player (device_audio.cpp),
// narrator.device (device_narratore.cpp) and the two CIA resources
// (device_cia.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/strutture/msgport.h"

// IORequest fields beyond the Message and the short IORequest, and the
// timerequest's time value (AmigaOS layouts).
namespace iorequest {
constexpr uint32_t io_Actual = 32; // u32
constexpr uint32_t io_Length = 36; // u32
constexpr uint32_t io_Data = 40;   // u32
constexpr uint32_t DIM_STD = 48;
constexpr uint8_t IOF_QUICK = 1;
} // namespace iorequest
namespace timerequest {
constexpr uint32_t tv_secs = 32;  // u32
constexpr uint32_t tv_micro = 36; // u32
constexpr uint32_t DIM = 40;
} // namespace timerequest
// IOAudio (AmigaOS layout, 68 bytes) after the IORequest.
namespace ioaudio {
constexpr uint32_t ioa_AllocKey = 32; // u16
constexpr uint32_t ioa_Data = 34;     // u32
constexpr uint32_t ioa_Length = 38;   // u32, bytes (ADCMD_ALLOCATE: combinations)
constexpr uint32_t ioa_Period = 42;   // u16
constexpr uint32_t ioa_Volume = 44;   // u16
constexpr uint32_t ioa_Cycles = 46;   // u16
constexpr uint32_t ioa_WriteMsg = 48; // Message
constexpr uint32_t DIM = 68;
static_assert(ioa_WriteMsg + 20 == DIM);
} // namespace ioaudio
// The narrator's request after the IORequest (AmigaOS narrator_rb; the
// fields after sex are not used here).
namespace narrator_rb {
constexpr uint32_t rate = 48;  // u16, words per minute
constexpr uint32_t pitch = 50; // u16
constexpr uint32_t mode = 52;  // u16
constexpr uint32_t sex = 54;   // u16: 0 male, 1 female
} // namespace narrator_rb
// IOAudio's allocation-map length, read by the open of audio.device.
constexpr uint32_t ioa_Length = ioaudio::ioa_Length;

// I/O commands, flags and errors used here (AmigaOS values).
constexpr uint16_t CMD_RESET = 1;
constexpr uint16_t CMD_WRITE = 3;
constexpr uint16_t CMD_STOP = 6;
constexpr uint16_t CMD_START = 7;
constexpr uint16_t CMD_FLUSH = 8;
constexpr uint16_t TR_ADDREQUEST = 9;
constexpr uint16_t TR_GETSYSTIME = 10;
constexpr uint16_t ADCMD_FREE = 9;
constexpr uint16_t ADCMD_SETPREC = 10;
constexpr uint16_t ADCMD_FINISH = 11;
constexpr uint16_t ADCMD_PERVOL = 12;
constexpr uint16_t ADCMD_LOCK = 13;
constexpr uint16_t ADCMD_WAITCYCLE = 14;
constexpr uint16_t ADCMD_ALLOCATE = 32;
constexpr uint8_t ADIOF_PERVOL = 0x10;
constexpr int8_t IOERR_OPENFAIL = -1;
constexpr int8_t IOERR_ABORTED = -2;
constexpr int8_t ADIOERR_NOALLOCATION = -4;
constexpr int8_t ADIOERR_ALLOCFAILED = -10;
constexpr int8_t ADIOERR_CHANNELSTOLEN = -11;

// The device and resource bases, set by os_device_init (0 before).
extern uint32_t s_timer, s_audio, s_input, s_narratore, s_ciaa, s_ciab;

// Registers timer.device, audio.device, input.device, narrator.device,
// ciaa.resource and ciab.resource, in that order. Once, after os_init.
void os_device_init();
// The OpenDevice front: io_Device and io_Unit set on success; the error
// byte (0 = opened, 255 = no such device) also in io_Error.
int32_t os_apri_device(const char *nome, uint32_t unita, uint32_t richiesta, uint32_t flag);
// The OpenResource front: the base, or 0.
uint32_t os_apri_risorsa(const char *nome);
// The per-frame device step: the deferred audio replies, the sound slots
// and waiting effects, the orphan-channel watchdog, the timer requests
// whose time has come, the frame's CIA interrupts. Called by the frame
// function after the vertical-blank servers.
void os_device_quadro();
// Sends the audio.device replies deferred by Paula's end-of-block hook and
// by the commands, in order, and empties the list.
void os_device_risposte_audio();

// Finishes a request with the error: done at once for a quick request,
// otherwise replied (ReplyMsg).
void completa(uint32_t richiesta, int32_t errore);
// Marks a request as queued: no longer quick, a message in flight.
void rimanda(uint32_t richiesta);
// A request is done once quick, or replied, or (without a reply port)
// freed by ReplyMsg.
int io_finito(uint32_t richiesta);

// The shared Close vector of the native devices: does nothing.
void device_close();

// timer.device (device_timer.cpp).
constexpr int32_t MAX_ATTESE = 64;
void timer_beginio();
void timer_abortio();
// Replies the waiting requests whose deadline is not after now (us).
void timer_quadro(uint64_t adesso);
// Requests waiting, and the reset for tests and init.
int32_t timer_n_attese();
void timer_azzera();
extern const struct DefLibreria os_def_timer;

// input.device (device_input.cpp): every request done at once.
void niente_beginio();
void niente_abortio();
extern const struct DefLibreria os_def_input;

// audio.device (device_audio.cpp) over Paula's four channels.
constexpr int32_t MAX_CODA_AUDIO = 32;
constexpr int32_t MAX_RISPOSTE_AUDIO = 64;
void audio_beginio();
void audio_abortio();
void audio_close();
// Paula's end-of-block hook.
void audio_fine_blocco(int canale);
// io_Error = errore at once; the reply waits for os_device_risposte_audio.
void rispondi_dopo(uint32_t richiesta, int32_t errore);
// The native sound player: a sample (guest address, bytes) at a period
// and volume on one of the channel combinations (low four bits each) at a
// precedence. os_audio_c_prova plays it now in one of eight slots (the
// slot, or -1: the caller keeps the sample); os_audio_c_finito is 1 once
// the slot is free or its sound has ended (the slot is then freed);
// os_audio_c_suona_dopo plays now or queues (tries < 0: wait without limit,
// in order), and owns the sample from then on.
int32_t os_audio_c_prova(uint32_t campione, uint32_t lunghezza, int32_t periodo, int32_t volume,
                         const uint8_t *combinazioni, int32_t n, int32_t precedenza);
int32_t os_audio_c_finito(int32_t slot);
void os_audio_c_suona_dopo(uint32_t campione, uint32_t lunghezza, int32_t periodo, int32_t volume,
                           const uint8_t *combinazioni, int32_t n, int32_t precedenza,
                           int32_t tentativi, const char *nome);
// The per-frame steps: slots and waiting effects; the orphan-channel
// watchdog (a Paula channel playing with no key and no write for 150
// frames is switched off).
void suoni_c_quadro();
void canali_orfani();
// For tests and init: every channel free, no slot, nothing waiting.
void audio_azzera();
// Read-only, for tests: a channel's key and queue length; waiting effects.
uint16_t audio_chiave(int canale);
int32_t audio_n_coda(int canale);
int32_t audio_n_attesa();
extern const struct DefLibreria os_def_audio;

// narrator.device (device_narratore.cpp). At most one narration speaks at
// a time; the device step completes it when its speech has ended.
void narratore_beginio();
void narratore_abortio();
// The device step's part: the pending narration is completed with 0 once
// voce_finita says so.
void narratore_quadro();
// The phoneme text (up to lunghezza bytes or its NUL) as the speech
// service's markup, at most capacita - 1 wide characters and a NUL; gives
// the characters written.
int converti(const char *fonemi, int lunghezza, wchar_t *uscita, int capacita);
// Speaks the phonemes at the rate (words a minute) with a female or male
// voice: 1 when speech started, 0 otherwise (no voice, AMIGA_VOCE=0, a
// failed start).
int voce_parla(const char *fonemi, int lunghezza, int velocita, int femmina);
// 1 when no speech is going on, also when there is no voice.
int voce_finita();
// Stops speech at once.
void voce_ferma();
// The speech service the narrator calls (runtime/piattaforma_voce.h is the
// host's); tests put a fake in its place.
struct ServizioVoce {
    bool (*crea)();
    bool (*scegli)(const char *attributi);
    void (*velocita)(int velocita);
    bool (*parla)(const wchar_t *markup);
    bool (*finita)();
    void (*ferma)();
};
// Replaces the service (null: the host's again). For tests.
void narratore_servizio(const ServizioVoce *servizio);
// No narration pending, initialisation to be tried again, no voice sex
// chosen; the service stays. For tests and init.
void narratore_azzera();
// The pending narration's request, 0 for none.
uint32_t narratore_in_corso();
extern const struct DefLibreria os_def_narratore;

// The CIA resources (device_cia.cpp): vectors, and the frame's timer
// interrupts at their times within the frame.
void ciaa_addicrvector();
void ciaa_remicrvector();
void ciaa_ableicr();
void ciab_addicrvector();
void ciab_remicrvector();
void ciab_ableicr();
void ciab_seticr();
void timer_cia();
void chiama_icr(uint32_t interrupt);
// For tests and init: no vectors, CIA-B all enabled, no phases, the
// AMIGA_CIA_INSIEME switch to be read again.
void cia_azzera();
extern const struct DefLibreria os_def_ciaa;
extern const struct DefLibreria os_def_ciab;
