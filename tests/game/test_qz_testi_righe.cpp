// The game's preferences file read line by line: a long line is cut, never
// split, so its tail cannot pass for the language line or the player's
// name; CR-LF lines and NUL bytes are read as the game writes and means them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "game/qz_testi.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/prova_processo.h"

namespace {

constexpr uint32_t TESTO = 0x300000;

struct RighePreferenze : ::testing::Test {
    prova::CartellaTemporanea t;
    void SetUp() override {
        ASSERT_TRUE(amiga_memoria_alloca());
        amiga_memoria_azzera();
        qz_testi_azzera();
        mkdir(t.file("GrandBrume").c_str(), 0755);
    }
    void TearDown() override {
        amiga_memoria_azzera();
        qz_testi_azzera();
    }
    void preferenze(const std::string &testo) {
        ASSERT_TRUE(prova::scrivi_file(t.file("GrandBrume/Brume.prefs"), testo));
    }
    // Whether the preferences choose Italian: one of the game's texts in
    // guest memory shows it.
    bool italiano() {
        amiga_memoria_azzera();
        qz_testi_azzera();
        const char *testo = "Loading the gfx.";
        memcpy(g_amiga_mem + TESTO, testo, strlen(testo) + 1);
        memset(g_amiga_mem + TESTO + strlen(testo), 0, 8);
        qz_testi_fissi_avvia(t.percorso().c_str());
        return strcmp(reinterpret_cast<const char *>(g_amiga_mem + TESTO), "Carico grafica.") == 0;
    }
    std::string nome() {
        qz_tutorial_imposta(t.percorso().c_str());
        char n[64] = "z";
        return nome_giocatore1(n, sizeof n) ? n : "";
    }
};

TEST_F(RighePreferenze, ALongLineIsNeverReadAsTwo) {
    // A reader that splits long lines begins its next piece after 255 or
    // 256 bytes; both are tried, and a 2 MB line as well.
    const std::string due_mega(((2u << 20) / 256 + 1) * 256, 'x');
    struct Caso {
        const char *nome;
        std::string testo;
        bool italiano;
        std::string giocatore;
    };
    const Caso casi[] = {
        {"plain lines", "Language: Italiano\nPlayer1Name: Merlino\n", true, "Merlino"},
        {"CR-LF lines", "Language: Italiano\r\nPlayer1Name: Merlino\r\n", true, "Merlino"},
        {"no final line end", "Player1Name: Merlino\nLanguage: Italiano", true, "Merlino"},
        {"tail after 255 bytes", std::string(255, 'x') + "Language: Italiano\n" +
                                     std::string(255, 'x') + "Player1Name: Evil\n",
         false, ""},
        {"tail after 256 bytes", std::string(256, 'x') + "Language: Italiano\n" +
                                     std::string(256, 'x') + "Player1Name: Evil\n",
         false, ""},
        {"tail of a 2 MB line",
         due_mega + "Language: Italiano\n" + due_mega + "Player1Name: Evil\n", false, ""},
        {"the lines after a long one count",
         std::string(4000, 'x') + "\nLanguage: Italiano\nPlayer1Name: Merlino\n", true, "Merlino"},
        {"a NUL byte ends the name", std::string("Player1Name: Mer\0lino\n", 22), false, "Mer"},
        {"a NUL byte starts no line", std::string("Music: On\0Language: Italiano\n", 29), false,
         ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        preferenze(c.testo);
        EXPECT_EQ(italiano(), c.italiano);
        EXPECT_EQ(nome(), c.giocatore);
    }
}

} // namespace
