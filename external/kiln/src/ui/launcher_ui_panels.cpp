// The panel registry and the three composed pages (dashboard, settings,
// controller). A console profile names the panels of each page; the
// registry maps a name to its availability test and draw function, and the
// pages below place whatever is listed and available. The panel bodies
// live in their own files; this one owns the thin wrappers, the identity
// panel, the save and Transfer Pak grids and the mouse-and-keyboard panel.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

// Read by the game panel: it may fill the height of its column.
bool g_game_fill_h = false;
// Set only around the one call that lets the memory-card cards fill the
// height of the right-hand column.
bool g_save_fill_h = false;
// The settings page is in two columns; the video and audio cards read it.
bool g_settings_two_col = false;

namespace {

// The text of the mouse-and-keyboard panel when the host gives none.
const char kMouseKeyboardDefault[] =
    "Left and right buttons are the Amiga mouse buttons. Click in the game window to capture the "
    "pointer; the middle button or F12 releases it. Unbound keys go straight to the Amiga "
    "keyboard; a gamepad's left stick moves the pointer.";

// Fixed card height of the settings page's two-column rows.
constexpr float kSettingsCardHeight = 240.0f;


// ---- Availability ----------------------------------------------------------

bool avail_identity(const LauncherModel *m) { return m && m->host.offers_identity; }

// Save kind 2 (the memory-card slots) is available without further conditions, while kind 1 also
// needs a save path from the host. With any other kind, or no profile, the panel is left out.
bool avail_save(const LauncherModel *m) {
    if (!m || !m->profile) return false;
    if (m->profile->save_kind == 2) return true;
    return m->profile->save_kind == 1 && has_text(m->host.sram_path);
}

// One port whose pak kind has a card body is enough. panel_tpak_draw repeats the same port test to
// choose what it draws, so the two must stay in step.
bool avail_tpak(const LauncherModel *m) {
    if (!m || !m->host.offers_tpak) return false;
    const int ports = launcher_model_pak_ports(m);
    for (int port = 0; port < ports; ++port)
        if (pak_kind_has_card(m, port)) return true;
    return false;
}

bool avail_input(const LauncherModel *m) {
    return launcher_model_multitap_available(m) || launcher_model_multitap_analog_available(m) ||
           launcher_model_virtual_stylus_available(m);
}

bool avail_system(const LauncherModel *m) { return launcher_model_bios_applies(m); }

bool avail_solar(const LauncherModel *m) { return m && m->host.offers_solar; }

// ---- Thin wrappers -----------------------------------------------------------

void panel_game_draw(LauncherModel *m, const LauncherTheme *t) { draw_game_panel(m, *t, g_game_fill_h); }
// Wrappers like this one exist because the registry's function type takes the theme by pointer,
// while the page functions take a reference. They dereference it unchecked, which holds as long as
// they are called through draw_panel.
void panel_controller_draw(LauncherModel *m, const LauncherTheme *t) { draw_controllers_row(m, *t); }
void panel_controller_config_draw(LauncherModel *m, const LauncherTheme *t) {
    draw_controller_config_view(m, *t);
}

// The settings cards that are a bordered panel round one body.
void settings_card(const char *id, LauncherModel *m, const LauncherTheme &t,
                   void (*body)(LauncherModel *, const LauncherTheme &)) {
    // end_panel runs whatever begin_panel answers; only the body depends on the answer. The video
    // and audio wrappers below keep the same pairing.
    if (begin_panel(id, 0, false, false)) body(m, t);
    end_panel();
}
void panel_input_draw(LauncherModel *m, const LauncherTheme *t) { settings_card("input", m, *t, draw_input_controls); }
void panel_system_draw(LauncherModel *m, const LauncherTheme *t) { settings_card("system", m, *t, draw_system_controls); }
void panel_solar_draw(LauncherModel *m, const LauncherTheme *t) { settings_card("solar", m, *t, draw_solar_controls); }
void panel_hotkeys_draw(LauncherModel *m, const LauncherTheme *t) { settings_card("hotkeys", m, *t, draw_hotkeys_controls); }

} // namespace

