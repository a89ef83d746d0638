// The drawing helpers every page, panel and modal uses: unit and colour
// conversion, translated text, labelled rows, the stepper and the combo
// row, panel and container children, card arithmetic, image fitting, left
// elision and the decorative primitives. No state apart from the test
// recorder of ui_text; the theme comes from g_th or the caller.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_i18n.h"
#include "launcher_ui.h"

// The theme of the running launcher; null outside a run.
const LauncherTheme *g_th = nullptr;

namespace {

// The ellipsis U+2026 in UTF-8.
constexpr const char kEllipsis[] = "\xE2\x80\xA6";
// Scratch size of one elision candidate (ellipsis plus tail).
constexpr size_t kElideScratch = 320;
// The width of a dashboard card, UI units.
constexpr float kDashCard = 300.0f;

void (*s_ui_text_recorder)(const char *, const char *) = nullptr;
void (*s_label_recorder)(const UiLabelPlace &) = nullptr;

// A UTF-8 continuation byte: never the first byte of a character.
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte length of the UTF-8 character starting at s (1 for a stray byte).
size_t utf8_len(const char *s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    size_t n = 1;
    if (c >= 0xF0)
        n = 4;
    else if (c >= 0xE0)
        n = 3;
    else if (c >= 0xC0)
        n = 2;
    for (size_t i = 1; i < n; ++i)
        if (!s[i] || !continuation(static_cast<unsigned char>(s[i]))) return i;
    return n;
}

// How many cards of card_width fit in available, gaps between them.
int fitting_columns(float available, float gap, float card_width, int max_columns) {
    const float step = card_width + gap;
    float fit = step > 0.0f ? (available + gap) / step : static_cast<float>(max_columns);
    if (!(fit >= 1.0f)) fit = 1.0f; // NaN and below one both give one column
    if (fit > static_cast<float>(max_columns)) fit = static_cast<float>(max_columns);
    return static_cast<int>(fit);
}

} // namespace

// ---- Conversions and text --------------------------------------------------

float px(float size) {
    return size;
}

ImVec4 col(const RurColor &colour) {
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

ImU32 imcol(const RurColor &colour, float alpha_factor) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(colour.r, colour.g, colour.b, colour.a * alpha_factor));
}

ImTextureID tid(const LauncherTexture &texture) {
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture.id));
}

const char *ui_text(const char *english) {
    const char *shown = launcher_i18n_text(english);
    if (s_ui_text_recorder) s_ui_text_recorder(english, shown);
    return shown;
}

void ui_text_set_recorder(void (*recorder)(const char *english, const char *shown)) {
    s_ui_text_recorder = recorder;
}

void ui_label_set_recorder(void (*recorder)(const UiLabelPlace &place)) {
    s_label_recorder = recorder;
}

namespace {

// The room is cut to what the current window shows: a control that runs
// past its panel's edge has its label cut with it.
void note_place(const char *text, const char *end, ImVec2 min, ImVec2 max, ImVec2 box_min,
                ImVec2 box_max) {
    if (!s_label_recorder || !text) return;
    if (!end) end = text + std::strlen(text);
    if (const ImGuiWindow *window = ImGui::GetCurrentWindowRead()) {
        box_min.x = std::max(box_min.x, window->ClipRect.Min.x);
        box_max.x = std::min(box_max.x, window->ClipRect.Max.x);
    }
    const std::string shown(text, end);
    s_label_recorder(UiLabelPlace{shown.c_str(), min, max, box_min, box_max});
}

} // namespace

void ui_label_note(const char *text, const char *end, ImVec2 at, ImVec2 box_min, ImVec2 box_max) {
    if (!s_label_recorder || !text) return;
    const ImVec2 size = ImGui::CalcTextSize(text, end);
    note_place(text, end, at, ImVec2(at.x + size.x, at.y + size.y), box_min, box_max);
}

