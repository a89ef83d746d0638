// The netplay chat panel, the emoji rewrite of remote texts and the player
// menu. Everything shown comes from the module each frame; the chat keeps
// no history of its own. Remote texts (names, lines) are drawn with
// TextUnformatted and never become part of an id or a format.
#include "launcher_netplay_chat.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher_netplay_pages.h"
#include "launcher_text.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_emoji.h"
#include "launcher_ui_pickers.h"

namespace {



// n bytes of text cut to room, never inside a UTF-8 sequence: a cut that
// would leave half a character leaves it out whole.
size_t fit_utf8(const char *text, size_t n, size_t room) {
    if (n <= room) return n;
    // More bytes than room, so text[room] is still inside the run and may be read. A continuation
    // byte there means the cut splits a character, and the loop steps back to that character's
    // first byte. With bytes 61 C3 A9 and room 2, text[2] is A9, so cut drops to 1, where C3
    // starts the character, and only 61 is kept.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Sprite characters back to emoji, then emoji to sprite characters: the
// one form the input and the log both show.
void normalise(const char *text, char *out, size_t size) {
    char restored[1024];
    // Restoring first gives one starting form, so a text that already holds sprite characters and
    // one that still holds emoji end up alike. The edit callback depends on this to see that
    // nothing is left to change.
    emoji_restore(text, restored, sizeof restored);
    emoji_display(restored, out, size);
}


// A line of the module with every text terminated inside its field (the
// module is built apart and may leave a field full).
void terminate_line(RecompLauncherCNetplayChatLine &line) {
    line.sender[sizeof line.sender - 1] = '\0';
    line.message_id[sizeof line.message_id - 1] = '\0';
    line.sender_account_id[sizeof line.sender_account_id - 1] = '\0';
    line.text[sizeof line.text - 1] = '\0';
}

// Refers to the item drawn just before, so it must be called directly after that item. Disabled
// items count too, because Ignore Player is disabled for a blocked player and its tip says why.
void hover_tip(const char *english) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", ui_text(english));
}

} // namespace

// Copies the plain run up to the next emoji, then that emoji's sprite character, and repeats until
// the text or the room ends. One byte of out stays reserved for the terminator throughout. The
// result is out itself, except for a null or zero-sized buffer, where it is a constant empty
// string.
const char *emoji_display(const char *text, char *out, size_t size) {
    if (!out || size == 0) return "";
    out[0] = '\0';
    if (!text) return out;
    const size_t len = strlen(text);
    size_t pos = 0, written = 0;
    while (pos < len && written + 1 < size) {
        size_t offset = 0, length = 0;
        bool found = recomp_emoji_scan(text, len, pos, &offset, &length) != 0;
        // A scanner answer outside the text, or one that would not move
        // on, counts as no emoji: the rest is plain text.
        if (found && (offset < pos || length == 0 || offset >= len || length > len - offset))
            found = false;
        const size_t stop = found ? offset : len;
        const size_t plain = stop - pos;
        const size_t taken = fit_utf8(text + pos, plain, size - written - 1);
        memcpy(out + written, text + pos, taken);
        written += taken;
        // A shortened plain run means the buffer is full. Going on could put a later, shorter
        // piece after the gap.
        if (!found || taken < plain) break;
        const uint32_t cp = emoji_register(text + offset, length);
        if (cp) {
            char bytes[4];
            const int n = utf8_encode(cp, bytes);
            // A sprite character goes in whole or not at all. If it takes 3 bytes, size is 5 and 2
            // bytes are written, 2 + 3 reaches 5, leaves no room for the terminator, and the text
            // ends before it.
            if (written + size_t(n) >= size) break;
            memcpy(out + written, bytes, size_t(n));
            written += size_t(n);
        } else {
            // No sprite for this emoji: its own bytes are copied, cut between code points if they
            // do not fit.
            const size_t room = size - written - 1;
            const size_t own = fit_utf8(text + offset, length, room);
            memcpy(out + written, text + offset, own);
            written += own;
            if (own < length) break;
        }
        pos = offset + length;
    }
    out[written] = '\0';
    return out;
}