// The audio card grows with the rows beyond the fixed three: the SNES
// sound options, the host's option rows, the output device list, and the
// host's tool when it sits in this card (this game's reset): a card of the
// fixed height does not scroll, so the tool would be cut off and out of
// reach.
bool audio_card_grows(const LauncherModel *m) {
    // The tool counts only when it is assigned to this card, exists and has a non-empty label.
    const bool tool_here = m->host.tool_in_audio && m->host.tool && m->host.tool_label &&
                           m->host.tool_label[0];
    return m->host.offers_spu_hq || m->host.offers_msu1 || m->host.option_count > 0 ||
           m->host.audio_device_count > 0 || tool_here;
}

namespace {

// In two columns a card that does not grow keeps the row's fixed height and
// does not scroll; otherwise it fits its content.
void panel_video_draw(LauncherModel *m, const LauncherTheme *t) {
    // g_settings_two_col must already hold this pass's value, which draw_settings sets before it
    // draws any card. That function picks the height of the surrounding container by the same
    // test, so a change to one condition has to be made in the other too.
    const bool fixed = g_settings_two_col && !video_card_grows(m);
    if (begin_panel("disp", 0, fixed, fixed)) draw_display_controls(m, *t);
    end_panel();
}
void panel_audio_draw(LauncherModel *m, const LauncherTheme *t) {
    const bool fixed = g_settings_two_col && !audio_card_grows(m);
    if (begin_panel("audio", 0, fixed, fixed)) draw_audio_controls(m, *t);
    end_panel();
}

// ---- Identity ----------------------------------------------------------------

void panel_identity_draw(LauncherModel *m, const LauncherTheme *t) {
    begin_panel("identity", 0, false, false);
    eyebrow("ONLINE");
    ImGui::TextUnformatted(ui_text("Player name"));
    ImGui::SetNextItemWidth(-1.0f);
    // The field edits the player name in the settings directly, and the size passed limits input
    // to that array, terminator included.
    ImGui::InputTextWithHint("##identity_name", ui_text("console default"), m->settings.player_name,
                             sizeof m->settings.player_name);
    // The hover test refers to the last item submitted, so it has to follow the input field with
    // no other widget between them.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", "The name other players see online (the console nickname). Leave "
                                "empty for the default.");
    if (has_text(m->host.identity_note)) {
        ImGui::Dummy(ImVec2(0, px(4)));
        ImGui::PushStyleColor(ImGuiCol_Text, col(t->text_dim));
        ImGui::TextWrapped("%s", m->host.identity_note);
        ImGui::PopStyleColor();
    }
    end_panel();
}

// ---- Saves -------------------------------------------------------------------

// Cards placed in rows: same line with the gap, or a gap-high dummy before
// the first card of every row after the first.
void grid_place(int i, int columns, float gap) {
    // With three cards in two columns, card 0 gets nothing, card 1 goes on the same line and card
    // 2 starts a new row below the gap. The column count is a divisor and must be at least 1.
    if (i % columns != 0)
        ImGui::SameLine(0, gap);
    else if (i > 0)
        ImGui::Dummy(ImVec2(0, gap));
}

void panel_save_draw(LauncherModel *m, const LauncherTheme *t) {
    // Every kind except the memory-card one is drawn as a single panel around the save row. This
    // branch also takes a missing profile, so the code below can read the profile unchecked.
    if (!m->profile || m->profile->save_kind != 2) {
        begin_panel("save", 0, false, false);
        eyebrow("SAVES");
        draw_save_row(m, *t);
        end_panel();
        return;
    }
    int n = m->profile->memcard_slots;
    // A slot count outside 1 to 2 is read as 2, which also keeps the index within the range that
    // draw_memcard_slot accepts.
    if (n < 1 || n > 2) n = 2;
    const float gap = px(t->pad_y);
    const float avail = ImGui::GetContentRegionAvail().x;
    const float card_w = dash_card_width(avail, gap, n);
    const int columns = dash_card_columns(avail, gap, card_w, n);
    // The caller's wish to fill is honoured only when more than 180 units of height are left. The
    // result goes back into the global because draw_memcard_slot reads it there for its picture
    // height and spacing; container, panel and contents thus follow one decision.
    const bool fill = g_save_fill_h && ImGui::GetContentRegionAvail().y > 180.0f;
    g_save_fill_h = fill;
    for (int i = 0; i < n; ++i) {
        grid_place(i, columns, gap);
        char id[16];
        snprintf(id, sizeof id, "mcc%d", i);
        begin_container(id, ImVec2(card_w, fill ? ImGui::GetContentRegionAvail().y : 0),
                        fill ? CompatChild_None : CompatChild_AutoResizeY, 0);
        // The id buffer is used again: slot 0 has container "mcc0" with panel "mcp0" inside it.
        snprintf(id, sizeof id, "mcp%d", i);
        begin_panel(id, card_w, fill, fill);
        draw_memcard_slot(m, *t, i);
        end_panel();
        end_container();
    }
    // Cleared even if the caller had set it, so that no later panel in the pass sees a fill
    // request meant for these cards.
    g_save_fill_h = false;
}

