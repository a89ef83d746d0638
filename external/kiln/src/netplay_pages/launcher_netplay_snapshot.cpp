/*
 * Turns the answers of the netplay module and the mod provider into one LobbySnapshot of fixed
 * arrays, counts and ready-made texts. np_lobby_snapshot settles the room size and the spectator
 * range first, then places each member by slot, and only then counts seats and builds the name
 * lists, since each pass reads what the one before stored. Both file helpers walk a feature's
 * resources through for_each_resource, one to name what other members lack, the other to find what
 * is missing here. Counts and slots from outside are clamped or range-checked before they index an
 * array.
 */
#include "launcher_netplay_snapshot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Takes the array by reference so that N is the field's real width; a plain pointer would not
// compile. A text that fills all N bytes loses its last character, a shorter one is unchanged.
template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

// The provider is built apart from the launcher: every text it fills is
// cut inside its field before it is read (the module's records are cut by
// the np_fetch_ functions).
void terminate_resource(RecompLauncherCModResource *r) {
    terminate(r->id);
    terminate(r->label);
    terminate(r->description);
    terminate(r->path);
    terminate(r->status);
    terminate(r->patterns);
    terminate(r->filter_name);
    terminate(r->kind);
}

// Negative counts become 0, so capped(-3, 64) is 0 and capped(1000, 64) is 64.
int capped(int count, int most) {
    return count < 0 ? 0 : count > most ? most : count;
}

