// The device front, the request helpers and the per-frame device step.
#include "os/device.h"

#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"

uint32_t s_timer = 0, s_audio = 0, s_input = 0, s_narratore = 0, s_ciaa = 0, s_ciab = 0;

namespace {

uint32_t registra(const DefLibreria *def, uint8_t tipo) {
    const uint32_t base = os_crea_libreria(def, tipo);
    if (base) m68k_write16(base + libreria::lib_Version, 34);
    return base;
}

// Runs the device vector at base - offset on the request, keeping the
// caller's registers.
void esegui_vettore(uint32_t base, uint32_t richiesta, uint32_t offset) {
    const GuestRegisters salvati = g_cpu;
    g_cpu.A[1] = richiesta;
    g_cpu.A[6] = base;
    os_chiama_68k(base - offset);
    g_cpu = salvati;
}

} // namespace

void os_device_init() {
    amiga_paula_fine_blocco = audio_fine_blocco;
    timer_azzera();
    audio_azzera();
    cia_azzera();
    narratore_azzera();
    s_timer = registra(&os_def_timer, NT_DEVICE);
    s_audio = registra(&os_def_audio, NT_DEVICE);
    s_input = registra(&os_def_input, NT_DEVICE);
    s_narratore = registra(&os_def_narratore, NT_DEVICE);
    s_ciaa = registra(&os_def_ciaa, NT_RESOURCE);
    s_ciab = registra(&os_def_ciab, NT_RESOURCE);
}

int32_t os_apri_device(const char *nome, uint32_t unita, uint32_t richiesta, uint32_t flag) {
    using namespace iorequest;
    if (strstr(nome, "narrator.device")) {
        const char *voce = getenv("AMIGA_NARRATORE");
        // "sapi" names the native narrator as it was first written;
        // "espeak" names the voice it speaks with here.
        if (!voce || (strcmp(voce, "sapi") != 0 && strcmp(voce, "espeak") != 0)) {
            int errore = 0;
            if (os_apri_device_disco(nome, unita, richiesta, flag, &errore) != 0)
                return errore & 0xFF;
        }
    }
    uint32_t base = 0;
    if (strcmp(nome, "timer.device") == 0)
        base = s_timer;
    else if (strcmp(nome, "audio.device") == 0)
        base = s_audio;
    else if (strcmp(nome, "input.device") == 0 || strcmp(nome, "console.device") == 0 ||
             strcmp(nome, "keyboard.device") == 0 || strcmp(nome, "gameport.device") == 0)
        base = s_input;
    else if (strcmp(nome, "narrator.device") == 0)
        base = s_narratore;
    if (base == 0) {
        m68k_write8(richiesta + io_Error, uint8_t(IOERR_OPENFAIL));
        return 255;
    }
    m68k_write32(richiesta + io_Device, base);
    m68k_write32(richiesta + io_Unit, unita);
    m68k_write8(richiesta + io_Error, 0);
    m68k_write16(base + libreria::lib_OpenCnt, m68k_read16(base + libreria::lib_OpenCnt) + 1);
    if (base == s_audio && m68k_read32(richiesta + ioa_Length) != 0) {
        // An allocation map given with the open is an ADCMD_ALLOCATE.
        m68k_write16(richiesta + io_Command, ADCMD_ALLOCATE);
        m68k_write8(richiesta + io_Flags, IOF_QUICK);
        esegui_vettore(base, richiesta, 30);
        return m68k_read8(richiesta + io_Error);
    }
    return 0;
}

uint32_t os_apri_risorsa(const char *nome) {
    if (strcmp(nome, "ciaa.resource") == 0) return s_ciaa;
    if (strcmp(nome, "ciab.resource") == 0) return s_ciab;
    return 0;
}

void os_device_quadro() {
    os_device_risposte_audio();
    suoni_c_quadro();
    canali_orfani();
    narratore_quadro();
    timer_quadro(os_microsecondi());
    timer_cia();
}

void completa(uint32_t richiesta, int32_t errore) {
    m68k_write8(richiesta + iorequest::io_Error, uint8_t(errore));
    if (m68k_read8(richiesta + iorequest::io_Flags) & iorequest::IOF_QUICK) return;
    os_rispondi_msg(richiesta);
}

void rimanda(uint32_t richiesta) {
    m68k_write8(richiesta + iorequest::io_Flags,
                m68k_read8(richiesta + iorequest::io_Flags) & ~iorequest::IOF_QUICK);
    m68k_write8(richiesta + nodo::ln_Type, NT_MESSAGE);
}

// AmigaOS counts only quick and replied requests as done; a request sent
// without a reply port is finished by ReplyMsg as a freed message, and
// counts as done too, or WaitIO on it would wait for ever.
int io_finito(uint32_t richiesta) {
    if (m68k_read8(richiesta + iorequest::io_Flags) & iorequest::IOF_QUICK) return 1;
    const uint8_t tipo = m68k_read8(richiesta + nodo::ln_Type);
    return (tipo == NT_REPLYMSG || tipo == NT_FREEMSG) ? 1 : 0;
}

// Close (LVO -12) of every native device: A1 request. Nothing to undo.
void device_close() {}
