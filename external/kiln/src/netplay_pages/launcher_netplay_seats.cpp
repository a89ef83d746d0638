// The lobby's seat tables. Every row is rebuilt from the frame's snapshot;
// a drop acts at once through the module and the new seats show when the
// module reports them. Member texts come from other players: they are
// drawn unformatted, passed only as %s arguments, and never enter an id
// (rows are pushed under their slot number).
#include "launcher_netplay_seats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_netplay_chat.h"
#include "launcher_netplay_lobby.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace {

// Value-initialised member that row_member hands back by reference when a row cannot be read. The
// decision functions can then look at fields such as host or local without a null test. Whether
// somebody sits in the row is a separate question that row_used answers, so the two are read
// together throughout.
const RecompLauncherCNetplayMember kNoMember{};



// Muted and any value outside LobbyTone fall through to the dim text colour, so an unexpected tone
// still draws.
const RurColor &tone_colour(const LauncherTheme &theme, int tone) {
    if (tone == kLobbyToneOk) return theme.ok;
    if (tone == kLobbyToneWarn) return theme.warn;
    return theme.text_dim;
}

// Checks the range but not the occupied flag: an open seat inside the range returns whatever its
// entry holds. Callers pair it with row_used before they trust a name or a flag.
const RecompLauncherCNetplayMember &row_member(const LobbySeatView &view, int row) {
    if (!view.members || row < 0 || row >= view.count) return kNoMember;
    return view.members[row];
}

// A view without a used array counts as all open, and an out-of-range row is open too, so this
// test alone is enough before treating a row as occupied.
bool row_used(const LobbySeatView &view, int row) {
    return view.used && row >= 0 && row < view.count && view.used[row];
}

const char *prefix_of(const LobbySeatView &view) {
    return view.prefix ? view.prefix : "";
}

// Text of width w centred in what is left of the cell.
void centre_next(float width) {
    // Half of the spare width goes to the left: with 100 available and a text of 40 the cursor
    // moves 30. Text wider than the cell stays at the cell's start instead of being pushed out to
    // the left.
    const float avail = ImGui::GetContentRegionAvail().x;
    if (avail > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) * 0.5f);
}

// Each pointer on the way to the profile id may be null; any gap means "not PlayStation", which
// turns the BIOS note off.
bool is_psx(const LauncherModel *model) {
    return model && model->profile && model->profile->id && strcmp(model->profile->id, "psx") == 0;
}

} // namespace

// Returns how many entries of out are filled. With no spectators only out[0] is written, so
// callers must stay below the returned count. The views point at the snapshot's rows rather than
// copying them, so the snapshot has to outlive them. Player counts are held to 0..8 and spectators
// to at most 4, which bounds the row loops that run over the views.
int lobby_seat_views(const LobbySnapshot &s, LobbySeatView out[2]) {
    out[0] = LobbySeatView{s.seats, s.seat_used, std::clamp(s.room_size, 0, 8), 0, false, "P"};
    if (s.spectator_count <= 0) return 1;
    // Spectator rows start at 0 like player rows, but their global slots start at spectator_base:
    // with a base of 8, row 2 would be slot 10 and still carry the label S3.
    out[1] = LobbySeatView{
        s.spectators, s.spectator_used, std::min(s.spectator_count, 4), s.spectator_base, true,
        "S"};
    return 2;
}

// Collects both ends of the drop into one NpSeatDrop and leaves the decision to np_seat_drop. The
// source arrives as a global slot and is looked up across the views, because a row may be dragged
// from one table to the other; the target is a row within its own view.
void lobby_seat_drop(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                     const LobbySeatView &target, int row, const LobbySeatView *views,
                     int view_count, bool local_is_host, int source_slot) {
    if (!cb || row < 0 || row >= target.count) return;
    bool src_used = false, src_spectator = false;
    const RecompLauncherCNetplayMember *src =
        lobby_seat_lookup(views, view_count, source_slot, &src_used, &src_spectator);
    // The slot comes from a drag payload that may have been made in an earlier frame, so it need
    // not match a row in the current views; such a drop does nothing.
    if (!src) return;
    const RecompLauncherCNetplayMember &here = row_member(target, row);
    NpSeatDrop d{};
    d.source_slot = source_slot;
    d.source_name = src->name;
    d.source_local = src->local != 0;
    d.source_spectator = src_spectator;
    // The module speaks in global slots while the table counts rows, so the view's first slot is
    // added here; target_row keeps the table-local number next to the prefix.
    d.target_slot = target.first_slot + row;
    d.target_spectator = target.spectator;
    // target_name and target_is_host are read from the row even when it is open, so target_used is
    // what tells whether they mean anything.
    d.target_used = row_used(target, row);
    d.target_name = here.name;
    d.target_is_host = here.host != 0;
    d.prefix = prefix_of(target);
    d.target_row = row;
    d.local_is_host = local_is_host;
    np_seat_drop(model, cb, d);
}