namespace {

// The caption (text up to end) of the button just drawn, with the room
// inside its frame padding.
void note_button_caption(const char *text, const char *end) {
    if (!s_label_recorder) return;
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float left = min.x + style.FramePadding.x, right = max.x - style.FramePadding.x;
    const float width = ImGui::CalcTextSize(text, end).x;
    // Where Dear ImGui puts it: aligned inside the padding, never left of it.
    const float x = left + std::max(0.0f, (right - left - width) * style.ButtonTextAlign.x);
    ui_label_note(text, end, ImVec2(x, min.y + style.FramePadding.y), ImVec2(left, min.y),
                  ImVec2(right, max.y));
}

} // namespace

bool ui_button(const char *label, ImVec2 size) {
    if (!label) label = "";
    const bool pressed = ImGui::Button(label, size);
    note_button_caption(label, ImGui::FindRenderedTextEnd(label));
    return pressed;
}

float ui_button_width(const char *label, float min_width) {
    const char *text = label ? label : "";
    const float needed = ImGui::CalcTextSize(text, ImGui::FindRenderedTextEnd(text)).x +
                         2 * ImGui::GetStyle().FramePadding.x;
    return std::max(min_width, needed);
}

bool ui_checkbox(const char *label, bool *value, float box_right) {
    if (!label) label = "";
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float edge = at.x + ImGui::GetContentRegionAvail().x;
    const bool clicked = ImGui::Checkbox(label, value);
    if (s_label_recorder) {
        const ImGuiStyle &style = ImGui::GetStyle();
        const float square = ImGui::GetFrameHeight();
        const float x = at.x + square + style.ItemInnerSpacing.x;
        ui_label_note(label, ImGui::FindRenderedTextEnd(label),
                      ImVec2(x, at.y + style.FramePadding.y), ImVec2(x, at.y),
                      ImVec2(box_right > 0.0f ? box_right : edge, at.y + square));
    }
    return clicked;
}

bool ui_begin_combo(const char *id, const char *preview) {
    if (s_label_recorder && preview) {
        const ImGuiStyle &style = ImGui::GetStyle();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float width = ImGui::CalcItemWidth();
        const float height = ImGui::GetFrameHeight();
        // The preview is drawn from the padding up to the arrow button.
        const ImVec2 text(at.x + style.FramePadding.x, at.y + style.FramePadding.y);
        ui_label_note(preview, nullptr, text, ImVec2(text.x, at.y),
                      ImVec2(at.x + width - height, at.y + height));
    }
    return ImGui::BeginCombo(id, preview);
}

void ui_text_noted(const char *text, float box_right) {
    if (!text) text = "";
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float edge = at.x + ImGui::GetContentRegionAvail().x;
    ImGui::TextUnformatted(text);
    const ImVec2 min = ImGui::GetItemRectMin();
    ui_label_note(text, nullptr, min, ImVec2(at.x, min.y),
                  ImVec2(box_right > 0.0f ? box_right : edge, ImGui::GetItemRectMax().y));
}

void text_coloured(const RurColor &colour, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(colour));
    ImGui::TextUnformatted(text ? text : "");
    ImGui::PopStyleColor();
}

void text_coloured_wrapped(const RurColor &colour, const char *text, float wrap_width) {
    ImGui::PushTextWrapPos(wrap_width > 0 ? ImGui::GetCursorPosX() + wrap_width : 0.0f);
    text_coloured(colour, text);
    ImGui::PopTextWrapPos();
}

void text_wrapped_at_edge(const char *text) {
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text ? text : "");
    ImGui::PopTextWrapPos();
}

