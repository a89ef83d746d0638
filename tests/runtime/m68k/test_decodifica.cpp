// The decoder against Debian's disassembler: every opcode, laid out in its
// own slot, is decoded by m68k-linux-gnu-objdump (68020) and by
// m68k_lunghezza, and both must agree on legality and length. Then each
// legal instruction that keeps sequential flow is run, and its PC advance
// must be the length the decoder gave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/common/prova_processo.h"
#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

constexpr uint32_t SLOT = 32;
constexpr uint32_t BASE = 0x100000;

// Opcodes that objdump decodes and this core treats as illegal on purpose:
// the F-line (coprocessor and FPU), the A-line, CALLM/RTM, MOVES, BKPT.
bool illegale_voluto(uint32_t op) {
    if ((op & 0xF000) == 0xF000 || (op & 0xF000) == 0xA000) return true;
    if ((op & 0xFFC0) == 0x06C0) return true;                        // CALLM, RTM
    if ((op & 0xFF00) == 0x0E00 && (op & 0xC0) != 0xC0) return true; // MOVES
    if ((op & 0xFFF8) == 0x4848) return true;                        // BKPT
    // objdump also takes SUBQ.B to An, and $4AFD as the SWBEG of old System V
    // assemblers; neither is a 68020 instruction.
    if ((op & 0xF1F8) == 0x5108 || op == 0x4AFD) return true;
    return false;
}

// Full-format extension words with reserved fields (bit 3 set, base
// displacement size 00, I/IS 100, or I/IS above 011 with the index
// suppressed): objdump decodes them leniently, the core traps them as
// illegal instructions.
bool estensione_riservata(uint32_t ext) {
    if (!(ext & 0x100)) return false;
    const uint32_t iis = ext & 7;
    return (ext & 8) || ((ext >> 4) & 3) == 0 || ((ext & 0x40) ? iis >= 4 : iis == 4);
}

struct Decodifica {
    int lunghezza; // 0: objdump does not know it
    std::string testo;
};

// Runs objdump once over the slots and returns, per slot start, what it
// decoded there.
std::map<uint32_t, Decodifica> objdump(const std::vector<uint8_t> &byte) {
    prova::CartellaTemporanea cartella;
    const std::string bin = cartella.file("slot.bin"), txt = cartella.file("slot.txt");
    {
        std::ofstream f(bin, std::ios::binary);
        f.write(reinterpret_cast<const char *>(byte.data()), std::streamsize(byte.size()));
    }
    const std::string comando =
        "m68k-linux-gnu-objdump -D -z -b binary -m m68k:68020 " + bin + " > " + txt;
    EXPECT_EQ(std::system(comando.c_str()), 0);
    std::ifstream f(txt);
    std::string riga;
    std::vector<std::pair<uint32_t, std::string>> inizi;
    static const std::regex forma(R"(^\s*([0-9a-f]+):\t[0-9a-f ]+\t(.*)$)");
    std::smatch m;
    while (std::getline(f, riga))
        if (std::regex_match(riga, m, forma))
            inizi.push_back({uint32_t(std::stoul(m[1], nullptr, 16)), m[2]});
    std::map<uint32_t, Decodifica> esito;
    for (size_t i = 0; i + 1 < inizi.size(); i++) {
        if (inizi[i].first % SLOT) continue;
        const bool ignoto = inizi[i].second.rfind(".short", 0) == 0;
        esito[inizi[i].first] = {ignoto ? 0 : int(inizi[i + 1].first - inizi[i].first),
                                 inizi[i].second};
    }
    return esito;
}

std::string esadecimale(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "$%04X", v);
    return b;
}