// ---- Transfer Pak --------------------------------------------------------------

void panel_tpak_draw(LauncherModel *m, const LauncherTheme *t) {
    int ports[4];
    int count = 0;
    const int n = launcher_model_pak_ports(m);
    // The count test in the loop condition keeps the writes inside the four-entry array, whatever
    // number of ports the model reports.
    for (int port = 0; port < n && count < 4; ++port)
        if (pak_kind_has_card(m, port)) ports[count++] = port;
    if (count == 0) return;
    const float gap = px(t->pad_x);
    const float avail = ImGui::GetContentRegionAvail().x;
    // Adding one gap to the width makes up for the last card having none after it. With 620
    // available, a gap of 16 and a minimum card of 300, 636 / 316 gives 2 columns, and each card
    // is then (620 - 16) / 2 = 302 wide. The clamps below allow no empty columns and at least one
    // column.
    int columns = int((avail + gap) / (px(300) + gap));
    if (columns < 1) columns = 1;
    if (columns > count) columns = count;
    float card_w = (avail - gap * float(columns - 1)) / float(columns);
    if (card_w < 1) card_w = avail;
    for (int i = 0; i < count; ++i) {
        grid_place(i, columns, gap);
        draw_pak_card(m, *t, ports[i], card_w);
    }
}

// ---- Mouse and keyboard ----------------------------------------------------------

void muted_wrapped(const LauncherTheme &t, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text_dim));
    // The text goes in as an argument and not as the format, so a percent sign in a host's text is
    // printed as it stands.
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// This game's host describes its own controls: the panel shows its texts
// (and the language row when the host has option rows of its own). Other
// hosts get the sensitivity and capture rows over the settings block.
void panel_mouse_keyboard_draw(LauncherModel *m, const LauncherTheme *tp) {
    const LauncherTheme &t = *tp;
    // A host with its own mouse panel gets text only, plus the language row if it has options; the
    // early return skips the sensitivity and capture controls below.
    if (m->host.host_mouse_panel) {
        begin_panel("mk", 0, true, false);
        if (m->host.option_count > 0) {
            eyebrow("LOCALIZATION");
            row_language(m, t);
            ImGui::Dummy(ImVec2(0, px(t.pad_x)));
        }
        eyebrow("MOUSE & KEYBOARD");
        muted_wrapped(t, ui_text(has_text(m->host.controls_help) ? m->host.controls_help
                                                                   : kMouseKeyboardDefault));
        if (has_text(m->host.status_line)) {
            ImGui::Dummy(ImVec2(0, px(t.pad_y)));
            ImGui::PushStyleColor(ImGuiCol_Text, col(t.text));
            ImGui::TextWrapped("%s", ui_text(m->host.status_line));
            ImGui::PopStyleColor();
        }
        end_panel();
        return;
    }
    begin_panel("mk", 0, true, false);
    eyebrow("MOUSE & KEYBOARD");
    // A reference into the settings, so every assignment below is stored at once. Drawing the
    // panel is enough to replace a stored value below 1 with 100.
    int &percent = m->settings.host_mouse_sensitivity;
    if (percent < 1) percent = 100;
    row_label_right("Mouse sensitivity", t, px(150));
    // Only the sign of delta matters below, not its size. From 100 a click gives 75 or 125, while
    // 30 stops at 25 on the way down and 390 stops at 400 on the way up.
    int delta = 0;
    stepper("msens", percent, "%", &delta, px(150));
    // The stepper's +-5 clicks move the sensitivity in quarters.
    if (delta < 0) percent = clampi(percent - 25, 25, 400);
    if (delta > 0) percent = clampi(percent + 25, 25, 400);
    row_label_right("Capture mouse on start", t, ImGui::GetFrameHeight());
    // The checkbox needs a bool to point at, so the setting is copied out and written back as 0 or
    // 1 only when the box is clicked.
    bool capture = m->settings.capture_mouse != 0;
    if (ImGui::Checkbox("##mcap", &capture)) m->settings.capture_mouse = capture ? 1 : 0;
    ImGui::Dummy(ImVec2(0, px(t.pad_y)));
    muted_wrapped(t, ui_text(kMouseKeyboardDefault));
    // The host offers the controller configuration when its profile lists
    // that page's panel and it is available.
    if (m->profile && find_composed(m->profile->controller_panels, "controller_config", m)) {
        ImGui::Dummy(ImVec2(0, px(t.pad_y)));
        if (ui_button(ui_text("Keys and gamepad..."))) launcher_model_open_config(m, 0);
    }
    end_panel();
}