const char *kkt_basename(const char *path) {
    if (!path) return path;
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

// The tail moves one character at a time (never into the middle of a UTF-8
// sequence, which would draw a broken glyph), so what is kept is always the
// longest tail that fits behind the ellipsis.
char *elide_left(const char *text, float max_width, char *out, size_t out_size) {
    if (!out || out_size == 0) return out;
    if (!text) text = "";
    if (ImGui::CalcTextSize(text).x <= max_width) {
        std::snprintf(out, out_size, "%s", text);
        return out;
    }
    const size_t len = std::strlen(text);
    char candidate[kElideScratch];
    for (size_t i = 1; i < len; ++i) {
        if (continuation(static_cast<unsigned char>(text[i]))) continue;
        std::snprintf(candidate, sizeof candidate, "%s%s", kEllipsis, text + i);
        if (ImGui::CalcTextSize(candidate).x <= max_width) {
            std::snprintf(out, out_size, "%s", candidate);
            return out;
        }
    }
    std::snprintf(out, out_size, "%s", kEllipsis);
    return out;
}

// ---- Rows and controls -----------------------------------------------------

void kv_row(const char *key, const char *value, const LauncherTheme &theme, bool show_mark,
            bool mark_ok) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    ui_text_noted(ui_text(key));
    ImGui::PopStyleColor();
    ImGui::TableSetColumnIndex(1);
    ui_text_noted(value ? value : "");
    if (show_mark) {
        ImGui::TableSetColumnIndex(2);
        state_mark(mark_ok, theme);
    }
}

void eyebrow(const char *text) {
    eyebrow_tracked(ui_text(text));
}

// Letter-spaced: each character on its own, the pen moved by its width plus
// the tracking. Whole UTF-8 characters, so translated headings keep their
// accented letters.
void eyebrow_tracked(const char *text) {
    if (!text) text = "";
    ImDrawList *list = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeight();
    const RurColor accent = g_th ? g_th->accent_alt : RurColor{1, 1, 1, 1};
    list->AddRectFilled(ImVec2(at.x, at.y + 0.12f * h), ImVec2(at.x + px(3), at.y + 0.9f * h),
                        imcol(accent, 1.0f), px(1.5f));
    float pen = at.x + px(10);
    for (const char *p = text; *p;) {
        const size_t n = utf8_len(p);
        list->AddText(ImVec2(pen, at.y), imcol(accent, 1.0f), p, p + n);
        pen += ImGui::CalcTextSize(p, p + n).x + px(2.2f);
        p += n;
    }
    // The tracking makes the heading wider than its plain text.
    note_place(text, nullptr, at, ImVec2(pen, at.y + h), at,
               ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + h));
    ImGui::Dummy(ImVec2(pen - at.x, h));
    ImGui::Spacing();
}

namespace {

// The row's label in the muted colour; its screen rectangle in *min, *max.
const char *draw_row_label(const char *label, const LauncherTheme &theme, ImVec2 *min,
                           ImVec2 *max) {
    ImGui::AlignTextToFramePadding();
    const char *shown = ui_text(label);
    ImGui::TextColored(col(theme.text_dim), "%s", shown);
    *min = ImGui::GetItemRectMin();
    *max = ImGui::GetItemRectMax();
    return shown;
}

} // namespace

// A label wider than its column (a translation can be) pushes the control
// right by what it needs instead of running under it.
void row_label(const char *label, const LauncherTheme &theme, float x) {
    const float start = ImGui::GetCursorPosX();
    ImVec2 min, max;
    const char *shown = draw_row_label(label, theme, &min, &max);
    if (x > 0.0f) {
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::SetCursorPosX(std::max(start + x, ImGui::GetCursorPosX() + theme.pad_x));
    } else {
        ImGui::SameLine(0.0f, theme.pad_x);
    }
    note_place(shown, nullptr, min, max, ImVec2(min.x, min.y),
               ImVec2(ImGui::GetCursorScreenPos().x, max.y));
}

void row_label_right(const char *label, const LauncherTheme &theme, float control_width) {
    ImVec2 min, max;
    const char *shown = draw_row_label(label, theme, &min, &max);
    ImGui::SameLine(0.0f, 0.0f);
    const float room = ImGui::GetContentRegionAvail().x - control_width;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(theme.pad_x, room));
    note_place(shown, nullptr, min, max, ImVec2(min.x, min.y),
               ImVec2(ImGui::GetCursorScreenPos().x, max.y));
}