// A host with move_member may drag any occupied row. Everybody else, including a host whose module
// lacks move_member, may drag just their own row, and then only if the module can request a seat
// or a swap.
bool lobby_row_draggable(const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                         int row, bool local_is_host) {
    if (!cb || !row_used(view, row)) return false;
    if (local_is_host && cb->move_member) return true;
    return row_member(view, row).local && (cb->request_seat || cb->request_swap);
}

// The first match wins, so the order is the priority. A host who spectates reads "Host", not
// "Watching", and a spectator is not measured against mods, files or readiness. A player with 2
// missing mods and 1 missing file reads "Needs mods"; the files show once the mods are settled.
LobbySeatStatus lobby_seat_status(const LobbySeatView &view, int row) {
    const RecompLauncherCNetplayMember &m = row_member(view, row);
    if (!row_used(view, row)) return {"Waiting", kLobbyToneMuted};
    if (m.host) return {"Host", kLobbyToneOk};
    if (view.spectator) return {"Watching", kLobbyToneMuted};
    // The missing counts are looked at only when mod_plan_known is set; without a plan the row
    // goes on to the ready test.
    if (m.mod_plan_known && m.missing_mods >= 1) return {"Needs mods", kLobbyToneWarn};
    if (m.mod_plan_known && m.missing_files >= 1) return {"Needs files", kLobbyToneWarn};
    if (!m.ready) return {"Not ready", kLobbyToneWarn};
    return {"Connected", kLobbyToneOk};
}

// Follows the status word but is not one-to-one with it: a player who still needs mods gets no
// text of their own and falls through to the BIOS line, or to an empty string when no BIOS details
// are known.
std::string lobby_seat_status_tooltip(const LauncherModel *model, const LobbySeatView &view,
                                      int row) {
    if (!row_used(view, row)) return {};
    const RecompLauncherCNetplayMember &m = row_member(view, row);
    const bool player_table = !view.spectator;
    // Blames the unselected game only when nothing else explains the missing ready flag: either no
    // mod plan is known, or the plan has no missing mods and no missing files.
    if (!m.host && player_table && !m.ready &&
        (!m.mod_plan_known || (m.missing_mods == 0 && m.missing_files == 0)))
        return ui_text("Has not selected their copy of the game yet.");
    // Files are listed only once no mods are missing, the same precedence the status word uses. A
    // list too long for the buffer is cut by snprintf, not overrun.
    if (!m.host && player_table && m.mod_plan_known && m.missing_mods == 0 && m.missing_files > 0) {
        const std::string labels = lobby_files_labels(model, m.missing_list);
        char text[512];
        snprintf(text, sizeof text, ui_text("Has to select: %s"), labels.c_str());
        return text;
    }
    if (view.spectator)
        return ui_text("Runs the match in sync. Its controllers do not reach the game.");
    if (m.bios_info) {
        char text[160];
        snprintf(text, sizeof text, ui_text("BIOS: %s%s"), m.openbios ? "OpenBIOS" : "SCPH-1001",
                 m.retail_bios ? "" : ui_text(" (no SCPH dump)"));
        return text;
    }
    return {};
}