// The registry: thirteen rows and a row of nulls.
const LauncherPanel kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"mouse_keyboard", 0, 1, nullptr, panel_mouse_keyboard_draw},
    {"identity", 0, 1, avail_identity, panel_identity_draw},
    {"save", 0, 2, avail_save, panel_save_draw},
    {"tpak", 0, 1, avail_tpak, panel_tpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, avail_input, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, avail_solar, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};

// Accepting null lets the pages pass a find_composed result straight in, so a panel that is not
// listed or not available simply draws nothing.
void draw_panel(const LauncherPanel *panel, LauncherModel *m, const LauncherTheme &t) {
    if (panel && panel->draw) panel->draw(m, &t);
}

} // namespace

// Gives the first row of a static table without a count; a caller walks it until it meets a row
// with a null name.
const LauncherPanel *launcher_panels_all() { return kPanelRegistry; }

// The walk stops at the row of nulls, so that row must stay last in the registry. Names are
// compared exactly, letter case included, and an unknown or null name gives null.
const LauncherPanel *launcher_panel_find(const char *name) {
    if (!name) return nullptr;
    for (const LauncherPanel *p = kPanelRegistry; p->name; ++p)
        if (strcmp(p->name, name) == 0) return p;
    return nullptr;
}

// A null panel counts as unavailable, which lets find_composed hand over the result of a failed
// lookup without testing it first.
bool launcher_panel_available(const LauncherPanel *panel, const LauncherModel *model) {
    if (!panel) return false;
    return !panel->available || panel->available(model);
}

// A panel is returned only if the profile lists it, the registry knows it and its availability
// test passes; otherwise the answer is null. The list must end with a null pointer, since nothing
// else stops the loop.
const LauncherPanel *find_composed(const char *const *list, const char *name, LauncherModel *model) {
    if (!list || !name) return nullptr;
    for (const char *const *entry = list; *entry; ++entry) {
        if (strcmp(*entry, name) != 0) continue;
        const LauncherPanel *p = launcher_panel_find(name);
        // The first matching entry settles the answer, so a name listed twice does not get a
        // second test.
        return launcher_panel_available(p, model) ? p : nullptr;
    }
    return nullptr;
}