// Compares the slots (each: words, then NOPs) with objdump; returns the
// mismatches as text.
std::string confronta(const std::vector<std::vector<uint16_t>> &slot) {
    std::vector<uint8_t> byte(slot.size() * SLOT);
    for (size_t i = 0; i < slot.size(); i++) {
        std::vector<uint16_t> p = slot[i];
        p.resize(SLOT / 2, 0);
        for (size_t j = SLOT / 2 - 5; j < SLOT / 2; j++)
            p[j] = 0x4E71;
        for (size_t j = 0; j < p.size(); j++) {
            byte[i * SLOT + 2 * j] = uint8_t(p[j] >> 8);
            byte[i * SLOT + 2 * j + 1] = uint8_t(p[j]);
        }
    }
    scrivi_byte(BASE, byte);
    const std::map<uint32_t, Decodifica> loro = objdump(byte);
    std::ostringstream errori;
    int n = 0;
    for (size_t i = 0; i < slot.size(); i++) {
        const uint32_t op = slot[i][0];
        if (illegale_voluto(op) || (slot[i].size() > 1 && estensione_riservata(slot[i][1]))) {
            if (m68k_lunghezza(BASE + uint32_t(i * SLOT)) != 0)
                errori << esadecimale(op) << " should be illegal here\n";
            continue;
        }
        auto it = loro.find(uint32_t(i * SLOT));
        const int nostra = m68k_lunghezza(BASE + uint32_t(i * SLOT));
        const Decodifica d = it == loro.end() ? Decodifica{-1, "(no line)"} : it->second;
        if (d.lunghezza != nostra && n++ < 200) {
            errori << esadecimale(op);
            for (size_t j = 1; j < slot[i].size(); j++)
                errori << " " << esadecimale(slot[i][j]);
            errori << ": objdump " << d.lunghezza << " \"" << d.testo << "\", core " << nostra
                   << "\n";
        }
    }
    if (n > 200) errori << "... " << n << " mismatches in all\n";
    return errori.str();
}

class Decodificatore : public Core {};

TEST_F(Decodificatore, OgniOpcodeControObjdump) {
    std::vector<std::vector<uint16_t>> slot;
    for (uint32_t op = 0; op < 0x10000; op++)
        slot.push_back({uint16_t(op)});
    const std::string errori = confronta(slot);
    EXPECT_TRUE(errori.empty()) << errori;
}

TEST_F(Decodificatore, EstensioniCompleteControObjdump) {
    // TST.L (A0,ext) and TST.B (PC,ext) with every extension word, and
    // LEA with a sample of them.
    std::vector<std::vector<uint16_t>> slot;
    for (uint32_t ext = 0; ext < 0x10000; ext++)
        slot.push_back({0x4AB0, uint16_t(ext)});
    for (uint32_t ext = 0x100; ext < 0x10000; ext += 0x100 + 7)
        slot.push_back({0x4A3B, uint16_t(ext)});
    const std::string errori = confronta(slot);
    EXPECT_TRUE(errori.empty()) << errori;
}

TEST_F(Decodificatore, SorgenteEDestinazioneIndicizzate) {
    // MOVE.L (A0,ext1),(A1,ext2): the destination's extension follows all
    // of the source's.
    const uint16_t est[] = {0x0000, 0x0120, 0x0130, 0x0162, 0x0173, 0x01E1, 0x0115, 0x0917};
    auto lung = [](uint16_t e) {
        if (!(e & 0x100)) return 0;
        const int bd = (e >> 4) & 3, od = e & 3;
        return (bd == 2 ? 1 : bd == 3 ? 2 : 0) + (od == 2 ? 1 : od == 3 ? 2 : 0);
    };
    std::vector<std::vector<uint16_t>> slot;
    for (uint16_t e1 : est)
        for (uint16_t e2 : est) {
            std::vector<uint16_t> p{0x23B0, e1};
            p.resize(p.size() + size_t(lung(e1)), 0x0000);
            p.push_back(e2);
            p.resize(p.size() + size_t(lung(e2)), 0x0000);
            slot.push_back(p);
        }
    const std::string errori = confronta(slot);
    EXPECT_TRUE(errori.empty()) << errori;
}

