// Binding capture, the texts of binding codes, the player binding tables'
// automatic mapping and the assist tables, against the real model and key
// files of hosts built from the console presets.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>
#include <string>

#include "kilnkit_keybinds.h"
#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/binds/cartella_corrente.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// Hand-made SDL events are passed to try_capture while the model has a capture armed, and the
// result is checked in the model and, after the stores' cached state is dropped, in the key files.
// A test sets extra_ if it needs to, calls start() with a console preset, arms a capture and then
// sends events. Later tests also draw the binding pages headless, read the text Dear ImGui
// rendered and click items in the panel. Where held buttons matter, a virtual SDL pad supplies the
// device state that a bare event lacks. Table tests call SetUp and TearDown by hand around their
// rows and end with one more SetUp.
SDL_Event key_down(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event mouse_down(int button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = uint8_t(button);
    return e;
}
// Here which is the pad's instance id, the number a player's source is compared with. The event
// alone does not make the button count as held; that takes VirtualPad::hold.
SDL_Event pad_button(int32_t which, int button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = which;
    e.cbutton.button = uint8_t(button);
    return e;
}
// The value has to fit SDL's signed 16-bit range. On a stick's vertical axis, negative is up.
SDL_Event pad_axis(int32_t which, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = uint8_t(axis);
    e.caxis.value = int16_t(value);
    return e;
}

// The front end keeps global state such as the pad list and the automatic mapping, so it is reset
// on both sides of a test. This also keeps table rows apart when they call SetUp and TearDown
// themselves.
class Bindings : public BindsModelFolder {
  protected:
    void SetUp() override {
        BindsModelFolder::SetUp();
        launcher_frontend_reset();
    }
    void TearDown() override {
        launcher_frontend_reset();
        BindsModelFolder::TearDown();
    }
    // The order matters: extra_ runs after the preset so that it can override it, the model is
    // then built from the finished description, and the key files are loaded last. Setting extra_
    // after this call has no effect on the model.
    void start(void (*preset)(RecompLauncherCConfig *)) {
        config_ = RecompLauncherCConfig{};
        preset(&config_);
        if (extra_) extra_(&config_);
        launcher_model_init(m, nullptr, &config_, nullptr);
        launcher_binds_load(m, nullptr, nullptr);
    }
    // The key files as a fresh process would read them, labels refilled.
    void reread() {
        // The stores must forget what they hold before the load; otherwise a value that was never
        // written to disk could still be read back from memory.
        kilnkit_keybinds_reset_state();
        kkt_pad_binds_clear_stores();
        kkt_key_files_reset_state();
        launcher_binds_load(m, nullptr, nullptr);
    }
    void gamepad_player(int32_t id, const char *guid) {
        // Player index 0 gets source kind 2, a gamepad. Kind 1, used in other tests, is the
        // keyboard.
        launcher_model_set_source(m, 0, 2, id, "Pad", guid);
    }
    RecompLauncherCConfig config_{};
    // Optional changes to the description, applied by start() on top of the preset; left empty,
    // the preset stands as it is.
    std::function<void(RecompLauncherCConfig *)> extra_;
};

TEST_F(Bindings, NothingArmedLetsEveryEventThrough) {
    start(launcher_profile_apply_gb);
    const SDL_Event events[] = {key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
                                key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), mouse_down(1),
                                pad_button(1, 0), pad_axis(1, 0, 30000)};
    for (const SDL_Event &e : events)
        EXPECT_FALSE(try_capture(m, e)) << e.type;
    // The text is taken after the events, so this pair of reads checks that a fresh load does not
    // rewrite the file. The loop above checks that the events were let through.
    const std::string file = read_text("runtime_prefs.ini");
    reread();
    EXPECT_EQ(read_text("runtime_prefs.ini"), file);
}

// One row: a preset, how the capture is armed, the events, and what the
// store holds (read back from the file) and the model shows afterwards.
struct KeyCase {
    const char *name;
    void (*preset)(RecompLauncherCConfig *);
    // Binding 0 is the slot's main key and 1 its alternate.
    int slot, binding;
    std::vector<SDL_Event> events;
    int32_t (*stored)(int slot, int binding); // read back after a fresh load
    // A negative value means that the stored binding must be the same as before the capture.
    int32_t expected;
    // Whether the capture still waits after the last event, as it does when the input was of a
    // kind the slot cannot take.
    bool still_armed;
};

int32_t gb_slot(int slot, int binding) {
    return kkt_gb_binds_get_slot("runtime_prefs.ini", slot, binding);
}
// This profile has one key for a slot, so the binding index is ignored; it is there to fit the
// KeyCase function pointer.
int32_t genesis_key(int slot, int) {
    return kkt_genesis_binds_get_key("settings.ini", 0, slot);
}
int32_t psx_slot(int slot, int binding) {
    return kkt_psx_binds_get_slot("keybinds.ini", 0, slot, binding);
}

