// The native devices and resources: the OpenDevice and OpenResource
// fronts, the request helpers every device shares, the per-frame device
// step, timer.device (device_timer.cpp) and input.device
// (device_input.cpp). audio.device, narrator.device and the two CIA
// resources are registered here with descriptors whose every vector is
// still missing.
#pragma once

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
// IOAudio's allocation-map length, read by the open of audio.device.
constexpr uint32_t ioa_Length = 38;

// I/O commands and errors used here.
constexpr uint16_t CMD_WRITE = 3;
constexpr uint16_t TR_ADDREQUEST = 9;
constexpr uint16_t TR_GETSYSTIME = 10;
constexpr uint16_t ADCMD_ALLOCATE = 32;
constexpr int8_t IOERR_OPENFAIL = -1;
constexpr int8_t IOERR_ABORTED = -2;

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
// The per-frame device step: the timer requests whose time has come are
// replied. Called by the frame function after the vertical-blank servers.
void os_device_quadro();
// Sends the audio.device replies deferred by Paula's end-of-block hook.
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
