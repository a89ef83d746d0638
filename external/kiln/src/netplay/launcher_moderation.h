// The player's own list of other players to ignore or block, by lobby
// account id, kept in "moderation.ini" in the launcher's base folder. The
// frame loop loads it at every launcher start, whether or not online play
// is offered; the netplay screens read it, change it from the player menu
// and the Ignored & Blocked modal, and hand the blocked ids to the netplay
// module so that the matchmaker does not pair them.
//
// Ids are matched exactly and come from the lobby server; labels are only
// the name last seen, for people reading the file. Neither may change the
// file's shape: an id that could not be read back as itself is refused, and
// a label loses its line breaks before it is written. Each change rewrites
// the whole file, written beside and renamed over. C linkage, statics, UI
// thread only.
#pragma once

#include <cstddef>

extern "C" {

// Reads "<folder>/moderation.ini" ("." for a null or empty folder),
// replacing the list, and allows saving from then on: the number of
// entries read, 0 when the file is missing or unreadable.
int recomp_moderation_load(const char *folder);
// Rewrites the file from the list: 0 written, -1 when nothing was loaded
// yet or the file cannot be written (the old file is then kept).
int recomp_moderation_save();
// The entry's level: 1 ignored, 2 blocked, 0 none (also for a null or
// empty id).
int recomp_moderation_level(const char *account_id);
// Ignored or blocked (a blocked player is ignored too).
bool recomp_moderation_is_ignored(const char *account_id);
bool recomp_moderation_is_blocked(const char *account_id);
// Level 1 or 2 adds or changes the entry (a non-empty label replaces the
// stored one), level 0 removes it (the last entry takes its place); then
// the file is saved. Nothing happens, and nothing is saved, for an id that
// is null, empty, 40 characters or longer, holds a line break, "=" or ";",
// begins with "#" or "[", or has blanks at either end; for a level other
// than 0, 1 or 2; for a new entry when 512 are held; or when removing an
// id that has no entry.
void recomp_moderation_set(const char *account_id, const char *label, int level);
int recomp_moderation_count();
// Copies entry index (each buffer optional, cut to its size); false for an
// index outside 0..count-1.
bool recomp_moderation_get(int index, char *id, size_t id_size, char *label, size_t label_size,
                           int *level);
// The blocked ids in list order joined by ";" into buffer (optional). The
// result is the length of the whole list (without the terminator) even
// when the buffer is too small: ids that do not fit, and every id after
// the first that does not, are left out, so a caller whose result is not
// below its size asks again with result + 1 bytes.
size_t recomp_moderation_blocked_list(char *buffer, size_t size);

// Tests only: forgets the list and the folder, as at process start (saving
// is refused until the next load).
void recomp_moderation_reset();
}
