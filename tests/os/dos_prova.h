// The dos tests' fixture: a mixed-case data folder and a RAM folder in a
// temporary folder, exec and dos brought up over them as the start hook
// does, with its assigns, and a current Process.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/prova_processo.h"
#include "tests/os/os_da_capo.h"

class DosProva : public ::testing::Test {
  protected:
    prova::CartellaTemporanea tmp;
    std::string dati, ram;

    void SetUp() override {
        ASSERT_TRUE(os_da_capo::memoria());
        os_da_capo::prepara(os_da_capo::FINE_PROGRAMMA_GIOCO);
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

    void TearDown() override {
        os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
        os_dos_azzera();
    }

    // Free guest bytes of every zone: equal before and after an operation
    // means it left no block behind and freed none it did not own.
    static uint32_t libere() { return os_disponibile(0); }
    // The bytes a block of that size takes from its zone.
    static uint32_t blocco(uint32_t n) { return (n + 7u) & ~7u; }
    // What a guest copy of the text takes.
    static uint32_t blocco_stringa(const std::string &testo) {
        return blocco(uint32_t(testo.size() + 1));
    }

    // Guard bytes: the first DIM_GUARDIA bytes of every free block of every
    // zone are filled with GUARDIA; guardie_intatte then tells whether each
    // of those bytes that is still free holds it. A write past the end of a
    // block allocated in between lands in free memory right after it and
    // shows. Blocks freed in between were written legitimately: after an
    // operation that allocated at most n bytes and freed them again, only
    // the bytes from n on of each guarded run are checked (da = n), since
    // the allocator hands fresh blocks out from the start of a free run.
    static constexpr uint32_t DIM_GUARDIA = 16384;
    static constexpr uint8_t GUARDIA = 0xA5;
    std::vector<BloccoLibero> guardie;
    void metti_guardie() {
        guardie.clear();
        for (const Zona *z : {&s_chip, &s_fast, &s_alta})
            for (int32_t i = 0; z->fine != 0 && i < z->n; i++) {
                const BloccoLibero b = {z->liberi[i].indirizzo,
                                        std::min(z->liberi[i].dimensione, DIM_GUARDIA)};
                memset(g_amiga_mem + b.indirizzo, GUARDIA, b.dimensione);
                guardie.push_back(b);
            }
    }
    static bool libero(uint32_t a) {
        for (const Zona *z : {&s_chip, &s_fast, &s_alta})
            for (int32_t i = 0; z->fine != 0 && i < z->n; i++)
                if (a >= z->liberi[i].indirizzo &&
                    a - z->liberi[i].indirizzo < z->liberi[i].dimensione)
                    return true;
        return false;
    }
    // "" when intact, else the first changed free byte.
    std::string guardie_intatte(uint64_t da = 0) const {
        for (const BloccoLibero &b : guardie)
            for (uint64_t a = b.indirizzo + da; a < uint64_t(b.indirizzo) + b.dimensione; a++)
                if (g_amiga_mem[a] != GUARDIA && libero(uint32_t(a))) {
                    char riga[64];
                    snprintf(riga, sizeof riga, "free byte $%08X changed", unsigned(a));
                    return riga;
                }
        return "";
    }
    // exec's lines for frees of blocks it never handed out, in stderr text.
    static bool liberazioni_fallite(const std::string &err) {
        return err.find("FreeMem di un blocco mai allocato") != std::string::npos ||
               err.find("sopra il blocco del requester") != std::string::npos;
    }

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