// Null is a promise as well as an answer: it means cb and cb->kick_member are both set, and the
// row's kick button calls through them without another test. The texts are returned in English and
// translated where they are drawn.
const char *lobby_kick_refusal(const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                               int row, bool local_is_host) {
    const bool used = row_used(view, row);
    const RecompLauncherCNetplayMember &m = row_member(view, row);
    if (local_is_host && used && !m.host && cb && cb->kick_member) return nullptr;
    // The reasons go from the viewer to the seat to the module: a guest is told that only the host
    // can kick, even on an open row, and "Kick unavailable" remains for a host facing an ordinary
    // member without a kick callback.
    if (!local_is_host) return "Only the host can kick";
    if (!used) return view.spectator ? "Open seat" : "Open slot";
    if (m.host) return "Cannot kick the host";
    return "Kick unavailable";
}

// Each flag builds on the one before: no card support means no card, no card means no offer, and
// an offer counts as in only while the host allows guest cards. The toggle's look, its click and
// its tooltip all read this one result, so they cannot disagree.
LobbyMemcardState lobby_memcard_state(const RecompLauncherCNetplayCallbacks *cb,
                                      const RecompLauncherCNetplayMember &m, bool local_is_host) {
    LobbyMemcardState s{};
    s.mine = m.local != 0;
    // A module without the guest_cards_allowed query is taken to allow cards.
    s.allowed = !(cb && cb->guest_cards_allowed) || cb->guest_cards_allowed(cb->context) != 0;
    s.old = !m.supports_cards;
    s.has = !s.old && m.has_card;
    s.offered = s.has && m.offers_card;
    s.in = s.offered && s.allowed;
    // Two people can act: the owner of a card on their own offer, and the host on the permission.
    // The host can click to shut out a card that is in or to lift a ban, but a card that is
    // allowed and not yet offered is not clickable for them, since only its owner can offer it.
    s.clickable = (s.mine && s.has) || (local_is_host && (s.in || !s.allowed));
    return s;
}

// Works the state out again from the member, so the click rules hold for any caller and not just
// for the drawn toggle.
void lobby_memcard_click(const LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                         const RecompLauncherCNetplayMember &m, bool local_is_host) {
    if (!cb) return;
    const LobbyMemcardState s = lobby_memcard_state(cb, m, local_is_host);
    if (!s.clickable) return;
    // The owner's branch comes first: a host sitting in this seat with a card toggles their own
    // offer, not the permission for guests. The return holds even without an offer callback, so
    // such a click does not slip through to the permission.
    if (s.mine && s.has) {
        // The has-card reading can be negative as well as zero or positive; anything not above
        // zero is passed on as 0. The last argument is the opposite of the member's present offer.
        if (cb->offer_memory_card)
            cb->offer_memory_card(cb->context, np_local_memcard_has_card(model) > 0 ? 1 : 0,
                                  m.offers_card ? 0 : 1);
        return;
    }
    // Getting here means the host clicked on a card that is in, which sends 0, or on a ban, which
    // sends 1.
    if (cb->set_guest_cards_allowed) cb->set_guest_cards_allowed(cb->context, s.in ? 0 : 1);
}

// The branches run from the strongest fact down: card in, banned by the host, launcher without
// card support, card held back, no card. Reordering them would change the text, for instance by
// asking an owner to turn on a card that the host has banned.
std::string lobby_memcard_tooltip(const RecompLauncherCNetplayMember &m, const LobbyMemcardState &s,
                                  bool local_is_host) {
    char text[512];
    if (s.in) {
        // The closing hint depends on clickable, so the owner and the host see how to turn the
        // card off while other players read just the fact.
        snprintf(text, sizeof text,
                 ui_text("P2's memory card is in: %s brings their slot-1 card and it becomes\n"
                         "slot 2 for everyone this match. The host's slot-2 card is not used.%s"),
                 m.name, s.clickable ? ui_text("\nClick to turn it off.") : "");
        return text;
    }
    if (!s.allowed && !s.old) {
        snprintf(text, sizeof text,
                 ui_text("Guest memory cards are turned off by the host — the match uses the\n"
                         "host's slot choices only.%s"),
                 local_is_host ? ui_text("\nClick to allow P2's card.") : "");
        return text;
    }
    if (s.old) {
        snprintf(text, sizeof text,
                 ui_text("%s's launcher cannot bring a memory card (older build)."), m.name);
        return text;
    }
    if (s.has) {
        if (s.mine)
            return ui_text("Bring your memory card: your slot-1 card becomes slot 2 for\n"
                           "everyone this match (needed for games like Cardhollow where each\n"
                           "player duels from their own card). Click to turn it on.");
        snprintf(text, sizeof text,
                 ui_text("%s has a memory card but has not offered it. Only %s can turn\n"
                         "that on."),
                 m.name, m.name);
        return text;
    }
    if (s.mine)
        return ui_text("No memory card enabled in your slot 1. Enable one on the\n"
                       "dashboard to bring it to the match.");
    snprintf(text, sizeof text, ui_text("%s has no slot-1 memory card to bring."), m.name);
    return text;
}