// Appends to a fixed text field; what does not fit is cut at its end.
void append(char *out, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void append(char *out, size_t size, const char *format, ...) {
    // out must already hold a terminated text; the snapshot's memset provides that for the first
    // call.
    const size_t used = strlen(out);
    // With size 160 and 159 characters used, only the terminator's byte is left. Returning here
    // also keeps size - used below from wrapping.
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    vsnprintf(out + used, size - used, format, args);
    va_end(args);
}

// Must be true before for_each_resource is called, which uses both entries without checking them.
bool provider_has_resources(const RecompLauncherCModProvider *p) {
    return p && p->resource_count && p->get_resource;
}

// Each resource of (package, feature) that the provider gives, zeroed,
// filled and terminated.
void for_each_resource(const RecompLauncherCModProvider *p, const char *package,
                       const char *feature,
                       const std::function<void(const RecompLauncherCModResource &)> &step) {
    const int count = capped(p->resource_count(p->context, package, feature), kLobbyMaxResources);
    for (int i = 0; i < count; ++i) {
        RecompLauncherCModResource resource;
        // Zeroed for each index, so a field the provider leaves alone reads as empty and not as
        // the previous resource's.
        memset(&resource, 0, sizeof resource);
        // A refused index is skipped; the ones after it are still asked.
        if (!p->get_resource(p->context, package, feature, i, &resource)) continue;
        terminate_resource(&resource);
        step(resource);
    }
}

std::string join(const std::vector<std::string> &items) {
    std::string text;
    for (const std::string &item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// Keeps the order of first appearance, which a sorted set would lose.
void add_unique(std::vector<std::string> &items, const std::string &item) {
    for (const std::string &have : items)
        if (have == item) return;
    items.push_back(item);
}

} // namespace

void for_each_listed(const char *list, char separator,
                     const std::function<void(const std::string &)> &step) {
    if (!list) return;
    const char *piece = list;
    // The terminator counts as a separator, so the last piece is delivered too. For "a;;b" the
    // step gets "a", then nothing at the second ";" because c equals piece, then "b" at the end.
    for (const char *c = list;; ++c) {
        if (*c == separator || *c == '\0') {
            if (c > piece) step(std::string(piece, size_t(c - piece)));
            if (*c == '\0') break;
            piece = c + 1;
        }
    }
}

int np_local_memcard_has_card(const LauncherModel *model) {
    if (!model || !model->profile || !model->profile->id || strcmp(model->profile->id, "psx") != 0)
        return -1;
    if (!model->settings.memcard_enabled[0]) return 0;
    const bool has_path = model->settings.memcard_path[0][0] != '\0';
    // A card counts as absent only after its file was inspected and found invalid. An empty path,
    // or a file not inspected yet, still reports 1.
    if (has_path && model->memcard_inspected[0] && !model->memcard_valid[0]) return 0;
    return 1;
}

const RecompLauncherCNetplayMember *lobby_seat_lookup(const LobbySeatView *views, int view_count,
                                                      int slot, bool *used, bool *spectator) {
    if (used) *used = false;
    if (spectator) *spectator = false;
    for (int v = 0; views && v < view_count; ++v) {
        const LobbySeatView &view = views[v];
        // In 64 bits: the first slot is the module's number and may be huge.
        const int64_t row = int64_t(slot) - view.first_slot;
        // A view without members is passed over, so a later view covering the same slot can still
        // answer.
        if (!view.members || row < 0 || row >= view.count) continue;
        // A view without a used array reports its rows as unused, but their records are still
        // returned.
        if (used) *used = view.used && view.used[row];
        if (spectator) *spectator = view.spectator;
        return &view.members[row];
    }
    return nullptr;
}

std::string lobby_files_labels(const LauncherModel *model, const char *list) {
    const RecompLauncherCModProvider *provider = model ? model->mod_provider : nullptr;
    std::vector<std::string> labels;
    for_each_listed(list, ';', [&](const std::string &item) {
        const size_t slash = item.find('/');
        // An item without a slash names no package and is dropped. Only the first slash splits:
        // "a/b/c" gives package "a" and feature "b/c".
        if (slash == std::string::npos) return;
        const std::string package = item.substr(0, slash);
        const std::string feature = item.substr(slash + 1);
        bool any = false;
        if (provider_has_resources(provider))
            for_each_resource(provider, package.c_str(), feature.c_str(),
                              [&](const RecompLauncherCModResource &r) {
                                  // An unnamed resource says nothing to the player: the
                                  // feature's id stands for it instead.
                                  if (!r.required || !r.label[0]) return;
                                  // Set even when add_unique finds the label already listed;
                                  // otherwise the feature's id would be added beside a label that
                                  // covers it.
                                  any = true;
                                  add_unique(labels, r.label);
                              });
        if (!any) add_unique(labels, feature);
    });
    return join(labels);
}

std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel *model,
                                                        const RecompLauncherCNetplayCallbacks *cb) {
    std::vector<LobbyMissingFile> missing;
    const RecompLauncherCModProvider *provider = model ? model->mod_provider : nullptr;
    // Without these entries the result is empty, which callers read as nothing missing.
    if (!cb || !cb->needed_file_count || !cb->needed_file_at || !provider_has_resources(provider))
        return missing;
    const int count = np_needed_file_count(cb);
    for (int i = 0; i < count; ++i) {
        RecompLauncherCNetplayNeededFile entry;
        if (!np_fetch_needed_file(cb, i, &entry) || !entry.files_needed) continue;
        for_each_listed(entry.feature_ids, ',', [&](const std::string &feature) {
            for_each_resource(
                provider, entry.package_id, feature.c_str(),
                [&](const RecompLauncherCModResource &r) {
                    // Only required resources that are not valid yet count. When two packages need
                    // the same label, the first one keeps the entry with its package and feature
                    // ids.
                    if (!r.required || r.valid) return;
                    for (const LobbyMissingFile &have : missing)
                        if (strcmp(have.resource.label, r.label) == 0) return;
                    missing.push_back({entry.package_id, entry.package_text, feature, r});
                });
        });
    }
    return missing;
}

void np_lobby_snapshot(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                       LobbySnapshot *out) {
    if (!out) return;
    // Cleared before the cb check, so a null module gives an empty snapshot; append also relies on
    // the zeroed texts.
    memset(out, 0, sizeof *out);
    if (!cb) return;
    void *context = cb->context;
    out->is_host = cb->is_host && cb->is_host(context) != 0;
    const int members = np_member_count(cb);

    // Room size: the module's, else the one the model learned for this
    // lobby, else the game's maximum.
    int room = cb->room_max_players ? cb->room_max_players(context) : 0;
    // An answer of 0 or 1 does not overwrite the remembered size: if the module said 4 earlier and
    // says 0 now, the room stays at 4.
    if (room >= 2 && model) model->room_size = room;
    if (room < 2) {
        if (model && model->room_size >= 1)
            room = model->room_size;
        else
            room = np_game_max_players(model, model && model->lan_lobby);
    }
    // The clamp keeps the seat loop below inside the arrays: 12 becomes 8, and a remembered 1
    // becomes 2. The model keeps the unclamped number.
    room = clampi(room, 2, kLobbySeats);
    out->room_size = room;

    if (cb->has_spectator_seats && cb->has_spectator_seats(context)) {
        const int count = cb->spectator_seat_count ? cb->spectator_seat_count(context) : 0;
        out->spectator_count = capped(count, kLobbySpectatorSeats);
        out->spectator_base = cb->spectator_seat_base ? cb->spectator_seat_base(context, 0) : 0;
        // A base below 1 closes the spectator table, and the range check below then drops each
        // spectator.
        if (out->spectator_base < 1) out->spectator_count = 0;
    }

    for (int i = 0; i < members; ++i) {
        RecompLauncherCNetplayMember member;
        if (!np_fetch_member(cb, i, &member)) continue;
        const bool named = member.name[0] != '\0';
        if (member.spectator) {
            // Computed in 64 bits: a hostile slot must not wrap into range.
            const int64_t row = int64_t(member.slot) - out->spectator_base;
            // With base 8 and count 4, slot 9 lands in row 1, while slots 7 and 12 are ignored.
            if (out->spectator_count > 0 && row >= 0 && row < out->spectator_count) {
                out->spectators[row] = member;
                out->spectator_used[row] = named;
            }
        } else if (member.slot >= 0 && member.slot < kLobbySeats) {
            // The bound is the array's size, not the room's: in a room of 4 a member at slot 6 is
            // stored, but the loop below does not count it. If two members claim one slot, the
            // later record wins.
            out->seats[member.slot] = member;
            out->seat_used[member.slot] = named;
        }
    }

    for (int s = 0; s < room; ++s) {
        if (!out->seat_used[s]) continue;
        ++out->seated;
        const RecompLauncherCNetplayMember &m = out->seats[s];
        // The host counts as seated but is never listed as lacking files or as not ready.
        if (m.host) continue;
        // Lists others who have the mods but lack files for them. The local player is left out
        // because the missing files here are gathered separately below.
        if (!m.local && m.mod_plan_known && m.missing_mods == 0 && m.missing_files > 0) {
            const std::string labels = lobby_files_labels(model, m.missing_list);
            append(out->need_files_text, sizeof out->need_files_text, "%s%s (%s)",
                   out->need_files_count ? ", " : "", m.name, labels.c_str());
            // The count goes on rising after the text is full, so it stays exact when names are
            // cut. It also decides whether a comma goes first.
            ++out->need_files_count;
        }
        // A ready flag does not help a guest whose known plan lacks mods. With an unknown plan the
        // flag alone decides. One guest can be on both lists.
        if (!m.ready || (m.mod_plan_known && m.missing_mods > 0)) {
            append(out->not_ready_names, sizeof out->not_ready_names, "%s%s",
                   out->not_ready_count ? ", " : "", m.name);
            ++out->not_ready_count;
        }
    }

    const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(model, cb);
    out->local_missing_count = int32_t(missing.size());
    for (size_t i = 0; i < missing.size(); ++i)
        append(out->local_missing_text, sizeof out->local_missing_text, "%s%s", i ? ", " : "",
               missing[i].resource.label);

    out->local_cannot_launch = !launcher_model_can_launch(model);
    // Rooms of fewer than four seats are never marked as a link lobby, whatever the module
    // answers.
    if (room >= 4) {
        const bool link_kind = cb->lobby_kind && cb->lobby_kind(context) == 1;
        out->console_link =
            link_kind || (cb->link_lobbies_supported && cb->link_lobbies_supported(context));
    }
}
