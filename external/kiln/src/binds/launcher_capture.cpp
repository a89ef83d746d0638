// Input sources, pad modes, mouse options, the skip-launcher check box,
// the capture of keys and pad buttons for binding slots, hotkeys and camera
// keys, and the short label texts of the controller page.
#include <cstdio>
#include <cstring>

#include "launcher_binds.h"
#include "launcher_model.h"

// Indexed by the input source, which the model keeps within 0..2.
const char *const kSrcNames[3] = {"None", "Keyboard", "Gamepad"};
// In UI order, the order in which kSnesUiToGamepadConfig is indexed.
const char *const kButtonNames[12] = {"Up", "Down", "Left", "Right", "A",     "B",
                                      "X",  "Y",    "L",    "R",     "Start", "Select"};
const char *const kViewNames[8] = {"Dashboard", "Settings",     "Controller", "Netplay",
                                   "Mods",      "Assist Tools", "Credits",    "Lobby"};
// The slots in the order the map-all run asks for them. It names slots 0 to 23 once each: step 4,
// for example, captures slot 16.
const int8_t kPsxGamepadBindOrder[kLauncherBindSlots] = {
    0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

namespace {

// Out-of-range players are clamped, not refused: -1 becomes 0 and 9 becomes 7, so the result can
// index the per-player arrays.
int player_of(int player) {
    return clampi(player, 0, 7);
}

bool has_pad_mode_list(const LauncherModel *m) {
    return m->profile && m->profile->pad_modes && m->profile->pad_mode_count > 0;
}

bool pad_modes_chosen(const LauncherModel *m) {
    return m->host.offers_pad_modes && m->host.offers_pad_mode_choice;
}

// After every source change: profiles without a pad-mode list give the
// keyboard the full layout (mode 2) and a pad the standard one (mode 1).
void apply_default_pad_mode(LauncherModel *m, int p) {
    // A profile with its own list keeps the chosen mode across source changes. Source 0 leaves the
    // mode alone as well.
    if (!pad_modes_chosen(m) || has_pad_mode_list(m)) return;
    if (m->settings.input_source[p] == 1)
        m->settings.pad_mode[p] = 2;
    else if (m->settings.input_source[p] == 2)
        m->settings.pad_mode[p] = 1;
}

// The limit for starting a capture. It comes from the profile, not the pad mode, so a capture may
// start on a slot the mode lacks; capture_target checks that when the code arrives.
int profile_button_limit(const LauncherModel *m) {
    const int count = m->profile ? m->profile->pad_button_count : 12;
    return count < kLauncherBindSlots ? count : kLauncherBindSlots;
}

bool gamepad_with_guid(const LauncherModel *m, int p) {
    return m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0];
}

} // namespace

// Sets the fields that describe a player's pad together. Any source but the gamepad clears
// instance, slot, name and GUID, so the pad is forgotten.
void launcher_model_set_source(LauncherModel *m, int player, int source, int32_t pad_id,
                               const char *pad_name, const char *pad_guid) {
    if (!m) return;
    const int p = player_of(player);
    m->settings.input_source[p] = clampi(source, 0, 2);
    if (m->settings.input_source[p] == 2) {
        m->pad_instance[p] = pad_id;
        // One above the instance, so that 0 can stand for no pad.
        m->settings.pad_slot[p] = pad_id + 1;
        copy_str(m->pad_name[p], sizeof m->pad_name[p], pad_name ? pad_name : "Gamepad");
        copy_str(m->settings.pad_guid[p], sizeof m->settings.pad_guid[p], pad_guid);
    } else {
        m->pad_instance[p] = 0;
        m->settings.pad_slot[p] = 0;
        m->pad_name[p][0] = '\0';
        m->settings.pad_guid[p][0] = '\0';
    }
    apply_default_pad_mode(m, p);
}

void launcher_model_cycle_player_src(LauncherModel *m, int player) {
    if (!m) return;
    const int p = player_of(player);
    // Steps none, keyboard, gamepad and back to none. The pad's name and GUID are not cleared, so
    // coming round to the gamepad finds the same pad again. A stored value out of range is clamped
    // first: 7 counts as 2 and steps to 0.
    m->settings.input_source[p] = (clampi(m->settings.input_source[p], 0, 2) + 1) % 3;
    apply_default_pad_mode(m, p);
}