// Shows the note on the same terms as the toggle's "in" state, with the seat and module checks the
// toggle needs added: a room of at least two, P2 seated, an offer callback and a local card
// reading that is not negative.
bool lobby_p2_card_note(const LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                        const LobbySnapshot &s) {
    if (!cb || s.room_size <= 1 || !s.seat_used[1] || !cb->offer_memory_card) return false;
    if (np_local_memcard_has_card(model) < 0) return false;
    const RecompLauncherCNetplayMember &m = s.seats[1];
    if (!m.supports_cards || !m.has_card || !m.offers_card) return false;
    return !cb->guest_cards_allowed || cb->guest_cards_allowed(cb->context) != 0;
}

// Judges the seated players only, so a host who sits among the spectators leaves host_found false
// and there is no note. On null the tone is left as the caller set it, and tone itself may be
// null. The text is English; the caller translates it.
const char *lobby_bios_note(const LauncherModel *model, const LobbySnapshot &s, int *tone) {
    if (!is_psx(model)) return nullptr;
    int count = 0;
    bool host_found = false, host_openbios = false, all_scph = true;
    const int rows = std::clamp(s.room_size, 0, 8);
    for (int i = 0; i < rows; ++i) {
        if (!s.seat_used[i]) continue;
        const RecompLauncherCNetplayMember &m = s.seats[i];
        ++count;
        // A member who has not reported BIOS details counts as OpenBIOS and as lacking the retail
        // dump. One silent guest is therefore enough to turn a retail host's note into the
        // OpenBIOS warning, while a silent host gives the plain OpenBIOS note.
        const bool openbios = m.bios_info ? m.openbios != 0 : true;
        const bool scph = m.bios_info && m.retail_bios;
        if (m.host) {
            host_found = true;
            host_openbios = openbios;
        }
        if (!scph) all_scph = false;
    }
    if (count < 1 || !host_found) return nullptr;
    // The host's choice is tested before the agreement of the others: with OpenBIOS on the host it
    // does not matter who owns a dump, so the tone stays OK.
    if (host_openbios) {
        if (tone) *tone = kLobbyToneOk;
        return "Host has selected OpenBIOS for this session.\nNote: Save states are not cross "
               "compatible with SCPH1001 and OpenBIOS sessions";
    }
    if (all_scph) {
        if (tone) *tone = kLobbyToneOk;
        return "All users agree on proprietary BIOS SCPH1001.bin for this session.\nNote: Save "
               "states are not cross compatible with SCPH1001 and OpenBIOS sessions";
    }
    if (tone) *tone = kLobbyToneWarn;
    return "1 or more users lacks proprietary BIOS, using OpenBIOS for this session "
           "instead.\nNote: Save states are not cross compatible with SCPH1001 and OpenBIOS "
           "sessions";
}

// Truncates and adds one, so the count does not reach 0 while the window is open: 2.5 seconds left
// shows 3 and 0.2 shows 1. Zero is kept for "over", which the caller uses to hide the line.
int lobby_decline_seconds_shown(double now, double until) {
    // Written as a negated less-than so that a NaN on either side also ends the window.
    if (!(now < until)) return 0;
    const double left = until - now;
    // Caps the value before the cast, because converting a double beyond the range of int is
    // undefined.
    if (left > 1e6) return 1000000;
    return static_cast<int>(left) + 1;
}

