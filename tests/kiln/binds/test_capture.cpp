// Input sources, the skip-launcher check box, the capture machines and the
// controller page's label texts of the launcher model.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "launcher_model.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// Drives the launcher model through its functions and checks the state they leave in m, with no
// device or window taking part. A case picks a profile, starts a capture and then hands it a key
// or pad code, playing the part of the front-end. The slot, map-all, assist, hotkey and camera
// captures share that state, so an accepted start ends a capture of another kind that is running,
// while a refused one changes nothing. The later cases call the setters for sources, modes and
// sensitivities with values out of range and read back the clamped result or the label text.
class Capture : public ModelFolder {
  protected:
    void SetUp() override {
        // The base setup must come first: the lines after it use m, which this class does not
        // declare.
        ModelFolder::SetUp();
        RecompLauncherCConfig config{};
        launcher_model_init(m, nullptr, &config, nullptr);
    }
    // A profile of its own, so each case picks its button count and modes.
    void use_profile(const char *id, int buttons, const SystemProfilePadMode *modes = nullptr,
                     int mode_count = 0) {
        // Cleared as a whole so that a mode list given by an earlier call in the same case does
        // not survive into the next profile.
        profile_ = SystemProfile{};
        profile_.id = id;
        profile_.pad_button_count = buttons;
        // The list is handed over as a pointer and a count, so the caller's array must outlive the
        // profile; the cases that pass one declare it static.
        profile_.pad_modes = modes;
        profile_.pad_mode_count = mode_count;
        m->profile = &profile_;
    }
    // A member rather than a local, because m->profile still points at it after use_profile has
    // returned.
    SystemProfile profile_;
};

// A slot must lie below both the profile's button count and 24. The three profiles here have 24,
// 12 and 40 buttons, so each limit is met from both sides or on its own.
TEST_F(Capture, SlotCaptureLimitsAndKinds) {
    use_profile("psx", 24);
    // Started first so that the refused calls below have something running that they could wrongly
    // stop.
    launcher_model_begin_hk_capture(m, 5);
    // With 24 buttons the slots run from 0 to 23, so 24 and -1 are the nearest values outside.
    launcher_model_begin_capture_slot(m, 24, 0);
    launcher_model_begin_capture_slot(m, -1, 0);
    EXPECT_FALSE(m->capture_active);
    EXPECT_TRUE(m->hk_capturing) << "a refused slot stops nothing";
    // The last valid slot. The accepted start ends the hotkey capture, listens for keys rather
    // than the pad and lets mouse buttons count as well.
    launcher_model_begin_capture_slot(m, 23, 1);
    EXPECT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_slot, 23);
    EXPECT_EQ(m->capture_binding, 1);
    EXPECT_TRUE(m->capture_mouse_buttons);
    EXPECT_FALSE(m->capture_pad);
    EXPECT_FALSE(m->hk_capturing);
    // Any binding other than 1 is the first one.
    launcher_model_begin_capture_slot(m, 2, 7);
    EXPECT_EQ(m->capture_binding, 0);

    use_profile("snes", 12);
    // The capture of slot 2 is still active here. Without the cancel, the refused start of slot 12
    // could not be told from an accepted one.
    launcher_model_cancel_capture(m);
    launcher_model_begin_pad_capture(m, 12);
    EXPECT_FALSE(m->capture_active);
    EXPECT_FALSE(m->capture_pad);
    launcher_model_begin_pad_capture(m, 11);
    EXPECT_TRUE(m->capture_active);
    EXPECT_TRUE(m->capture_pad);
    // More than 24 buttons still stop at 24 slots.
    use_profile("big", 40);
    launcher_model_cancel_capture(m);
    // Slot 24 is below this profile's 40 buttons, so only the fixed limit of 24 can refuse it.
    launcher_model_begin_capture(m, 24);
    EXPECT_FALSE(m->capture_active);

    // Hotkey and camera capture exclude each other and the slot capture.
    launcher_model_begin_capture(m, 1);
    launcher_model_begin_camera_capture(m, 11);
    EXPECT_FALSE(m->capture_active);
    EXPECT_TRUE(m->camera_capturing);
    EXPECT_EQ(m->camera_index, 11);
    launcher_model_begin_hk_capture(m, 18); // out of range: ignored
    EXPECT_TRUE(m->camera_capturing);
    // Hotkey indexes end at 17: the call with 18 left the camera capture running, and this one
    // replaces it.
    launcher_model_begin_hk_capture(m, 17);
    EXPECT_FALSE(m->camera_capturing);
    EXPECT_EQ(m->hk_index, 17);
    launcher_model_begin_camera_capture(m, 3);
    EXPECT_FALSE(m->hk_capturing);
    launcher_model_begin_capture(m, 0);
    EXPECT_FALSE(m->camera_capturing);
}

