// The game panel: where the player supplies the one file the game needs.
// Box art or a dashed drop zone, the file's verification state, its name, a
// Browse button, the notices the model raises and, for hosts with a
// password or a battery save, the save row. Disc profiles get the verdict
// block in place of the one-line status. Everything shown comes from the
// model; the panel keeps only the password editor's two statics.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// The placeholder's "texture": nothing loaded.
const LauncherTexture k_nessuna = {0, 0, 0};

// The password being edited and whether the editor is open.
bool s_pw_editing = false;
// Edit fills this from the model's password and Save hands it back, so typing leaves the model
// alone until then. It holds 127 characters and a terminator.
char s_pw_buf[128] = "";

// The fixed red of a failed disc check, the same in every theme.
const ImVec4 kVerdictFailed(0.945f, 0.322f, 0.322f, 1.0f);


// The returned pointer is the host's own string or a literal, so there is nothing to free. The
// noun comes back untranslated; callers that build a button label pass it through ui_text
// themselves.
const char *media_noun(const LauncherModel *m) {
    return has_text(m->host.media_noun) ? m->host.media_noun : "ROM";
}

// A model without a profile counts as a cartridge host. The model itself must not be null.
bool disc_profile(const LauncherModel *m) { return m->profile && m->profile->disc_kind == 1; }

// Appends text to a buffer of size bytes, never past its end.
void append(char *buf, size_t size, const char *text) {
    // The buffer must already hold a terminated string, since its length decides where the new
    // text starts.
    const size_t used = strlen(buf);
    // With 47 characters in a 48-byte buffer there is room for the terminator alone, so nothing is
    // added. Below that, snprintf cuts the text to what fits and terminates it.
    if (used + 1 >= size) return;
    snprintf(buf + used, size - used, "%s", text);
}

// The filter's patterns as the pickers take them: none unless there are some.
void filter_args(const LauncherRomFilter &f, const char *const **patterns, int *count) {
    // Both outputs are decided by one test, so a null list goes with a count of 0 and a picker is
    // not handed one without the other.
    const bool any = f.patterns && f.count > 0;
    *patterns = any ? f.patterns : nullptr;
    *count = any ? f.count : 0;
}


// Completion of the built-in fallback: a chosen path becomes the game file.
void builtin_pick_done(LauncherModel *m, const char *path) {
    // A null path means nothing was chosen, and the game file already in the model then stays as
    // it is.
    if (path) launcher_model_set_rom(m, path);
}

// Completion of the battery-save import.
void sram_import_done(LauncherModel *m, const char *path) {
    // As with the game file, a null path leaves the present save untouched.
    if (path) launcher_model_import_sram(m, path);
}

// The file's length, -1 when the path is empty or does not open.
long file_size(const char *path) {
    // The caller uses the result as an existence test, size >= 0, so an empty file, with length 0,
    // still counts as present.
    if (!has_text(path)) return -1;
    FILE *f = fopen(path, "rb");
    if (!f) return -1;
    // The -1 stands if the seek fails, and ftell reports its own failure as -1 too, so both cases
    // read as no file. The handle is closed either way.
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    fclose(f);
    return size;
}

// Measures the bytes from begin up to but not including end, so a slice of a longer string can be
// measured in place without a copy.
float text_width(const char *begin, const char *end) {
    return ImGui::CalcTextSize(begin, end).x;
}

} // namespace

// ---- Filter and pickers ------------------------------------------------------

void open_rom_browser(LauncherModel *model) {
    // The drop zone's button comes through here. The panel's own Browse button builds its request
    // separately, because its title can also carry a disc number or the SBI suffix.
    if (!model) return;
    char title[64];
    snprintf(title, sizeof title, "Select %s", media_noun(model));
    const LauncherRomFilter f = active_rom_filter(model, model->profile);
    const char *const *patterns;
    int count;
    filter_args(f, &patterns, &count);
    request_rom_picker(model, title, patterns, count, f.description, false);
}

// ---- Small pieces -----------------------------------------------------------

const LauncherTexture &verdict_texture(int verdict) {
    // Returns a reference to one of the shared globals. Values outside 1 to 3 get the neutral
    // picture, and draw_verdict_block passes 0 on purpose while no disc is chosen.
    switch (verdict) {
    case 1: return g_verdict_ok;
    case 2: return g_verdict_warn;
    case 3: return g_verdict_bad;
    default: return g_verdict_none;
    }
}