TEST_F(Bindings, KeyAndMouseCaptureTable) {
    // Keys are stored as SDL scancodes and mouse buttons as 512 plus the button number, which lies
    // past the scancode range: button 4 gives 516 and button 2 gives 514. Backspace stores 0,
    // unless it is a key repeat, which is bound like another key.
    const KeyCase cases[] = {
        {"gb key into the alternate", launcher_profile_apply_gb, 2, 1,
         {key_down(SDL_SCANCODE_K, SDLK_k)}, gb_slot, SDL_SCANCODE_K, false},
        {"psx mouse 4 is 516", launcher_profile_apply_psx, 3, 0, {mouse_down(4)}, psx_slot, 516,
         false},
        {"gb mouse 6 binds nothing", launcher_profile_apply_gb, 3, 0, {mouse_down(6)}, gb_slot,
         -1, true},
        {"gb backspace clears", launcher_profile_apply_gb, 0, 0,
         {key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, gb_slot, 0, false},
        {"a backspace repeat is a key", launcher_profile_apply_gb, 0, 0,
         {key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true)}, gb_slot,
         SDL_SCANCODE_BACKSPACE, false},
        {"genesis mouse on a one-key profile", launcher_profile_apply_genesis, 4, 0,
         {mouse_down(4)}, genesis_key, -1, true},
        {"genesis key", launcher_profile_apply_genesis, 4, 0,
         {SDL_Event{}, key_down(SDL_SCANCODE_LCTRL, SDLK_LCTRL)}, genesis_key,
         SDL_SCANCODE_LCTRL, false},
        {"psx mouse 2 into the alternate", launcher_profile_apply_psx, 6, 1, {mouse_down(2)},
         psx_slot, 514, false},
        {"psx escape keeps the key", launcher_profile_apply_psx, 6, 0,
         {key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, psx_slot,
         -1, false},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh fixture, so a binding written by one preset cannot show up in the
        // next row's files.
        SetUp();
        start(c.preset);
        // Read before arming, because rows that expect -1 compare the stored value with this one.
        const int32_t before = c.stored(c.slot, c.binding);
        launcher_model_begin_capture_slot(m, c.slot, c.binding);
        ASSERT_TRUE(m->capture_active);
        // While a capture is armed, events are swallowed even if they bind nothing, such as the
        // blank event in the genesis row. Otherwise they would also reach the page behind.
        for (const SDL_Event &e : c.events)
            EXPECT_TRUE(try_capture(m, e));
        EXPECT_EQ(m->capture_active, c.still_armed);
        reread();
        EXPECT_EQ(c.stored(c.slot, c.binding), c.expected < 0 ? before : c.expected);
        TearDown();
    }
    SetUp(); // the fixture's own TearDown follows
}

TEST_F(Bindings, HotkeyTakesTheChordAndCameraTakesTheKey) {
    start(launcher_profile_apply_nes);
    launcher_model_begin_hk_capture(m, 1);
    // Ctrl is swallowed but not bound, since it may be the start of a chord. The capture ends with
    // the first key that is no modifier.
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL)));
    EXPECT_TRUE(m->hk_capturing) << "a modifier alone waits";
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_K, SDLK_k, KMOD_LCTRL)));
    EXPECT_FALSE(m->hk_capturing);
    EXPECT_NE(read_text("config.ini").find("Ctrl+K"), std::string::npos);
    EXPECT_STREQ(m->hotkey_labels[1], "Ctrl+K");
    launcher_model_begin_hk_capture(m, 1);
    // Backspace clears the hotkey instead of becoming one, and the label changes straight away
    // without a reload.
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)));
    EXPECT_STREQ(m->hotkey_labels[1], "(unbound)");

    launcher_model_begin_camera_capture(m, 2);
    EXPECT_TRUE(try_capture(m, mouse_down(1)));
    EXPECT_TRUE(m->camera_capturing) << "a click is swallowed and binds nothing";
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_W, SDLK_w)));
    EXPECT_FALSE(m->camera_capturing);
    reread();
    EXPECT_EQ(kkt_nes_camera_bind_get("keybinds.ini", 2), SDL_SCANCODE_W);
    EXPECT_STREQ(m->camera_labels[2], "W");
}

TEST_F(Bindings, GenesisPadTakesTheFirstPadAndStrongAxes) {
    start(launcher_profile_apply_genesis);
    // The stick threshold is 20000 and inclusive: 19999 binds nothing in either direction, 20000
    // does. A stored axis has kind 2, the axis number and the sign as direction; a button has kind
    // 1, its SDL number (d-pad up is 11) and direction 0. The ids 5, 9 and 3 are all accepted, as
    // no pad has been given to the player.
    struct Row {
        SDL_Event e;
        bool binds;
        int32_t kind, number, direction;
    } rows[] = {
        {pad_axis(5, 1, 19999), false, 0, 0, 0},   {pad_axis(5, 1, -19999), false, 0, 0, 0},
        {pad_axis(5, 1, 20000), true, 2, 1, 1},    {pad_axis(9, 0, -20000), true, 2, 0, -1},
        {pad_button(3, SDL_CONTROLLER_BUTTON_DPAD_UP), true, 1, 11, 0},
    };
    for (const Row &r : rows) {
        // Arming again for each row also replaces a capture that the previous row left waiting.
        launcher_model_begin_pad_capture(m, 5);
        ASSERT_TRUE(m->capture_pad);
        EXPECT_TRUE(try_capture(m, r.e));
        EXPECT_EQ(m->capture_active, !r.binds);
        if (!r.binds) continue;
        reread();
        // These starting values match no row, so a read that fills in nothing fails the checks.
        // The direction starts at -9 because -1 is a real one.
        int32_t kind = -1, number = -1, direction = -9;
        kkt_genesis_binds_get_pad("settings.ini", 0, 5, &kind, &number, &direction);
        EXPECT_EQ(kind, r.kind);
        EXPECT_EQ(number, r.number);
        EXPECT_EQ(direction, r.direction);
    }
    launcher_model_begin_pad_capture(m, 5);
    // Backspace on the keyboard clears a pad binding too, so a pad capture has to listen to keys
    // as well.
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)));
    EXPECT_FALSE(m->capture_active);
    reread();
    EXPECT_STREQ(m->pad_labels[0][5], "(unbound)");
}