void launcher_model_set_pad_mode(LauncherModel *m, int player, int mode) {
    if (!m || !pad_modes_chosen(m)) return;
    const int p = clampi(player, 0, 1);
    // With a list, a mode is accepted only when the profile names it; any other value leaves the
    // setting as it was.
    if (has_pad_mode_list(m)) {
        for (int i = 0; i < m->profile->pad_mode_count; ++i)
            if (m->profile->pad_modes[i].value == mode) {
                m->settings.pad_mode[p] = mode;
                return;
            }
        return;
    }
    // Without a list the keyboard accepts nothing but mode 2, matching apply_default_pad_mode. For
    // other sources 0 becomes 1 and values above 2 become 2.
    if (m->settings.input_source[p] == 1) {
        if (mode == 2) m->settings.pad_mode[p] = 2;
        return;
    }
    mode = clampi(mode, 0, 2);
    m->settings.pad_mode[p] = mode == 0 ? 1 : mode;
}

// Starts from the profile's button count, or 12 without a profile. The current pad mode replaces
// it when found in the list; an unlisted mode keeps the profile's count.
int launcher_model_active_button_count(const LauncherModel *m, int player) {
    if (!m) return 0;
    const int p = clampi(player, 0, 1);
    int count = m->profile ? m->profile->pad_button_count : 12;
    if (has_pad_mode_list(m)) {
        for (int i = 0; i < m->profile->pad_mode_count; ++i)
            if (m->profile->pad_modes[i].value == m->settings.pad_mode[p]) {
                // Limited while still 64 bits wide, so a large value is cut to the slot count
                // before it is narrowed to int.
                const int64_t n = m->profile->pad_modes[i].active_buttons;
                count = n < 0 ? 0 : n > kLauncherBindSlots ? kLauncherBindSlots : int(n);
                break;
            }
    }
    return clampi(count, 0, kLauncherBindSlots);
}

void launcher_model_set_deadzone(LauncherModel *m, int player, int percent) {
    if (m) m->settings.deadzone[player_of(player)] = clampi(percent, 0, 100);
}

void launcher_model_deadzone_delta(LauncherModel *m, int player, int delta) {
    if (!m) return;
    const int p = player_of(player);
    // Steps stop at the ends: 95 plus 10 gives 100.
    m->settings.deadzone[p] = clampi(m->settings.deadzone[p] + delta, 0, 100);
}

void launcher_model_set_mouse_source(LauncherModel *m, bool on) {
    if (!m || !m->host.offers_mouse_source) return;
    // Runs for on and off alike: the mouse goes with the keyboard, so the first player is moved to
    // it either way and loses an assigned pad.
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    m->settings.mouse_enabled = on ? 1 : 0;
}

void launcher_model_set_mouse_sensitivity(LauncherModel *m, float value) {
    if (m) m->settings.mouse_sensitivity = clampf(value, 0.01f, 0.5f);
}

void launcher_model_toggle_mouse_invert_x(LauncherModel *m) {
    if (m) m->settings.mouse_invert_x = m->settings.mouse_invert_x ? 0 : 1;
}

void launcher_model_toggle_mouse_invert_y(LauncherModel *m) {
    if (m) m->settings.mouse_invert_y = m->settings.mouse_invert_y ? 0 : 1;
}

void launcher_model_set_mouse_bind(LauncherModel *m, int button, int32_t code) {
    if (!m || button < 0 || button > 2) return;
    // Negative codes are all stored as -1, which leaves one value for a button without a key.
    m->settings.mouse_buttons[button] = code < 0 ? -1 : code;
}

void launcher_model_set_gyro_sensitivity(LauncherModel *m, float value) {
    if (m && m->host.offers_gyro) m->settings.gyro_sensitivity = clampf(value, 0.25f, 4.0f);
}

// Turning the option off takes effect at once. Turning it on just opens the question, and
// launcher_model_skip_confirm sets it.
void launcher_model_request_skip_toggle(LauncherModel *m) {
    if (!m) return;
    if (m->settings.skip_launcher)
        m->settings.skip_launcher = 0;
    else
        m->skip_confirm_open = true;
}

void launcher_model_skip_confirm(LauncherModel *m) {
    if (!m) return;
    m->settings.skip_launcher = 1;
    m->skip_confirm_open = false;
}

void launcher_model_skip_cancel(LauncherModel *m) {
    if (m) m->skip_confirm_open = false;
}

// Slot, hotkey and camera captures exclude each other, so starting this one ends the other two. A
// slot out of range returns before any change, and a capture already running goes on.
void launcher_model_begin_capture_slot(LauncherModel *m, int slot, int binding) {
    if (!m || slot < 0 || slot >= profile_button_limit(m)) return;
    m->hk_capturing = false;
    m->camera_capturing = false;
    m->capture_active = true;
    m->capture_slot = slot;
    m->capture_binding = binding == 1 ? 1 : 0;
    m->capture_mouse_buttons = true;
    // Starts as a keyboard capture; launcher_model_begin_pad_capture switches it over afterwards.
    m->capture_pad = false;
    m->capture_assist = false;
}