// Sizes are fractions of the box, so the glyph scales with it. For a 26 by 18 box the upper bar
// runs from about 4.2 to 21.8 across and 4.3 to 9 down. The fill goes first so that the outline
// and both bars lie on top of it.
void np_draw_memcard_glyph(ImDrawList *list, ImVec2 min, ImVec2 max, ImU32 stroke, ImU32 fill,
                           bool filled) {
    if (!list) return;
    const float w = max.x - min.x, h = max.y - min.y;
    const float r = 0.18f * h;
    if (filled) list->AddRectFilled(min, max, fill, r);
    list->AddRect(min, max, stroke, r, 0, px(1.5f));
    list->AddRectFilled(ImVec2(min.x + 0.16f * w, min.y + 0.24f * h),
                        ImVec2(max.x - 0.16f * w, min.y + 0.5f * h), stroke, r * 0.5f);
    list->AddRectFilled(ImVec2(min.x + 0.16f * w, max.y - 0.22f * h),
                        ImVec2(min.x + 0.16f * w + 0.42f * w, max.y - px(1.5f)), stroke, 0.0f);
}

// Has to follow another item in the cell, since it continues that line with SameLine. The
// invisible button takes the input and the glyph is painted over its rectangle, whose corner is
// read before the button moves the cursor.
void draw_lobby_memcard_toggle(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb,
                               const RecompLauncherCNetplayMember &m, bool local_is_host) {
    const LobbyMemcardState s = lobby_memcard_state(cb, m, local_is_host);
    ImGui::SameLine(0.0f, px(10));
    const float w = px(26), h = px(18);
    const float line = ImGui::GetTextLineHeight();
    // Lowers the glyph by half the difference when the text line is taller, so it sits level with
    // the name; a shorter line leaves it at the top.
    if (line > h) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (line - h) * 0.5f);
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::InvisibleButton("##p2_memcard", ImVec2(w, h));
    const bool hovered = ImGui::IsItemHovered();
    if (hovered && s.clickable) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImU32 stroke, fill = 0;
    // Three looks: accent and filled for a card that is in, a faint border where there is no card
    // to speak of, and a text-coloured outline for a card held back or a ban. The last one
    // brightens on hover only if a click would do something.
    if (s.in) {
        stroke = imcol(theme.accent, 1.0f);
        fill = imcol(theme.accent, hovered ? 0.55f : 0.35f);
    } else if (!s.has && (s.allowed || s.old)) {
        stroke = imcol(theme.border, 1.0f);
    } else {
        stroke = imcol(hovered && s.clickable ? theme.text : theme.text_dim, 1.0f);
    }
    np_draw_memcard_glyph(ImGui::GetWindowDrawList(), a, ImVec2(a.x + w, a.y + h), stroke, fill,
                          s.in);
    if (pressed && s.clickable) lobby_memcard_click(model, cb, m, local_is_host);
    // Shown whether or not the toggle is clickable, since the tooltip is what explains why a click
    // does nothing.
    if (hovered) compat_tooltip(lobby_memcard_tooltip(m, s, local_is_host).c_str());
}

