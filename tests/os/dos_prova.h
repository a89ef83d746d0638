// The dos tests' fixture: a mixed-case data folder and a RAM folder in a
// temporary folder, dos brought up over them with the start hook's
// assigns, and a current Process.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "os/dos.h"
#include "os/exec.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/prova_processo.h"
#include "tests/os/dos_appoggio.h"

class DosProva : public ::testing::Test {
  protected:
    prova::CartellaTemporanea tmp;
    std::string dati, ram;

    void SetUp() override {
        static const bool memoria = amiga_memoria_alloca();
        ASSERT_TRUE(memoria);
        amiga_memoria_azzera();
        appoggio::azzera();
        os_task = 0;
        os_traccia = 0;
        os_quadro = nullptr;
        g_os_quadri = 0;
        os_dos_azzera();
        dati = tmp.file("Dati");
        ram = tmp.file("RAM");
        cartella("Dati");
        cartella("RAM");
        cartella("Dati/GrandBrume");
        cartella("Dati/libs"); // the assign says "Libs"
        cartella("Dati/Fonts");
        file("Dati/GrandBrume/Salva.DAT", "abcdef");
        os_dos_init(dati.c_str());
        os_dos_volume("GrandBrume");
        for (const char *nome : {"GrandBrume", "DH0", "SYS"})
            os_dos_assegna(nome, dati.c_str());
        os_dos_assegna("LIBS", (dati + "/Libs").c_str());
        os_dos_assegna("FONTS", (dati + "/Fonts").c_str());
        os_dos_assegna("PROGDIR", (dati + "/GrandBrume").c_str());
        for (const char *nome : {"RAM", "ENV", "T"})
            os_dos_assegna(nome, ram.c_str());
        os_task = os_alloca(processo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        os_dos_processo();
    }

    void TearDown() override { os_dos_azzera(); }

    void cartella(const std::string &relativo) {
        ASSERT_EQ(mkdir(tmp.file(relativo).c_str(), 0755), 0) << relativo;
    }
    void file(const std::string &relativo, const std::string &testo) {
        ASSERT_TRUE(prova::scrivi_file(tmp.file(relativo), testo)) << relativo;
    }
    std::string contenuto(const std::string &relativo) {
        return prova::leggi_file(tmp.file(relativo));
    }

    // A guest copy of the text.
    uint32_t s(const std::string &testo) { return os_stringa(testo.c_str()); }
    // Calls a vector with D1-D4 and gives D0 (D0 starts as a marker, so an
    // untouched D0 shows).
    uint32_t chiama(void (*f)(), uint32_t d1 = 0, uint32_t d2 = 0, uint32_t d3 = 0,
                    uint32_t d4 = 0) {
        g_cpu.D[0] = 0xD0D0D0D0u;
        g_cpu.D[1] = d1;
        g_cpu.D[2] = d2;
        g_cpu.D[3] = d3;
        g_cpu.D[4] = d4;
        f();
        return g_cpu.D[0];
    }
    int32_t ioerr() { return int32_t(m68k_read32(os_task + processo::pr_Result2)); }
    void azzera_ioerr() { m68k_write32(os_task + processo::pr_Result2, 0); }
    // The guest string at the address.
    std::string leggi(uint32_t a) {
        std::string r;
        for (uint32_t c; (c = m68k_read8(a)) != 0; a++)
            r += char(c);
        return r;
    }
    // A guest buffer of n cleared bytes.
    uint32_t buffer(uint32_t n) { return os_alloca(n, MEMF_PUBLIC | MEMF_CLEAR); }
    // Amiga path to host path, "<no>" when it does not map.
    std::string host(const std::string &amiga) {
        char uscita[DIM_USCITA_PERCORSO];
        return os_dos_percorso_host(amiga.c_str(), uscita, sizeof uscita) ? std::string(uscita)
                                                                          : "<no>";
    }
};