// Plays the front-end through a whole map-all run and returns the slots in the order visited. For
// each step it notes whether the pad is captured and whether a release is awaited. Both flag
// vectors are appended to, so a caller that reuses them has to clear them between runs.
std::vector<int> run_map_all(LauncherModel *m, std::vector<bool> *by_pad,
                             std::vector<bool> *waited) {
    std::vector<int> slots;
    launcher_model_begin_map_all(m);
    // The guard ends the loop after 40 steps if the run never stops by itself. A full run has 24
    // steps, so a runaway one shows up as a list that is too long.
    for (int guard = 0; m->map_all_running && guard < 40; ++guard) {
        EXPECT_TRUE(m->capture_active);
        slots.push_back(m->capture_slot);
        by_pad->push_back(m->capture_pad);
        // Read before the next line clears it; in the other order every entry would be false.
        waited->push_back(m->capture_waiting_release);
        m->capture_waiting_release = false; // the front-end saw the pad at rest
        launcher_model_map_all_advance(m);
    }
    return slots;
}

TEST_F(Capture, MapAllVisitsThePlayStationOrder) {
    // Not in numeric order: slot 3 is followed by 16, and 12 and 13 come last. Each of the 24
    // slots appears once, so a skipped or repeated slot fails the comparison.
    const std::vector<int> order = {0,  1,  2,  3,  16, 17, 18, 19, 6,  5,  7,  4,
                                    20, 21, 22, 23, 8,  9,  10, 11, 14, 15, 12, 13};
    use_profile("psx", 24);
    m->config_player = 0;
    // Source 1 is the keyboard, so this run captures keys and no step waits for a pad to be
    // released.
    m->settings.input_source[0] = 1;
    std::vector<bool> by_pad, waited;
    EXPECT_EQ(run_map_all(m, &by_pad, &waited), order);
    for (size_t i = 0; i < by_pad.size(); ++i) {
        EXPECT_FALSE(by_pad[i]) << i;
        EXPECT_FALSE(waited[i]) << i;
    }
    EXPECT_FALSE(m->capture_active);
    EXPECT_FALSE(m->capture_pad);
    // The position is back at the start, so the second run below begins with slot 0 again.
    EXPECT_EQ(m->map_all_pos, 0);

    // A pad player with a GUID is captured by pad, waiting for release
    // before every slot after the first.
    m->config_player = 2;
    // Player 2 gets source 2, a gamepad, with instance 4, a name and a GUID. The GUID decides the
    // outcome: the same call with a null one leads to a capture by key further down.
    launcher_model_set_source(m, 2, 2, 4, "Pad", "03000000deadbeef");
    // Without clearing, the loop below would still read the keyboard run's flags at the front of
    // both vectors.
    by_pad.clear();
    waited.clear();
    EXPECT_EQ(run_map_all(m, &by_pad, &waited), order);
    for (size_t i = 0; i < by_pad.size(); ++i) {
        EXPECT_TRUE(by_pad[i]) << i;
        // Only step 0 starts without waiting. From step 1 on, the button pressed for the previous
        // slot may still be held and would otherwise be taken for the next one too.
        EXPECT_EQ(waited[i], i > 0) << i;
    }
    // A pad player without a GUID is captured by key.
    launcher_model_set_source(m, 2, 2, 4, "Pad", nullptr);
    launcher_model_begin_map_all(m);
    EXPECT_TRUE(m->capture_active);
    EXPECT_FALSE(m->capture_pad);
    // Cancelling ends the whole map-all run, not just the slot being captured.
    launcher_model_cancel_capture(m);
    EXPECT_FALSE(m->map_all_running);

    // Only the PlayStation profile maps all; advancing without map-all
    // does nothing.
    use_profile("snes", 12);
    launcher_model_begin_map_all(m);
    EXPECT_FALSE(m->map_all_running);
    EXPECT_FALSE(m->capture_active);
    launcher_model_map_all_advance(m);
    EXPECT_FALSE(m->capture_active);
}