TEST_F(Bindings, PlayStationSlotRules) {
    start(launcher_profile_apply_psx);
    // No pad resolved for the player: presses bind nothing.
    launcher_model_begin_pad_capture(m, 4);
    EXPECT_TRUE(try_capture(m, pad_button(3, SDL_CONTROLLER_BUTTON_A)));
    EXPECT_TRUE(m->capture_active);
    // The refused press left the capture armed; it is ended here before the player's source
    // changes.
    launcher_model_cancel_capture(m);

    gamepad_player(7, "03000000aaaa");
    // Once the player has pad 7, events from pad 8 are ignored. A d-pad slot takes just its own
    // direction, Cross (slot 6) refuses the d-pad but takes a face button, and L1 (slot 8) refuses
    // the left stick but takes a trigger. The left stick's up slot (16) takes the stick pushed up,
    // at -30000.
    struct Row {
        const char *name;
        int slot;
        SDL_Event e;
        bool binds;
        const char *label; // read back from the pad file
    } rows[] = {
        {"up refuses cross", 0, pad_button(7, SDL_CONTROLLER_BUTTON_A), false, nullptr},
        {"up refuses d-pad down", 0, pad_button(7, SDL_CONTROLLER_BUTTON_DPAD_DOWN), false,
         nullptr},
        {"another pad", 0, pad_button(8, SDL_CONTROLLER_BUTTON_DPAD_UP), false, nullptr},
        {"up takes d-pad up", 0, pad_button(7, SDL_CONTROLLER_BUTTON_DPAD_UP), true, nullptr},
        {"cross refuses the d-pad", 6, pad_button(7, SDL_CONTROLLER_BUTTON_DPAD_LEFT), false,
         nullptr},
        {"cross takes b", 6, pad_button(7, SDL_CONTROLLER_BUTTON_B), true, nullptr},
        {"l1 refuses the left stick", 8, pad_axis(7, SDL_CONTROLLER_AXIS_LEFTY, -30000), false,
         nullptr},
        {"l1 takes a trigger", 8, pad_axis(7, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000), true,
         nullptr},
        {"l-stick up takes the stick", 16, pad_axis(7, SDL_CONTROLLER_AXIS_LEFTY, -30000), true,
         nullptr},
    };
    // The rows share one set of files, so bindings made by earlier rows are still there for the
    // comparisons after the loop.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reread();
        const std::string before = m->pad_labels[0][r.slot];
        launcher_model_begin_pad_capture(m, r.slot);
        EXPECT_TRUE(try_capture(m, r.e));
        EXPECT_EQ(m->capture_active, !r.binds);
        // Taken before the reload, so comparing it with the label afterwards shows that the model
        // and the pad file agree.
        const std::string after_store = m->pad_labels[0][r.slot];
        launcher_model_cancel_capture(m);
        reread();
        EXPECT_EQ(std::string(m->pad_labels[0][r.slot]), after_store) << "kept in the file";
        if (!r.binds) {
            EXPECT_EQ(after_store, before);
        }
    }
    // The bindings made are distinct and each is in the file.
    EXPECT_STRNE(m->pad_labels[0][8], m->pad_labels[0][16]);
    EXPECT_STRNE(m->pad_labels[0][8], "(unbound)");
    EXPECT_STRNE(m->pad_labels[0][16], "(unbound)");
}

TEST_F(Bindings, MapAllMovesOnAndEscapeEndsIt) {
    start(launcher_profile_apply_psx);
    launcher_model_begin_map_all(m);
    ASSERT_TRUE(m->map_all_running);
    // The sweep follows the profile's order table, not the slot numbers, so the expected slots are
    // taken from that table.
    EXPECT_EQ(m->capture_slot, kPsxGamepadBindOrder[0]);
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_I, SDLK_i)));
    EXPECT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_slot, kPsxGamepadBindOrder[1]);
    // A key still held through the sweep is not taken again.
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_I, SDLK_i, 0, true)));
    EXPECT_EQ(m->capture_slot, kPsxGamepadBindOrder[1]);
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)));
    EXPECT_EQ(m->capture_slot, kPsxGamepadBindOrder[2]) << "a cleared step moves on too";
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)));
    EXPECT_FALSE(m->map_all_running);
    EXPECT_FALSE(m->capture_active);
    reread();
    EXPECT_EQ(psx_slot(kPsxGamepadBindOrder[0], 0), SDL_SCANCODE_I);
    EXPECT_EQ(psx_slot(kPsxGamepadBindOrder[1], 0), 0);
}

// Five entries, matching the shortcut_count of 5 set wherever this array is used.
const char *const kFive[] = {"Fast-forward", "Rewind", "Save state", "Load state", "Screenshot"};

TEST_F(Bindings, AssistCaptureCodes) {
    extra_ = [](RecompLauncherCConfig *c) {
        c->offers_assist_shortcuts = 1;
        c->shortcut_labels = kFive;
        c->shortcut_count = 5;
        c->shortcut_key_defaults = nullptr; // the preset's lists have two entries
        c->shortcut_pad_defaults = nullptr;
        c->assist_capture_slot = 2; // entry 1 is the host's chord entry
    };
    start(launcher_profile_apply_nds);
    // A single button is stored as its number plus 1, which leaves 0 for unbound: X is button 2,
    // so 3. An axis is 100 + 2 * axis, plus 1 for the positive direction: axis 2 pushed up to
    // 25000 gives 105, axis 1 at -25000 gives 102. The chord entry stores 1000 plus a bit mask, so
    // X alone is 1000 + 4 = 1004. Select alone and an axis at 19999 bind nothing.
    struct Row {
        int entry;
        SDL_Event e;
        int32_t code; // -1: still armed, nothing stored
    } rows[] = {
        {0, pad_button(4, SDL_CONTROLLER_BUTTON_BACK), -1},
        {0, pad_axis(4, 2, 19999), -1},
        {0, pad_button(4, SDL_CONTROLLER_BUTTON_X), SDL_CONTROLLER_BUTTON_X + 1},
        {1, pad_button(4, SDL_CONTROLLER_BUTTON_X), 1000 + (1 << SDL_CONTROLLER_BUTTON_X)},
        {3, pad_axis(4, 2, 25000), 100 + 2 * 2 + 1},
        {4, pad_axis(4, 1, -25000), 100 + 2 * 1},
    };
    for (const Row &r : rows) {
        // The marker 77 equals no expected code, so an entry that must not be stored can be seen
        // to be untouched.
        m->settings.shortcut_pads[r.entry] = 77;
        launcher_model_begin_assist_capture(m, r.entry, true);
        ASSERT_TRUE(m->capture_active);
        EXPECT_TRUE(try_capture(m, r.e));
        EXPECT_EQ(m->capture_active, r.code < 0);
        EXPECT_EQ(m->settings.shortcut_pads[r.entry], r.code < 0 ? 77 : r.code);
        // Rows that bound nothing are still armed; cancelling lets the next row start from rest.
        launcher_model_cancel_capture(m);
    }
    // The last argument picks the input: false captures a key, true a pad button.
    launcher_model_begin_assist_capture(m, 2, false);
    EXPECT_TRUE(try_capture(m, mouse_down(1)));
    EXPECT_TRUE(m->capture_active) << "mouse buttons are no shortcut keys";
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_F5, SDLK_F5)));
    EXPECT_EQ(m->settings.shortcut_keys[2], SDL_SCANCODE_F5);
    launcher_model_begin_assist_capture(m, 2, false);
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)));
    EXPECT_EQ(m->settings.shortcut_keys[2], 0);
}

