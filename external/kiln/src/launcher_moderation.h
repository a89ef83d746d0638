// The player's own list of other players to ignore or block, by lobby
// account id, kept in "moderation.ini" in the launcher's base folder. The
// frame loop loads it at every launcher start, whether or not online play
// is offered; the netplay screens read it.
//
// Standing in for the full list: this build loads and answers queries; it
// has no setter and never writes the file (only the netplay screens change
// the list, and no host of this build offers them). C linkage, statics,
// UI thread only.
#pragma once

#include <cstddef>

extern "C" {

// Reads "<folder>/moderation.ini" ("." for a null or empty folder),
// replacing the list: the number of entries read, 0 when the file is
// missing or unreadable.
int recomp_moderation_load(const char *folder);
// The entry's level: 1 ignored, 2 blocked, 0 none (also for a null or
// empty id).
int recomp_moderation_level(const char *account_id);
// Ignored or blocked (a blocked player is ignored too).
bool recomp_moderation_is_ignored(const char *account_id);
bool recomp_moderation_is_blocked(const char *account_id);
int recomp_moderation_count();
// Copies entry index (each buffer optional, cut to its size); false for an
// index outside 0..count-1.
bool recomp_moderation_get(int index, char *id, size_t id_size, char *label, size_t label_size,
                           int *level);
}
