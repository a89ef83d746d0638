// Launcher binding tests run in a fresh temporary current folder, with
// every binding store back to the state of a fresh process: the folder
// alone (CartellaCorrente) or a model's folder (BindsModelFolder).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kilnkit_keybinds.h"
#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/model/model_fixture.h"

// The key, keybind and pad stores emptied as at start-up, and the files
// they read back at their default names in the current folder.
inline void binds_stato_iniziale() {
    kilnkit_keybinds_reset_state();
    kkt_pad_binds_clear_stores();
    kkt_key_files_reset_state();
    g_launcher_config_path = nullptr;
    g_launcher_keybinds_path = nullptr;
}

class CartellaCorrente : public ::testing::Test {
  protected:
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        prima_ = buf;
        ASSERT_EQ(chdir(dir_.percorso().c_str()), 0);
        binds_stato_iniziale();
    }
    void TearDown() override { ASSERT_EQ(chdir(prima_.c_str()), 0); }
    // Whole file in the current folder ("" when missing) and its writer.
    static std::string leggi(const std::string &nome) { return prova::leggi_file(nome); }
    static void scrivi(const std::string &nome, const std::string &testo) {
        ASSERT_TRUE(prova::scrivi_file(nome, testo));
    }
    const std::string &cartella() const { return dir_.percorso(); }

  private:
    prova::CartellaTemporanea dir_;
    std::string prima_;
};

// A model folder whose tests start with fresh binding stores, and leave
// no path behind that points into the folder they remove.
class BindsModelFolder : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        binds_stato_iniziale();
    }
    void TearDown() override {
        g_launcher_config_path = nullptr;
        g_launcher_keybinds_path = nullptr;
        ModelFolder::TearDown();
    }
};