TEST(BindingTexts, CodesTurnIntoText) {
    EXPECT_TRUE(is_modifier_scancode(SDL_SCANCODE_LCTRL));
    EXPECT_TRUE(is_modifier_scancode(SDL_SCANCODE_RGUI));
    // The modifiers form one block of scancodes, from left Ctrl to right GUI. These two checks are
    // its neighbours on either side.
    EXPECT_FALSE(is_modifier_scancode(SDL_SCANCODE_RGUI + 1));
    EXPECT_FALSE(is_modifier_scancode(SDL_SCANCODE_LCTRL - 1));
    EXPECT_EQ(button_mask_count(0), 0);
    // The highest bit is included, so the count has to work on the unsigned value.
    EXPECT_EQ(button_mask_count(0x80000001u), 2);
    EXPECT_EQ(button_mask_count(0xFFFFFFFFu), 32);
    EXPECT_TRUE(settings_pad_button_is_select(SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_FALSE(settings_pad_button_is_select(SDL_CONTROLLER_BUTTON_START));
    // Slots 0 to 3 are the d-pad, with right as the last; slot 4 is the first that gets -1.
    EXPECT_EQ(psx_dpad_button_for_slot(3), SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(psx_dpad_button_for_slot(4), -1);

    EXPECT_STREQ(settings_key_label(0), "(unbound)");
    EXPECT_STREQ(settings_key_label(-3), "(unbound)");
    EXPECT_STREQ(settings_key_label(SDL_SCANCODE_A), "A");
    EXPECT_STREQ(settings_key_label(300), "(unbound)") << "a scancode SDL has no name for";
    EXPECT_STREQ(settings_pad_button_label(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "l1");
    EXPECT_STREQ(settings_pad_button_label(SDL_CONTROLLER_BUTTON_RIGHTSTICK), "r3");
    EXPECT_STREQ(settings_pad_button_label(99), "button");

    // The expected names come from SDL itself, so the table does not depend on how SDL spells
    // them.
    const std::string a = SDL_GameControllerGetStringForButton(SDL_CONTROLLER_BUTTON_A);
    const std::string leftx = SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_LEFTX);
    const std::string b1 = SDL_GameControllerGetStringForButton(SDL_CONTROLLER_BUTTON_B);
    const std::string b3 = SDL_GameControllerGetStringForButton(SDL_CONTROLLER_BUTTON_Y);
    // Code 5 is button 4, shown as "select" and not by SDL's name. Codes 100 and 101 are the two
    // directions of axis 0. In 1000 + 2 + 8 the mask has bits 1 and 3, the buttons B and Y. A bare
    // 1000 is a chord with no buttons and counts as unbound.
    const struct {
        int code;
        std::string text;
    } rows[] = {
        {1, a},
        {5, "select"},
        {101, leftx + "+"},
        {100, leftx + "-"},
        {1000 + 2 + 8, b1 + " + " + b3},
        {1000 + (1 << SDL_CONTROLLER_BUTTON_BACK) + (1 << SDL_CONTROLLER_BUTTON_START),
         "select + start"},
        {0, "(unbound)"},
        {-4, "(unbound)"},
        {1000, "(unbound)"},
    };
    for (const auto &r : rows) {
        // The buffer starts with text in it, so a call that wrote nothing would not pass for a
        // right answer.
        char out[96] = "x";
        settings_pad_label(r.code, out, sizeof out);
        EXPECT_EQ(std::string(out), r.text) << r.code;
    }
    // Six bytes hold five letters and the terminator, so "select" loses its last letter.
    char small[6];
    settings_pad_label(5, small, sizeof small);
    EXPECT_STREQ(small, "selec") << "cut to the caller's size";
}

// ---- Drawn pages ---------------------------------------------------------

// Every text the frame rendered, through Dear ImGui's own text log. The
// first frame lets auto-sized panels measure themselves.
std::string rendered(UiHeadless &ui, const std::function<void()> &body) {
    std::string out;
    // The body runs here and again in the logged frame, so work that the page does once a frame,
    // such as advancing the automatic mapping, gets two turns per call.
    ui.frame_in_window(body);
    ui.frame_in_window([&] {
        ImGui::LogToBuffer();
        body();
        // The text has to be copied out before LogFinish, which empties the buffer.
        out = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
    });
    return out;
}

class DrawnBindings : public Bindings {
  protected:
    void SetUp() override {
        Bindings::SetUp();
        // Made after the model and released before it in TearDown, so no drawing context outlives
        // the data its pages read.
        ui_ = std::make_unique<UiHeadless>(1400, 1000);
    }
    void TearDown() override {
        ui_.reset();
        Bindings::TearDown();
    }
    std::function<void()> tables() {
        // The model is read when a frame is drawn, not when this function is called, so one body
        // can be reused while a test changes the model. The panel is closed even if begin_panel
        // returned false. Its name is also what clicks and item lookups use to find it.
        return [this] {
            if (begin_panel("cfg_binds", 0, false, false))
                draw_player_binding_tables(m, ui_->theme());
            end_panel();
        };
    }
    std::unique_ptr<UiHeadless> ui_;
};

TEST_F(DrawnBindings, AutoMapWalksTheGridOrder) {
    start(launcher_profile_apply_n64);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    auto body = tables();
    EXPECT_NE(rendered(*ui_, body).find("INPUT BINDINGS - PLAYER 1"), std::string::npos);
    ASSERT_TRUE(ui_click_item(*ui_, body, "cfg_binds", "Auto Map All"));
    const SystemProfile *p = m->profile;
    // The sweep covers the whole grid; for this profile that is 3 * 6 = 18 steps.
    const int n = p->map_all_columns * p->map_all_rows;
    for (int i = 0; i < n; ++i) {
        // Drawing is what arms the next slot, so the frame has to come before the checks and
        // before the key is sent.
        const std::string text = rendered(*ui_, body);
        ASSERT_TRUE(automap_in_progress());
        ASSERT_TRUE(m->capture_active) << i;
        EXPECT_EQ(m->capture_slot, p->map_all_order[i]);
        char expect[96];
        snprintf(expect, sizeof expect, "Auto Map %d/%d - press %s", i + 1, n,
                 p->pad_buttons[p->map_all_order[i]].label);
        EXPECT_NE(text.find(expect), std::string::npos) << text;
        // Escape cancels this slot's capture; the sweep goes on.
        const SDL_Event e = i == 2 ? key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)
                                   : key_down(SDL_Scancode(SDL_SCANCODE_A + i), SDLK_a);
        EXPECT_TRUE(try_capture(m, e));
    }
    // The sweep notices that it is finished when the page is next drawn, so one more call is
    // needed after the last key.
    rendered(*ui_, body);
    EXPECT_FALSE(automap_in_progress());
    reread();
    int32_t kind = 0, value = -1;
    kkt_n64_binds_get("input.cfg", 0, p->map_all_order[4], 0, &kind, &value);
    EXPECT_EQ(kind, 1);
    // Step 4 was sent A + 4, the E key, which shows that the escape at step 2 did not shift later
    // keys to other slots.
    EXPECT_EQ(value, SDL_SCANCODE_A + 4);
    kkt_n64_binds_get("input.cfg", 0, p->map_all_order[2], 0, &kind, &value);
    EXPECT_NE(value, SDL_SCANCODE_A + 2) << "the escaped slot kept its binding";
}

TEST_F(DrawnBindings, GridLabelsPerProfile) {
    struct Row {
        const char *name;
        void (*preset)(RecompLauncherCConfig *);
        // 1 is the keyboard and 2 a gamepad; with 2, the loop over the key labels below checks
        // nothing.
        int source;
        std::vector<std::string> present, absent;
    } rows[] = {
        {"snes gamepad", launcher_profile_apply_snes, 2,
         {"INPUT BINDINGS - PLAYER 1", "Auto Map All"}, {"[ press"}},
        {"nes keys", launcher_profile_apply_nes, 1, {"KEYBOARD BINDINGS - PLAYER 1"}, {}},
        {"gb two keys", launcher_profile_apply_gb, 1, {"KEYBOARD BINDINGS - PLAYER 1"}, {}},
        {"psx keyboard", launcher_profile_apply_psx, 1,
         {"KEYBOARD BINDINGS - PLAYER 1", "Map All Bindings", "L-Stick Up"}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Builds a clean model, key files and drawing context for the row; TearDown at the end of
        // the loop body removes them.
        SetUp();
        start(r.preset);
        launcher_model_set_source(m, 0, r.source, r.source == 2 ? 3 : 0, "Pad", "guid-1");
        const std::string text = rendered(*ui_, tables());
        for (const std::string &s : r.present)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const std::string &s : r.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << s;
        // Every slot's own key label is on its button.
        for (int s = 0; s < launcher_model_active_button_count(m, 0); ++s)
            if (r.source == 1 && m->key_labels[0][s][0]) {
                // Empty labels were filtered out above, because searching for an empty string
                // succeeds in whatever text was drawn.
                EXPECT_NE(text.find(m->key_labels[0][s]), std::string::npos) << s;
            }
        TearDown();
    }
    // TearDown has already run for the last row, and the framework will call it once more, so the
    // fixture has to be set up again.
    SetUp();
}

TEST_F(DrawnBindings, PlayStationDuplicateKeysAndCaptureText) {
    start(launcher_profile_apply_psx);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    // Players are counted from 1 in this call, whereas the model's arrays and
    // launcher_model_set_source count from 0. The arguments after the slot are the binding and the
    // key.
    launcher_binds_set_button_slot(m, 1, 6, 0, SDL_SCANCODE_J);  // Cross
    launcher_binds_set_button_slot(m, 1, 14, 1, SDL_SCANCODE_J); // Start, alternate
    // A key counts wherever it is used, as a main or an alternate key, so Cross and Start together
    // make 2. Unbound and empty labels count as 0, or two free slots would be reported as a clash.
    EXPECT_EQ(bind_label_use_count(m, "J"), 2);
    EXPECT_EQ(bind_label_use_count(m, "(unbound)"), 0);
    EXPECT_EQ(bind_label_use_count(m, ""), 0);
    // Binding 1 of slot 14 is armed, which is why the prompt speaks of an alternate and names
    // Start.
    launcher_model_begin_capture_slot(m, 14, 1);
    const std::string text = rendered(*ui_, tables());
    EXPECT_NE(text.find("[ press... ]"), std::string::npos);
    EXPECT_NE(text.find("Map an alternate key / mouse button to Start (Esc cancels"),
              std::string::npos)
        << text;
}

TEST_F(DrawnBindings, AssistToolsPage) {
    extra_ = [](RecompLauncherCConfig *c) {
        c->offers_assist_shortcuts = 1;
        c->shortcut_labels = kFive;
        c->shortcut_count = 5;
        c->shortcut_key_defaults = nullptr; // the preset's lists have two entries
        c->shortcut_pad_defaults = nullptr;
        // The slider is drawn for a range with some width; 2 to 8 gives it one, and the end of the
        // test narrows it to 2 to 2.
        c->ff_speed_min = 2;
        c->ff_speed_max = 8;
    };
    start(launcher_profile_apply_nds);
    m->settings.shortcut_keys[0] = SDL_SCANCODE_TAB;
    // Buttons 4 and 6 make 1000 + 16 + 64 = 1080, which the page shows as "select + start".
    m->settings.shortcut_pads[1] = 1000 + (1 << SDL_CONTROLLER_BUTTON_BACK) +
                                   (1 << SDL_CONTROLLER_BUTTON_START);
    auto page = [this] { draw_assist_tools(m, ui_->theme()); };
    // Has to exist before the page is drawn, since it records the texts asked for during the
    // frame. The heading is looked up here and not in the rendered text.
    UiTextLog asked;
    std::string text = rendered(*ui_, page);
    EXPECT_TRUE(asked.asked("ASSIST TOOLS / CHEATS")) << "the eyebrow draws on its own";
    for (const char *s : {"This optional host mode", "FAST-FORWARD SPEED",
                          "ASSIST CONTROLS", "Screenshot", "Tab", "select + start",
                          "Reset Assist Controls"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_EQ(text.find("Single-button shortcuts"), std::string::npos) << "not the PlayStation";

    // A row limit of 3 with 5 entries; 7 shows all five.
    text = rendered(*ui_, [this] { draw_assist_binding_editor(m, ui_->theme(), "t", 3, false); });
    EXPECT_NE(text.find("Save state"), std::string::npos);
    EXPECT_EQ(text.find("Load state"), std::string::npos);
    EXPECT_EQ(text.find("Reset Assist Controls"), std::string::npos);
    text = rendered(*ui_, [this] { draw_assist_binding_editor(m, ui_->theme(), "t", 7, false); });
    EXPECT_NE(text.find("Screenshot"), std::string::npos);

    // Arms the pad side of entry 4, so the page shows the button prompt and not the key prompt.
    launcher_model_begin_assist_capture(m, 4, true);
    text = rendered(*ui_, [this] { draw_controller_assist_shortcuts(m, ui_->theme()); });
    EXPECT_NE(text.find("[ button... ]"), std::string::npos);
    EXPECT_NE(text.find("Listening... (Esc cancels, Backspace unbinds)"), std::string::npos);
    EXPECT_NE(text.find("(global; requires Assist Tools)"), std::string::npos);

    // Equal fast-forward limits: no speed slider.
    config_.ff_speed_max = 2;
    // The model holds its own host description, so changing config_ after start() is not enough
    // for the page to see the new limit.
    m->host.ff_speed_max = 2;
    text = rendered(*ui_, page);
    EXPECT_EQ(text.find("FAST-FORWARD SPEED"), std::string::npos);
}

TEST_F(DrawnBindings, PlayStationShortcutsNeedPlayerOnesPad) {
    extra_ = [](RecompLauncherCConfig *c) {
        c->offers_assist_shortcuts = 1;
        c->shortcut_labels = kFive;
        c->shortcut_count = 5;
        c->shortcut_key_defaults = nullptr; // the preset's lists have two entries
        c->shortcut_pad_defaults = nullptr;
    };
    start(launcher_profile_apply_psx);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    EXPECT_FALSE(assist_pad_column_available(m));
    std::string text =
        rendered(*ui_, [this] { draw_assist_binding_editor(m, ui_->theme(), "t", 0, true); });
    EXPECT_NE(text.find("Controller shortcuts hidden: set Player 1's input source to a gamepad."),
              std::string::npos);
    // The first "Controller" in the text must be the one that begins the notice. A column header
    // would come earlier and make the two positions differ.
    EXPECT_EQ(text.find("Controller"), text.find("Controller shortcuts")) << "no Controller column";

    gamepad_player(6, "guid-p1");
    // The pad list is filled by hand, as no device is plugged in. The column becomes available
    // because instance id 6 in the list matches the player's source.
    g_pads[0] = LauncherInputPad{};
    g_pads[0].instance_id = 6;
    g_pad_count = 1;
    EXPECT_TRUE(assist_pad_column_available(m));
    m->settings.shortcut_pads[0] = 10; // button 9, the left shoulder
    char label[112];
    assist_pad_label(m, 10, label, sizeof label);
    // On this profile a single button fires with Select held, so the label gets "select + " in
    // front of it.
    EXPECT_STREQ(label, "select + l1");
    // The mask 3 is buttons 0 and 1. A chord already names its buttons, so no Select is added to
    // it.
    assist_pad_label(m, 1000 + 3, label, sizeof label);
    EXPECT_EQ(std::string(label).find("select + "), std::string::npos);
    text = rendered(*ui_, [this] { draw_assist_binding_editor(m, ui_->theme(), "t", 0, true); });
    EXPECT_NE(text.find("Single-button shortcuts fire with Select held"), std::string::npos);
    EXPECT_NE(text.find("select + l1"), std::string::npos);
}

} // namespace

namespace {

// A pad SDL itself pretends to have plugged in, so that the held buttons
// the capture reads are a real pad's state.
class VirtualPad {
  public:
    // The pad becomes entry `slot` of the front-end's list.
    explicit VirtualPad(int slot = 0) : slot_(slot) {
        // A failure here or below leaves joystick_ null, so ok() is false and the test stops at
        // its own check.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One raw axis and one raw button for each controller one, so hold() and the trigger lines
        // below can use the controller constants as raw indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual Pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) return;
        joystick_ = SDL_JoystickOpen(index_);
        // The raw trigger axes rest at their low end (0 would read as half
        // pulled through the controller mapping).
        if (joystick_) {
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
            SDL_GameControllerUpdate();
        }
        // Refreshes the front end's list, which ok(), id() and guid() read from; without it the
        // new pad would be unknown to the capture.
        g_pad_count = launcher_input_poll(g_pads, kLauncherInputSlots, false);
    }
    // The front end lets go of its pads first, then this handle is closed, and only then is the
    // device detached and the subsystem left.
    ~VirtualPad() {
        launcher_input_shutdown();
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        g_pad_count = 0;
    }
    // The list must hold exactly slot_ + 1 pads. Pads therefore have to be created in slot order,
    // and one more pad in the list makes this false, including for a first pad once a second has
    // been added.
    bool ok() const { return joystick_ && g_pad_count == slot_ + 1; }
    int32_t id() const { return g_pads[slot_].instance_id; }
    const char *guid() const { return g_pads[slot_].guid; }
    // Changes what SDL reports as held. The press event for try_capture has to be sent separately,
    // which lets a test hold one button and press another.
    void hold(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }

  private:
    int slot_;
    // -1 means that nothing was attached, so the destructor has no device to detach.
    int index_ = -1;
    SDL_Joystick *joystick_ = nullptr;
};

TEST_F(Bindings, HeldButtonsMakeAChordAndARestingPadOpensTheGate) {
    extra_ = [](RecompLauncherCConfig *c) {
        c->offers_assist_shortcuts = 1;
        c->shortcut_labels = kFive;
        c->shortcut_count = 5;
    };
    start(launcher_profile_apply_psx);
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    // The first pad of a run may have id 0, the model's "no pad": the
    // capture then finds it by its GUID.
    gamepad_player(pad.id(), pad.guid());

    pad.hold(SDL_CONTROLLER_BUTTON_START, true);
    // Confirms that the held state can be read at all; without it a failed chord below would be
    // hard to tell from a pad that was not seen.
    ASSERT_EQ(launcher_input_gamepad_button_mask(pad.id()), 1u << SDL_CONTROLLER_BUTTON_START);
    launcher_model_begin_assist_capture(m, 0, true);
    // A is in the event but not held on the device, so the chord has to join both: 1000 + 64 for
    // Start + 1 for A = 1065.
    EXPECT_TRUE(try_capture(m, pad_button(pad.id(), SDL_CONTROLLER_BUTTON_A)));
    EXPECT_FALSE(m->capture_active);
    EXPECT_EQ(m->settings.shortcut_pads[0],
              1000 + (1 << SDL_CONTROLLER_BUTTON_START) + (1 << SDL_CONTROLLER_BUTTON_A));
    // Select held with another button is a chord too, not an ignored Select.
    pad.hold(SDL_CONTROLLER_BUTTON_START, false);
    pad.hold(SDL_CONTROLLER_BUTTON_BACK, true);
    launcher_model_begin_assist_capture(m, 1, true);
    // Select is held as button 4 and X is pressed as button 2: 1000 + 16 + 4 = 1020.
    EXPECT_TRUE(try_capture(m, pad_button(pad.id(), SDL_CONTROLLER_BUTTON_X)));
    EXPECT_EQ(m->settings.shortcut_pads[1],
              1000 + (1 << SDL_CONTROLLER_BUTTON_BACK) + (1 << SDL_CONTROLLER_BUTTON_X));

    // A sweep step waits for the pad to come to rest: presses while held
    // bind nothing; a release of a resting pad opens the gate.
    launcher_model_begin_pad_capture(m, 4);
    // Set by hand to put the capture in the state a sweep leaves behind while the previous button
    // is still down.
    m->capture_waiting_release = true;
    EXPECT_TRUE(try_capture(m, pad_button(pad.id(), SDL_CONTROLLER_BUTTON_Y)));
    EXPECT_TRUE(m->capture_active);
    EXPECT_TRUE(m->capture_waiting_release) << "Select is still held";
    SDL_Event up = pad_button(pad.id(), SDL_CONTROLLER_BUTTON_BACK);
    up.type = SDL_CONTROLLERBUTTONUP;
    // The device state has to change before the release event is sent, because the gate opens on a
    // pad at rest and not on the event alone.
    pad.hold(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_TRUE(try_capture(m, up));
    EXPECT_FALSE(m->capture_waiting_release);
    // Read after the gate opened and before the next press, so the change checked below comes from
    // that press.
    const std::string before = m->pad_labels[0][4];
    EXPECT_TRUE(try_capture(m, pad_button(pad.id(), SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)));
    EXPECT_FALSE(m->capture_active);
    reread();
    EXPECT_NE(std::string(m->pad_labels[0][4]), before);
    EXPECT_STRNE(m->pad_labels[0][4], "(unbound)");
}

} // namespace

namespace {

// The rows of the "binds" table as the text log writes them ("| a | b |").
std::vector<std::string> table_rows(const std::string &text) {
    // Cuts the log into lines and keeps those that begin with "| ", which drops headings and
    // hints. A last line without a newline still counts: its end is taken as the end of the text,
    // and stepping past it ends the loop.
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind("| ", 0) == 0) rows.push_back(line);
        at = end + 1;
    }
    return rows;
}

TEST_F(DrawnBindings, CellsFollowTheGridColumnByColumn) {
    const struct {
        const char *name;
        void (*preset)(RecompLauncherCConfig *);
        // The grid fills downwards. With 4 rows, the top row of the snes table holds entries 0, 4
        // and 8 of the order; with 6 rows it holds entries 0, 6 and 12, which for the n64 are
        // slots 0, 14 and 10. Without a grid the slots simply run from left to right.
        std::vector<int> first_row; // slots, left to right
    } rows[] = {
        {"snes 3 x 4", launcher_profile_apply_snes, {0, 4, 8}},
        {"n64 3 x 6: entries 1, 7 and 13 of the order", launcher_profile_apply_n64, {0, 14, 10}},
        {"genesis without a grid: at most 4 columns", launcher_profile_apply_genesis,
         {0, 1, 2, 3}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        // SetUp has just made a new context with the default size, so the wider display has to be
        // set again for each row.
        ui_->set_display(1800, 1000);
        start(r.preset);
        launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
        const std::vector<std::string> lines = table_rows(rendered(*ui_, tables()));
        // Stops here if no table was drawn, since the first line is read below without a further
        // check.
        ASSERT_FALSE(lines.empty());
        // Builds the line as the log writes it, a label and its key for each cell, as in "| Up [
        // key ] | ... |", from the profile and the model's current labels.
        std::string expect = "|";
        for (int slot : r.first_row)
            expect += std::string(" ") + m->profile->pad_buttons[slot].label + " [ " +
                      m->key_labels[0][slot] + " ] |";
        EXPECT_EQ(lines[0], expect);
        TearDown();
    }
    SetUp();
}

} // namespace

namespace {

TEST_F(DrawnBindings, AutoMapWaitsForTheControllerToRest) {
    start(launcher_profile_apply_snes);
    // Not used as the player's pad, but it has to be created first: it takes entry 0 of the list,
    // and its press later must be ignored.
    VirtualPad first;
    VirtualPad second(1); // an id other than 0, the model's "no pad"
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    ASSERT_NE(second.id(), 0);
    launcher_model_set_source(m, 0, 2, second.id(), "Pad", second.guid());
    auto body = tables();
    rendered(*ui_, body); // the panel measures itself first
    ASSERT_TRUE(ui_click_item(*ui_, body, "cfg_binds", "Auto Map All"));
    rendered(*ui_, body);
    ASSERT_TRUE(m->capture_active);
    ASSERT_TRUE(m->capture_pad);
    EXPECT_EQ(m->capture_slot, 0);
    // Held before the event is sent, so when the binding is made the pad is not at rest and the
    // sweep has something to wait for.
    second.hold(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(try_capture(m, pad_button(first.id(), SDL_CONTROLLER_BUTTON_B)));
    EXPECT_TRUE(m->capture_active) << "another pad's press binds nothing";
    EXPECT_TRUE(try_capture(m, pad_button(second.id(), SDL_CONTROLLER_BUTTON_A)));
    EXPECT_FALSE(m->capture_active);
    std::string text = rendered(*ui_, body);
    EXPECT_NE(text.find("Auto Map - release the controller to continue"), std::string::npos)
        << text;
    EXPECT_FALSE(m->capture_active) << "the next slot waits for the pad";
    // No event is sent for this release. The page itself looks at the pad when drawn, finds it at
    // rest and arms the next slot.
    second.hold(SDL_CONTROLLER_BUTTON_A, false);
    text = rendered(*ui_, body);
    EXPECT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_slot, m->profile->map_all_order[1]);
    // Two of 3 * 4 = 12 steps. Entry 1 of the order is Down, the cell below the first one.
    EXPECT_NE(text.find("Auto Map 2/12 - press Down on the controller"), std::string::npos)
        << text;
    EXPECT_STRNE(m->pad_labels[0][0], "(unbound)");
}

} // namespace

namespace {

TEST_F(DrawnBindings, HostKeptBindingsAreCapturedIntoTheSettings) {
    extra_ = [](RecompLauncherCConfig *c) { c->offers_assist_shortcuts = 1; };
    start(launcher_profile_apply_nes);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    // Taken before the capture, so the comparison below shows that the new key did not reach the
    // file.
    const std::string file = read_text("keybinds.ini");
    launcher_model_begin_capture(m, 2);
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_F7, SDLK_F7)));
    EXPECT_EQ(m->settings.keys[0][2], SDL_SCANCODE_F7);
    EXPECT_EQ(read_text("keybinds.ini"), file) << "no key file is written for such a host";
    std::string text = rendered(*ui_, tables());
    EXPECT_NE(text.find("[ F7 ]"), std::string::npos) << text;

    launcher_model_set_source(m, 0, 2, 4, "Pad", "guid-x");
    launcher_model_begin_pad_capture(m, 3);
    EXPECT_TRUE(try_capture(m, pad_axis(4, SDL_CONTROLLER_AXIS_RIGHTX, 30000)));
    // The right stick's horizontal axis is number 2, so pushing it right gives 100 + 4 + 1 = 105,
    // the same coding as for the assist shortcuts.
    EXPECT_EQ(m->settings.pad_buttons[0][3], 100 + 2 * SDL_CONTROLLER_AXIS_RIGHTX + 1);
    text = rendered(*ui_, tables());
    EXPECT_NE(text.find(std::string("[ ") +
                        SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_RIGHTX) + "+ ]"),
              std::string::npos)
        << text;
    launcher_model_begin_pad_capture(m, 3);
    EXPECT_TRUE(try_capture(m, key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)));
    // An unbound pad button is kept as 0 in the settings, which is why button codes start at 1.
    EXPECT_EQ(m->settings.pad_buttons[0][3], 0);
}

} // namespace