// The profile's list decides only which panels appear here, not their order, because each layout
// below places them itself. There are three layouts: one stack for narrow windows, two columns
// with saves on the right, and two columns without saves whose game card fills the height.
void draw_dashboard(LauncherModel *model, const LauncherTheme &theme, int logical_width) {
    if (!model) return;
    const char *const *list = model->profile ? model->profile->dashboard_panels : nullptr;
    const LauncherPanel *game = find_composed(list, "game", model);
    const LauncherPanel *side = find_composed(list, "controller", model);
    // Both panels compete for the same place, and the controller panel wins when a profile lists
    // the two.
    if (!side) side = find_composed(list, "mouse_keyboard", model);
    const LauncherPanel *save = find_composed(list, "save", model);
    const LauncherPanel *tpak = find_composed(list, "tpak", model);
    const LauncherPanel *identity = find_composed(list, "identity", model);

    if (logical_width < 820) {
        if (game) {
            g_game_fill_h = false;
            draw_panel(game, model, theme);
        }
        if (game && side) ImGui::Spacing();
        draw_panel(side, model, theme);
        // Missing panels are skipped before the spacing is added, so they leave no blank stretch
        // between the others.
        for (const LauncherPanel *p : {tpak, identity, save}) {
            if (!p) continue;
            ImGui::Spacing();
            draw_panel(p, model, theme);
        }
        return;
    }

    const float gap = px(theme.pad_x);
    if (save) {
        // Read before either column is drawn: with more than two players the right column takes
        // this as its fixed height.
        const float above = ImGui::GetContentRegionAvail().y;
        const bool many = launcher_model_visible_player_count(model) > 2;
        if (game) {
            // The game panel reads this flag while it draws, so each layout sets it just
            // beforehand. Here the left container sizes itself to its content, so there is no
            // fixed height to fill.
            g_game_fill_h = false;
            begin_container("dash_l", ImVec2(px(400), 0), CompatChild_AutoResizeY, 0);
            draw_panel(game, model, theme);
            end_container();
        }
        if (game && side) ImGui::SameLine(0, gap);
        if (!side) return;
        if (many) {
            begin_container("dash_r",
                            ImVec2(ImGui::GetContentRegionAvail().x, above > 80 ? above : 80),
                            CompatChild_None, ImGuiWindowFlags_NoScrollbar);
            // The controllers get what remains after 300 units for the saves and one gap, but no
            // less than 100. A column of 700 with a gap of 16 leaves them 384. They sit in a child
            // of their own, so a long list of players scrolls there and does not push the saves
            // down.
            float ctrl_h = ImGui::GetContentRegionAvail().y - 300 - gap;
            if (ctrl_h < 100) ctrl_h = 100;
            begin_container("dash_ctrl", ImVec2(0, ctrl_h), CompatChild_None, 0);
            draw_panel(side, model, theme);
            end_container();
            for (const LauncherPanel *p : {tpak, identity}) {
                if (!p) continue;
                ImGui::Dummy(ImVec2(0, gap));
                draw_panel(p, model, theme);
            }
            ImGui::Dummy(ImVec2(0, gap));
            // This is only a request: panel_save_draw drops it when too little height is left
            // after the panels above.
            g_save_fill_h = true;
            draw_panel(save, model, theme);
            g_save_fill_h = false;
        } else {
            // With one or two players the column grows with its content and the fill flag stays
            // off, so the memory cards keep their natural height.
            begin_container("dash_r", ImVec2(ImGui::GetContentRegionAvail().x, 0),
                            CompatChild_AutoResizeY, 0);
            draw_panel(side, model, theme);
            for (const LauncherPanel *p : {tpak, identity, save}) {
                if (!p) continue;
                ImGui::Dummy(ImVec2(0, gap));
                draw_panel(p, model, theme);
            }
        }
        end_container();
        return;
    }

    if (game) {
        // Without a save panel the left container spans the free height, and the flag tells the
        // game panel to use it.
        g_game_fill_h = true;
        begin_container("dash_l", ImVec2(px(400), 0), CompatChild_None, 0);
        draw_panel(game, model, theme);
        end_container();
    }
    if (game && side) ImGui::SameLine(0, gap);
    if (!side) return;
    begin_container("dash_r", ImVec2(0, 0), CompatChild_None, 0);
    draw_panel(side, model, theme);
    // No save panel belongs in this list, because this layout is reached only when the lookup for
    // it gave null.
    for (const LauncherPanel *p : {tpak, identity}) {
        if (!p) continue;
        ImGui::Dummy(ImVec2(0, gap));
        draw_panel(p, model, theme);
    }
    end_container();
}

