// The launcher's gamepads: the attached game controllers listed every
// frame, up to 8 kept open, whether a pad is at rest and which buttons it
// holds, and an optional gyroscope reading. SDL's game-controller
// subsystem is started by the launcher window. UI thread only.
#pragma once

#include <cstdint>

constexpr int kLauncherInputSlots = 8;

// One listed pad, filled by launcher_input_poll.
struct LauncherInputPad {
    int32_t instance_id; // SDL joystick instance id
    char name[64];       // controller name, "Gamepad" when SDL has none
    char guid[40];       // SDL GUID text of the device
    int32_t gyro_valid;  // 1 when a gyroscope reading was taken in this poll
    float gyro;          // third component of the reading (radians per second)
};

// Lists the attached controllers into pads (capacity above 8 counts as 8),
// opens new ones into free slots, closes the unplugged; returns the number
// of records filled (0 for null pads or capacity <= 0).
int launcher_input_poll(LauncherInputPad *pads, int capacity, bool want_gyro);
// False while any button 0..20 is held or any axis is past +-7999; true
// also when no open pad has that id.
bool launcher_input_gamepad_at_rest(int32_t instance_id);
// Bit i set while button i (0..20) is held; 0 when the pad is not open.
uint32_t launcher_input_gamepad_button_mask(int32_t instance_id);
// Closes every open pad.
void launcher_input_shutdown();