void launcher_model_begin_capture(LauncherModel *m, int slot) {
    launcher_model_begin_capture_slot(m, slot, 0);
}

void launcher_model_begin_pad_capture(LauncherModel *m, int slot) {
    if (!m) return;
    launcher_model_begin_capture(m, slot);
    // The call above may have refused the slot, so the state is checked before the capture is
    // turned into one for a pad.
    if (m->capture_active && m->capture_slot == slot && !m->capture_assist) m->capture_pad = true;
}

namespace {

void map_all_capture(LauncherModel *m, int slot) {
    // Decided anew for each slot: a configured player with an assigned pad is asked for pad
    // buttons, anyone else for keys.
    if (gamepad_with_guid(m, player_of(m->config_player)))
        launcher_model_begin_pad_capture(m, slot);
    else
        launcher_model_begin_capture_slot(m, slot, 0);
}

} // namespace

void launcher_model_begin_map_all(LauncherModel *m) {
    // The order table is the PlayStation's, so the run starts for that profile alone.
    if (!m || !m->profile || !m->profile->id || strcmp(m->profile->id, "psx") != 0) return;
    m->map_all_running = true;
    m->map_all_pos = 0;
    m->capture_waiting_release = false;
    map_all_capture(m, kPsxGamepadBindOrder[0]);
}

// Moves the run one step on and starts the next capture. Going from step 3 to 4 asks for slot 16;
// after the last step the run and its capture state are cleared.
void launcher_model_map_all_advance(LauncherModel *m) {
    if (!m || !m->map_all_running) return;
    m->map_all_pos += 1;
    if (m->map_all_pos < kLauncherBindSlots) {
        const int slot = kPsxGamepadBindOrder[m->map_all_pos];
        // A pad must be let go first, or the button still held would be
        // taken again for the next slot.
        if (gamepad_with_guid(m, player_of(m->config_player))) m->capture_waiting_release = true;
        map_all_capture(m, slot);
        return;
    }
    m->map_all_running = false;
    m->capture_waiting_release = false;
    m->map_all_pos = 0;
    m->capture_active = false;
    m->capture_pad = false;
}

void launcher_model_begin_assist_capture(LauncherModel *m, int entry, bool by_pad) {
    if (!m || !m->host.offers_assist_shortcuts || entry < 0 || entry >= m->host.shortcut_count)
        return;
    m->hk_capturing = false;
    m->capture_active = true;
    // Tells capture_target that the slot is a row of the shortcut list rather than a controller
    // button.
    m->capture_assist = true;
    m->capture_pad = by_pad;
    m->capture_slot = entry;
    m->assist_entry = entry;
    m->capture_binding = 0;
}

namespace {

// Where a captured code goes: the shortcut row, else the bound player's row
// when the slot is one of the buttons of its pad mode.
int32_t *capture_target(LauncherModel *m, bool pad) {
    // The device must match the capture: a key pressed while a pad button is awaited has no target
    // and is dropped.
    if (!m->capture_active || m->capture_pad != pad) return nullptr;
    const int slot = m->capture_slot;
    if (m->capture_assist) {
        if (slot < 0 || slot >= m->host.shortcut_count || slot >= 8) return nullptr;
        return pad ? &m->settings.shortcut_pads[slot] : &m->settings.shortcut_keys[slot];
    }
    const int p = player_of(m->config_player);
    // Uses the count of the player's current pad mode, which can be lower than the profile limit
    // checked at the start.
    if (slot < 0 || slot >= launcher_model_active_button_count(m, p)) return nullptr;
    return pad ? &m->settings.pad_buttons[p][slot] : &m->settings.keys[p][slot];
}

} // namespace

// Stores the code but does not end the capture. The caller has to cancel it, or advance the
// map-all run, afterwards.
void launcher_model_set_captured_key(LauncherModel *m, int32_t code) {
    if (!m) return;
    if (int32_t *t = capture_target(m, false)) *t = code;
}

void launcher_model_set_captured_pad(LauncherModel *m, int32_t code) {
    if (!m) return;
    if (int32_t *t = capture_target(m, true)) *t = code;
}

