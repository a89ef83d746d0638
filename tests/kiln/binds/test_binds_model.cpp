// The bindings layer driven through the launcher model: the profile's store
// chosen at load, labels filled from the files, keys, pad inputs, hotkeys,
// camera keys and the pad profiles written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kilnkit_keybinds.h"
#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_input.h"
#include "launcher_model.h"
#include "launcher_profile.h"
#include "tests/kiln/binds/cartella_corrente.h"

namespace {

class BindsModel : public BindsModelFolder {
  protected:
    void start(void (*preset)(RecompLauncherCConfig *)) {
        config_ = RecompLauncherCConfig{};
        preset(&config_);
        launcher_model_init(m, nullptr, &config_, nullptr);
    }
    // The line of key in [section] of a file, "" when it has none.
    static std::string line_of(const std::string &text, const std::string &section,
                               const std::string &key) {
        size_t at = text.find("[" + section + "]\n");
        if (at == std::string::npos) return "";
        size_t end = text.find("\n[", at + 1);
        std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t k = body.find("\n" + key + " ");
        if (k == std::string::npos) k = body.find("\n" + key + "=");
        if (k == std::string::npos) return "";
        return body.substr(k + 1, body.find('\n', k + 1) - k - 1);
    }
    RecompLauncherCConfig config_{};
};

TEST_F(BindsModel, AmigaJoystickFireIsSlotAOfPlayerOne) {
    start(launcher_profile_apply_amiga);
    ASSERT_STREQ(m->profile->id, "amiga");
    launcher_binds_load(m, nullptr, nullptr);
    // The generic file is created with its defaults in the current folder.
    EXPECT_EQ(line_of(read_text("keybinds.ini"), "player1", "a"), "a       = X");
    EXPECT_STREQ(m->key_labels[0][4], "X");
    EXPECT_STREQ(m->key_labels[0][0], "Up");
    EXPECT_STREQ(m->key_labels[0][5], "Z"); // mouse left button: slot b
    EXPECT_STREQ(m->key_labels[0][10], "Return");
    EXPECT_STREQ(m->hotkey_labels[0], "Alt+Return");
    const std::string player2 = line_of(read_text("keybinds.ini"), "player2", "a");
    ASSERT_NE(player2, "");

    launcher_binds_set_button(m, 1, 4, 44); // SDL's Space
    const std::string text = read_text("keybinds.ini");
    EXPECT_EQ(line_of(text, "player1", "a"), "a       = Space");
    EXPECT_EQ(line_of(text, "player2", "a"), player2) << "player 2 keeps its key";
    EXPECT_STREQ(m->key_labels[0][4], "Space");
    EXPECT_EQ(kilnkit_keybinds_get_button(1, 0), 44);
    // Player 3 and inputs past the table are ignored.
    launcher_binds_set_button(m, 3, 4, 45);
    launcher_binds_set_button(m, 1, 12, 45);
    EXPECT_EQ(read_text("keybinds.ini"), text);
    EXPECT_STREQ(m->key_labels[2][4], "");

    // A reset puts the defaults back in the file and the labels.
    launcher_binds_reset_player(m, 1);
    EXPECT_EQ(line_of(read_text("keybinds.ini"), "player1", "a"), "a       = X");
    EXPECT_STREQ(m->key_labels[0][4], "X");
}

TEST_F(BindsModel, HotkeysGoToTheKeyMapOfTheSettingsFile) {
    start(launcher_profile_apply_amiga);
    write_text("config.ini", "[KeyMap]\nPause = None\nTurbo = F3 # quick\n");
    launcher_binds_load(m, nullptr, nullptr);
    EXPECT_STREQ(m->hotkey_labels[2], "(unbound)");
    EXPECT_STREQ(m->hotkey_labels[4], "F3");
    EXPECT_STREQ(m->hotkey_labels[5], "");
    launcher_binds_set_hotkey(m, 1, 'p', 0x0040 | 0x0002); // left Ctrl, right Shift
    launcher_binds_set_hotkey(m, 4, 0, 0);
    launcher_binds_set_hotkey(m, 18, 'q', 0);
    EXPECT_EQ(read_text("config.ini"),
              "[KeyMap]\nPause = None\nTurbo = None\nReset = Ctrl+Shift+P\n");
    EXPECT_STREQ(m->hotkey_labels[1], "Ctrl+Shift+P");
    EXPECT_STREQ(m->hotkey_labels[4], "(unbound)");
}

TEST_F(BindsModel, NesKeyFileCameraAndLightGun) {
    start(launcher_profile_apply_nes);
    ASSERT_STREQ(m->profile->id, "nes");
    write_text("keybinds.ini", "[zapper]\nmouse = false\n\n[camera]\nlook_up = Q\n");
    m->zapper_mouse_on = true;
    launcher_binds_load(m, nullptr, nullptr);
    EXPECT_FALSE(m->zapper_mouse_on);
    EXPECT_TRUE(m->zapper_crosshair_on) << "on unless the file says otherwise";
    EXPECT_STREQ(m->camera_labels[0], "Q");
    EXPECT_STREQ(m->camera_labels[1], "Keypad 2");
    launcher_binds_set_camera(m, 1, 26); // W
    EXPECT_STREQ(m->camera_labels[1], "W");
    launcher_binds_set_button(m, 2, 0, 4); // player 2 a: A
    EXPECT_STREQ(m->key_labels[1][0], "A");
    kkt_key_files_reset_state();
    EXPECT_EQ(kkt_nes_camera_bind_get("keybinds.ini", 1), 26);
    EXPECT_EQ(kkt_nes_binds_get("keybinds.ini", 1, 0), 4);
    launcher_binds_reset_camera(m);
    EXPECT_STREQ(m->camera_labels[0], "Keypad 8");
    EXPECT_STREQ(m->camera_labels[1], "Keypad 2");

    // With the host keeping the codes, the pair comes from its settings and
    // no key file is opened.
    kkt_key_files_reset_state();
    config_.offers_assist_shortcuts = 1;
    RecompLauncherCSettings settings{};
    settings.zapper_mouse = 0;
    settings.zapper_crosshair = -1;
    launcher_model_init(m, &settings, &config_, nullptr);
    write_text("keybinds.ini", "[camera]\nlook_up = Q\n");
    strcpy(m->camera_labels[0], "old");
    launcher_binds_load(m, nullptr, nullptr);
    EXPECT_TRUE(m->zapper_mouse_on);
    EXPECT_FALSE(m->zapper_crosshair_on);
    EXPECT_STREQ(m->camera_labels[0], "old");
    launcher_binds_set_camera(m, 0, 26);
    EXPECT_EQ(read_text("keybinds.ini"), "[camera]\nlook_up = Q\n");
}

TEST_F(BindsModel, SnesPadCaptureAndSavedProfiles) {
    start(launcher_profile_apply_snes);
    ASSERT_STREQ(m->profile->id, "snes");
    launcher_binds_load(m, nullptr, nullptr);
    EXPECT_STREQ(m->pad_labels[1][4], "B");
    EXPECT_STREQ(m->pad_labels[1][11], "Back");
    // Right trigger for UI input R: "R2" at position 11.
    EXPECT_EQ(snes_gamepad_set_button(m, 0, 9, 2, 5, 1), 1);
    EXPECT_EQ(line_of(read_text("config.ini"), "GamepadMap", "Controls"),
              "Controls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, R2");
    EXPECT_STREQ(m->pad_labels[0][9], "R2");
    const std::string before = read_text("config.ini");
    EXPECT_EQ(snes_gamepad_set_button(m, 0, 9, 2, 5, -1), 0); // negative half
    EXPECT_EQ(snes_gamepad_set_button(m, 0, 9, 2, 0, 1), 0);  // left stick
    EXPECT_EQ(read_text("config.ini"), before);
    launcher_binds_set_pad_button(m, 1, 4, 0, 0, 0); // unbind A through the router
    EXPECT_STREQ(m->pad_labels[0][4], "(unbound)");
    EXPECT_EQ(line_of(read_text("config.ini"), "GamepadMap", "Controls"),
              "Controls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, , A, Y, X, Lb, R2");

    // A pad arrives: player 1 takes it and saves it as its profile.
    launcher_model_set_source(m, 0, 2, 0, nullptr, nullptr);
    LauncherInputPad pads[1] = {};
    pads[0].instance_id = 3;
    strcpy(pads[0].name, "Pad One");
    strcpy(pads[0].guid, "0300aa");
    launcher_binds_hydrate_snes_pad_names(m, pads, 1);
    EXPECT_STREQ(m->settings.pad_guid[0], "0300aa");
    EXPECT_EQ(m->settings.deadzone[0], 10);
    m->settings.deadzone[0] = 250;
    launcher_binds_save_snes_gamepad(m, 1);
    const std::string saved = read_text("config.ini");
    EXPECT_EQ(line_of(saved, "Controller.0300aa", "Deadzone"), "Deadzone = 100");
    EXPECT_EQ(line_of(saved, "Controller.0300aa", "Name"), "Name = Pad One");
    EXPECT_TRUE(launcher_binds_snes_profile_exists(m, 1));
    // Deleting empties the keys; applying then gives dead zone 10 and keeps
    // the live mapping and the name.
    launcher_binds_delete_snes_gamepad(m, 1);
    const std::string deleted = read_text("config.ini");
    EXPECT_EQ(line_of(deleted, "Controller.0300aa", "Controls"), "Controls = ");
    EXPECT_EQ(line_of(deleted, "Controller.0300aa", "NameCustom"), "NameCustom = 0");
    EXPECT_FALSE(launcher_binds_snes_profile_exists(m, 1));
    m->settings.deadzone[0] = 40;
    launcher_binds_apply_snes_pad_profile(m, 1);
    EXPECT_EQ(m->settings.deadzone[0], 10);
    EXPECT_STREQ(m->pad_name[0], "Pad One");
    EXPECT_EQ(line_of(read_text("config.ini"), "GamepadMap", "Controls"),
              line_of(deleted, "GamepadMap", "Controls"));
}

TEST_F(BindsModel, PlayStationPadsFollowTheirPlayers) {
    start(launcher_profile_apply_psx);
    ASSERT_STREQ(m->profile->id, "psx");
    launcher_binds_load(m, nullptr, nullptr);
    ASSERT_GE(launcher_model_visible_player_count(m), 2);
    launcher_model_set_source(m, 0, 2, 0, nullptr, nullptr);
    launcher_model_set_source(m, 1, 2, 0, nullptr, nullptr);
    LauncherInputPad pads[1] = {};
    pads[0].instance_id = 2;
    strcpy(pads[0].name, "DualPad");
    strcpy(pads[0].guid, "0500beef00");
    // Two pad players and one pad: when every pad is held, the second takes
    // the same first pad.
    launcher_binds_sync_psx_pad_sources(m, pads, 1);
    EXPECT_STREQ(m->settings.pad_guid[0], "0500beef00");
    EXPECT_STREQ(m->settings.pad_guid[1], "0500beef00");
    EXPECT_EQ(m->pad_instance[1], 2);
    // A pad binding is stored for the GUID and labelled from the store.
    launcher_binds_set_pad_button(m, 1, 0, 1, 11, 0);
    EXPECT_STRNE(m->pad_labels[0][0], "");
    launcher_binds_prepare_psx_launch(m, pads, 1);
    EXPECT_EQ(launcher_binds_psx_known_count(), 1);
    char guid[40], name[64];
    ASSERT_EQ(launcher_binds_psx_known_at(0, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, "0500beef00");
    EXPECT_STREQ(name, "DualPad");
    EXPECT_EQ(launcher_binds_psx_name_is_custom(""), 0);
    launcher_binds_rename_psx_gamepad(m, 1, "Mine");
    EXPECT_EQ(launcher_binds_psx_name_is_custom("0500beef00"), 1);
    // The pad unplugged keeps its user's name and loses its instance.
    launcher_binds_sync_psx_pad_sources(m, nullptr, 0);
    EXPECT_STREQ(m->pad_name[1], "Mine");
    EXPECT_EQ(m->pad_instance[1], 0);
    // Deleting the profile makes both holders keyboard players.
    launcher_binds_delete_psx_gamepad(m, 1);
    EXPECT_EQ(m->settings.input_source[0], 1);
    EXPECT_EQ(m->settings.input_source[1], 1);
    EXPECT_EQ(launcher_binds_psx_known_count(), 0);
}

TEST_F(BindsModel, GenesisGameBoyAndN64Routes) {
    start(launcher_profile_apply_genesis);
    ASSERT_STREQ(m->profile->id, "genesis");
    launcher_binds_load(m, nullptr, nullptr);
    launcher_binds_set_button(m, 2, 11, 4);
    launcher_binds_set_button(m, 3, 0, 4); // players 3 and 4 are not reachable here
    launcher_binds_set_pad_button(m, 1, 3, 2, 1, -1);
    EXPECT_STREQ(m->key_labels[1][11], "A");
    EXPECT_STREQ(m->pad_labels[0][3], "lefty-");
    kkt_key_files_reset_state();
    EXPECT_EQ(kkt_genesis_binds_get_key("settings.ini", 1, 11), 4);
    EXPECT_NE(kkt_genesis_binds_get_key("settings.ini", 2, 0), 4);
    int32_t kind = 0, number = 0, direction = 0;
    kkt_genesis_binds_get_pad("settings.ini", 0, 3, &kind, &number, &direction);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(number, 1);
    EXPECT_LT(direction, 0);

    kkt_key_files_reset_state();
    start(launcher_profile_apply_gb);
    ASSERT_STREQ(m->profile->id, "gb");
    launcher_binds_load(m, nullptr, nullptr);
    launcher_binds_set_button_slot(m, 1, 2, 1, 5);
    launcher_binds_set_button_slot(m, 1, 8, 1, 5); // inputs 0..7 only
    launcher_binds_set_button_slot(m, 2, 2, 1, 6); // player 1 only
    EXPECT_STREQ(m->key2_labels[0][2], "B");
    kkt_key_files_reset_state();
    EXPECT_EQ(kkt_gb_binds_get_slot("runtime_prefs.ini", 2, 1), 5);

    kkt_key_files_reset_state();
    start(launcher_profile_apply_n64);
    ASSERT_STREQ(m->profile->id, "n64");
    launcher_binds_load(m, nullptr, nullptr);
    // Keys always go to the keyboard device, shown for every player.
    launcher_binds_set_button(m, 3, 0, 4);
    kkt_n64_binds_get("input.cfg", 0, 0, 0, &kind, &number);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(number, 4);
    EXPECT_STREQ(m->key_labels[0][0], m->key_labels[7][0]);
    // A pad request needs the player's GUID; then input.cfg mirrors it.
    const std::string cfg = read_text("input.cfg");
    launcher_binds_set_pad_button(m, 1, 1, 1, 3, 0);
    EXPECT_EQ(read_text("input.cfg"), cfg);
    launcher_model_set_source(m, 0, 2, 1, "Pad", "0300cc");
    launcher_binds_set_pad_button(m, 1, 1, 1, 3, 0);
    kkt_n64_binds_get("input.cfg", 1, 1, 0, &kind, &number);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(number, 3);
    launcher_binds_set_pad_button(m, 1, 2, 2, 1, -1);
    kkt_n64_binds_get("input.cfg", 1, 2, 0, &kind, &number);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(number, 1);
    // A field of another kind goes to the pad device of a pad player.
    launcher_binds_set_field(m, 1, 5, 1, 3, 2);
    kkt_n64_binds_get("input.cfg", 1, 5, 1, &kind, &number);
    EXPECT_EQ(kind, 3);
    kkt_n64_binds_get("input.cfg", 0, 5, 1, &kind, &number);
    EXPECT_NE(kind, 3);
}

} // namespace
