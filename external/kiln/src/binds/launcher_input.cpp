/*
 * Keeps a table of opened SDL game controllers in step with what is attached. launcher_input_poll
 * drives it: it lists the devices, tries to open a slot for an id not yet in the table, reads the
 * gyroscope when wanted, then closes slots whose id was not listed. The at-rest test and the
 * button mask look up a pad by instance id in the same table, so they see a pad only after a poll
 * has opened it.
 */
#include "launcher_input.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "launcher_text.h"

namespace {

constexpr int kButtons = 21;     // SDL game-controller buttons 0..20
constexpr int kRestLimit = 7999; // an axis past this is being pushed

struct Slot {
    SDL_JoystickID id;
    SDL_GameController *pad; // null = slot free
    bool gyro_enabled;
};

// The open pads; the table starts empty and lives for the process.
struct Stato {
    Slot open[kLauncherInputSlots];
};
Stato s;

Slot *slot_for(SDL_JoystickID id) {
    for (Slot &sl : s.open)
        if (sl.pad && sl.id == id) return &sl;
    return nullptr;
}

// The sensor is switched off while the handle is still valid. Clearing the slot marks it free, so
// a second call returns at once.
void close_slot(Slot &sl) {
    if (!sl.pad) return;
    if (sl.gyro_enabled) SDL_GameControllerSetSensorEnabled(sl.pad, SDL_SENSOR_GYRO, SDL_FALSE);
    SDL_GameControllerClose(sl.pad);
    sl = Slot{};
}

// gyro_enabled turns true only when SDL accepts the request, so after a refusal
// launcher_input_poll tries again on its next call that wants the gyroscope.
void enable_gyro(Slot &sl) {
    if (SDL_GameControllerHasSensor(sl.pad, SDL_SENSOR_GYRO) &&
        SDL_GameControllerSetSensorEnabled(sl.pad, SDL_SENSOR_GYRO, SDL_TRUE) == 0)
        sl.gyro_enabled = true;
}

void open_slot(int index, const LauncherInputPad &rec, bool want_gyro) {
    Slot *free_slot = nullptr;
    for (Slot &sl : s.open)
        if (!sl.pad) {
            free_slot = &sl;
            break;
        }
    if (!free_slot) return; // listed but not opened
    SDL_GameController *pad = SDL_GameControllerOpen(index);
    if (!pad) return;
    *free_slot = Slot{rec.instance_id, pad, false};
    // SDL hands over an allocated string or null, and the string must go back through SDL_free.
    char *mapping = SDL_GameControllerMapping(pad);
    fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
            unsigned(rec.instance_id), rec.name[0] ? rec.name : "Gamepad",
            rec.guid[0] ? rec.guid : "unknown", mapping ? mapping : "");
    if (mapping) SDL_free(mapping);
    if (want_gyro) enable_gyro(*free_slot);
}

} // namespace

int launcher_input_poll(LauncherInputPad *pads, int capacity, bool want_gyro) {
    if (!pads || capacity <= 0) return 0;
    if (capacity > kLauncherInputSlots) capacity = kLauncherInputSlots;
    memset(pads, 0, sizeof *pads * size_t(capacity));
    int filled = 0;
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n && filled < capacity; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // SDL reports -1 for an index that is no longer valid, as when a device vanishes during
        // the loop.
        if (id < 0) continue;
        LauncherInputPad &rec = pads[filled++];
        rec.instance_id = id;
        const char *name = SDL_GameControllerNameForIndex(i);
        copy_str(rec.name, sizeof rec.name, name ? name : "Gamepad");
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), rec.guid, sizeof rec.guid);

        Slot *sl = slot_for(id);
        if (!sl) {
            open_slot(i, rec, want_gyro);
            // Looked up again because opening can fail or find no free slot; sl is then null and
            // the pad stays listed without a gyro reading.
            sl = slot_for(id);
        } else if (!want_gyro && sl->gyro_enabled) {
            SDL_GameControllerSetSensorEnabled(sl->pad, SDL_SENSOR_GYRO, SDL_FALSE);
            sl->gyro_enabled = false;
        } else if (want_gyro && !sl->gyro_enabled) {
            enable_gyro(*sl);
        }
        float data[3];
        if (sl && want_gyro && sl->gyro_enabled &&
            SDL_GameControllerGetSensorData(sl->pad, SDL_SENSOR_GYRO, data, 3) == 0) {
            rec.gyro_valid = 1;
            rec.gyro = data[2];
        }
    }
    // A pad no longer listed was unplugged.
    for (Slot &sl : s.open) {
        if (!sl.pad) continue;
        bool listed = false;
        for (int k = 0; k < filled; ++k)
            listed = listed || pads[k].instance_id == sl.id;
        // Closing comes after the listing loop, so a slot freed here can take a new pad at the
        // next poll at the earliest.
        if (!listed) close_slot(sl);
    }
    return filled;
}

bool launcher_input_gamepad_at_rest(int32_t instance_id) {
    const Slot *sl = slot_for(instance_id);
    if (!sl) return true;
    for (int b = 0; b < kButtons; ++b)
        if (SDL_GameControllerGetButton(sl->pad, SDL_GameControllerButton(b))) return false;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        int v = SDL_GameControllerGetAxis(sl->pad, SDL_GameControllerAxis(a));
        // SDL axes run from -32768 to 32767; a stick at 7999 still counts as resting, one at 8000
        // does not.
        if (v < -kRestLimit || v > kRestLimit) return false;
    }
    return true;
}

uint32_t launcher_input_gamepad_button_mask(int32_t instance_id) {
    const Slot *sl = slot_for(instance_id);
    if (!sl) return 0;
    uint32_t mask = 0;
    for (int b = 0; b < kButtons; ++b)
        if (SDL_GameControllerGetButton(sl->pad, SDL_GameControllerButton(b))) mask |= 1u << b;
    return mask;
}

void launcher_input_shutdown() {
    for (Slot &sl : s.open)
        close_slot(sl);
}