// Rewrites the whole buffer in normalised form after an edit. The cursor is a byte offset and a
// sprite character may differ in length from its emoji, so the text before the cursor is
// normalised separately and its new length becomes the cursor position.
int emoji_input_callback(ImGuiInputTextCallbackData *data) {
    if (!data || !data->Buf) return 0;
    char whole[1024];
    normalise(data->Buf, whole, sizeof whole);
    if (strcmp(whole, data->Buf) == 0) return 0;
    const size_t whole_len = strlen(whole);
    // Checked before anything is deleted: InsertChars refuses a text that does not fit, and the
    // input would be left empty.
    if (whole_len >= size_t(std::max(data->BufSize, 0))) return 0;
    int cursor = std::clamp(data->CursorPos, 0, data->BufTextLen);
    cursor = std::min(cursor, 1023);
    char before[1024];
    // Taken from the buffer while it still holds the old text; DeleteChars below empties it.
    memcpy(before, data->Buf, size_t(cursor));
    before[cursor] = '\0';
    char prefix[1024];
    normalise(before, prefix, sizeof prefix);
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, whole);
    const int at = std::min(int(strlen(prefix)), data->BufTextLen);
    data->CursorPos = at;
    // The old selection ends are offsets into the replaced text, so the selection is collapsed
    // onto the cursor.
    data->SelectionStart = at;
    data->SelectionEnd = at;
    return 0;
}

bool chat_send_input(LauncherModel *model, const ChatPanelIo &io, const char *failure_text,
                     char *input, size_t input_size) {
    if (!input || input_size == 0) return false;
    input[input_size - 1] = '\0';
    size_t end = strlen(input);
    // Trailing blanks are cut in the caller's buffer, leading ones are only skipped. After a
    // refusal "  hi " therefore stays as "  hi", and an input of blanks alone becomes empty
    // without a send.
    while (end > 0 && input[end - 1] == ' ')
        input[--end] = '\0';
    const char *start = input;
    while (*start == ' ')
        ++start;
    if (!*start) return false;
    char text[1024];
    emoji_restore(start, text, sizeof text);
    // A missing send entry gives -1 and so takes the same path as a refusal by the module.
    const int answer = io.send ? io.send(io.context, text) : -1;
    if (answer != 0) {
        if (model)
            copy_str(model->netplay_status, sizeof model->netplay_status, ui_text(failure_text));
        return false;
    }
    input[0] = '\0';
    return true;
}

void draw_chat_panel(LauncherModel *model, const LauncherTheme &theme, const ChatPanelIo &io,
                     const char *id, const char *title, const char *empty_text, const char *hint,
                     const char *failure_text, char *input, size_t input_size, uint32_t *last_seq,
                     bool *refocus) {
    if (!model || !input || input_size == 0) return;
    ImGui::PushID(id);
    text_coloured(theme.accent_alt, ui_text(title));
    ImGui::Spacing();

    const float input_row = ImGui::GetFrameHeight() + px(10);
    // The log gets the height left above the input row, but at least 80 scaled pixels in a small
    // window.
    const float log_height = std::max(ImGui::GetContentRegionAvail().y - input_row, px(80));
    if (ImGui::BeginChild("##chat_log", ImVec2(0, log_height), true)) {
        ImGui::PushTextWrapPos(0.0f);
        int count = io.count ? io.count(io.context) : 0;
        count = std::clamp(count, 0, kChatMaxLines);
        if (count == 0) text_coloured(theme.text_dim, ui_text(empty_text));
        uint32_t latest = last_seq ? *last_seq : 0;
        for (int i = 0; i < count; ++i) {
            if (!io.line_at) break;
            RecompLauncherCNetplayChatLine line;
            // Cleared for each line, so a field the module does not fill reads as empty and not as
            // the previous line's text.
            memset(&line, 0, sizeof line);
            if (!io.line_at(io.context, i, &line)) continue;
            terminate_line(line);
            // Taken before the system and ignore checks, so it follows the last line delivered,
            // whether or not that line is drawn.
            latest = uint32_t(line.sequence);
            char text[640];
            emoji_display(line.text, text, sizeof text);
            if (line.system) {
                text_coloured(theme.text_dim, text);
                continue;
            }
            // System lines were handled above, and the player's own lines are exempt from the
            // ignore list.
            if (!line.local && recomp_moderation_is_ignored(line.sender_account_id)) continue;
            char name[128];
            emoji_display(has_text(line.sender) ? line.sender : "?", name, sizeof name);
            // The menu popup has the same id for every line; the index keeps the popups of
            // different lines apart.
            ImGui::PushID(i);
            text_coloured(line.local ? theme.ok : theme.accent, name);
            // The menu attaches to the last item drawn, so it has to come between the name and the
            // line's text.
            if (!line.local)
                np_player_menu(model, theme, line.sender_account_id, line.sender, line.message_id);
            ImGui::SameLine(0, px(6));
            ImGui::TextUnformatted(text);
            ImGui::PopID();
        }
        // Scrolls only when the sequence number has changed. Scrolling every frame would pull the
        // player back down while reading older lines.
        if (last_seq && latest != *last_seq) {
            ImGui::SetScrollHereY(1.0f);
            *last_seq = latest;
        }
        ImGui::PopTextWrapPos();
    }
    // EndChild is due even when BeginChild returned false, so it stands outside the block.
    ImGui::EndChild();

    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - px(72) - px(8));
    if (refocus && *refocus) {
        // Applies to the next widget, hence before the input. The flag was set by Enter in an
        // earlier frame, since Enter takes the focus away from the field.
        ImGui::SetKeyboardFocusHere();
        *refocus = false;
    }
    bool send = ImGui::InputTextWithHint("##chat_edit", ui_text(hint), input, input_size,
                                         ImGuiInputTextFlags_EnterReturnsTrue |
                                             ImGuiInputTextFlags_CallbackEdit,
                                         emoji_input_callback);
    if (send && refocus) *refocus = true;
    ImGui::SameLine(0, px(8));
    if (ImGui::Button(ui_text("Send"), ImVec2(px(72), 0))) send = true;
    if (send) chat_send_input(model, io, failure_text, input, input_size);
    ImGui::PopID();
}