TEST_F(Capture, CapturedCodesRespectThePadMode) {
    // Each row holds an id, a name and a button count, so mode 1 leaves 8 of the 24 slots in use
    // and mode 4 leaves 16.
    static const SystemProfilePadMode modes[] = {{1, "Digital", 8}, {4, "Analog", 16}};
    use_profile("psx", 24, modes, 2);
    m->settings.pad_mode[1] = 1; // 8 buttons
    m->config_player = 1;
    launcher_model_begin_capture(m, 10);
    // Slot 10 lies within the profile's 24 buttons but not within mode 1's 8, so the key is not
    // stored.
    launcher_model_set_captured_key(m, 44);
    EXPECT_EQ(m->settings.keys[1][10], 0) << "slot 10 is beyond the 8 buttons";
    launcher_model_begin_capture(m, 7);
    launcher_model_set_captured_pad(m, 9); // a key capture takes no pad code
    EXPECT_EQ(m->settings.pad_buttons[1][7], 0);
    // The pad code refused just before did not end the capture: the key that follows still lands
    // in slot 7.
    launcher_model_set_captured_key(m, 44);
    EXPECT_EQ(m->settings.keys[1][7], 44);
    // Players 2..7 count with player 1's pad mode.
    m->config_player = 5;
    // Player 5 is counted with this entry, not with pad_mode[5]. Mode 4 gives 16 buttons, which
    // admits slot 12; the 8 of mode 1 would not.
    m->settings.pad_mode[1] = 4;
    launcher_model_begin_pad_capture(m, 12);
    // The reverse of the earlier mix: a pad capture ignores a key code and stays open for the pad
    // code after it.
    launcher_model_set_captured_key(m, 5);
    launcher_model_set_captured_pad(m, 13);
    EXPECT_EQ(m->settings.keys[5][12], 0);
    EXPECT_EQ(m->settings.pad_buttons[5][12], 13);
    EXPECT_EQ(launcher_model_active_button_count(m, 5), 16);
    // Without a capture nothing is stored.
    launcher_model_cancel_capture(m);
    launcher_model_set_captured_pad(m, 99);
    EXPECT_EQ(m->settings.pad_buttons[5][12], 13);
    // A mode outside the list counts the profile's buttons.
    m->settings.pad_mode[0] = 3;
    // Mode 3 matches neither id 1 nor id 4, so the count falls back to the profile's 24.
    EXPECT_EQ(launcher_model_active_button_count(m, 0), 24);
}