int32_t launcher_model_assist_pad_button_capture_binding(const LauncherModel *m, int entry,
                                                         int button) {
    if (button < 0 || button > 31) return 0;
    if (m && entry >= 0 && entry == m->host.assist_capture_slot) {
        // The chord code keeps the button as a bit above 1000 in a signed
        // 32-bit code: bit 31 does not fit, so button 31 cannot be a chord.
        if (button == 31) return 0;
        // Button 3 gives 1000 + 8 = 1008. Button 30 still fits, at 1073742824.
        return 1000 + (int32_t(1) << button);
    }
    // Shifted up by one so that 0 can mean no button: button 3 is stored as 4.
    return button + 1;
}

void launcher_model_reset_player_bindings(LauncherModel *m, int player) {
    // Without defaults from the host there is nothing to copy, so the current bindings stay.
    if (!m || !m->host.offers_assist_shortcuts || !m->has_defaults) return;
    const int p = player_of(player);
    memcpy(m->settings.keys[p], m->host_defaults.keys[p], sizeof m->settings.keys[p]);
    memcpy(m->settings.pad_buttons[p], m->host_defaults.pad_buttons[p],
           sizeof m->settings.pad_buttons[p]);
}

void launcher_model_reset_assist_bindings(LauncherModel *m) {
    if (!m || !m->host.offers_assist_shortcuts) return;
    memcpy(m->settings.shortcut_keys, m->shortcut_key_defaults, sizeof m->settings.shortcut_keys);
    memcpy(m->settings.shortcut_pads, m->shortcut_pad_defaults, sizeof m->settings.shortcut_pads);
}

// Stops a running map-all as well as the single capture, and resets its position. Hotkey and
// camera captures have cancel functions of their own.
void launcher_model_cancel_capture(LauncherModel *m) {
    if (!m) return;
    m->capture_active = false;
    m->capture_pad = false;
    m->capture_assist = false;
    m->map_all_running = false;
    m->capture_waiting_release = false;
    m->map_all_pos = 0;
}

void launcher_model_begin_hk_capture(LauncherModel *m, int hotkey) {
    if (!m || hotkey < 0 || hotkey >= kLauncherHotkeys) return;
    m->capture_active = false;
    m->camera_capturing = false;
    m->hk_capturing = true;
    m->hk_index = hotkey;
}

void launcher_model_cancel_hk_capture(LauncherModel *m) {
    if (m) m->hk_capturing = false;
}

void launcher_model_begin_camera_capture(LauncherModel *m, int key) {
    if (!m || key < 0 || key > 11) return;
    m->capture_active = false;
    m->capture_pad = false;
    m->hk_capturing = false;
    m->camera_capturing = true;
    m->camera_index = key;
}

void launcher_model_cancel_camera_capture(LauncherModel *m) {
    if (m) m->camera_capturing = false;
}

// The text lives in a static buffer, so the next call overwrites it; a caller that keeps it must
// copy it.
const char *launcher_model_scale_label(const LauncherModel *m) {
    static char buf[8];
    const int scale = m ? m->settings.window_scale : 1;
    // Six digits fill the 8-byte buffer with "x" and its terminator.
    snprintf(buf, sizeof buf, "%dx", clampi(scale, 1, 999999));
    return buf;
}

const char *launcher_model_freq_label(const LauncherModel *m) {
    static char buf[16];
    snprintf(buf, sizeof buf, "%d Hz", m ? int(m->settings.audio_rate) : 0);
    return buf;
}

const char *launcher_model_player_src_label(const LauncherModel *m, int player) {
    if (!m) return "";
    const int p = player_of(player);
    const int source = clampi(m->settings.input_source[p], 0, 2);
    // Best name first: the pad's own, then its GUID, then plain "Gamepad" from kSrcNames. The
    // placeholder name counts as none, so it cannot hide the GUID.
    if (source == 2) {
        const char *name = m->pad_name[p];
        if (name[0] && strcmp(name, "Gamepad") != 0) return name;
        if (m->settings.pad_guid[p][0]) return m->settings.pad_guid[p];
    }
    // Only the first player can show the mouse, because launcher_model_set_mouse_source ties it to
    // that player's keyboard.
    if (p == 0 && source == 1 && m->host.offers_mouse_source)
        return m->settings.mouse_enabled ? "Keyboard + Mouse" : "Keyboard";
    return kSrcNames[source];
}

// Covers the 12 named buttons; a higher slot, which a larger profile can have, gives "?".
const char *launcher_button_name(int index) {
    return (index >= 0 && index < 12) ? kButtonNames[index] : "?";
}

const char *launcher_hotkey_name(int index) {
    return (index >= 0 && index < kHotkeyCount) ? kHotkeyNames[index] : "?";
}

const char *launcher_view_name(int index) {
    return (index >= 0 && index < 8) ? kViewNames[index] : "?";
}
