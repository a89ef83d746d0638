// The players row of the dashboard, the input source list it shares with
// the controller page, and the controller pak cards. UI thread only.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_model.h"
#include "launcher_netplay_session.h"
#include "launcher_ui_pages.h"

namespace {

// Zero-based index of the open player tab. The tab buttons, the setter and the reset all write it.
// draw_controllers_row brings it back into range before it indexes the settings arrays.
int s_player_tab = 0;


// A null at any step, from the model to the id, gives false, so a missing profile matches no
// system and callers need no checks of their own.
bool profile_is(const LauncherModel *m, const char *id) {
    return m && m->profile && m->profile->id && strcmp(m->profile->id, id) == 0;
}

// Keeps an index inside the eight player slots read from the settings arrays: -1 becomes 0 and 9
// becomes 7.
int player_index(int player) {
    return std::clamp(player, 0, 7);
}

} // namespace

void launcher_ui_players_reset() {
    s_player_tab = 0;
}
int players_row_tab() {
    return s_player_tab;
}
// Stores the value unchecked. An index past the visible players lasts only until
// draw_controllers_row sets it back to 0.
void players_row_set_tab(int tab) {
    s_player_tab = tab;
}

// ---- Pak kinds ---------------------------------------------------------------

const PakKind kPakKinds[kPakKindCount] = {
    {0, "None", nullptr},
    {1, "Transfer Pak", pak_body_transfer},
};

// The pak kind has no storage of its own here. It is derived from the model's transfer pak switch,
// so the result is 0 or 1 and matches the ids in kPakKinds.
int pak_kind_of(const LauncherModel *model, int port) {
    return launcher_model_tpak_enabled(model, port) ? 1 : 0;
}

// Searches by id, not by array position. An unknown id falls back to the "None" entry, so callers
// get a valid reference whose body is null.
const PakKind &pak_kind_def(int id) {
    for (const PakKind &kind : kPakKinds)
        if (kind.id == id) return kind;
    return kPakKinds[0];
}

// The model call is a toggle, so the current kind is compared first. Choosing 1 while the kind is
// already 1 does nothing; without the test it would switch the pak off again.
void pak_set_kind(LauncherModel *model, int port, int id) {
    if (id != pak_kind_of(model, port)) launcher_model_toggle_tpak(model, port);
}

// A kind has a card exactly when its table entry has a body function, so "None" has no card. The
// row uses this to decide whether to leave space for one.
bool pak_kind_has_card(const LauncherModel *model, int port) {
    return pak_kind_def(pak_kind_of(model, port)).body != nullptr;
}