// A legal instruction that keeps sequential flow advances the PC by its
// decoded length, under both memory policies, and both leave the same
// registers.
uint32_t leggi8_ram(M68kCorsa *, uint32_t a) {
    return os_e_ram(a) ? g_amiga_mem[a] : 0;
}
uint32_t leggi16_ram(M68kCorsa *c, uint32_t a) {
    return leggi8_ram(c, a) << 8 | leggi8_ram(c, a + 1);
}
uint32_t leggi32_ram(M68kCorsa *c, uint32_t a) {
    return leggi16_ram(c, a) << 16 | leggi16_ram(c, a + 2);
}
void scrivi8_ram(M68kCorsa *, uint32_t a, uint32_t v) {
    if (os_e_ram(a)) g_amiga_mem[a] = uint8_t(v);
}
void scrivi16_ram(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi8_ram(c, a, v >> 8);
    scrivi8_ram(c, a + 1, v);
}
void scrivi32_ram(M68kCorsa *c, uint32_t a, uint32_t v) {
    scrivi16_ram(c, a, v >> 16);
    scrivi16_ram(c, a + 2, v);
}
const M68kMemoria RAM_SOLA = {leggi8_ram,  leggi16_ram,  leggi32_ram,
                              scrivi8_ram, scrivi16_ram, scrivi32_ram};

TEST_F(Decodificatore, AvanzamentoDelPcUgualeAllaLunghezza) {
    std::ostringstream errori;
    int n = 0;
    for (uint32_t op = 0; op < 0x10000; op++) {
        if (m68k_cambia_flusso(op)) continue;
        scrivi_parole(CODICE, {uint16_t(op), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        const int lunghezza = m68k_lunghezza(CODICE);
        if (lunghezza == 0) continue;
        GuestRegisters dopo[2];
        uint32_t pc[2];
        for (int modo = 0; modo < 2; modo++) {
            g_cpu = {};
            for (int r = 0; r < 7; r++)
                g_cpu.A[r] = DATI + 0x100 * uint32_t(r);
            g_cpu.A[7] = 0x80000;
            g_cpu.D[1] = 0x00010003;
            corsa = M68kCorsa{};
            corsa.memoria = modo ? &RAM_SOLA : nullptr;
            memset(g_amiga_mem, 0, 0x200);
            memset(g_amiga_mem + DATI - 0x100, 0, 0x900);
            memset(g_amiga_mem + 0x7FF00, 0, 0x200);
            scrivi_parole(CODICE, {uint16_t(op), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            passo();
            dopo[modo] = g_cpu;
            pc[modo] = corsa.pc;
        }
        const bool stessi = memcmp(dopo[0].D, dopo[1].D, sizeof dopo[0].D) == 0 &&
                            memcmp(dopo[0].A, dopo[1].A, sizeof dopo[0].A) == 0 &&
                            dopo[0].SR == dopo[1].SR;
        if ((pc[0] != CODICE + uint32_t(lunghezza) || pc[1] != pc[0] || !stessi) && n++ < 40)
            errori << esadecimale(op) << ": length " << lunghezza << ", PC advance "
                   << pc[0] - CODICE << " (checked memory " << pc[1] - CODICE << ")"
                   << (stessi ? "" : ", registers differ") << "\n";
    }
    EXPECT_EQ(n, 0) << errori.str();
}

TEST_F(Decodificatore, AvanzamentoConOgniEstensione) {
    // TST.L (A0,ext) and MOVE.L (A0,ext),(A1,ext) with every extension
    // word that is not reserved: the handler consumes exactly the words the
    // decoder counts.
    int n = 0;
    std::ostringstream errori;
    for (uint32_t ext = 0; ext < 0x10000; ext++) {
        if (estensione_riservata(ext)) continue;
        for (uint16_t op : {uint16_t(0x4AB0), uint16_t(0x23B0)}) {
            scrivi_parole(CODICE, {op, uint16_t(ext), 0x0010, 0x0020, 0x0030, 0x0040, uint16_t(ext),
                                   0, 0, 0, 0, 0});
            g_cpu = {};
            g_cpu.A[0] = DATI;
            g_cpu.A[1] = DATI + 0x400;
            g_cpu.A[7] = 0x80000;
            corsa = M68kCorsa{};
            corsa.memoria = &RAM_SOLA;
            const int lunghezza = m68k_lunghezza(CODICE);
            passo();
            if ((lunghezza == 0 || corsa.pc != CODICE + uint32_t(lunghezza)) && n++ < 20)
                errori << esadecimale(op) << " " << esadecimale(ext) << ": length " << lunghezza
                       << ", PC advance " << corsa.pc - CODICE << "\n";
        }
    }
    EXPECT_EQ(n, 0) << errori.str();
}

} // namespace
} // namespace prova_m68k