// Draws one row of a six-column table that the caller has already begun. The label counts within
// the view while the pushed id, the drag payload and the kick use the global slot, so a player row
// and a spectator row with the same row number stay apart.
void draw_lobby_seat_row(LauncherModel *model, const LauncherTheme &theme,
                         const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                         int row, const LobbySeatView *views, int view_count, bool local_is_host,
                         float line_height) {
    const float h = px(42);
    const int slot = view.first_slot + row;
    char label[24];
    snprintf(label, sizeof label, "%s%d", prefix_of(view), row + 1);
    const RecompLauncherCNetplayMember &m = row_member(view, row);
    const bool used = row_used(view, row);
    ImGui::PushID(slot);
    ImGui::TableNextRow(0, h);

    // Column 0: the drop target over the whole row, then the drag handle.
    ImGui::TableSetColumnIndex(0);
    const ImVec2 row_start = ImGui::GetCursorScreenPos();
    // Spans all columns so that the whole row accepts a drop, and allows overlap so that the
    // handle, the toggle and the kick button drawn on top still get the mouse. The drop target
    // must follow directly, as ImGui attaches it to the last item.
    ImGui::Selectable("##member_row_drop", false,
                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap,
                      ImVec2(0, h));
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload *payload = ImGui::AcceptDragDropPayload(kLobbySlotPayload)) {
            // The size is checked before the bytes are read as an int32, and memcpy avoids relying
            // on the alignment of ImGui's payload buffer.
            if (payload->Data && payload->DataSize == static_cast<int>(sizeof(int32_t))) {
                int32_t source = 0;
                memcpy(&source, payload->Data, sizeof source);
                lobby_seat_drop(model, cb, view, row, views, view_count, local_is_host, source);
            }
        }
        ImGui::EndDragDropTarget();
    }
    // The selectable has moved the cursor past itself; going back to the saved corner puts the
    // handle on top of it instead of below.
    ImGui::SetCursorScreenPos(row_start);
    const bool draggable = lobby_row_draggable(cb, view, row, local_is_host);
    // Made for rows that cannot be dragged too, where the grip is just fainter, so the column
    // looks the same in every row.
    ImGui::InvisibleButton("##member_drag_handle", ImVec2(px(28), h));
    {
        const ImVec2 mn = ImGui::GetItemRectMin(), mx = ImGui::GetItemRectMax();
        const ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
        const ImU32 grip = imcol(draggable ? theme.text_dim : theme.border, 1.0f);
        ImDrawList *list = ImGui::GetWindowDrawList();
        for (float dy : {-px(4), 0.0f, px(4)})
            list->AddLine(ImVec2(c.x - px(7), c.y + dy), ImVec2(c.x + px(7), c.y + dy), grip,
                          px(1.5f));
    }
    if (draggable) {
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
            // Held as int32_t because the drop side compares the payload size with exactly that
            // type. ImGui copies the bytes, so a local is enough.
            const int32_t payload = slot;
            ImGui::SetDragDropPayload(kLobbySlotPayload, &payload, sizeof payload);
            ImGui::TextUnformatted(label);
            ImGui::SameLine(0.0f, px(28));
            ImGui::TextUnformatted(m.name);
            ImGui::SameLine(0.0f, px(28));
            text_coloured(theme.ok, ui_text(m.host           ? "Host"
                                       : view.spectator ? "Watching"
                                                        : "Connected"));
            ImGui::EndDragDropSource();
        }
    }

    // Column 1: the seat label.
    ImGui::TableSetColumnIndex(1);
    table_row_vcenter(h, line_height);
    ImGui::TextUnformatted(label);

    // Column 2: the member.
    ImGui::TableSetColumnIndex(2);
    table_row_vcenter(h, line_height);
    if (used) {
        centre_next(ImGui::CalcTextSize(m.name).x);
        np_draw_country_flag(theme, m.country);
        ImGui::SameLine();
        ImGui::TextUnformatted(m.name);
        if (!m.local) np_player_menu(model, theme, m.account_id, m.name, nullptr);
        // Row 1 of the player table is P2, the one seat whose card can become slot 2. A negative
        // local card reading hides the toggle altogether, just as it hides the note under the
        // tables.
        if (!view.spectator && row == 1 && cb && cb->offer_memory_card &&
            np_local_memcard_has_card(model) >= 0)
            draw_lobby_memcard_toggle(model, theme, cb, m, local_is_host);
    } else {
        const char *open = ui_text(view.spectator ? "Open seat" : "Open slot");
        centre_next(ImGui::CalcTextSize(open).x);
        text_coloured(theme.text_dim, open);
    }

    // Column 3: the status word.
    ImGui::TableSetColumnIndex(3);
    table_row_vcenter(h, line_height);
    {
        const LobbySeatStatus st = lobby_seat_status(view, row);
        const char *word = ui_text(st.word);
        centre_next(ImGui::CalcTextSize(word).x);
        text_coloured(tone_colour(theme, st.tone), word);
        if (ImGui::IsItemHovered()) {
            const std::string tip = lobby_seat_status_tooltip(model, view, row);
            if (!tip.empty()) compat_tooltip(tip.c_str());
        }
    }

    // Column 4: the round-trip time.
    ImGui::TableSetColumnIndex(4);
    table_row_vcenter(h, line_height);
    // The local player has no round trip to show, and a negative value is not a measurement; both
    // get the dash, as do open seats.
    if (used && !m.local && m.rtt_ms >= 0) {
        char ms[24];
        snprintf(ms, sizeof ms, "%d ms", static_cast<int>(m.rtt_ms));
        centre_next(ImGui::CalcTextSize(ms).x);
        ImGui::TextUnformatted(ms);
    } else {
        centre_next(ImGui::CalcTextSize("—").x);
        text_coloured(theme.text_dim, "—");
    }

    // Column 5: the kick button.
    ImGui::TableSetColumnIndex(5);
    {
        const float side = px(34);
        const float avail = ImGui::GetContentRegionAvail().x;
        // Centres a square, not a line of text, so table_row_vcenter is not used: a side of 34 in
        // a row of 42 leaves 4 above and below.
        if (avail > side) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - side) * 0.5f);
        if (h > side) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (h - side) * 0.5f);
        const ImVec2 a = ImGui::GetCursorScreenPos();
        const ImVec2 b(a.x + side, a.y + side);
        const char *boot = "\xF0\x9F\xA5\xBE"; // the boot emoji
        const ImVec2 bs = ImGui::CalcTextSize(boot);
        const ImVec2 at(a.x + (side - bs.x) * 0.5f, a.y + (side - bs.y) * 0.5f);
        const char *refusal = lobby_kick_refusal(cb, view, row, local_is_host);
        if (!refusal) {
            // The button's own label is hidden, and the boot is painted over it through the draw
            // list. That adds no item, so the hover test after it still refers to the button.
            if (ImGui::Button("##kick", ImVec2(side, side))) cb->kick_member(cb->context, slot);
            ImGui::GetWindowDrawList()->AddText(at, imcol(theme.text, 1.0f), boot);
            if (ImGui::IsItemHovered()) compat_tooltip(ui_text("Kick player"));
        } else {
            // Takes the same space as the button but cannot be clicked, which keeps the column
            // steady when a seat changes between kickable and not.
            ImGui::Dummy(ImVec2(side, side));
            ImDrawList *list = ImGui::GetWindowDrawList();
            list->AddRect(a, b, imcol(theme.border, 1.0f), theme.frame_rounding, 0, 1.0f);
            list->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), boot);
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                compat_tooltip(ui_text(refusal));
        }
    }
    ImGui::PopID();
}