// Whether a file is loaded is tested first, so verified has no effect without one. For the noun
// "disc", loaded but not verified, untranslated text gives "disc not recognized", and the last
// step makes it "Disc not recognized".
std::string game_status_text(bool loaded, bool verified, const char *noun) {
    const char *format = !loaded ? "No %s loaded" : verified ? "%s verified" : "%s not recognized";
    char buf[64];
    // The sentence is translated before it is used as the format, so a translation has to keep
    // exactly one %s.
    snprintf(buf, sizeof buf, ui_text(format), ui_text(has_text(noun) ? noun : "ROM"));
    // Raises plain a to z only. A translated text that starts with a multi-byte character is left
    // as it is.
    if (buf[0] >= 'a' && buf[0] <= 'z') buf[0] = char(buf[0] - 'a' + 'A');
    return buf;
}

// An empty result means there is nothing to explain, and the panel tests for that both when it
// reserves height and when it draws.
std::string game_mismatch_text(const LauncherModel *model) {
    // The figures make sense only for a cartridge file that was read and then refused. Nothing
    // chosen, a size of 0 or less, a disc profile or a verified file all end here.
    if (!model || !model->rom_selected || model->rom_size <= 0 || disc_profile(model) ||
        launcher_model_rom_verified(model))
        return "";
    const RecompLauncherCConfig &host = model->host;
    // The sentence quotes an expected size and an expected CRC, so the host must supply the size
    // and have the CRC check turned on.
    if (!host.check_crc32 || host.expected_size == 0) return "";
    char buf[160];
    // The casts match the conversions one for one, and a translated format must keep the same four
    // in the same order. A CRC of 0x1A2B prints as 00001A2B.
    snprintf(buf, sizeof buf, ui_text("%zu bytes, CRC %08X; expected %u bytes, CRC %08X."),
             size_t(model->rom_size), unsigned(model->rom_crc32), unsigned(host.expected_size),
             unsigned(host.expected_crc32));
    return buf;
}

// Splits the hint at its newlines, then wraps every piece to limit pixels with the current font.
// An empty piece adds no line, so blank lines in the hint disappear, and a null hint gives an
// empty list.
std::vector<std::string> drop_hint_lines(const char *hint, float limit) {
    std::vector<std::string> lines;
    const char *piece = hint ? hint : "";
    for (;;) {
        const char *piece_end = strchr(piece, '\n');
        if (!piece_end) piece_end = piece + strlen(piece);
        const char *rest = piece;
        while (rest < piece_end) {
            size_t n = size_t(piece_end - rest);
            // Starts with the whole remainder and gives up one word at a time. If "Drop a file
            // here" is too wide, the last blank is at index 11, so blank is 12 and n becomes 11,
            // leaving "Drop a file"; "here" starts the next line.
            while (text_width(rest, rest + n) > limit) {
                // Back to the last blank before n; with none, or only the
                // very first byte, the line is drawn overflowing.
                size_t blank = n;
                while (blank > 0 && rest[blank - 1] != ' ') --blank;
                // A blank of 0 would make blank - 1 wrap round to a huge size_t, and a blank of 1
                // would produce an empty line. Leaving here keeps n at 1 or more.
                if (blank <= 1) break;
                n = blank - 1;
            }
            lines.emplace_back(rest, rest + n);
            rest += n;
            // Swallows the one blank the line was broken at, so that the next line is not centred
            // with a space in front.
            if (rest < piece_end && *rest == ' ') ++rest;
        }
        // A piece that ended at the terminator and not at a newline was the last one; stepping
        // past it would read beyond the string.
        if (!*piece_end) break;
        piece = piece_end + 1;
    }
    return lines;
}

// ---- Hero ---------------------------------------------------------------------