float label_column(const LauncherTheme &theme, std::initializer_list<const char *> labels,
                   float min_width) {
    float widest = 0.0f;
    // Measured, not shown: the translation is taken without ui_text, whose
    // recorder is told only of texts drawn.
    for (const char *label : labels)
        widest = std::max(widest, ImGui::CalcTextSize(launcher_i18n_text(label)).x);
    return std::max(min_width, widest + theme.pad_x);
}

void stepper(const char *id, int value, const char *suffix, int *delta, float width) {
    ImGui::PushID(id);
    const ImVec2 button(px(32), px(30));
    const float gap = px(6);
    float middle = px(58);
    if (width > 0.0f && width - 2 * button.x - 2 * gap > middle)
        middle = width - 2 * button.x - 2 * gap;
    if (ImGui::Button("-", button) && delta) *delta = -5;
    ImGui::SameLine(0.0f, gap);
    const float start = ImGui::GetCursorPosX();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%d%s", value, suffix ? suffix : "");
    const float text_w = ImGui::CalcTextSize(shown).x;
    ImGui::AlignTextToFramePadding();
    ImGui::SetCursorPosX(start + std::max(0.0f, (middle - text_w) * 0.5f));
    ImGui::TextUnformatted(shown);
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetCursorPosX(start + middle + gap);
    if (ImGui::Button("+", button) && delta) *delta = +5;
    ImGui::PopID();
}

int settings_combo_row(const char *label, const LauncherTheme &theme, const char *combo_id,
                       const SettingsChoice *rows, int count, int current, float width) {
    const float control = width > 0.0f ? width : px(150);
    const char *preview = "";
    for (int i = 0; rows && i < count; ++i)
        if (rows[i].value == current) {
            preview = rows[i].label;
            break;
        }
    row_label_right(label, theme, control);
    ImGui::SetNextItemWidth(control);
    int result = current;
    if (ui_begin_combo(combo_id, ui_text(preview))) {
        for (int i = 0; rows && i < count; ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(ui_text(rows[i].label), rows[i].value == current))
                result = rows[i].value;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return result;
}

// ---- Containers and layout -------------------------------------------------

bool begin_panel(const char *id, float width, bool fill_height, bool no_scroll) {
    const int child =
        fill_height ? CompatChild_Borders : CompatChild_Borders | CompatChild_AutoResizeY;
    const ImGuiWindowFlags flags =
        no_scroll ? ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse : 0;
    return compat_begin_child(id, ImVec2(px(width), 0.0f), child, flags);
}

void end_panel() {
    compat_end_child();
}

bool begin_container(const char *id, ImVec2 size, int child_flags, int window_flags) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    return compat_begin_child(id, size, child_flags, window_flags);
}

void end_container() {
    compat_end_child();
    ImGui::PopStyleColor();
}

float dash_card_width(float available, float gap, int max_columns) {
    const float card = px(kDashCard);
    if (max_columns < 1) max_columns = 1;
    const int columns = fitting_columns(available, gap, card, max_columns);
    if (columns == 1 && available < card) return available;
    return card;
}

int dash_card_columns(float available, float gap, float card_width, int max_columns) {
    if (max_columns < 1) return 1;
    return fitting_columns(available, gap, card_width, max_columns);
}

namespace {

bool texture_empty(const LauncherTexture &t) {
    return t.id == 0 || t.width <= 0 || t.height <= 0;
}

float fit_scale(const LauncherTexture &t, float max_width, float max_height) {
    return std::min(max_width / static_cast<float>(t.width),
                    max_height / static_cast<float>(t.height));
}

} // namespace

void image_fit(const LauncherTexture &texture, float max_width, float max_height) {
    if (texture_empty(texture)) {
        ImGui::Dummy(ImVec2(max_width, max_height));
        return;
    }
    const float s = fit_scale(texture, max_width, max_height);
    ImGui::Image(tid(texture), ImVec2(texture.width * s, texture.height * s), ImVec2(0, 0),
                 ImVec2(1, 1));
}

