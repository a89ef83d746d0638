// The generic keyboard-binding store: two players, sixteen named buttons
// each, kept in memory and in "keybinds.ini". It serves every console
// profile without a key file of its own. UI thread only; the state is
// process-wide and unlocked.
#pragma once

#include <cstdint>

constexpr int kKeybindsButtons = 16;

// Sets the file path from source_path (its folder + "keybinds.ini", or
// "keybinds.ini"); reads the file, or writes it from the current bindings
// when it cannot be read. Returns 1 when a file was read, 0 otherwise.
int kilnkit_keybinds_init(const char *source_path);
// Player 2 is the second block; every other number is player 1. Slots
// outside 0..15 are ignored (read as 0). Nothing is written to the file.
void kilnkit_keybinds_set_button(int player, int slot, int32_t code);
int32_t kilnkit_keybinds_get_button(int player, int slot);
void kilnkit_keybinds_reset_player(int player);
// Rewrites the whole file (header and both player sections); without a
// path set yet, "keybinds.ini" is taken.
void kilnkit_keybinds_save();
// Both players' bindings: two blocks of 16 codes.
const int32_t (*kilnkit_keybinds_get())[kKeybindsButtons];
int kilnkit_keybinds_button_count();
// File key of a slot, "?" outside 0..15.
const char *kilnkit_keybinds_button_name(int slot);
// 16-bit button mask of a player from an SDL keyboard-state array of
// SDL_NUM_SCANCODES bytes; 0 for a null array.
uint16_t kilnkit_keybinds_read_player(const uint8_t *keys, int player);
// The scancode of a key name as these files write it: SDL's name, else one
// of the short aliases ("enter", "esc", "lshift" and the like, any case);
// 0 for none.
int32_t kilnkit_key_name_to_scancode(const char *name);
// Back to the defaults with no path: the state of a fresh process (tests).
void kilnkit_keybinds_reset_state();