// The pushed id separates this combo from other widgets, but not from a second picker in the same
// scope. The player panel calls it inside its own per-player id.
void pak_kind_picker(LauncherModel *model, int port, float width) {
    ImGui::PushID("pak");
    // Read once before the list is drawn, so the preview and the highlighted entry agree for the
    // whole frame even when a click changes the kind.
    const int current = pak_kind_of(model, port);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##pakkind", ui_text(pak_kind_def(current).label))) {
        for (const PakKind &kind : kPakKinds) {
            ImGui::PushID(kind.id);
            if (ImGui::Selectable(ui_text(kind.label), kind.id == current))
                pak_set_kind(model, port, kind.id);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

// Writes the heading in capitals: port 0 with "Transfer Pak" gives "PLAYER 1 - TRANSFER PAK" in
// English. The size must be at least 1, because the loop below relies on the terminator that
// snprintf writes.
void pak_section_heading_text(int port, const char *label, char *out, size_t size) {
    snprintf(out, size, "%s %d - %s", ui_text("PLAYER"), port + 1, ui_text(label));
    // Only ASCII a to z are raised. Bytes of multi-byte UTF-8 letters lie outside that range, so
    // translated text stays valid but keeps its accented letters as they are.
    for (char *p = out; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

void pak_section_heading(int port, const char *label) {
    char text[64];
    pak_section_heading_text(port, label, text, sizeof text);
    eyebrow_tracked(text);
}

// Colours 1 to 4 choose their own cartridge picture. An empty slot or another number, such as 7,
// uses picture 0, which also keeps the index inside the part of g_cart used here.
void draw_tpak_cart(int colour, bool inserted, float size) {
    const int index = inserted && colour >= 1 && colour <= 4 ? colour : 0;
    image_fit(g_cart[index], size, size);
}

// Builds the two text lines beside the cartridge. The port indexes the model arrays unchecked, so
// the caller must have validated it, as pak_body_transfer does.
void tpak_title_lines(const LauncherModel *model, int port, std::string &title,
                      std::string &second) {
    const bool inserted = model->settings.tpak_game_path[port][0] != 0;
    const bool info = model->tpak_readable[port];
    const RecompLauncherCTpakInfo &ti = model->tpak_info[port];
    // The title falls back in steps: "Empty" without a path, then the title read from a readable
    // cartridge, then the bare file name when there is no such title.
    if (!inserted)
        title = "Empty";
    else if (info && ti.title[0])
        title = ti.title;
    else
        title = kkt_basename(model->settings.tpak_game_path[port]);
    char line[160];
    // The ID is shown only together with a save description. A cartridge with an ID but no
    // description, or one that could not be read, gets "No save data".
    if (!inserted)
        snprintf(line, sizeof line, "%s", "No cartridge");
    else if (info && ti.save_description[0] && ti.id_text[0])
        snprintf(line, sizeof line, "%s  ·  ID %s", ti.save_description, ti.id_text);
    else if (info && ti.save_description[0])
        snprintf(line, sizeof line, "%s", ti.save_description);
    else
        snprintf(line, sizeof line, "%s", "No save data");
    second = line;
}

// Lays out the card by absolute cursor positions measured from its starting corner: picture on the
// left, text and cartridge buttons on the right, save controls below. A change to one height means
// moving the offsets under it too.
void pak_body_transfer(LauncherModel *model, const LauncherTheme &theme, int port) {
    if (!model || port < 0 || port > 3) return;
    const float w = std::min(ImGui::GetContentRegionAvail().x, px(420));
    const ImVec2 start = ImGui::GetCursorPos();
    const float x0 = start.x, y0 = start.y;
    image_fit(g_tpak, px(88), px(112));
    const float x1 = x0 + px(88 + 12);
    // Width of the right column, which starts 100 units in: 88 for the picture and 12 for the gap.
    // A full 420 wide card leaves 320, and the column does not go below 80.
    const float t = std::max(w - px(88 + 12), px(80));
    const bool inserted = model->settings.tpak_game_path[port][0] != 0;
    const bool info = model->tpak_readable[port];

    ImGui::SetCursorPos(ImVec2(x1, y0));
    // The stored colour counts only for an inserted cartridge that could be read; otherwise the
    // picture falls back to index 0.
    draw_tpak_cart(model->tpak_info[port].cartridge_colour, inserted && info, px(28));

    std::string title, second;
    tpak_title_lines(model, port, title, second);
    // One buffer serves both lines. That works because the title has already been drawn when the
    // second line is shortened into it.
    char cut[128];
    ImGui::SetCursorPos(ImVec2(x1 + px(32), y0 + px(2)));
    ImGui::PushStyleColor(ImGuiCol_Text, col(inserted ? theme.text : theme.text_dim));
    ImGui::TextUnformatted(elide_left(title.c_str(), t - px(32), cut, sizeof cut));
    ImGui::PopStyleColor();
    ImGui::SetCursorPos(ImVec2(x1 + px(32), y0 + px(2) + ImGui::GetTextLineHeight() + px(4)));
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    ImGui::TextUnformatted(elide_left(second.c_str(), t - px(32), cut, sizeof cut));
    ImGui::PopStyleColor();

    // The first button spans 48 to 76 under the top edge and the Remove button starts at 80, which
    // leaves 4 units between them.
    ImGui::SetCursorPos(ImVec2(x1, y0 + px(48)));
    // The callback keeps the model pointer and the port by value, so it does not depend on locals
    // of this call. The model itself must still exist when the callback runs.
    if (ImGui::Button(ui_text(inserted ? "Change cartridge..." : "Insert cartridge..."),
                      ImVec2(t, px(28))))
        ui_pick_file(model, "Select Game Boy cartridge", {"*.gb", "*.gbc"},
                     "Game Boy cartridge (.gb .gbc)", [model, port](const char *path) {
                         // A null path leaves the present cartridge in place.
                         if (path) launcher_model_set_tpak_rom(model, port, path);
                     });
    if (inserted) {
        ImGui::SetCursorPos(ImVec2(x1, y0 + px(80)));
        if (ImGui::Button(ui_text("Remove"), ImVec2(t, px(26)))) {
            launcher_model_clear_tpak(model, port);
            // Removing the cartridge must not remove the pak. If the clear call left the pak
            // switched off, this turns it on again; if it is still on, pak_set_kind does nothing.
            // It has to follow the clear to see that result.
            pak_set_kind(model, port, 1);
        }
    }
    // Returns to the left edge, 10 units under the 112 high picture, whatever the right column has
    // drawn.
    ImGui::SetCursorPos(ImVec2(x0, y0 + px(112 + 10)));
    if (!inserted) {
        ImGui::Dummy(ImVec2(w, 0)); // the card ends under the picture
        return;
    }
    ImGui::TextColored(col(theme.text_dim), "%s", ui_text("Battery save"));
    const char *save = model->settings.tpak_save_path[port];
    char save_cut[160];
    // An empty save path stands for the default save, so a fixed caption is shown in place of a
    // file name.
    elide_left(save[0] ? kkt_basename(save) : "Default (runtime chooses)", w, save_cut,
               sizeof save_cut);
    ImGui::TextUnformatted(save_cut);
    const float gap = px(theme.pad_y);
    // The two save buttons share the card width after the gap is taken off, so together they end
    // at w.
    const ImVec2 button((w - gap) / 2.0f, px(26));
    if (ImGui::Button(ui_text("Browse save..."), button))
        ui_pick_file(model, "Select battery save", {"*.srm"}, "Game Boy battery save (.srm)",
                     [model, port](const char *path) {
                         if (path) launcher_model_set_tpak_save(model, port, path);
                     });
    ImGui::SameLine(0, gap);
    // Stores the empty path, which the caption above reads as the default.
    if (ImGui::Button(ui_text("Use default"), button))
        launcher_model_set_tpak_save(model, port, "");
}

// Draws one pak card, or nothing for a bad port or a kind without a body. The body comes from the
// kind table, so this frame around it stays the same for each kind.
void draw_pak_card(LauncherModel *model, const LauncherTheme &theme, int port, float width) {
    if (!model || port < 0 || port > 3) return;
    const PakKind &kind = pak_kind_def(pak_kind_of(model, port));
    if (!kind.body) return;
    char id[16];
    snprintf(id, sizeof id, "pk%d", port);
    begin_container(id, ImVec2(width, 0), CompatChild_AutoResizeY, 0);
    // The id buffer is reused with another prefix, so the container and the panel inside it have
    // different ids: "pk0" and "pak0" for port 0.
    snprintf(id, sizeof id, "pak%d", port);
    if (begin_panel(id, width, false, false)) {
        // The body uses fixed button captions, so the port goes on the id stack to keep the cards
        // of two ports apart.
        ImGui::PushID(port);
        pak_section_heading(port, kind.label);
        kind.body(model, theme, port);
        ImGui::PopID();
    }
    end_panel();
    end_container();
}

// ---- Input sources -------------------------------------------------------------

namespace {

// The guid is the identity of a source. Names are not compared, since two pads may share one.
bool source_choice_listed(const SourceChoice *list, int count, const char *guid) {
    for (int i = 0; i < count; ++i)
        if (strcmp(list[i].guid, guid) == 0) return true;
    return false;
}

// Appends one source unless its guid is empty, already listed or the list is full. The first entry
// for a guid wins, so the order of calls decides which name and connection state is shown.
void add_source_choice(SourceChoice *list, int &count, const char *guid, const char *name,
                       int32_t id, bool connected) {
    if (!has_text(guid) || source_choice_listed(list, count, guid) || count >= kSourceChoiceMax)
        return;
    SourceChoice &c = list[count++];
    snprintf(c.guid, sizeof c.guid, "%s", guid);
    // An empty name or the plain name "Gamepad" is shown as "Controller".
    const bool plain = !has_text(name) || strcmp(name, "Gamepad") == 0;
    snprintf(c.name, sizeof c.name, "%s", plain ? "Controller" : name);
    c.instance_id = id;
    c.connected = connected;
}

// Returns the first connected pad with this guid, or null. The pointer goes straight into g_pads,
// so use it at once and do not keep it. The loop is bounded by the slot count as well as the pad
// count.
const LauncherInputPad *live_pad_with_guid(const char *guid) {
    if (!has_text(guid)) return nullptr;
    for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i)
        if (strcmp(g_pads[i].guid, guid) == 0) return &g_pads[i];
    return nullptr;
}

} // namespace

// Fills the list in a fixed order: on psx the known pads, then the player's stored pad, then the
// connected ones; on other systems only the connected ones. Entries past the returned count are
// not written, and a null model gives 0.
int source_choices(const LauncherModel *model, int player, SourceChoice out[kSourceChoiceMax]) {
    if (!model) return 0;
    const int p = player_index(player);
    int count = 0;
    const bool gamepad = model->settings.input_source[p] == 2;
    const char *stored = model->settings.pad_guid[p];
    if (profile_is(model, "psx")) {
        const int known = launcher_binds_psx_known_count();
        for (int i = 0; i < known; ++i) {
            char guid[40] = {}, name[64] = {};
            // An entry that cannot be read is skipped, and the rest of the known pads are still
            // listed.
            if (!launcher_binds_psx_known_at(i, guid, sizeof guid, name, sizeof name)) continue;
            const LauncherInputPad *live = live_pad_with_guid(guid);
            int32_t id = 0;
            if (live) {
                id = live->instance_id;
                // A custom name is kept. Otherwise the connected pad's own name replaces the
                // remembered one, unless it is empty or just "Gamepad", which would tell the user
                // less.
                if (!launcher_binds_psx_name_is_custom(guid) && live->name[0] &&
                    strcmp(live->name, "Gamepad") != 0)
                    snprintf(name, sizeof name, "%s", live->name);
            }
            add_source_choice(out, count, guid, name, id, live != nullptr);
        }
        // Keeps the player's chosen pad in the list when it is unplugged and not among the known
        // pads, so the selection stays visible. If the guid is already listed, add_source_choice
        // drops this second entry.
        if (gamepad && stored[0]) {
            const LauncherInputPad *live = live_pad_with_guid(stored);
            add_source_choice(out, count, stored, model->pad_name[p],
                              live ? live->instance_id : model->pad_instance[p], live != nullptr);
        }
    }
    // Adds connected pads not yet listed. On psx, a pad that is both known and connected was added
    // above and keeps that entry.
    for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i)
        add_source_choice(out, count, g_pads[i].guid, g_pads[i].name, g_pads[i].instance_id, true);
    return count;
}

// Tells whether another visible player already uses this pad. The player's own pad does not count,
// and neither does a guid left in the settings of a hidden player or of one whose source is no
// longer a gamepad.
bool source_choice_taken(const LauncherModel *model, int player, const char *guid) {
    const int n = launcher_model_visible_player_count(model);
    for (int q = 0; q < n && q < 8; ++q)
        if (q != player && model->settings.input_source[q] == 2 &&
            strcmp(model->settings.pad_guid[q], guid) == 0)
            return true;
    return false;
}

// Draws the entries inside an open combo or list, so the caller must begin and end it. Source
// values are 0 for none, 1 for keyboard and 2 for gamepad.
void draw_source_selectables(LauncherModel *model, int player) {
    if (!model) return;
    const int p = player_index(player);
    const int source = model->settings.input_source[p];
    const bool psx = profile_is(model, "psx");
    if (ImGui::Selectable(ui_text("None"), source == 0)) {
        launcher_model_set_source(model, p, 0, 0, nullptr, nullptr);
        // The refresh comes after the source is set, so it works on the new choice. The branches
        // below keep the same order.
        if (psx) launcher_binds_refresh(model);
    }
    // Only the first player can be offered the mouse. Both entries are source 1, and mouse_enabled
    // tells them apart, so that flag is part of the highlight test.
    if (p == 0 && model->host.offers_mouse_source) {
        const bool mouse = model->settings.mouse_enabled != 0;
        if (ImGui::Selectable(ui_text("Keyboard + Mouse"), source == 1 && mouse))
            launcher_model_set_mouse_source(model, true);
        if (ImGui::Selectable(ui_text("Keyboard"), source == 1 && !mouse))
            launcher_model_set_mouse_source(model, false);
    } else if (ImGui::Selectable(ui_text("Keyboard"), source == 1)) {
        launcher_model_set_source(model, p, 1, 0, nullptr, nullptr);
        if (psx) launcher_binds_refresh(model);
    }
    // NES lists the connected pads directly and does not go through source_choices. Two pads with
    // the same guid therefore both appear, and neither is disabled when another player uses it.
    if (profile_is(model, "nes")) {
        // The slot holds the instance id plus one, so 0 can mean that none is remembered. Instance
        // 0 is stored as 1. Without a remembered slot the guid decides, and identical pads are
        // then all highlighted.
        const int remembered = model->settings.pad_slot[p];
        for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i) {
            const LauncherInputPad &pad = g_pads[i];
            const bool selected =
                source == 2 &&
                (remembered != 0 ? remembered == pad.instance_id + 1
                                 : strcmp(model->settings.pad_guid[p], pad.guid) == 0);
            ImGui::PushID(i);
            if (caption_selectable("##pad", pad.name, selected))
                launcher_model_set_source(model, p, 2, pad.instance_id, pad.name, pad.guid);
            ImGui::PopID();
        }
        if (g_pad_count <= 0) {
            ImGui::BeginDisabled();
            ImGui::Selectable(ui_text("(no gamepad connected)"), false);
            ImGui::EndDisabled();
        }
        return;
    }
    SourceChoice list[kSourceChoiceMax];
    const int count = source_choices(model, p, list);
    for (int i = 0; i < count; ++i) {
        const SourceChoice &c = list[i];
        char label[96];
        // Only psx can list a pad that is not connected; it gets a suffix but can still be chosen.
        if (c.connected)
            snprintf(label, sizeof label, "%s", c.name);
        else
            snprintf(label, sizeof label, "%s %s", c.name, ui_text("(disconnected)"));
        const bool selected = source == 2 && strcmp(model->settings.pad_guid[p], c.guid) == 0;
        // The rows share the id "##src", so the index on the id stack keeps them apart.
        ImGui::PushID(i);
        // A pad held by another visible player is shown greyed out and cannot be picked.
        ImGui::BeginDisabled(source_choice_taken(model, p, c.guid));
        if (caption_selectable("##src", label, selected)) {
            // The source must be stored first, since the profile calls below receive only the
            // model and the player and not the chosen pad.
            launcher_model_set_source(model, p, 2, c.instance_id, c.name, c.guid);
            if (psx) {
                launcher_binds_apply_psx_pad_profile(model, p);
                launcher_binds_refresh(model);
            } else if (profile_is(model, "n64")) {
                launcher_binds_refresh(model);
            } else if (profile_is(model, "snes")) {
                // This call takes the player number counted from 1, while the psx call above takes
                // the index counted from 0.
                launcher_binds_apply_snes_pad_profile(model, p + 1);
                launcher_binds_refresh(model);
            }
        }
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    if (count == 0) {
        ImGui::BeginDisabled();
        ImGui::Selectable(ui_text("(no gamepad connected)"), false);
        ImGui::EndDisabled();
    }
}

// ---- Player cards ----------------------------------------------------------------

void draw_dot(bool on, const RurColor &on_colour, const RurColor &off_colour) {
    // Draws a filled dot for on and a ring for off, then leaves the cursor on the same line for
    // the caption. It takes 10 units plus a gap of 8, and draw_player_panel counts on these two
    // numbers to centre its status.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 centre(at.x + px(5), at.y + h / 2);
    ImDrawList *list = ImGui::GetWindowDrawList();
    if (on)
        list->AddCircleFilled(centre, px(5), imcol(on_colour, 1.0f));
    else
        list->AddCircle(centre, px(5), imcol(off_colour, 1.0f), 0, 1.5f);
    ImGui::Dummy(ImVec2(px(10), h));
    ImGui::SameLine(0, px(8));
}

// Draws one button per pad mode in equal widths. The modes come from the profile when it has some,
// otherwise from the built-in pair, so the count is at least 1 and the division below is valid.
void pad_mode_selector(LauncherModel *model, const LauncherTheme &theme, int player, float width) {
    const int p = player_index(player);
    static const SystemProfilePadMode kDefaultModes[2] = {{1, "Analog", 0}, {2, "D-Pad", 0}};
    const SystemProfilePadMode *modes = kDefaultModes;
    int count = 2;
    const bool own =
        model->profile && model->profile->pad_modes && model->profile->pad_mode_count > 0;
    if (own) {
        modes = model->profile->pad_modes;
        // At most eight modes are drawn, however many the profile lists.
        count = std::min(model->profile->pad_mode_count, 8);
    }
    // With the built-in pair, a keyboard player cannot choose mode 1, "Analog". A profile with its
    // own modes lifts that limit.
    const bool keyboard_only = model->settings.input_source[p] == 1 && !own;
    // At scale 1, two modes in a width of 204 lose one gap of 4 and get 100 each.
    const float w = (width - px(4) * float(count - 1)) / float(count);
    for (int i = 0; i < count; ++i) {
        if (i > 0) ImGui::SameLine(0, px(4));
        ImGui::PushID(i);
        if (keyboard_only && modes[i].value == 1) {
            for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
                ImGui::PushStyleColor(c, col(theme.control));
            ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
            ImGui::BeginDisabled();
            ImGui::Button(ui_text(modes[i].label), ImVec2(w, px(28)));
            ImGui::EndDisabled();
            // Four colours were pushed, three for the button states and one for the text. The
            // other branch pushes and pops the same number.
            ImGui::PopStyleColor(4);
        } else {
            const bool selected = model->settings.pad_mode[p] == modes[i].value;
            ImGui::PushStyleColor(ImGuiCol_Button, col(selected ? theme.accent : theme.control));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                                  col(selected ? theme.accent : theme.control_hover));
            ImGui::PushStyleColor(ImGuiCol_ButtonActive, col(theme.accent));
            ImGui::PushStyleColor(ImGuiCol_Text, col(selected ? theme.on_accent : theme.text));
            if (ImGui::Button(ui_text(modes[i].label), ImVec2(w, px(28))))
                launcher_model_set_pad_mode(model, p, modes[i].value);
            ImGui::PopStyleColor(4);
        }
        ImGui::PopID();
    }
}

// Draws one tab per player and stores a click at once, so the panel drawn after it in the same
// frame already shows the new player. The count must be at least 1.
void draw_player_tabs(LauncherModel *model, const LauncherTheme &theme, int count) {
    const float spacing = px(4);
    // Tabs share the row but stay at most 120 wide. At scale 1, four tabs in 400 lose 12 to gaps
    // and get 97 each.
    const float w = std::min(
        px(120), (ImGui::GetContentRegionAvail().x - spacing * float(count - 1)) / float(count));
    for (int i = 0; i < count; ++i) {
        if (i > 0) ImGui::SameLine(0, spacing);
        const bool selected = i == s_player_tab;
        ImGui::PushStyleColor(ImGuiCol_Button, col(selected ? theme.accent : theme.control));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                              col(selected ? theme.accent : theme.control_hover));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, col(theme.accent));
        // The open tab uses the accent text colour. Among the others, a player without an input
        // source is dimmed.
        const RurColor &text = selected                               ? theme.on_accent
                               : model->settings.input_source[i] != 0 ? theme.text
                                                                      : theme.text_dim;
        ImGui::PushStyleColor(ImGuiCol_Text, col(text));
        char label[64];
        // ImGui builds the id only from the part after "###", so the tab keeps its identity when
        // the caption changes with the language.
        snprintf(label, sizeof label, "%s %d###ptab%d", ui_text("PLAYER"), i + 1, i);
        if (ImGui::Button(label, ImVec2(w, px(30)))) s_player_tab = i;
        ImGui::PopStyleColor(4);
    }
}