void hero_boxart_centered(const LauncherTexture &texture, float height, float width) {
    const LauncherTheme &th = *g_th;
    ImDrawList *dl = ImGui::GetWindowDrawList();
    const float h = height;
    // The sizes are tested along with the id because both are divided by below.
    if (texture.id != 0 && texture.width > 0 && texture.height > 0) {
        const float scale = h / float(texture.height);
        ImVec2 size(float(texture.width) * scale, h);
        // The picture is fitted to the height first and to the width if that is too wide. A 400 x
        // 300 texture at height 240 becomes 320 x 240; with a width of 280 it ends as 280 x 210,
        // its proportions kept.
        if (width < size.x) size = ImVec2(width, width / float(texture.width) * float(texture.height));
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - size.x) * 0.5f);
        const ImVec2 p0 = ImGui::GetCursorScreenPos();
        const ImVec2 p1(p0.x + size.x, p0.y + size.y);
        dl->AddImageRounded(tid(texture), p0, p1, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, px(4));
        dl->AddRect(p0, p1, imcol(th.bg, 1.0f), px(4), 0, px(1));
        // Drawing through the draw list does not move the cursor, so the Dummy claims the space
        // the picture covers.
        ImGui::Dummy(size);
        return;
    }
    // The card is 0.72 times as wide as it is high, 216 for a height of 300. In a narrow panel the
    // width is capped while the height stays.
    const float w = 0.72f * h < width ? 0.72f * h : width;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - w) * 0.5f);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + w, p0.y + h);
    dl->AddRectFilled(p0, p1, imcol(th.card, 1.0f), px(6));
    dl->AddRect(p0, p1, imcol(th.bg, 1.0f), px(6), 0, px(1));
    // A cartridge in the middle of the card.
    const float s = 0.52f * w;
    const float bh = 1.04f * s;
    const ImVec2 b0(p0.x + (w - s) * 0.5f, p0.y + (h - bh) * 0.5f);
    const ImVec2 b1(b0.x + s, b0.y + bh);
    dl->AddRectFilled(b0, b1, imcol(th.accent_dim, 1.0f), 0.1f * s);
    // Three bars start at 0.20, 0.44 and 0.68 of the body's width and are 0.12 wide, so the last
    // ends at 0.80. They stand out a little above the body's top edge and reach into it.
    for (int i = 0; i < 3; ++i) {
        const float cx = b0.x + s * (0.2f + 0.24f * float(i));
        dl->AddRectFilled(ImVec2(cx, b0.y - 0.05f * bh), ImVec2(cx + 0.12f * s, b0.y + 0.1f * bh),
                          imcol(th.accent, 1.0f), 0.03f * s);
    }
    dl->AddRectFilled(ImVec2(b0.x + 0.16f * s, b0.y + 0.3f * bh),
                      ImVec2(b1.x - 0.16f * s, b1.y - 0.16f * bh), imcol(th.panel, 1.0f), 0.04f * s);
    ImGui::Dummy(ImVec2(w, h));
}

// Paints the whole zone at screen positions through the draw list; the Browse button is its one
// live control. The caller sees a single block of the given width and height.
void draw_drop_zone(LauncherModel *model, const LauncherTheme &theme, float height, float width) {
    ImDrawList *dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + width, p0.y + height);
    dl->AddRectFilled(p0, p1, imcol(theme.accent_alt, 0.06f), px(8));

    const ImU32 border = imcol(theme.accent_alt, 0.85f);
    const float thick = px(2), dash = px(10), space = px(6), inset = px(8);
    // A dash starts every 16 units, 10 drawn and 6 left open, and the last is clipped at the
    // corner. Over a length of 100 the final dash starts at 96 and is 4 long. The sides below work
    // the same way.
    for (float x = p0.x + inset; x < p1.x - inset; x += dash + space) {
        const float x1 = x + dash < p1.x - inset ? x + dash : p1.x - inset;
        dl->AddLine(ImVec2(x, p0.y + inset), ImVec2(x1, p0.y + inset), border, thick);
        dl->AddLine(ImVec2(x, p1.y - inset), ImVec2(x1, p1.y - inset), border, thick);
    }
    for (float y = p0.y + inset; y < p1.y - inset; y += dash + space) {
        const float y1 = y + dash < p1.y - inset ? y + dash : p1.y - inset;
        dl->AddLine(ImVec2(p0.x + inset, y), ImVec2(p0.x + inset, y1), border, thick);
        dl->AddLine(ImVec2(p1.x - inset, y), ImVec2(p1.x - inset, y1), border, thick);
    }

    // The arrow hangs from ay: the shaft is 34 high, the head starts at 30 so the two overlap, and
    // the tip is at 52. The hint starts at 68, clear of the tip.
    const float cx = p0.x + width * 0.5f;
    const float ay = p0.y + 0.22f * height;
    dl->AddRectFilled(ImVec2(cx - px(5), ay), ImVec2(cx + px(5), ay + px(34)), border);
    dl->AddTriangleFilled(ImVec2(cx - px(18), ay + px(30)), ImVec2(cx + px(18), ay + px(30)),
                          ImVec2(cx, ay + px(52)), border);

    const char *hint = ui_text(has_text(model->host.drop_hint) ? model->host.drop_hint
                                                               : "Drop a file here");
    float y = ay + px(68);
    // Follows the bottom of the last line drawn, without the line spacing that y includes.
    // Starting it at y gives "or" a place even when the hint yields no lines.
    float last_bottom = y;
    const float step = ImGui::GetTextLineHeightWithSpacing();
    // The hint's lines and "or" have the zone's width less the wrap margin.
    const ImVec2 room_min(p0.x + px(16), p0.y), room_max(p1.x - px(16), p1.y);
    // The 32 taken off the width is the 16 on each side that room_min and room_max leave, so
    // wrapping and the noted room agree.
    for (const std::string &line : drop_hint_lines(hint, width - px(32))) {
        const float w = ImGui::CalcTextSize(line.c_str()).x;
        dl->AddText(ImVec2(cx - w * 0.5f, y), imcol(theme.text, 1.0f), line.c_str());
        ui_label_note(line.c_str(), nullptr, ImVec2(cx - w * 0.5f, y), room_min, room_max);
        last_bottom = y + ImGui::GetTextLineHeight();
        y += step;
    }

    const char *or_text = ui_text("or");
    y = last_bottom + px(6);
    const ImVec2 or_at(cx - ImGui::CalcTextSize(or_text).x * 0.5f, y);
    dl->AddText(or_at, imcol(theme.text_dim, 1.0f), or_text);
    ui_label_note(or_text, nullptr, or_at, room_min, room_max);
    y += ImGui::GetTextLineHeight() + px(6);

    char label[64];
    snprintf(label, sizeof label, "%s %s", ui_text("Browse For"), ui_text(media_noun(model)));
    const float bw = 0.7f * width;
    ImGui::SetCursorScreenPos(ImVec2(cx - bw * 0.5f, y));
    if (ui_button(label, ImVec2(bw, px(34)))) open_rom_browser(model);

    // The cursor is left under the button, somewhere inside the zone. Moving it to the bottom edge
    // and placing an empty item there makes what follows start below the zone, however long the
    // hint was.
    ImGui::SetCursorScreenPos(ImVec2(p0.x, p1.y));
    ImGui::Dummy(ImVec2(width, 0));
}

