// The chat panel of the netplay screens (the server chat of the netplay
// page and the lobby chat of the lobby page), the emoji rewrite of remote
// texts, and the player menu that a right click on another player's name
// opens. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <imgui.h>

struct LauncherModel;
struct LauncherTheme;
struct RecompLauncherCNetplayCallbacks;
struct RecompLauncherCNetplayChatLine;

// Where one chat's lines come from and where typed lines go: the module's
// context and three of its entries (any may be null: no lines, no send).
struct ChatPanelIo {
    void *context;
    int (*send)(void *context, const char *text); // 0 sent
    int (*count)(void *context);
    int (*line_at)(void *context, int index, RecompLauncherCNetplayChatLine *out); // 0: skip
};

// The most lines one frame asks the module for; a larger count is cut.
constexpr int kChatMaxLines = 512;

// One chat: title, log and input row. The caller owns the input buffer,
// the sequence number of the last line shown and the refocus flag.
void draw_chat_panel(LauncherModel *model, const LauncherTheme &theme, const ChatPanelIo &io,
                     const char *id, const char *title, const char *empty_text, const char *hint,
                     const char *failure_text, char *input, size_t input_size, uint32_t *last_seq,
                     bool *refocus);
// The netplay page's server chat over the module's server-chat entries.
void draw_server_chat(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *table);
// Sends what the input holds, as Enter or "Send" does: leading blanks
// skipped, trailing blanks removed from the input, sprite characters
// turned back into emoji. Sent: the input is emptied and true. Refused
// (or no send entry): the failure text goes to the status line and the
// input stays. Nothing left to send: false, nothing called.
bool chat_send_input(LauncherModel *model, const ChatPanelIo &io, const char *failure_text,
                     char *input, size_t input_size);
// The input's edit callback: an emoji typed or pasted becomes its sprite
// character at once and the cursor stays after it. Always 0.
int emoji_input_callback(ImGuiInputTextCallbackData *data);

// The player menu of the name drawn last (online mode only): ignore,
// block, report the message (when message_id is given) and the moderation
// list. Remote names are never read as format strings or ids.
void np_player_menu(LauncherModel *model, const LauncherTheme &theme, const char *account_id,
                    const char *name, const char *message_id);
// The menu's actions, as its items do them.
void np_player_toggle_ignore(const char *account_id, const char *name);
void np_player_toggle_block(const char *account_id, const char *name);
// Fills the report fields from the message and opens "Report Message".
void np_player_open_report(LauncherModel *model, const char *message_id, const char *name);