// Draws one player's card from top to bottom: heading, pad picture, modes, source list, then the
// configure and status row, and the pak picker where the port takes one.
void draw_player_panel(LauncherModel *model, const LauncherTheme &theme, int player, float width) {
    const int p = player_index(player);
    char id[16];
    snprintf(id, sizeof id, "player%d", p);
    if (begin_panel(id, width, false, false)) {
        char heading[96];
        // In netplay the first local player can sit in another seat, so the heading shows the
        // guessed seat: index 2 reads as player 3.
        if (p == 0 && model->netplay_on)
            snprintf(heading, sizeof heading, "%s %d / %s", ui_text("PLAYER"),
                     np_guess_local_seat(model) + 1, ui_text("NETPLAY"));
        else
            snprintf(heading, sizeof heading, "%s %d", ui_text("PLAYER"), p + 1);
        eyebrow_tracked(heading);
        ImGui::PushID(p);
        const SystemProfile *profile = model->profile;
        // Read before the source list is drawn, so a choice made there reaches the status text in
        // the next frame.
        const int source = model->settings.input_source[p];
        const LauncherTexture *picture = &g_pad;
        if (profile && profile->pad_image_analog) {
            const bool no_modes = !(profile->pad_modes && profile->pad_mode_count > 0);
            // The digital picture is used for pad mode 2, and also for a keyboard when the profile
            // has no modes of its own. Other cases show the analog picture.
            picture = (source == 1 && no_modes) || model->settings.pad_mode[p] == 2 ? &g_pad_digital
                                                                                    : &g_pad_analog;
        }
        image_fit_centered(*picture, px(120), px(78), ImGui::GetContentRegionAvail().x);
        ImGui::Dummy(ImVec2(0, px(6)));
        if (model->host.offers_pad_modes && model->host.offers_pad_mode_choice) {
            pad_mode_selector(model, theme, p, ImGui::GetContentRegionAvail().x);
            ImGui::Dummy(ImVec2(0, px(6)));
        }
        ImGui::SetNextItemWidth(-1.0f);
        if (ImGui::BeginCombo("##src", ui_text(launcher_model_player_src_label(model, p)))) {
            draw_source_selectables(model, p);
            ImGui::EndCombo();
        }
        ImGui::Dummy(ImVec2(0, px(4)));
        const float gap = px(theme.pad_y);
        const float half = (ImGui::GetContentRegionAvail().x - gap) / 2.0f;
        // The top of this row is kept because the status text moves the cursor down to its own
        // centred line, and the code after it has to continue from the row's lower edge.
        const float row_y = ImGui::GetCursorPosY();
        if (ImGui::Button(ui_text("Configure"), ImVec2(half, px(32))))
            launcher_model_open_config(model, p);
        ImGui::SameLine(0, gap);
        const bool connected = source != 0;
        const char *status = ui_text(connected ? "connected" : "not assigned");
        // The dot's 10 units and gap of 8 come from draw_dot. With a text of 62 the status is 80
        // wide, so in a half of 140 it starts 30 units in.
        const float status_w = px(10) + px(8) + ImGui::CalcTextSize(status).x;
        const float x = ImGui::GetCursorPosX() + std::max(0.0f, (half - status_w) / 2.0f);
        ImGui::SetCursorPos(ImVec2(x, row_y + (px(32) - ImGui::GetTextLineHeight()) / 2.0f));
        draw_dot(connected, theme.ok, theme.text_dim);
        ImGui::TextColored(col(connected ? theme.ok : theme.text_dim), "%s", status);
        // Moves below the 32 high button, since the cursor would otherwise follow the shorter
        // status text.
        ImGui::SetCursorPosY(row_y + px(32) + ImGui::GetStyle().ItemSpacing.y);
        if (p < launcher_model_pak_ports(model)) {
            ImGui::Dummy(ImVec2(0, px(6)));
            pak_kind_picker(model, p, ImGui::GetContentRegionAvail().x);
        }
        ImGui::PopID();
    }
    end_panel();
}