// ---- Disc verdict ---------------------------------------------------------------

void draw_disc_selector(LauncherModel *model, const LauncherTheme &theme, float width) {
    // With one disc or none there is no choice to make, so not even the spacing is added.
    const int count = launcher_model_disc_count(model);
    if (count <= 1) return;
    text_coloured(theme.text_dim, ui_text("Disc Selection"));
    ImGui::Dummy(ImVec2(0, px(4)));
    const int selected = launcher_model_disc_selected(model);
    ImGui::SetNextItemWidth(width);
    // A negative selection means no disc is picked yet and must not be used as an index, so the
    // preview stays blank.
    const char *preview = selected >= 0 ? launcher_model_disc_label(model, selected) : "";
    if (ImGui::BeginCombo("##disc_selection", preview)) {
        for (int i = 0; i < count; ++i) {
            // The index goes into the ID so that two discs with the same label remain separate
            // entries.
            ImGui::PushID(i);
            if (ImGui::Selectable(launcher_model_disc_label(model, i), i == selected))
                launcher_model_select_disc(model, i);
            // Puts the focus on the current disc when the list opens, so a long list is scrolled
            // to it.
            if (i == selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0, px(10)));
}

// Shows the verdict line, the disc selector and the checklist, in that order. While no disc is
// chosen, none overrides whatever disc_info still holds, and the checklist values become dashes.
void draw_verdict_block(LauncherModel *model, const LauncherTheme &theme, float width) {
    const bool none = !model->rom_selected;
    const RecompLauncherCDiscInfo &info = model->disc_info;
    const int verdict = info.verdict;
    const char *text = none           ? "No disc selected"
                       : verdict == 1 ? "Disc verified"
                       : verdict == 2 ? "Disc verified (warnings)"
                       : verdict == 3 ? "Disc verification failed"
                                      : "Disc not recognized";
    text = ui_text(text);
    // Warnings (2) and unrecognized discs share the theme's warning colour; the fixed red is kept
    // for verdict 3.
    const ImVec4 colour = none           ? col(theme.text_dim)
                          : verdict == 1 ? col(theme.ok)
                          : verdict == 3 ? kVerdictFailed
                                         : col(theme.warn);

    const LauncherTexture &icon = verdict_texture(none ? 0 : verdict);
    const float ih = ImGui::GetTextLineHeight() * 1.35f;
    // The icon is 1.35 text lines high and its width follows from its proportions: a 64 x 32
    // picture drawn 27 high is 54 wide. With no texture a square is assumed, so the line can still
    // be centred.
    const float iw = icon.id != 0 && icon.height > 0 ? ih * float(icon.width) / float(icon.height) : ih;
    const float total = iw + px(6) + ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - total) * 0.5f);
    if (icon.id != 0) {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddImage(tid(icon), p, ImVec2(p.x + iw, p.y + ih));
        ImGui::Dummy(ImVec2(iw, ih));
    } else if (none) {
        // Nothing is drawn here, but the square was counted in total, so it must be taken up for
        // the text to sit centred.
        ImGui::Dummy(ImVec2(iw, ih));
    } else {
        // Stands in for a missing icon. It is told just whether the verdict is 1, so warnings and
        // failures get the same mark and differ by text and colour.
        state_mark(verdict == 1, theme);
    }
    ImGui::SameLine(0, px(6));
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, px(8)));

    draw_disc_selector(model, theme, width);

    // Taken in window coordinates before the table moves the cursor, because the note under the
    // table wraps at this edge.
    const float block_right = ImGui::GetCursorPosX() + width;
    const int tracks = info.word_a;
    const bool layout_ok = info.word_b != 0;
    const char *dash = "\xE2\x80\x94";
    // The answer's texts are fixed fields the host fills; a full one has
    // no terminator of its own.
    char serial[sizeof info.serial + 1], region[sizeof info.region + 1], note[sizeof info.note + 1];
    // The precision stops the read at the field's size, and the extra byte in the copy leaves room
    // for a terminator. A full 8-byte field would need a 9-byte copy.
    snprintf(serial, sizeof serial, "%.*s", int(sizeof info.serial), info.serial);
    snprintf(region, sizeof region, "%.*s", int(sizeof info.region), info.region);
    snprintf(note, sizeof note, "%.*s", int(sizeof info.note), info.note);
    if (ImGui::BeginTable("verdict_checklist", 3, ImGuiTableFlags_SizingStretchProp)) {
        // The key column is sized from the translated "ISO header" and does not go below 96, so a
        // longer translation widens it.
        const float key_w = ImGui::CalcTextSize(ui_text("ISO header")).x + px(18);
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, key_w > px(96) ? key_w : px(96));
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("m", ImGuiTableColumnFlags_WidthFixed, px(28));
        kv_row("Serial", none || !serial[0] ? dash : serial, theme, !none, serial[0] != 0);
        kv_row("Region", none || !region[0] ? dash : region, theme, !none, region[0] != 0);
        kv_row("ISO header", none ? dash : info.iso_header_ok ? "OK" : "Mismatch", theme, !none,
               info.iso_header_ok != 0);
        const int sbi = info.final_word;
        // An sbi of 2 gives "OK" and 1 gives "Missing". Any other value shows "N/A", and 0 also
        // clears the fourth argument, as having no disc does.
        kv_row("SBI File", none ? dash : sbi == 2 ? "OK" : sbi == 1 ? "Missing" : "N/A", theme,
               !none && sbi != 0, sbi == 2);
        // The row is for netplay alone and needs a track count or a note. With a note but no count
        // it shows a dash, so the state of the layout is still reported.
        if (model->netplay_on && !none && (tracks > 0 || note[0])) {
            char count[32];
            if (tracks > 0)
                snprintf(count, sizeof count, "%d", tracks);
            else
                snprintf(count, sizeof count, "%s", dash);
            kv_row("Tracks", count, theme, true, layout_ok);
        }
        ImGui::EndTable();
    }
    // The note is printed when the layout is not right. With a good layout a note can bring in the
    // Tracks row above, but its text is not shown.
    if (model->netplay_on && !none && note[0] && !layout_ok) {
        ImGui::Dummy(ImVec2(0, px(4)));
        ImGui::PushTextWrapPos(block_right);
        text_coloured(theme.warn, note);
        ImGui::PopTextWrapPos();
    }
}

