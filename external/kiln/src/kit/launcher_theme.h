// Colour themes: one palette of 17 colours and 11 layout metrics per console
// family, picked once per launcher run from the host's console id. Data and
// one selection rule; nothing is drawn here.
#pragma once

#include <cstddef>
#include <cstdint>

// A colour, each channel 0..1.
struct RurColor {
    float r, g, b, a;
};

RurColor rur_rgba(float r, float g, float b, float a);

// The front-end names colours and metrics by their position, counted from 1
// (the comments give it); the order is part of the interface.
struct LauncherTheme {
    RurColor bg;            // 1 window background, GL clear, gradient ends
    RurColor bg_mid;        // 2 middle of the background gradient
    RurColor panel;         // 3 child regions, pop-ups, scrollbar track
    RurColor card;          // 4 raised blocks, hovered rows
    RurColor control;       // 5 frames and buttons at rest
    RurColor control_hover; // 6 hovered and active frames, headers
    RurColor border;        // 7 borders, separators, scrollbar grab
    RurColor accent;        // 8 pressed buttons, check marks, top glow
    RurColor accent_dim;    // 9 darker accent, selection fills
    RurColor on_accent;     // 10 text and marks on the accent
    RurColor accent_alt;    // 11 second accent: links, headings, highlights
    RurColor text;          // 12 normal text
    RurColor text_dim;      // 13 disabled and secondary text
    RurColor ok;            // 14 success
    RurColor warn;          // 15 warnings
    RurColor info;          // 16 focus ring, navigation highlight
    RurColor shadow;        // 17 shadows and background scan lines
    float gap;              // 1 small spacing
    float pad_y;            // 2 vertical frame padding and item spacing
    float pad_x;            // 3 horizontal frame padding and item spacing
    float window_pad;       // 4 window padding
    float frame_rounding;   // 5 frames, slider grabs, call-to-action buttons
    float window_rounding;  // 6 windows and child regions
    float row_height;       // 7 row height of the in-game menu
    float font_size;        // 8 main font size in logical pixels
    // 9 (34) and 10 (13): no page gives them a role yet; they keep the
    // 11th metric at the position the front-end reads.
    float metric_9;
    float metric_10;
    float outline_width; // 11 call-to-action focus outline and focus ring
    int32_t scanlines;   // nonzero: scan lines in shadow over the background
};
static_assert(sizeof(RurColor) == 16);
static_assert(sizeof(LauncherTheme) == 17 * 16 + 11 * 4 + 4);
static_assert(offsetof(LauncherTheme, gap) == 17 * 16);
static_assert(offsetof(LauncherTheme, outline_width) == 17 * 16 + 10 * 4);
static_assert(offsetof(LauncherTheme, scanlines) == 17 * 16 + 11 * 4);

// The ten builders; each returns a complete theme. Every console builder
// starts from launcher_theme_default and overrides colours and scanlines.
LauncherTheme launcher_theme_default();
LauncherTheme launcher_theme_psx();
LauncherTheme launcher_theme_gba();
LauncherTheme launcher_theme_nds();
LauncherTheme launcher_theme_n64();
LauncherTheme launcher_theme_nes();
LauncherTheme launcher_theme_gbc();
LauncherTheme launcher_theme_gb();
LauncherTheme launcher_theme_genesis();
LauncherTheme launcher_theme_amiga();

// The theme of a console id (may be null), chosen by the id's first letters
// ("ps", "gba", "nds", "n64", "nes", "gbc", "gb", "ge", "am", in that order;
// letters in any case, digits exactly); anything else gives the default.
LauncherTheme launcher_theme_by_name(const char *console_id);