// Assist shortcuts keep their codes in arrays of their own, apart from the players' bindings, and
// one entry may be a chord whose code holds a button mask.
TEST_F(Capture, AssistShortcutsAndChordCodes) {
    m->host.offers_assist_shortcuts = 1;
    m->host.shortcut_count = 3;
    m->host.assist_capture_slot = 1; // the chord shortcut
    launcher_model_begin_assist_capture(m, 3, false);
    EXPECT_FALSE(m->capture_active) << "entry beyond the shortcut count";
    launcher_model_begin_hk_capture(m, 2);
    launcher_model_begin_assist_capture(m, 2, true);
    EXPECT_TRUE(m->capture_active);
    EXPECT_TRUE(m->capture_assist);
    EXPECT_TRUE(m->capture_pad);
    EXPECT_FALSE(m->hk_capturing);
    // Entry 2 is a plain shortcut, so button 3 is stored as 3 + 1 = 4.
    launcher_model_set_captured_pad(m, launcher_model_assist_pad_button_capture_binding(m, 2, 3));
    EXPECT_EQ(m->settings.shortcut_pads[2], 4);
    launcher_model_begin_assist_capture(m, 0, false);
    launcher_model_set_captured_key(m, 58);
    EXPECT_EQ(m->settings.shortcut_keys[0], 58);
    // The assist key went to shortcut entry 0 and not to player 0's slot 0, which has the same
    // index.
    EXPECT_EQ(m->settings.keys[0][0], 0);

    struct Case {
        int entry, button;
        int32_t code;
    };
    // A plain entry codes a button as its number plus one: 3 gives 4 and 31 gives 32. The chord
    // entry uses 1000 plus the button's bit: 3 gives 1000 + 8 = 1008. Button 30 is its last, since
    // bit 31 does not fit a positive int32_t. Buttons out of range give 0.
    const Case cases[] = {
        {1, 3, 1008}, {2, 3, 4},   {1, 0, 1001}, {1, 30, 1000 + (1 << 30)},
        {1, 31, 0},   {2, 31, 32}, {1, 32, 0},   {2, 32, 0},
        {2, -1, 0},   {0, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m, c.entry, c.button), c.code)
            << "entry " << c.entry << " button " << c.button;
    m->host.assist_capture_slot = -1; // no chord shortcut
    // The same entry and button gave 1008 while entry 1 was the chord; now it counts as plain.
    EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m, 1, 3), 4);

    // Resets copy the host's defaults only when the host keeps the codes.
    for (int i = 0; i < 8; ++i) {
        // A different value in every entry, so 107 and 200 below show that each code comes from
        // its own index and its own array.
        m->shortcut_key_defaults[i] = 100 + i;
        m->shortcut_pad_defaults[i] = 200 + i;
    }
    m->host_defaults.keys[3][5] = 77;
    // Slot 23 is the last one, which shows that the copy reaches the end of the player's row.
    m->host_defaults.pad_buttons[3][23] = 78;
    m->has_defaults = false;
    launcher_model_reset_player_bindings(m, 3);
    EXPECT_EQ(m->settings.keys[3][5], 0);
    m->has_defaults = true;
    launcher_model_reset_player_bindings(m, 3);
    EXPECT_EQ(m->settings.keys[3][5], 77);
    EXPECT_EQ(m->settings.pad_buttons[3][23], 78);
    launcher_model_reset_assist_bindings(m);
    EXPECT_EQ(m->settings.shortcut_keys[7], 107);
    EXPECT_EQ(m->settings.shortcut_pads[0], 200);
    m->host.offers_assist_shortcuts = 0;
    // A value other than the default 107, so a reset that still copied would be noticed.
    m->settings.shortcut_keys[7] = 1;
    launcher_model_reset_assist_bindings(m);
    EXPECT_EQ(m->settings.shortcut_keys[7], 1);
    // Cancelled first, so the flags checked below can only be false because the start was refused.
    launcher_model_cancel_capture(m);
    launcher_model_begin_assist_capture(m, 0, false);
    EXPECT_FALSE(m->capture_active);
    EXPECT_FALSE(m->capture_assist);
}