// ---- Save row --------------------------------------------------------------------

void draw_save_row(LauncherModel *model, const LauncherTheme &theme) {
    // Draws up to two independent rows: the password, shown or being edited, and then the battery
    // save. Either one may be absent.
    const float bw = px(84);
    const float gap = px(theme.pad_y);
    const RecompLauncherCConfig &host = model->host;
    if (has_text(host.password_text_path) || has_text(host.password_record_path)) {
        const char *label = has_text(host.password_label_alt) ? host.password_label_alt
                            : has_text(host.password_label)   ? host.password_label
                                                              : "Password";
        ImGui::AlignTextToFramePadding();
        text_coloured(theme.text_dim, ui_text(label));
        ImGui::SameLine(0, px(theme.window_pad));
        if (s_pw_editing) {
            // The field gets what two buttons and two gaps leave. With 400 available, buttons of
            // 84 and gaps of 10 that is 212. In a narrow panel it stops at 80.
            float input_w = ImGui::GetContentRegionAvail().x - 2 * bw - 2 * gap;
            if (input_w < px(80)) input_w = px(80);
            ImGui::SetNextItemWidth(input_w);
            ImGui::InputText("##pwedit", s_pw_buf, sizeof s_pw_buf);
            ImGui::SameLine(0, gap);
            if (ImGui::Button(ui_text("Save"), ImVec2(bw, px(30)))) {
                launcher_model_password_commit(model, s_pw_buf);
                s_pw_editing = false;
            }
            ImGui::SameLine(0, gap);
            // Closing is enough to discard the edit, because Edit refills the buffer from the
            // model before the field is shown again.
            if (ImGui::Button(ui_text("Cancel"), ImVec2(bw, px(30)))) s_pw_editing = false;
        } else {
            if (model->password_text[0])
                ImGui::TextUnformatted(model->password_text);
            else
                text_coloured(theme.text_dim, ui_text("(Not set)"));
            // After the text the cursor is back at the start of the next line, so position plus
            // available width is the row's right edge whatever the text's length. The button is
            // set back from there by its own width.
            ImGui::SameLine(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - bw);
            if (ImGui::Button(ui_text("Edit"), ImVec2(bw, px(30)))) {
                snprintf(s_pw_buf, sizeof s_pw_buf, "%s", model->password_text);
                s_pw_editing = true;
            }
        }
        // Leaves before the gap below is added, which would otherwise trail after the password
        // row.
        if (!has_text(host.sram_path)) return;
        ImGui::Dummy(ImVec2(0, px(4)));
    }
    if (!has_text(host.sram_path)) return;

    const char *base = kkt_basename(host.sram_path);
    // The file is probed each time the row is drawn, so a save that appears or goes away is
    // noticed on the next frame.
    const bool exists = file_size(host.sram_path) >= 0;
    const float row_x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    text_coloured(theme.text_dim, ui_text("Save"));
    ImGui::SameLine(row_x + px(76));
    if (exists) {
        // The name may use what is left beside both buttons, the gap between them and one padding.
        const float room = ImGui::GetContentRegionAvail().x - (2 * bw + gap) - px(theme.pad_x);
        char name[128];
        snprintf(name, sizeof name, "%s", base);
        // With no room at all shortening would not help, so the name is drawn whole.
        if (room <= 0 || ImGui::CalcTextSize(name).x <= room) {
            ImGui::TextUnformatted(name);
        } else {
            // The longest name is 127 bytes; with the 3 bytes of the ellipsis and the terminator
            // that makes 131, so this buffer does not cut the mark off.
            char cut[132];
            bool fitted = false;
            // Shortens from the end until name and ellipsis fit together. If not even one
            // character fits, the ellipsis is drawn alone.
            for (size_t n = strlen(name); n >= 1 && !fitted; --n) {
                snprintf(cut, sizeof cut, "%.*s\xE2\x80\xA6", int(n), name);
                fitted = ImGui::CalcTextSize(cut).x <= room;
            }
            ImGui::TextUnformatted(fitted ? cut : "\xE2\x80\xA6");
        }
    } else {
        text_coloured(theme.text_dim, "no save yet");
    }
    ImGui::SameLine(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 2 * bw - gap);
    if (ImGui::Button("Import", ImVec2(bw, px(30)))) {
        // The completion holds the bare model pointer, so the model must still exist when the
        // picker reports back.
        ui_pick_file(model, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)",
                     [model](const char *path) { sram_import_done(model, path); });
    }
    ImGui::SameLine(0, gap);
    ImGui::BeginDisabled(!exists);
    if (ImGui::Button(ui_text("Clear"), ImVec2(bw, px(30)))) launcher_model_clear_sram(model);
    ImGui::EndDisabled();
}