namespace {

// The id of key button b of a slot in the PlayStation keyboard grid.
ImGuiID psx_key_button_id(const ImGuiWindow *panel, int slot, int b) {
    // Repeats the nesting of ids used when the grid is drawn: the table inside the panel, then the
    // slot, then the binding, then the button. Changing the nesting or the names there means
    // changing them here, or the search below finds nothing.
    const ImGuiID table = ImHashStr("psx_key_binds", 0, panel->ID);
    const ImGuiID cell = ImHashData(&slot, sizeof slot, table);
    const ImGuiID binding = ImHashData(&b, sizeof b, cell);
    // Dear ImGui restarts the hash at "###", so the id stays the same whatever key name the button
    // shows in front of it.
    return ImHashStr("###key", 0, binding);
}

TEST_F(DrawnBindings, PlayStationRightClickClearsABoundKey) {
    start(launcher_profile_apply_psx);
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    launcher_binds_set_button_slot(m, 1, 6, 0, SDL_SCANCODE_J);  // Cross
    launcher_binds_set_button_slot(m, 1, 14, 1, SDL_SCANCODE_J); // Start, alternate
    launcher_binds_set_button_slot(m, 1, 7, 1, 0);               // Square: no alternate
    auto body = tables();
    rendered(*ui_, body);
    // The panel is known only once a frame has drawn it, so this lookup has to follow the call
    // above.
    ImGuiWindow *panel = ui_child("cfg_binds");
    ASSERT_NE(panel, nullptr);
    ImVec2 cross;
    // Searches the panel's area in steps of 8 for the button with this id and returns a point on
    // it.
    ASSERT_TRUE(ui_find_item(*ui_, body, psx_key_button_id(panel, 6, 0), panel->Rect(), 8, &cross));
    // A right click over an unbound alternate does nothing; over a bound
    // key it clears that key in the file.
    auto right_click = [&](ImVec2 at) {
        // Press and release need a frame each, because Dear ImGui detects a click from the change
        // between frames. Button 1 is the right one.
        ImGui::GetIO().MousePos = at;
        ImGui::GetIO().MouseDown[1] = true;
        ui_->frame_in_window(body);
        ImGui::GetIO().MouseDown[1] = false;
        ui_->frame_in_window(body);
    };
    ImVec2 square_alt;
    ASSERT_TRUE(
        ui_find_item(*ui_, body, psx_key_button_id(panel, 7, 1), panel->Rect(), 8, &square_alt));
    // The main key of Square is noted first, to show that clicking its empty alternate does not
    // clear the neighbour.
    const int32_t square = psx_slot(7, 0);
    right_click(square_alt);
    right_click(cross);
    EXPECT_FALSE(m->capture_active);
    reread();
    EXPECT_EQ(psx_slot(6, 0), 0);
    // The same key on Start's alternate survives: a right click clears the one binding under the
    // mouse, not the key wherever it is used.
    EXPECT_EQ(psx_slot(14, 1), SDL_SCANCODE_J);
    EXPECT_EQ(psx_slot(7, 0), square);
    EXPECT_EQ(psx_slot(7, 1), 0);
}

} // namespace
