// Binding capture: the key, button or axis the player presses while a
// binding waits for one becomes that binding instead of driving the pages.
// The decision is a table of rules tried in order; the first whose test
// matches the event and the armed capture owns it. UI thread only.
#include <SDL.h>

#include <cstring>

#include "launcher_binds.h"
#include "launcher_input.h"
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

// Sticks must be pushed well past the dead zone before they count, so a
// stick resting slightly off centre never binds itself.
constexpr int kCaptureAxisThreshold = 20000;

bool is_modifier_scancode(int scancode) {
    return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
}

int button_mask_count(uint32_t mask) {
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

bool settings_pad_button_is_select(int button) {
    return strcmp(settings_pad_button_label(button), "select") == 0;
}

int psx_dpad_button_for_slot(int slot) {
    switch (slot) {
    case 0: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case 1: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case 2: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case 3: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return -1;
    }
}

namespace {

// What every rule reads: the event, the model and what follows from them.
struct CaptureEvent {
    LauncherModel *m;
    const SDL_Event &e;
    int player; // 0-based
    bool psx, n64, two_keys;
    // The host keeps the players' codes in its settings block (not on the
    // PlayStation, whose bindings are always its own files).
    bool host_kept;
    bool pad_resolved;
    int32_t pad_id; // the player's pad when resolved

    bool key_down() const { return e.type == SDL_KEYDOWN; }
    bool key_down_of(SDL_Keycode key) const { return key_down() && e.key.keysym.sym == key; }
    bool assist_kept() const { return m->capture_assist && m->host.offers_assist_shortcuts; }
};

// The pad a player binding listens to: the one the player holds, else
// the listed pad carrying the player's stored GUID. The model keeps 0 for
// "no pad", but SDL numbers the first pad of a run 0 too: a pad found by
// its GUID counts as resolved whatever its id.
bool resolve_player_pad(const LauncherModel *m, int player, int32_t *id) {
    *id = m->pad_instance[player];
    if (*id != 0) return true;
    const char *guid = m->settings.pad_guid[player];
    if (m->settings.input_source[player] != 2 || !guid[0]) return false;
    for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i)
        if (strcmp(g_pads[i].guid, guid) == 0) {
            *id = g_pads[i].instance_id;
            return true;
        }
    return false;
}

// With a resolved pad only its events count; without one any pad's do,
// except on the profiles whose bindings are stored per pad (the binding
// would land under a GUID that is not the pad pressed).
bool capture_pad_accepted(const CaptureEvent &c, int32_t which) {
    if (c.pad_resolved) return which == c.pad_id;
    return !c.psx && !c.n64;
}

void capture_release_gate(const CaptureEvent &c, int32_t which) {
    if (c.m->capture_waiting_release && capture_pad_accepted(c, which) &&
        launcher_input_gamepad_at_rest(which))
        c.m->capture_waiting_release = false;
}

// On the PlayStation pad the D-pad slots take only their own direction and
// no other slot takes a D-pad direction: the D-pad is not rebindable.
bool capture_button_fits_slot(const CaptureEvent &c, int slot, int button) {
    if (!c.psx) return true;
    if (slot >= 0 && slot <= 3) return button == psx_dpad_button_for_slot(slot);
    return button < SDL_CONTROLLER_BUTTON_DPAD_UP || button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

// A completed step: the sweep moves on, a single capture ends.
void finish_step(LauncherModel *m) {
    if (m->map_all_running)
        launcher_model_map_all_advance(m);
    else
        launcher_model_cancel_capture(m);
}

// A pad binding kept by the host is one code in the shortcut form: 0
// unbound, button + 1, 100 + 2 x axis (+1 for the plus direction).
int32_t host_pad_code(int kind, int index, int direction) {
    if (kind == 1) return index + 1;
    if (kind == 2) return 100 + 2 * index + (direction > 0 ? 1 : 0);
    return 0;
}

void store_player_pad(const CaptureEvent &c, int kind, int index, int direction) {
    if (c.host_kept)
        launcher_model_set_captured_pad(c.m, host_pad_code(kind, index, direction));
    else
        launcher_binds_set_pad_button(c.m, c.player + 1, c.m->capture_slot, kind, index,
                                      direction);
}

void capture_store_pad_binding(const CaptureEvent &c, int kind, int index, int direction) {
    store_player_pad(c, kind, index, direction);
    finish_step(c.m);
}

// A key (or mouse code) for the armed player slot, in the store the
// profile keeps keys in.
void store_player_key(const CaptureEvent &c, int32_t code) {
    LauncherModel *m = c.m;
    if (c.host_kept)
        // The table of such a host shows the settings' codes: the capture
        // must land there, not in a key file nobody reads.
        launcher_model_set_captured_key(m, code);
    else if (c.n64 && c.two_keys)
        // Kind 1 is a key; an unbound field is kind 0 with value -1.
        launcher_binds_set_field(m, c.player + 1, m->capture_slot, m->capture_binding,
                                 code ? 1 : 0, code ? code : -1);
    else if (c.two_keys)
        launcher_binds_set_button_slot(m, c.player + 1, m->capture_slot, m->capture_binding,
                                       code);
    else
        launcher_binds_set_button(m, c.player + 1, m->capture_slot, code);
}

// ---- The rules -----------------------------------------------------------

bool escape_applies(const CaptureEvent &c) {
    return c.key_down_of(SDLK_ESCAPE);
}
void escape_apply(const CaptureEvent &c) {
    launcher_model_cancel_capture(c.m);
    launcher_model_cancel_hk_capture(c.m);
    launcher_model_cancel_camera_capture(c.m);
}

// A held Backspace clears once: its repeats go on to the rules below.
bool backspace_applies(const CaptureEvent &c) {
    return c.key_down_of(SDLK_BACKSPACE) && !c.e.key.repeat;
}
void backspace_apply(const CaptureEvent &c) {
    LauncherModel *m = c.m;
    if (m->camera_capturing) {
        launcher_binds_set_camera(m, m->camera_index, 0);
        launcher_model_cancel_camera_capture(m);
        return;
    }
    if (m->hk_capturing) {
        launcher_binds_set_hotkey(m, m->hk_index, 0, 0);
        launcher_model_cancel_hk_capture(m);
        return;
    }
    if (m->capture_pad) {
        if (m->capture_assist)
            launcher_model_set_captured_pad(m, 0);
        else
            store_player_pad(c, 0, 0, 0);
    } else {
        if (m->capture_assist)
            launcher_model_set_captured_key(m, 0);
        else
            store_player_key(c, 0);
    }
    finish_step(m);
}

bool camera_applies(const CaptureEvent &c) {
    return c.m->camera_capturing;
}
void camera_apply(const CaptureEvent &c) {
    if (!c.key_down()) return;
    launcher_binds_set_camera(c.m, c.m->camera_index, c.e.key.keysym.scancode);
    launcher_model_cancel_camera_capture(c.m);
}

bool assist_pad_applies(const CaptureEvent &c) {
    return c.m->capture_active && c.m->capture_pad && c.assist_kept();
}
void assist_pad_apply(const CaptureEvent &c) {
    LauncherModel *m = c.m;
    if (c.e.type == SDL_CONTROLLERBUTTONDOWN) {
        const int button = c.e.cbutton.button;
        uint32_t mask = launcher_input_gamepad_button_mask(c.e.cbutton.which);
        if (button >= 0 && button <= 31) mask |= uint32_t(1) << button;
        int32_t code;
        if (button_mask_count(mask) >= 2) {
            code = int32_t(1000 + int64_t(mask));
        } else {
            // Select alone is the shortcut modifier of the PlayStation host:
            // it never becomes a shortcut of its own.
            if (settings_pad_button_is_select(button)) return;
            code = launcher_model_assist_pad_button_capture_binding(m, m->capture_slot, button);
        }
        launcher_model_set_captured_pad(m, code);
        launcher_model_cancel_capture(m);
    } else if (c.e.type == SDL_CONTROLLERAXISMOTION) {
        const int value = c.e.caxis.value;
        if (value > -kCaptureAxisThreshold && value < kCaptureAxisThreshold) return;
        launcher_model_set_captured_pad(m, 100 + 2 * c.e.caxis.axis + (value > 0 ? 1 : 0));
        launcher_model_cancel_capture(m);
    }
}

bool player_pad_applies(const CaptureEvent &c) {
    return c.m->capture_active && c.m->capture_pad;
}
void player_pad_apply(const CaptureEvent &c) {
    LauncherModel *m = c.m;
    const int slot = m->capture_slot;
    switch (c.e.type) {
    case SDL_CONTROLLERBUTTONDOWN: {
        const int32_t which = c.e.cbutton.which;
        if (m->capture_waiting_release) {
            capture_release_gate(c, which);
            return;
        }
        if (!capture_pad_accepted(c, which)) return;
        const int button = c.e.cbutton.button;
        if (!capture_button_fits_slot(c, slot, button)) return;
        capture_store_pad_binding(c, 1, button, 0);
        return;
    }
    case SDL_CONTROLLERBUTTONUP:
        capture_release_gate(c, c.e.cbutton.which);
        return;
    case SDL_CONTROLLERAXISMOTION: {
        const int32_t which = c.e.caxis.which;
        if (!capture_pad_accepted(c, which)) return;
        if (m->capture_waiting_release) {
            capture_release_gate(c, which);
            return;
        }
        const int value = c.e.caxis.value;
        if (value > -kCaptureAxisThreshold && value < kCaptureAxisThreshold) return;
        const int axis = c.e.caxis.axis;
        // PlayStation sticks bind only to the stick slots; the triggers
        // (axes 4 and 5) to any.
        if (c.psx && axis <= SDL_CONTROLLER_AXIS_RIGHTY && (slot < 16 || slot > 23)) return;
        capture_store_pad_binding(c, 2, axis, value < 0 ? -1 : 1);
        return;
    }
    default: return;
    }
}

bool mouse_applies(const CaptureEvent &c) {
    return c.m->capture_active && !c.m->capture_pad &&
           (c.e.type == SDL_MOUSEBUTTONDOWN || c.e.type == SDL_MOUSEBUTTONUP);
}
void mouse_apply(const CaptureEvent &c) {
    if (c.e.type != SDL_MOUSEBUTTONDOWN || c.m->capture_assist || !c.two_keys) return;
    const int button = c.e.button.button;
    if (button < 1 || button > 5) return;
    LauncherModel *m = c.m;
    // Mouse buttons live in the key slots as 512 + the button number.
    launcher_binds_set_button_slot(m, c.player + 1, m->capture_slot, m->capture_binding,
                                   512 + button);
    finish_step(m);
}

bool keyboard_applies(const CaptureEvent &c) {
    (void)c;
    return true; // the last rule: whatever is left is a keyboard capture
}
void keyboard_apply(const CaptureEvent &c) {
    if (!c.key_down()) return;
    LauncherModel *m = c.m;
    const SDL_Keysym &k = c.e.key.keysym;
    if (!m->capture_active) {
        if (!m->hk_capturing) return;
        // A modifier alone waits for the key it modifies.
        if (is_modifier_scancode(k.scancode)) return;
        launcher_binds_set_hotkey(m, m->hk_index, k.sym, uint16_t(k.mod));
        launcher_model_cancel_hk_capture(m);
        return;
    }
    // A key held through a sweep would otherwise bind every slot after it.
    if (m->map_all_running && c.e.key.repeat) return;
    if (c.assist_kept())
        launcher_model_set_captured_key(m, k.scancode);
    else
        store_player_key(c, k.scancode);
    finish_step(m);
}

struct CaptureRule {
    bool (*applies)(const CaptureEvent &);
    void (*apply)(const CaptureEvent &);
};

// In order: the first rule that applies owns the event.
const CaptureRule kCaptureRules[] = {
    {escape_applies, escape_apply},         {backspace_applies, backspace_apply},
    {camera_applies, camera_apply},         {assist_pad_applies, assist_pad_apply},
    {player_pad_applies, player_pad_apply}, {mouse_applies, mouse_apply},
    {keyboard_applies, keyboard_apply},
};

} // namespace

bool try_capture(LauncherModel *model, const SDL_Event &event) {
    if (!model) return false;
    if (!model->capture_active && !model->hk_capturing && !model->camera_capturing) return false;
    const int player = clampi(model->config_player, 0, 7);
    const SystemProfile *p = model->profile;
    int32_t pad_id = 0;
    const bool pad_resolved = resolve_player_pad(model, player, &pad_id);
    const CaptureEvent c{model,
                         event,
                         player,
                         is_psx_profile(p),
                         is_n64_profile(p),
                         p && p->binds_per_button >= 2,
                         model->host.offers_assist_shortcuts != 0 && !is_psx_profile(p),
                         pad_resolved,
                         pad_id};
    for (const CaptureRule &rule : kCaptureRules) {
        if (!rule.applies(c)) continue;
        rule.apply(c);
        break;
    }
    // Once a capture is armed no event reaches the pages, even one that
    // changed nothing.
    return true;
}