// The host's offer flags gate several setters: a setter whose feature is not offered leaves the
// stored value alone. Most blocks here first set a value while the feature is offered, then
// withdraw the offer and try again.
TEST_F(Capture, SourcesPadModesAndLabels) {
    m->host.offers_pad_modes = 1;
    m->host.offers_pad_mode_choice = 1;
    m->host.offers_mouse_source = 1;
    use_profile("snes", 12);
    // Player 9 lands on index 7. The pad slot takes the player's index, a null name becomes
    // "Gamepad" and the mode becomes 1.
    launcher_model_set_source(m, 9, 2, 6, nullptr, nullptr); // player clamped to 7
    EXPECT_EQ(m->settings.input_source[7], 2);
    EXPECT_EQ(m->settings.pad_slot[7], 7);
    EXPECT_EQ(m->pad_instance[7], 6);
    EXPECT_STREQ(m->pad_name[7], "Gamepad");
    EXPECT_EQ(m->settings.pad_mode[7], 1);
    // "Gamepad" without a GUID is the source name.
    EXPECT_STREQ(launcher_model_player_src_label(m, 7), "Gamepad");
    launcher_model_set_source(m, 7, 2, 6, "Gamepad", "0300abcd");
    // The placeholder name says nothing about the device, so the GUID is shown instead; a real
    // name, as in the next step, is preferred to both.
    EXPECT_STREQ(launcher_model_player_src_label(m, 7), "0300abcd");
    launcher_model_set_source(m, 7, 2, 6, "Arcade Stick", "0300abcd");
    EXPECT_STREQ(launcher_model_player_src_label(m, 7), "Arcade Stick");
    launcher_model_set_source(m, 7, 5, 0, "x", "y"); // clamped to gamepad
    EXPECT_EQ(m->settings.input_source[7], 2);
    // The keyboard source drops the pad's name and GUID even though both are passed, and sets mode
    // 2.
    launcher_model_set_source(m, 7, 1, 6, "Arcade Stick", "0300abcd");
    EXPECT_EQ(m->settings.pad_slot[7], 0);
    EXPECT_STREQ(m->settings.pad_guid[7], "");
    EXPECT_STREQ(m->pad_name[7], "");
    EXPECT_EQ(m->settings.pad_mode[7], 2);
    EXPECT_STREQ(launcher_model_player_src_label(m, 7), "Keyboard");

    // Without a pad-mode list: mode 0 for a pad player becomes 1, a
    // keyboard player accepts only mode 2.
    launcher_model_set_source(m, 1, 2, 0, "P", "g");
    launcher_model_set_pad_mode(m, 1, 0);
    EXPECT_EQ(m->settings.pad_mode[1], 1);
    launcher_model_set_pad_mode(m, 1, 9);
    // A mode that is too high ends as 2 when the profile has no list.
    EXPECT_EQ(m->settings.pad_mode[1], 2);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    launcher_model_set_pad_mode(m, 0, 1);
    EXPECT_EQ(m->settings.pad_mode[0], 2);
    // With a list only its ids are stored.
    static const SystemProfilePadMode modes[] = {{1, "Digital", 12}, {4, "Analog", 16}};
    use_profile("psx", 24, modes, 2);
    launcher_model_set_pad_mode(m, 0, 2);
    EXPECT_EQ(m->settings.pad_mode[0], 2);
    launcher_model_set_pad_mode(m, 0, 4);
    // Id 4 is in the list, so it replaces the 2 that the keyboard source had set.
    EXPECT_EQ(m->settings.pad_mode[0], 4);
    launcher_model_set_source(m, 0, 2, 0, "P", "g"); // a list keeps the mode
    // Without a list, switching to a gamepad would have set mode 1, as it did for player 7.
    EXPECT_EQ(m->settings.pad_mode[0], 4);
    m->host.offers_pad_mode_choice = 0;
    // Id 1 is in the list, yet it is refused because the host no longer offers the choice.
    launcher_model_set_pad_mode(m, 0, 1);
    EXPECT_EQ(m->settings.pad_mode[0], 4);

    // Mouse source: player 1 becomes a keyboard player.
    launcher_model_set_mouse_source(m, true);
    EXPECT_EQ(m->settings.input_source[0], 1);
    EXPECT_EQ(m->settings.mouse_enabled, 1);
    EXPECT_STREQ(launcher_model_player_src_label(m, 0), "Keyboard + Mouse");
    m->settings.input_source[3] = 0;
    EXPECT_STREQ(launcher_model_player_src_label(m, 3), "None");
    m->host.offers_mouse_source = 0;
    launcher_model_set_mouse_source(m, false);
    // The refused call leaves the setting at 1, but the label loses its mouse part: it depends on
    // the offer as well as on the setting.
    EXPECT_EQ(m->settings.mouse_enabled, 1);
    EXPECT_STREQ(launcher_model_player_src_label(m, 0), "Keyboard");

    launcher_model_cycle_player_src(m, 3);
    EXPECT_EQ(m->settings.input_source[3], 1);
    m->settings.input_source[3] = 2;
    launcher_model_cycle_player_src(m, 3);
    EXPECT_EQ(m->settings.input_source[3], 0);
    launcher_model_set_deadzone(m, 2, 150);
    EXPECT_EQ(m->settings.deadzone[2], 100);
    // 100 - 130 would be -30, and the dead zone stops at 0.
    launcher_model_deadzone_delta(m, 2, -130);
    EXPECT_EQ(m->settings.deadzone[2], 0);
    launcher_model_set_mouse_sensitivity(m, 0.9f);
    EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.5f);
    launcher_model_set_mouse_sensitivity(m, 0.0f);
    EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.01f);
    // Starts at 1 while the X setting starts at 0, so the two toggles are seen to work in both
    // directions.
    m->settings.mouse_invert_y = 1;
    launcher_model_toggle_mouse_invert_y(m);
    launcher_model_toggle_mouse_invert_x(m);
    EXPECT_EQ(m->settings.mouse_invert_y, 0);
    EXPECT_EQ(m->settings.mouse_invert_x, 1);
    // A negative code is stored as -1, whatever its size.
    launcher_model_set_mouse_bind(m, 2, -7);
    launcher_model_set_mouse_bind(m, 1, 12);
    launcher_model_set_mouse_bind(m, 3, 12);
    EXPECT_EQ(m->settings.mouse_buttons[2], -1);
    EXPECT_EQ(m->settings.mouse_buttons[1], 12);
    m->settings.gyro_sensitivity = 1.0f;
    launcher_model_set_gyro_sensitivity(m, 9.0f);
    EXPECT_FLOAT_EQ(m->settings.gyro_sensitivity, 1.0f) << "no gyroscope offered";
    m->host.offers_gyro = 1;
    launcher_model_set_gyro_sensitivity(m, 9.0f);
    EXPECT_FLOAT_EQ(m->settings.gyro_sensitivity, 4.0f);
}