// Draws the tabs, the chosen player's card and its pak card. Nothing is drawn when the host offers
// its own transfer pak page flag.
void draw_controllers_row(LauncherModel *model, const LauncherTheme &theme) {
    if (!model || model->host.offers_tpak) return;
    const int n = std::clamp(launcher_model_visible_player_count(model), 1, 8);
    // The number of visible players can shrink between frames, and the setter does not check its
    // value, so a tab out of range goes back to the first player here.
    if (s_player_tab < 0 || s_player_tab >= n) s_player_tab = 0;
    if (n > 1) {
        draw_player_tabs(model, theme, n);
        ImGui::Dummy(ImVec2(0, px(theme.pad_y)));
    }
    // Read after the tabs, so a click on one counts in this frame.
    const int player = s_player_tab;
    const float g = px(theme.pad_x);
    const bool has_port = player < launcher_model_pak_ports(model);
    const float avail = ImGui::GetContentRegionAvail().x;
    // Two columns need 300 for each card plus the gap: with a gap of 16 at scale 1 that is 616.
    // The test looks at the port and not at the pak kind, so the player card keeps its width when
    // a pak is chosen or removed.
    const bool two = has_port && avail >= 2 * px(300) + g;
    const float card_w = two ? (avail - g) / 2.0f : avail;
    begin_container("pc", ImVec2(card_w, 0), CompatChild_AutoResizeY, 0);
    draw_player_panel(model, theme, player, card_w);
    end_container();
    // The pak card goes beside the player card when two columns fit, otherwise below it at full
    // width.
    if (has_port && pak_kind_has_card(model, player)) {
        if (two)
            ImGui::SameLine(0, g);
        else
            ImGui::Dummy(ImVec2(0, g));
        draw_pak_card(model, theme, player, card_w);
    }
}
