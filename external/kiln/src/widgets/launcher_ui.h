// The front-end's shared ground: the drawing helpers every page uses, the
// fonts and style, and the thin layer that lets the pages be written
// against Dear ImGui as they are on Debian (1.86). The game's pages, the
// online-play pages and the mods pages all draw with these; nothing outside
// the launcher library does. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <SDL.h>
#include <imgui.h>

#include "launcher_platform.h"
#include "launcher_theme.h"

struct LauncherModel;

// ---- Drawing helpers (launcher_ui_helpers.cpp) -----------------------------

extern const LauncherTheme *g_th; // the theme of the running launcher

// One row of a choice table; the label is English and shown translated.
struct SettingsChoice {
    int value;
    const char *label;
};

float px(float size);
ImVec4 col(const RurColor &colour);
ImU32 imcol(const RurColor &colour, float alpha_factor);
ImTextureID tid(const LauncherTexture &texture);
const char *ui_text(const char *english);
// Tests: a function told of every text ui_text is asked for and what it
// answered (null ends the recording).
void ui_text_set_recorder(void (*recorder)(const char *english, const char *shown));
// Tests: a function told of every label a drawing helper places in the room
// the layout gives it (null ends the recording). The text is the part that
// is drawn (borrowed for the call); min/max is where it was drawn and
// box_min/box_max the room it had, in screen coordinates. A label overruns
// its box when it is wider than the box.
struct UiLabelPlace {
    const char *text;
    ImVec2 min, max;
    ImVec2 box_min, box_max;
};
void ui_label_set_recorder(void (*recorder)(const UiLabelPlace &place));
// Tells the recorder of a label drawn from at (text up to end; a null end
// means its terminator) in the room box_min..box_max.
void ui_label_note(const char *text, const char *end, ImVec2 at, ImVec2 box_min, ImVec2 box_max);
// A button whose visible label (the part before "##") is noted with the
// room inside its frame padding; the same click as ImGui::Button.
bool ui_button(const char *label, ImVec2 size = ImVec2(0, 0));
// The width a button needs for its label: at least min_width.
float ui_button_width(const char *label, float min_width);
// A check box with its label noted in the room up to box_right (screen x;
// not above 0: the window's content edge).
bool ui_checkbox(const char *label, bool *value, float box_right = 0.0f);
// ImGui::BeginCombo with the preview noted in the room left of the arrow.
bool ui_begin_combo(const char *id, const char *preview);
// Unformatted text noted in the room from the cursor to box_right (screen
// x; not above 0: the window's content edge).
void ui_text_noted(const char *text, float box_right = 0.0f);
const char *kkt_basename(const char *path);
// A text that is given and not empty (host and module texts may be null).
inline bool has_text(const char *text) {
    return text && text[0];
}
// Text in one of the theme's colours, drawn as given (never formatted; null
// draws nothing). The wrapped form wraps wrap_width after the cursor, or at
// the window's edge when wrap_width is not positive.
void text_coloured(const RurColor &colour, const char *text);
void text_coloured_wrapped(const RurColor &colour, const char *text, float wrap_width = 0.0f);
// Text in the current text colour wrapped at the window's edge, drawn as
// given (never formatted; null draws an empty line).
void text_wrapped_at_edge(const char *text);
char *elide_left(const char *text, float max_width, char *out, size_t out_size);

void kv_row(const char *key, const char *value, const LauncherTheme &theme, bool show_mark,
            bool mark_ok);
void eyebrow(const char *text);
void eyebrow_tracked(const char *text);
void row_label(const char *label, const LauncherTheme &theme, float x);
void row_label_right(const char *label, const LauncherTheme &theme, float control_width);
// The label column a card of row_label rows needs: at least min_width, and
// wide enough for its widest translated label and the label gap.
float label_column(const LauncherTheme &theme, std::initializer_list<const char *> labels,
                   float min_width);
void stepper(const char *id, int value, const char *suffix, int *delta, float width);
int settings_combo_row(const char *label, const LauncherTheme &theme, const char *combo_id,
                       const SettingsChoice *rows, int count, int current, float width);

// A button and a combo item whose caption is drawn as given: never read as
// an ImGui ID or cut at "##" (host and package texts go through these).
bool caption_button(const char *id, const char *caption, ImVec2 size);
bool caption_selectable(const char *id, const char *caption, bool selected);
// A check box with its caption beside it, drawn as given; true on a click.
bool captioned_check(const char *id, const char *caption, bool on);
// The call to action (PLAY and its kin): the theme's accent with a glow,
// a focus ring and an optional play triangle; disabled, it is drawn at
// half strength without glow or ring and never answers a click.
bool neon_cta(const char *id, const char *label, ImVec2 size, bool enabled, bool play_triangle);
// A tick (ok) or a cross in the theme's ok or warn colour, one text line
// square.
void state_mark(bool ok, const LauncherTheme &theme);