void draw_settings(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    const char *const *list = model->profile ? model->profile->settings_panels : nullptr;
    const float gap = px(theme.pad_x);
    const float avail = ImGui::GetContentRegionAvail().x;
    // Two columns are used only if half the page holds this sample label, a 150-unit control and
    // three gaps. If the label measures 200 and the gap is 16, that needs 398: a page 820 wide has
    // halves of 402 and splits, while one of 800 has halves of 392 and stays single.
    const float needed = ImGui::CalcTextSize("Affine background smoothing").x + px(150) + 3 * gap;
    const float half = (avail - gap) * 0.5f;
    const bool two = needed <= half;
    const float column_w = two ? half : avail;
    // Stored before any card is drawn, because the video and audio wrappers read it to choose
    // between a fixed and a fitted panel.
    g_settings_two_col = two;

    const LauncherPanel *video = find_composed(list, "video", model);
    const LauncherPanel *audio = find_composed(list, "audio", model);
    const LauncherPanel *hotkeys = find_composed(list, "hotkeys", model);
    const bool psx = model->profile && model->profile->id && strcmp(model->profile->id, "psx") == 0;
    // Remembered because the cards below are placed at absolute positions, and the page has to
    // find its way back to the left edge afterwards.
    const float page_left = ImGui::GetCursorScreenPos().x;

    // Starts at the top of the page so that the height comparison at the end also works without a
    // video card.
    float left_bottom = ImGui::GetCursorScreenPos().y;
    if (video) {
        // A card that grows, or any card in a single column, fits its content; the rest get the
        // shared fixed height so that the two top cards line up.
        if (video_card_grows(model) || !two)
            begin_container("set_l", ImVec2(column_w, 0), CompatChild_AutoResizeY, 0);
        else
            begin_container("set_l", ImVec2(column_w, px(kSettingsCardHeight)), CompatChild_None, 0);
        draw_panel(video, model, theme);
        end_container();
        // The item rectangle is that of the container just closed, so this has to be read before
        // anything else is submitted.
        left_bottom = ImGui::GetItemRectMax().y;
    }
    if (video && audio) {
        if (two)
            ImGui::SameLine(0, gap);
        else
            ImGui::SetCursorScreenPos(ImVec2(page_left, left_bottom + gap));
    }
    // The origin of the audio card and of everything stacked under it. In a single column its x is
    // the page's left edge, so the same stacking code serves both layouts.
    const ImVec2 right_top = ImGui::GetCursorScreenPos();
    float right_bottom = right_top.y;
    if (audio) {
        if (audio_card_grows(model) || !two)
            begin_container("set_r", ImVec2(column_w, 0), CompatChild_AutoResizeY, 0);
        else
            begin_container("set_r", ImVec2(column_w, px(kSettingsCardHeight)), CompatChild_None, 0);
        draw_panel(audio, model, theme);
        end_container();
        right_bottom = ImGui::GetItemRectMax().y;
    }

    bool stacked = false, hotkeys_stacked = false;
    // Unlike the dashboard, this page stacks the remaining panels in the order of the profile's
    // list. A null list ends the loop at once.
    for (const char *const *entry = list; entry && *entry; ++entry) {
        const char *name = *entry;
        if (!name[0] || strcmp(name, "video") == 0 || strcmp(name, "audio") == 0) continue;
        const bool is_hotkeys = strcmp(name, "hotkeys") == 0;
        // Hotkeys join the right-hand stack only on the "psx" profile; for other profiles they are
        // left to the last line of this function.
        if (is_hotkeys && !psx) continue;
        const LauncherPanel *p = find_composed(list, name, model);
        if (!p || !(p->column == 1 || (is_hotkeys && psx))) continue;
        if (audio) {
            // The position is set explicitly, since after a side-by-side row the normal flow would
            // continue at the left edge below the taller card instead of under the audio card.
            ImGui::SetCursorScreenPos(ImVec2(right_top.x, right_bottom + gap));
            char id[48];
            snprintf(id, sizeof id, "set_r_%s", name);
            begin_container(id, ImVec2(column_w, 0), CompatChild_AutoResizeY, 0);
            draw_panel(p, model, theme);
            end_container();
        } else {
            draw_panel(p, model, theme);
        }
        // Moves the stack's lower edge down to the card just drawn, so the next one starts one gap
        // beneath it.
        right_bottom = ImGui::GetItemRectMax().y;
        stacked = true;
        if (is_hotkeys) hotkeys_stacked = true;
    }
    if (stacked && audio) {
        // Whatever follows must clear the taller column: if the left ends at 300 and the right at
        // 520, a gap of 16 puts it at 536.
        const float below = (left_bottom > right_bottom ? left_bottom : right_bottom) + gap;
        ImGui::SetCursorScreenPos(ImVec2(page_left, below));
    }
    // The flag stops the hotkeys from appearing twice when the loop has already stacked them.
    if (hotkeys && !hotkeys_stacked) draw_panel(hotkeys, model, theme);
}

// Draws nothing when the profile does not list the panel, because draw_panel accepts the null that
// the lookup then returns.
void draw_controller(LauncherModel *model, const LauncherTheme &theme) {
    if (!model || !model->profile) return;
    draw_panel(find_composed(model->profile->controller_panels, "controller_config", model), model,
               theme);
}

// Puts the layout flags back to their start values, so that one run's layout choice does not carry
// over into the next.
void launcher_panels_reset() {
    g_game_fill_h = false;
    g_save_fill_h = false;
    g_settings_two_col = false;
}