// ---- The panel ---------------------------------------------------------------------

void draw_game_panel(LauncherModel *model, const LauncherTheme &theme, bool fill) {
    // Lays the panel out from top to bottom: hero, status or verdict, file row, Browse, notices
    // and save row. The hero's height is settled first, from an estimate of everything below it,
    // so a new block needs a matching entry in reserve.
    if (!model) return;
    if (!begin_panel("game", 0, fill, false)) {
        // end_panel is called even when begin_panel returns false; the two have to stay paired on
        // this path too.
        end_panel();
        return;
    }
    const RecompLauncherCConfig &host = model->host;
    const float width = ImGui::GetContentRegionAvail().x;
    const bool disc = disc_profile(model);
    // Worked out once and used both for the reserved height and for the notice itself, so the two
    // cannot disagree within a frame.
    const bool bios_notice = has_text(host.bios_name) && launcher_model_bios_missing(model);
    const bool verified = launcher_model_rom_verified(model);

    // Room kept below the hero for everything this host shows under it.
    float reserve = px(198);
    if (disc) reserve += px(120);
    if (launcher_model_disc_count(model) > 1) reserve += px(62);
    if (has_text(host.sram_path)) reserve += px(96);
    if (has_text(host.password_text_path)) reserve += px(96);
    if (bios_notice) reserve += px(110);
    if (model->msu1_patch_available) reserve += px(198);
    // The reason a file is refused takes a line of its own, two when wrapped.
    const std::string mismatch = game_mismatch_text(model);
    if (!mismatch.empty())
        reserve += ImGui::GetTextLineHeightWithSpacing() *
                   (ImGui::CalcTextSize(mismatch.c_str()).x > width ? 2.0f : 1.0f);
    // At a scale of 1, a disc host with three discs and a battery save reserves 198 + 120 + 62 +
    // 96 = 476. Of 800 available that leaves 324 for the hero, inside the limits of 248 and 368.
    // With less room the hero stops at 248 and the content runs on below.
    float hero_h = ImGui::GetContentRegionAvail().y - reserve;
    if (hero_h > px(368)) hero_h = px(368);
    if (hero_h < px(248)) hero_h = px(248);

    // A host can ask for its art to be held back until the file is verified; until then the
    // placeholder card is drawn.
    const bool boxart_ok = host.boxart_when_verified ? verified : true;
    // On a host that accepts drops, the zone stays up until the file is verified, so a refused
    // file can be replaced by dropping another.
    if (!host.accepts_drop || verified)
        hero_boxart_centered(boxart_ok ? g_boxart : k_nessuna, hero_h, width);
    else
        draw_drop_zone(model, theme, hero_h, width);

    ImGui::Dummy(ImVec2(0, px(10)));
    const char *noun = media_noun(model);

    if (disc) {
        draw_verdict_block(model, theme, width);
    } else {
        const std::string status = game_status_text(model->rom_selected, verified, noun);
        // Allows one line height for the mark, then the gap and the text, to centre the three as a
        // unit.
        const float total = ImGui::GetTextLineHeight() + px(6) + ImGui::CalcTextSize(status.c_str()).x;
        const float left = ImGui::GetCursorPosX();
        // left is in window coordinates and room_left is the same spot on the screen, which
        // ui_text_noted needs for its right limit. Both are read before the cursor is moved to
        // centre the line.
        const float room_left = ImGui::GetCursorScreenPos().x;
        ImGui::SetCursorPosX(left + (width - total) * 0.5f);
        state_mark(verified, theme);
        ImGui::SameLine(0, px(6));
        ImGui::PushStyleColor(ImGuiCol_Text, col(verified ? theme.ok : theme.warn));
        ui_text_noted(status.c_str(), room_left + width);
        ImGui::PopStyleColor();
        // Below a refusal, what was read against what is expected: the
        // same figures the command-line install prints.
        if (!mismatch.empty()) {
            // Too wide for one line, it breaks after the file's own figures.
            std::vector<std::string> lines = {mismatch};
            // Keeps the semicolon on the first line and drops the blank: "524288 bytes, CRC
            // 0000ABCD;" and then "expected 1048576 bytes, CRC 00001234." A translation without ";
            // " stays in one piece and is wrapped below.
            const size_t cut = mismatch.find("; ");
            if (ImGui::CalcTextSize(mismatch.c_str()).x > width && cut != std::string::npos)
                lines = {mismatch.substr(0, cut + 1), mismatch.substr(cut + 2)};
            ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
            for (const std::string &line : lines) {
                const float w = ImGui::CalcTextSize(line.c_str()).x;
                // A line that fits is centred. One that is still too wide is wrapped from the left
                // edge instead.
                if (w <= width) {
                    ImGui::SetCursorPosX(left + (width - w) * 0.5f);
                    ui_text_noted(line.c_str(), room_left + width);
                } else {
                    ImGui::PushTextWrapPos(left + width);
                    ImGui::TextUnformatted(line.c_str());
                    ImGui::PopTextWrapPos();
                }
            }
            ImGui::PopStyleColor();
        }
    }

    ImGui::Dummy(ImVec2(0, px(10)));
    if (ImGui::BeginTable("meta", 2, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, px(76));
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        // Disc hosts are left out because the verdict block has a Region row of its own, read from
        // the disc.
        if (!disc && has_text(host.region)) kv_row("Region", host.region, theme, false, false);
        kv_row("File", model->rom_selected ? model->rom_label : ui_text("(none)"), theme, false, false);
        ImGui::EndTable();
    }

    ImGui::Dummy(ImVec2(0, px(12)));
    // 0 means no number is shown. With fewer than two discs there is nothing to tell apart, so the
    // label stays "Browse For" and the noun.
    const int number = launcher_model_disc_count(model) >= 2
                           ? launcher_model_disc_number(model, launcher_model_disc_selected(model))
                           : 0;
    const bool sbi = host.sbi_resolve != nullptr;
    char label[48];
    if (number >= 1)
        snprintf(label, sizeof label, "%s %s %d", ui_text("Browse For"), ui_text(noun), number);
    else
        snprintf(label, sizeof label, "%s %s", ui_text("Browse For"), ui_text(noun));
    // Added afterwards so that the numbered and the plain label share it; append cuts it if a long
    // translation has filled the buffer.
    if (sbi) append(label, sizeof label, " / SBI");

    const LauncherRomFilter filter = active_rom_filter(model, model->profile);
    const char *const *patterns;
    int count;
    filter_args(filter, &patterns, &count);

    // While the drop zone shows, it carries the Browse button itself.
    if (!(host.accepts_drop && !verified)) {
        // The test around this is the exact opposite of the one that picks the drop zone for the
        // hero. Change both together, or the panel shows two Browse buttons or none.
        if (ui_button(label, ImVec2(width, px(34)))) {
            char title[64];
            if (number < 1)
                snprintf(title, sizeof title, "Select %s%s", noun, sbi ? " / SBI" : "");
            else
                snprintf(title, sizeof title, "Select %s %d", noun, number);
            request_rom_picker(model, title, patterns, count, filter.description, false);
        }
    }

    if (builtin_file_picker_should_be_offered()) {
        // The message tells apart a picker that was found but failed from one that was not found.
        text_coloured(theme.text_dim, ui_text(g_native_picker_failed
                                                  ? "The desktop file picker could not run."
                                                  : "No desktop file picker (zenity/kdialog) found."));
        char builtin[64];
        snprintf(builtin, sizeof builtin, "%s %s (built-in)", ui_text("Browse For"), ui_text(noun));
        if (ui_button(builtin, ImVec2(width, px(28)))) {
            char title[64];
            snprintf(title, sizeof title, "Select %s", noun);
            // The request is built as for the desktop picker, then its completion is replaced so
            // that the chosen path goes straight to the model.
            PickRequest request = rom_pick_request(model, title, patterns, count, filter.description, false);
            request.completion = [model](const char *path) { builtin_pick_done(model, path); };
            open_builtin_picker(model, std::move(request));
        }
    }

    if (bios_notice) {
        ImGui::Dummy(ImVec2(0, px(10)));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        char line[192];
        snprintf(line, sizeof line, "%s %s", host.bios_name, ui_text("required"));
        text_coloured(theme.warn, line);
        // The status is an extra line between the notice and the advice, left out when the model
        // has none.
        if (model->bios_status[0]) text_coloured(theme.text_dim, ui_text(model->bios_status));
        text_coloured(theme.text_dim, ui_text("Select it in Settings > System."));
        ImGui::PopTextWrapPos();
    }

    if (model->job_error[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.warn));
        // The message is passed as an argument and not as the format, so a percent sign in it
        // prints as it is.
        ImGui::TextWrapped("%s", ui_text(model->job_error));
        ImGui::PopStyleColor();
    }

    if (model->msu1_patch_available) {
        ImGui::Dummy(ImVec2(0, px(10)));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, col(theme.card));
        ImGui::PushStyleColor(ImGuiCol_Border, col(theme.warn));
        // A height of 0 with AutoResizeY lets the block grow with its text, whose length depends
        // on the host and the language.
        compat_begin_child("msu1_patch_block", ImVec2(width, 0),
                           CompatChild_Borders | CompatChild_AutoResizeY,
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        text_coloured(theme.warn, "MSU-1 patch available");
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
        ImGui::TextWrapped("%s", ui_text(has_text(host.msu1_note)
                                             ? host.msu1_note
                                             : "An MSU-1 patch exists for this game. Patch a copy "
                                               "beside your ROM (the original is never modified)?"));
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, px(8)));
        const float inner = ImGui::GetContentRegionAvail().x;
        if (ImGui::Button(ui_text("Patch ROM"), ImVec2(inner, px(32))))
            launcher_model_apply_msu1_patch(model);
        ImGui::Dummy(ImVec2(0, px(theme.gap)));
        if (ImGui::Button(ui_text("Skip (Play Unpatched)"), ImVec2(inner, px(32))))
            launcher_model_skip_msu1_patch(model);
        compat_end_child();
        // Takes off the background and border colours pushed before the child was opened; the
        // count must match those two pushes.
        ImGui::PopStyleColor(2);
    }

    // The same three paths decide what draw_save_row draws, so the separator does not appear with
    // nothing under it.
    if (has_text(host.sram_path) || has_text(host.password_text_path) ||
        has_text(host.password_record_path)) {
        ImGui::Dummy(ImVec2(0, px(8)));
        ImGui::PushStyleColor(ImGuiCol_Separator, col(theme.bg));
        ImGui::Separator();
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, px(6)));
        draw_save_row(model, theme);
    }
    end_panel();
}

// The editor's statics outlive any one showing of the panel. This closes an open editor and
// empties the text typed into it; the password held by the model is not touched.
void launcher_game_panel_reset() {
    s_pw_editing = false;
    s_pw_buf[0] = '\0';
}