bool begin_panel(const char *id, float width, bool fill_height, bool no_scroll);
void end_panel();
bool begin_container(const char *id, ImVec2 size, int child_flags, int window_flags);
void end_container();
float dash_card_width(float available, float gap, int max_columns);
int dash_card_columns(float available, float gap, float card_width, int max_columns);
void image_fit(const LauncherTexture &texture, float max_width, float max_height);
void image_fit_centered(const LauncherTexture &texture, float max_width, float max_height,
                        float available_width);

void glow_rect(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, const RurColor &colour,
               float strength, int layers);
void grad_rect(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, const RurColor &top,
               const RurColor &bottom);
void draw_crt_background(ImVec2 position, ImVec2 size);

// ---- Fonts, scale and style (launcher_ui_fonts.cpp) ------------------------

// The font set's files, relative to the executable's folder, in
// apply_scale's order: main text, Japanese subset, symbols, monochrome
// emoji. The build copies Debian's fonts there under these names
// (external/kiln/CMakeLists.txt); a file that is absent is skipped.
extern const char *const launcher_font_files[4];

void apply_scale(const LauncherTheme &theme, float scale, const char *text_font,
                 const char *cjk_font, const char *symbol_font, const char *emoji_font);
void merge_font_if_present(const char *path, float size, float density, const unsigned *ranges);
// Dear ImGui 1.86 has no rasterizer density: the config's size is
// multiplied by the density (not above 0 counts as 1), and apply_scale
// draws the fonts back at their logical size with io.FontGlobalScale.
void set_raster_density(ImFontConfig &config, float density);
// Tests: the back-end line of apply_scale may be printed again.
void launcher_ui_fonts_reset();

// ---- Dear ImGui 1.86 layer (launcher_imgui_compat.cpp) ---------------------
//
// What the pages need of later Dear ImGui releases, done with what 1.86
// has. Every page goes through these instead of the missing calls.

// Child flags of the later API, as begin_container and begin_panel take
// them. AutoResizeY children are sized to the height their content took
// the frame before (the first frame measures).
enum CompatChildFlags : int {
    CompatChild_None = 0,
    CompatChild_Borders = 1 << 0,
    CompatChild_AlwaysUseWindowPadding = 1 << 1,
    CompatChild_AutoResizeX = 1 << 4,
    CompatChild_AutoResizeY = 1 << 5,
};
bool compat_begin_child(const char *id, ImVec2 size, int child_flags, ImGuiWindowFlags flags);
void compat_end_child();

// Events: replaces ImGui_ImplSDL2_ProcessEvent (every event the back-end
// should see goes through here). A key or mouse button changes state at
// most once per pump: a release whose press came in the same pump is held
// back to the next pump (1.86 reads key state, so both in one frame would
// never be seen). Mouse buttons and position are taken from the events
// themselves and never reach the back-end; pad B and Start edges are noted.
void compat_process_event(const SDL_Event &event);
// Call once per pass before the events are pumped: hands over the releases
// held back by the previous pump.
void compat_begin_pump();
// Right after the SDL back-end's new-frame step (before NewFrame): the
// mouse position and buttons of the events win over the back-end's own
// (it reads the position only while focused, and the buttons from SDL's
// state, which pushed events never change).
void compat_after_backend_new_frame();
// Everything of the layer back to its start: held-back events, mouse, pad
// edges, measured child sizes, the nav flag and the link colour (tests, a
// new context).
void compat_reset();

// The nav cursor shown even without keyboard use (RUR_NAV_ALWAYS).
void compat_set_nav_cursor_always(bool on);
bool compat_nav_cursor_always();
// Once per frame, before the pages: keeps the nav cursor visible when asked.
void compat_nav_frame();

// Pad buttons of the frame, edge-detected (no repeat): true in the frame a
// press of the pad's right face button (B) or Start arrived (cleared by
// compat_begin_pump). Game-controller events count; joystick events only
// for a pad SDL has no controller mapping for (raw buttons 1 and 7).
bool compat_pad_face_right_pressed();
bool compat_pad_start_pressed();

// An invisible button that keyboard and pad navigation reach.
bool compat_invisible_button_nav(const char *id, ImVec2 size);
// A progress bar with no known length: a moving block (fraction < 0 asks
// for it; the progress window passes minus the time).
void compat_progress_bar(float fraction, ImVec2 size, const char *overlay);
// A tooltip shown once the last item has been hovered a short while
// (delay_seconds), also over a disabled item.
bool compat_item_hovered_delayed(float delay_seconds, bool allow_disabled);
void compat_tooltip(const char *text);
// A text link: accent colour, underlined while hovered; true when clicked.
bool compat_text_link(const char *label);
// The same link with its caption drawn as given under an id of its own
// (id_text null: "##link"), for captions that are outside text; a null end
// means the caption's terminator.
bool compat_caption_link(const char *id_text, const char *caption, const char *caption_end);
// The colour links take (the style of 1.86 has no entry for it).
void compat_set_link_colour(const ImVec4 &colour);
ImVec4 compat_link_colour();
// The nav-cursor colour of the later style (1.86: NavHighlight).
void compat_set_nav_cursor_colour(const ImVec4 &colour);