void image_fit_centered(const LauncherTexture &texture, float max_width, float max_height,
                        float available_width) {
    const float drawn = texture_empty(texture)
                            ? max_width
                            : texture.width * fit_scale(texture, max_width, max_height);
    const float offset = (available_width - drawn) * 0.5f;
    if (offset > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + offset);
    image_fit(texture, max_width, max_height);
}

// ---- Decoration ------------------------------------------------------------

void glow_rect(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, const RurColor &colour,
               float strength, int layers) {
    if (!list) return;
    for (int n = layers; n >= 1; --n) {
        const float grow = px(2) * static_cast<float>(n);
        const float alpha =
            0.1f * strength * static_cast<float>(layers - n + 1) / static_cast<float>(layers);
        list->AddRectFilled(ImVec2(min.x - grow, min.y - grow), ImVec2(max.x + grow, max.y + grow),
                            imcol(colour, alpha), rounding + grow);
    }
}

void grad_rect(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, const RurColor &top,
               const RurColor &bottom) {
    if (!list) return;
    const ImU32 t = imcol(top, 1.0f), b = imcol(bottom, 1.0f);
    list->AddRectFilled(min, max, b, rounding);
    list->PushClipRect(min, max, true);
    list->AddRectFilledMultiColor(min, max, t, t, b, b);
    list->PopClipRect();
}

void draw_crt_background(ImVec2 p, ImVec2 s) {
    if (!g_th) return;
    const LauncherTheme &th = *g_th;
    ImDrawList *back = ImGui::GetBackgroundDrawList();
    const float split = p.y + 0.42f * s.y;
    const ImU32 c1 = imcol(th.bg, 1.0f), c2 = imcol(th.bg_mid, 1.0f);
    back->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, split), c1, c1, c2, c2);
    back->AddRectFilledMultiColor(ImVec2(p.x, split), ImVec2(p.x + s.x, p.y + s.y), c2, c2, c1, c1);
    const ImU32 glow = imcol(th.accent, 0.1f), none = imcol(th.accent, 0.0f);
    back->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, p.y + px(90)), glow, glow, none, none);
    if (!th.scanlines) return;
    ImDrawList *front = ImGui::GetForegroundDrawList();
    const float step = std::max(px(3), 2.0f);
    const ImU32 line = imcol(th.shadow, 1.0f);
    for (float y = p.y; y < p.y + s.y; y += step)
        front->AddLine(ImVec2(p.x, y), ImVec2(p.x + s.x, y), line, 1.0f);
}

// ---- Call to action and state mark --------------------------------------------

// A disabled call to action must not look like one that can be pressed:
// it loses its glow and focus ring, and its fill and text are drawn at half
// strength. Its tooltip is the caller's and stays.
bool neon_cta(const char *id, const char *label, ImVec2 size, bool enabled, bool play_triangle) {
    const LauncherTheme &th = g_th ? *g_th : launcher_theme_default();
    if (!label) label = "";
    if (!enabled) ImGui::BeginDisabled(true);
    const ImVec2 a = ImGui::GetCursorScreenPos();
    // Disabled, not even Dear ImGui's own navigation ring is drawn.
    const bool clicked =
        enabled ? compat_invisible_button_nav(id, size) : ImGui::InvisibleButton(id, size);
    const bool hovered = enabled && ImGui::IsItemHovered();
    const bool focused = enabled && ImGui::IsItemFocused();
    const ImVec2 b(a.x + size.x, a.y + size.y);
    const float r = th.frame_rounding;
    const float strength = enabled ? 1.0f : 0.5f;
    ImDrawList *dl = ImGui::GetWindowDrawList();
    if (enabled) glow_rect(dl, a, b, r, th.accent, hovered ? 1.6f : 1.0f, 6);
    RurColor top = th.accent, bottom = th.accent_dim;
    top.a *= strength;
    bottom.a *= strength;
    grad_rect(dl, a, b, r, top, bottom);
    dl->AddRect(a, b, imcol(th.accent, (hovered ? 0.9f : 0.5f) * strength), r, 0, 1.0f);
    if (focused)
        dl->AddRect(ImVec2(a.x - px(2), a.y - px(2)), ImVec2(b.x + px(2), b.y + px(2)),
                    imcol(th.info, 1.0f), r + px(2), 0, th.outline_width);
    const float t = play_triangle ? px(11) : 0.0f;
    const float g = play_triangle ? px(10) : 0.0f;
    const char *end = ImGui::FindRenderedTextEnd(label);
    const float tw = ImGui::CalcTextSize(label, end).x;
    const float x0 = a.x + (size.x - (t + g + tw)) * 0.5f;
    const float cy = a.y + size.y * 0.5f;
    const ImU32 ink = imcol(th.on_accent, strength);
    if (play_triangle)
        dl->AddTriangleFilled(ImVec2(x0, cy - 0.55f * t), ImVec2(x0, cy + 0.55f * t),
                              ImVec2(x0 + t, cy), ink);
    const ImVec2 text_at(x0 + t + g, cy - 0.5f * ImGui::GetTextLineHeight());
    dl->AddText(text_at, ink, label, end);
    // The triangle and its gap belong to the label's room.
    const float pad = ImGui::GetStyle().FramePadding.x;
    ui_label_note(label, end, text_at, ImVec2(a.x + pad + t + g, a.y), ImVec2(b.x - pad, b.y));
    if (!enabled) ImGui::EndDisabled();
    return clicked && enabled;
}