// Lays the column out from top to bottom: head count, module status, player tables, spectators,
// then the notes. The views are built once and handed whole to every row, so a drop can find its
// source in either table. A null model or cb just drops the parts that depend on it.
void draw_lobby_seats(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *cb, const LobbySnapshot &s) {
    const float line = ImGui::GetTextLineHeight();
    const bool host = s.is_host;
    const int room = std::clamp(s.room_size, 0, 8);

    text_coloured(theme.accent_alt, ui_text("PLAYERS"));
    ImGui::SameLine();
    {
        char seated[64];
        snprintf(seated, sizeof seated, ui_text("  %d / %d seated"), s.seated, room);
        text_coloured(theme.text_dim, seated);
    }
    if (model && model->netplay_status[0]) text_coloured_wrapped(theme.warn, model->netplay_status);
    ImGui::Spacing();

    LobbySeatView views[2];
    const int view_count = lobby_seat_views(s, views);

    // Draws rows first up to end of one view. Rows keep their index in the view even when a table
    // shows a slice, so the second console starts at P3. The end is held to the view's count, and
    // EndTable is called only after BeginTable has returned true, as ImGui requires.
    auto table = [&](const char *id, const char *title, int view_index, int first, int end) {
        if (title) text_coloured(theme.text_dim, title);
        const LobbySeatView &view = views[view_index];
        end = std::min(end, view.count);
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH |
                                      ImGuiTableFlags_SizingStretchProp;
        if (!ImGui::BeginTable(id, 6, flags)) return;
        ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, px(32));
        ImGui::TableSetupColumn(ui_text("Slot"), ImGuiTableColumnFlags_WidthFixed, px(40));
        ImGui::TableSetupColumn(ui_text(view.spectator ? "Spectator" : "Player"),
                                ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(ui_text("Status"), ImGuiTableColumnFlags_WidthFixed, px(100));
        ImGui::TableSetupColumn(ui_text("Latency"), ImGuiTableColumnFlags_WidthFixed, px(72));
        ImGui::TableSetupColumn(ui_text("Kick"), ImGuiTableColumnFlags_WidthFixed, px(56));
        ImGui::TableHeadersRow();
        for (int r = first; r < end; ++r)
            draw_lobby_seat_row(model, theme, cb, view, r, views, view_count, host, line);
        ImGui::EndTable();
    };

    if (s.console_link) {
        text_coloured(theme.accent, ui_text("VIV-Adod lobby"));
        ImGui::SameLine();
        text_coloured(theme.text_dim, ui_text(" — two linked consoles, 2 players each"));
        table("lobby_players_a", ui_text("Console A — Players 1 & 2"), 0, 0, 2);
        ImGui::Spacing();
        // Console B covers rows 2 and 3 as far as the room reaches: a room of 3 shows P3 alone,
        // and a room of 2 leaves just the header and the empty-console text.
        const int end_b = std::min(room, 4);
        table("lobby_players_b", ui_text("Console B — Players 3 & 4"), 0, 2, end_b);
        bool any = false;
        for (int i = 2; i < end_b; ++i)
            any = any || s.seat_used[i];
        if (!any)
            text_coloured(theme.text_dim, ui_text("Console B is empty — the match will start as a "
                                             "standard 2-player race."));
    } else {
        table("lobby_players", s.spectator_count >= 1 ? ui_text("Players") : nullptr, 0, 0, room);
    }

    if (lobby_p2_card_note(model, cb, s)) {
        char note[192];
        snprintf(note, sizeof note,
                 ui_text("P2 (%s) brings their memory card — it is slot 2 for everyone this "
                         "match."),
                 s.seats[1].name);
        text_coloured(theme.text_dim, note);
    }

    if (view_count > 1) {
        ImGui::Spacing();
        table("lobby_spectators", ui_text("Spectators"), 1, 0, views[1].count);
        // The occupied flag is tested with the host flag, as an open spectator seat may still hold
        // old or blank data.
        bool host_watching = false;
        for (int i = 0; i < views[1].count; ++i)
            host_watching = host_watching || (s.spectator_used[i] && s.spectators[i].host);
        if (host_watching)
            text_coloured_wrapped(theme.text_dim,
                             host ? ui_text("You are hosting from the spectator table: you keep "
                                            "save states and the host controls; your controller "
                                            "is not in the game.")
                                  : ui_text("The host is spectating and still runs the match."));
    }

    int tone = kLobbyToneOk;
    if (const char *bios = lobby_bios_note(model, s, &tone)) {
        ImGui::Spacing();
        text_coloured_wrapped(tone_colour(theme, tone), ui_text(bios));
    }

    if (cb && cb->swap_state) {
        // Handles three answers from the module: 1 is still waiting, -1 was refused and stays on
        // screen until acknowledged, and 2 is cleared at once without a message. Other values draw
        // nothing.
        const int state = cb->swap_state(cb->context);
        if (state == 1) {
            text_coloured(theme.text_dim, ui_text("Waiting for the other player to accept the seat "
                                             "swap…"));
        } else if (state == -1) {
            text_coloured(theme.warn, ui_text("That player kept their seat."));
            ImGui::SameLine();
            // The button stands first in the condition so that it is drawn even when the module
            // has no clear callback; the other way round, short-circuiting would hide it.
            if (ImGui::SmallButton("OK##swapres") && cb->clear_swap_state)
                cb->clear_swap_state(cb->context);
        } else if (state == 2) {
            if (cb->clear_swap_state) cb->clear_swap_state(cb->context);
        }
    }

    // The deadline is compared with ImGui's clock, so whatever sets it must use ImGui::GetTime as
    // well.
    if (const int left = lobby_decline_seconds_shown(ImGui::GetTime(), s_swap_decline_until)) {
        char text[96];
        snprintf(text, sizeof text, ui_text("Declining seat requests for another %d s."), left);
        text_coloured(theme.text_dim, text);
    }

    if (host && cb && (cb->move_member || cb->kick_member)) {
        ImGui::Spacing();
        text_coloured_wrapped(theme.text_dim,
                         s.spectator_count > 0
                             ? ui_text("Drag a row to move a player; drag between the tables to "
                                       "move somebody in or out of play.")
                             : ui_text("Drag a row to move a player to another seat."));
    }
}
