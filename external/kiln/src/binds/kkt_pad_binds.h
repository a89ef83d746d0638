// The pad bindings store: per console family, how each gamepad (keyed by
// its SDL joystick GUID text) maps onto the console's inputs, with its
// display name, whether the user gave that name, and its dead zone; a
// global mapping serves pads without a profile. Everything lives in
// "input.ini", which the consoles' runtimes read too. UI thread only; the
// stores are process-wide and unlocked.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int KKT_PAD_MAX_STORES = 4;
constexpr int KKT_PAD_MAX_PROFILES = 16;
constexpr int KKT_PAD_MAX_INPUTS = 24;
constexpr size_t KKT_PAD_SOURCE_SIZE = 48;

// A console's constant description.
struct KktPadSpec {
    const char *const *key_names; // input key names, in the record's order
    const char *const *defaults;  // default source of each input
    int32_t count;                // inputs (at most 24)
    int32_t first_cardinal;       // first of the four direction inputs
    int32_t cardinal_count;
    int32_t default_deadzone;
    int32_t key_width;         // key column width, 0 = automatic
    const char *seed;          // text of a new file
    const char *const *probes; // a file with none of these line prefixes is rewritten
    int32_t probe_count;
};

extern const KktPadSpec kPsxPadSpec;
extern const KktPadSpec kSnesPadSpec;
extern const KktPadSpec kN64PadSpec;

// Generic operations: spec first, path second (null = "input.ini"); each
// first loads the store from that path when it is not loaded from it.
// Pad bindings {kind, number, direction}: kind 0 none, 1 game-controller
// button, 2 game-controller axis (direction < 0 the negative half).
void kkt_pad_binds_init(const KktPadSpec *spec, const char *path);
void kkt_pad_binds_label(const KktPadSpec *spec, const char *path, const char *guid, int input,
                         char *out, size_t size);
void kkt_pad_binds_set(const KktPadSpec *spec, const char *path, const char *guid, int input,
                       int kind, int number, int direction);
void kkt_pad_binds_reset(const KktPadSpec *spec, const char *path, const char *guid);
// Dead zone below 0 = unchanged.
void kkt_pad_binds_remember(const KktPadSpec *spec, const char *path, const char *guid,
                            const char *name, int deadzone);
// Dead zone below 0 = the console record's default.
void kkt_pad_binds_save_profile(const KktPadSpec *spec, const char *path, const char *guid,
                                const char *name, int custom, int deadzone);
void kkt_pad_binds_rename(const KktPadSpec *spec, const char *path, const char *guid,
                          const char *name);
void kkt_pad_binds_delete(const KktPadSpec *spec, const char *path, const char *guid);
int kkt_pad_binds_known_count(const KktPadSpec *spec, const char *path);
// 1 when the i-th remembered pad (slot order) exists, its GUID and name
// copied out; 0 otherwise.
int kkt_pad_binds_known_at(const KktPadSpec *spec, const char *path, int i, char *guid_out,
                           size_t guid_size, char *name_out, size_t name_size);
void kkt_pad_binds_name(const KktPadSpec *spec, const char *path, const char *guid, char *out,
                        size_t size);
int kkt_pad_binds_name_is_custom(const KktPadSpec *spec, const char *path, const char *guid);
int kkt_pad_binds_deadzone(const KktPadSpec *spec, const char *path, const char *guid);
// The folder of path (up to and including its last "/" or "\") followed by
// file; file alone when path has no folder; empty for an empty file name.
void kkt_pad_binds_sibling_path(const char *path, const char *file, char *out, size_t size);
// Forgets every store: the state of a fresh process (tests).
void kkt_pad_binds_clear_stores();

// The console families: the generic operations with their spec.
#define KKT_PAD_FAMILY(fam, label_name)                                                            \
    void kkt_##fam##_pad_binds_init(const char *path);                                             \
    void label_name(const char *path, const char *guid, int input, char *out, size_t size);        \
    void kkt_##fam##_pad_binds_set(const char *path, const char *guid, int input, int kind,        \
                                   int number, int direction);                                     \
    void kkt_##fam##_pad_binds_reset(const char *path, const char *guid);                          \
    void kkt_##fam##_pad_binds_remember(const char *path, const char *guid, const char *name,      \
                                        int deadzone);                                             \
    void kkt_##fam##_pad_binds_save_profile(const char *path, const char *guid, const char *name,  \
                                            int custom, int deadzone);                             \
    void kkt_##fam##_pad_binds_rename(const char *path, const char *guid, const char *name);       \
    void kkt_##fam##_pad_binds_delete(const char *path, const char *guid);                         \
    int kkt_##fam##_pad_binds_known_count(const char *path);                                       \
    int kkt_##fam##_pad_binds_known_at(const char *path, int i, char *guid_out, size_t guid_size,  \
                                       char *name_out, size_t name_size);                          \
    void kkt_##fam##_pad_binds_name(const char *path, const char *guid, char *out, size_t size);   \
    int kkt_##fam##_pad_binds_name_is_custom(const char *path, const char *guid);                  \
    int kkt_##fam##_pad_binds_deadzone(const char *path, const char *guid);

KKT_PAD_FAMILY(psx, kkt_psx_pad_binds_label)
KKT_PAD_FAMILY(snes, kkt_snes_pad_binds_label)
KKT_PAD_FAMILY(n64, kkt_n64_pad_binds_source)

// The SDL button name of a [GamepadMap] token (case-free), null for an
// empty token, one of 24 characters or more, or one outside the table.
const char *kkt_snes_pad_binds_legacy_token(const char *token);
// The SNES record's input for a SNES UI input, -1 outside 0..11.
int kkt_snes_pad_binds_index_from_ui(int ui_input);

// The "input.ini" beside an "input.cfg" path.
void kkt_n64_pad_binds_path(const char *cfg_path, char *out, size_t size);