void state_mark(bool ok, const LauncherTheme &theme) {
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float x = p.x, m = p.y + h * 0.5f;
    ImDrawList *dl = ImGui::GetWindowDrawList();
    const ImU32 c = imcol(ok ? theme.ok : theme.warn, 1.0f);
    const float w = px(2);
    if (ok) {
        dl->AddLine(ImVec2(x + 0.16f * h, m), ImVec2(x + 0.40f * h, m + 0.26f * h), c, w);
        dl->AddLine(ImVec2(x + 0.40f * h, m + 0.26f * h), ImVec2(x + 0.84f * h, m - 0.26f * h), c, w);
    } else {
        dl->AddLine(ImVec2(x + 0.22f * h, m - 0.24f * h), ImVec2(x + 0.78f * h, m + 0.24f * h), c, w);
        dl->AddLine(ImVec2(x + 0.78f * h, m - 0.24f * h), ImVec2(x + 0.22f * h, m + 0.24f * h), c, w);
    }
    ImGui::Dummy(ImVec2(h, h));
}

// ---- Captions drawn as given ---------------------------------------------------

bool caption_button(const char *id, const char *caption, ImVec2 size) {
    if (!caption) caption = "";
    // A zero size fits the caption, as a plain button does.
    if (size.x == 0.0f)
        size.x = ImGui::CalcTextSize(caption).x + 2 * ImGui::GetStyle().FramePadding.x;
    if (size.y == 0.0f) size.y = ImGui::GetFrameHeight();
    ImGui::PushID(id);
    const bool pressed = ImGui::Button("##caption", size);
    ImGui::PopID();
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImRect clip(min, max);
    const char *end = caption + std::strlen(caption);
    ImGui::RenderTextClippedEx(ImGui::GetWindowDrawList(), ImVec2(min.x + pad.x, min.y + pad.y),
                               ImVec2(max.x - pad.x, max.y - pad.y), caption, end, nullptr,
                               ImGui::GetStyle().ButtonTextAlign, &clip);
    note_button_caption(caption, end);
    return pressed;
}

bool caption_selectable(const char *id, const char *caption, bool selected) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::Selectable(id, selected);
    if (!caption) caption = "";
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), caption,
                                        caption + std::strlen(caption));
    return pressed;
}

// A check box with a visible caption drawn as given (a translation comes
// from the host's table, so it is not used as the box's ID); true on a
// click of the box.
bool captioned_check(const char *id, const char *caption, bool on) {
    bool value = on;
    const bool clicked = ImGui::Checkbox(id, &value);
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    ImGui::AlignTextToFramePadding();
    ui_text_noted(caption ? caption : "");
    return clicked;
}