// Switching the option off takes effect at once. Switching it on only opens the question, and the
// setting changes when that is confirmed.
TEST_F(Capture, SkipLauncherAndTexts) {
    m->settings.skip_launcher = 1;
    launcher_model_request_skip_toggle(m);
    EXPECT_EQ(m->settings.skip_launcher, 0);
    EXPECT_FALSE(m->skip_confirm_open);
    launcher_model_request_skip_toggle(m);
    EXPECT_EQ(m->settings.skip_launcher, 0);
    EXPECT_TRUE(m->skip_confirm_open);
    launcher_model_skip_cancel(m);
    EXPECT_FALSE(m->skip_confirm_open);
    EXPECT_EQ(m->settings.skip_launcher, 0);
    launcher_model_request_skip_toggle(m);
    launcher_model_skip_confirm(m);
    EXPECT_EQ(m->settings.skip_launcher, 1);
    EXPECT_FALSE(m->skip_confirm_open);

    m->settings.window_scale = 0;
    // A stored scale of 0 is shown as the smallest one.
    EXPECT_STREQ(launcher_model_scale_label(m), "1x");
    m->settings.audio_rate = 32040;
    EXPECT_STREQ(launcher_model_freq_label(m), "32040 Hz");
    EXPECT_STREQ(launcher_button_name(11), "Select");
    EXPECT_STREQ(launcher_button_name(12), "?");
    EXPECT_STREQ(launcher_hotkey_name(3), "Pause (dimmed)");
    EXPECT_STREQ(launcher_hotkey_name(-1), "?");
    EXPECT_STREQ(launcher_view_name(5), "Assist Tools");
    EXPECT_STREQ(launcher_view_name(8), "?");

    // A null result means there is no text to show; an empty, a null and an unknown code all give
    // it.
    EXPECT_EQ(launcher_model_relay_error_text("", false), nullptr);
    EXPECT_EQ(launcher_model_relay_error_text(nullptr, false), nullptr);
    EXPECT_EQ(launcher_model_relay_error_text("relay_down", false), nullptr);
    EXPECT_STREQ(launcher_model_relay_error_text("host_relay_spectators", true),
                 "A match carried by the host can't include spectators. Remove them and press "
                 "Play again.");
    // The second argument selects the wording for the same code: true blames a guest's missing
    // connection, false an unreachable port or endpoint.
    EXPECT_STREQ(launcher_model_relay_error_text("relay_unavailable", true),
                 "Couldn't start through the host. A guest has no connection to you yet. Wait "
                 "for each seat to show connected and remove any spectators.");
    EXPECT_STREQ(launcher_model_relay_error_text("relay_unavailable", false),
                 "Couldn't start through the host. A guest can't reach your port, or no public "
                 "endpoint was found. Check port forwarding/UPnP and remove any spectators.");
}

} // namespace