void draw_server_chat(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *table) {
    if (!model || !table) return;
    // Filled by position: context, send, count, line_at. Null entries may be passed on, as the
    // panel checks each before calling it.
    ChatPanelIo io{table->context, table->send_server_chat, table->server_chat_count,
                   table->server_chat_at};
    draw_chat_panel(model, theme, io, "server_chat", "SERVER CHAT",
                    "Everyone online for this game sees this — no history, only what is said "
                    "while you are here.",
                    "Message everyone playing this game…",
                    "Server chat is not available right now.", model->server_chat_input,
                    sizeof model->server_chat_input, &model->server_chat_seq,
                    &model->server_chat_refocus);
}

void np_player_toggle_ignore(const char *account_id, const char *name) {
    if (!has_text(account_id)) return;
    const int level = recomp_moderation_level(account_id);
    // Level 0 becomes 1, and either other level becomes 0. Called for a blocked player this would
    // lift the block, which is why the menu disables its item at level 2.
    recomp_moderation_set(account_id, name ? name : "", level == 0 ? 1 : 0);
}

void np_player_toggle_block(const char *account_id, const char *name) {
    if (!has_text(account_id)) return;
    const bool blocked = recomp_moderation_is_blocked(account_id);
    // An ignored player is raised from 1 to 2. Unblocking goes to 0, not back to ignored.
    recomp_moderation_set(account_id, name ? name : "", blocked ? 0 : 2);
}

void np_player_open_report(LauncherModel *model, const char *message_id, const char *name) {
    if (!model) return;
    copy_str(model->report_message_id, sizeof model->report_message_id, message_id);
    copy_str(model->report_player_name, sizeof model->report_player_name,
             has_text(name) ? name : "Player");
    // Note, reason, result and error are reset so that nothing from an earlier report shows up in
    // this one.
    model->report_note[0] = '\0';
    model->report_reason = 0;
    model->report_result = 0;
    model->report_error[0] = '\0';
    model->report_open = true;
}

void np_player_menu(LauncherModel *model, const LauncherTheme &theme, const char *account_id,
                    const char *name, const char *message_id) {
    if (!model || model->netplay_mode != 2) return;
    // True only while the menu is open, and EndPopup may be called only then.
    if (!ImGui::BeginPopupContextItem("##player_menu")) return;
    char shown[96];
    emoji_display(has_text(name) ? name : "Player", shown, sizeof shown);
    text_coloured(theme.text_dim, shown);
    ImGui::Separator();
    if (has_text(account_id)) {
        const int level = recomp_moderation_level(account_id);
        const bool blocked = level == 2;
        // At level 1 only this item is ticked. At level 2 both are, and this one is disabled
        // because blocking includes ignoring.
        if (ImGui::MenuItem(ui_text("Ignore Player"), nullptr, level != 0, !blocked))
            np_player_toggle_ignore(account_id, name);
        hover_tip(blocked ? "Already blocked, which includes this"
                          : "Hide their chat. They can still be in your lobby.");
        if (ImGui::MenuItem(ui_text("Block Player"), nullptr, blocked))
            np_player_toggle_block(account_id, name);
        hover_tip("Hide their chat, hide them from the lists, and ask the matchmaker not to pair "
                  "you.");
        const RecompLauncherCNetplayCallbacks *table = np_cb(model);
        // Offered only when the line has a message id and the module can take reports.
        if (has_text(message_id) && table && table->report_message) {
            ImGui::Separator();
            if (ImGui::MenuItem(ui_text("Report Message...")))
                np_player_open_report(model, message_id, name);
            hover_tip("Send this line to the server's moderation queue. The server records what "
                      "IT relayed, not text from here.");
        }
        ImGui::Separator();
        if (ImGui::MenuItem(ui_text("Moderation list..."))) model->ignored_open = true;
    } else {
        text_coloured(theme.text_dim, ui_text("Signed-out players cannot be ignored:"));
        text_coloured(theme.text_dim, ui_text("there is no account to remember."));
    }
    ImGui::EndPopup();
}
