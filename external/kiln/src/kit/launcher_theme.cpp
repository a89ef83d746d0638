/*
 * Builds a LauncherTheme, returned by value, for a console id. launcher_theme_by_name looks for
 * the first prefix the id begins with and calls that rule's builder. A console builder hands
 * twelve colours and a scan-line flag to with_palette, which lays them over
 * launcher_theme_default. The status colours, the shadow and the layout metrics are not part of
 * that palette, so they are the same in all themes and change in one place. accent_alt is outside
 * it too, so a builder either sets it after with_palette returns or keeps the default's. No state
 * is held between calls.
 */
#include "launcher_theme.h"

namespace {

// Opaque colour: alpha is fixed at 1, which fits every theme colour except shadow.
RurColor rgb(float r, float g, float b) {
    return rur_rgba(r, g, b, 1.0f);
}

// The colours that tell one console's look from another's. accent_alt is
// set only by the builders that give it a value; the others keep the
// default's.
struct Palette {
    // The builders fill this by position, so a change of order here must be made in each of their
    // brace lists too; two swapped names would still compile and quietly swap two colours. The
    // eighth value is accent, for example, which in launcher_theme_amiga is the orange (1.0,
    // 0.533, 0.0).
    RurColor bg, bg_mid, panel, card, control, control_hover, border, accent, accent_dim, on_accent,
        text, text_dim;
};

// Copies field by field, so a colour added to Palette also needs a line here; without it the
// themes would go on showing the default's value.
LauncherTheme with_palette(const Palette &p, int32_t scanlines) {
    LauncherTheme t = launcher_theme_default();
    t.bg = p.bg;
    t.bg_mid = p.bg_mid;
    t.panel = p.panel;
    t.card = p.card;
    t.control = p.control;
    t.control_hover = p.control_hover;
    t.border = p.border;
    t.accent = p.accent;
    t.accent_dim = p.accent_dim;
    t.on_accent = p.on_accent;
    t.text = p.text;
    t.text_dim = p.text_dim;
    t.scanlines = scanlines;
    return t;
}

// True when text begins with prefix: letters compared in either case,
// everything else exactly. Stops at the first mismatch, so a short text is
// never read past its terminator.
bool begins_with(const char *text, const char *prefix) {
    // "GBA" against "gb" matches after two letters and the last one is never looked at. "g"
    // against "gb" compares the terminator with 'b' and fails there. An empty prefix would match
    // any text.
    for (; *prefix; ++text, ++prefix) {
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

} // namespace

// Stores the channels as given; nothing clamps them to 0..1.
RurColor rur_rgba(float r, float g, float b, float a) {
    return RurColor{r, g, b, a};
}

LauncherTheme launcher_theme_default() {
    // The empty braces zero the whole struct, so a field added without a line below starts at 0
    // instead of an undefined value.
    LauncherTheme t{};
    t.bg = rgb(0.039f, 0.051f, 0.086f);
    t.bg_mid = rgb(0.071f, 0.09f, 0.145f);
    t.panel = rgb(0.078f, 0.102f, 0.157f);
    t.card = rgb(0.125f, 0.165f, 0.243f);
    t.control = rgb(0.106f, 0.137f, 0.208f);
    t.control_hover = rgb(0.145f, 0.188f, 0.278f);
    t.border = rgb(0.169f, 0.208f, 0.314f);
    t.accent = rgb(0.604f, 0.361f, 1.0f);
    t.accent_dim = rgb(0.431f, 0.247f, 0.812f);
    t.on_accent = rgb(1.0f, 1.0f, 1.0f);
    // A copy, not a link: when with_palette later replaces accent, accent_alt still holds this
    // purple (0.604, 0.361, 1.0).
    t.accent_alt = t.accent;
    t.text = rgb(0.925f, 0.933f, 0.965f);
    t.text_dim = rgb(0.529f, 0.565f, 0.659f);
    t.ok = rgb(0.275f, 0.89f, 0.608f);
    t.warn = rgb(0.961f, 0.698f, 0.235f);
    t.info = rgb(0.22f, 0.882f, 0.902f);
    // Black at 18 percent alpha, so what lies under a shadow or a scan line still shows through.
    t.shadow = rur_rgba(0.0f, 0.0f, 0.0f, 0.18f);
    t.gap = 4.0f;
    t.pad_y = 8.0f;
    t.pad_x = 16.0f;
    t.window_pad = 24.0f;
    t.frame_rounding = 6.0f;
    t.window_rounding = 14.0f;
    t.row_height = 44.0f;
    t.font_size = 18.0f;
    t.metric_9 = 34.0f;
    t.metric_10 = 13.0f;
    t.outline_width = 2.5f;
    // On in the default theme; with_palette overwrites it with each console builder's own choice.
    t.scanlines = 1;
    return t;
}

LauncherTheme launcher_theme_psx() {
    LauncherTheme t = with_palette(
        {rgb(0.039f, 0.047f, 0.078f), rgb(0.063f, 0.078f, 0.122f), rgb(0.071f, 0.094f, 0.149f),
         rgb(0.11f, 0.153f, 0.251f), rgb(0.086f, 0.114f, 0.18f), rgb(0.129f, 0.176f, 0.271f),
         rgb(0.157f, 0.196f, 0.282f), rgb(0.18f, 0.49f, 1.0f), rgb(0.102f, 0.353f, 0.839f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.91f, 0.925f, 0.961f), rgb(0.494f, 0.541f, 0.639f)},
        0);
    // Has to come after with_palette, which returns the default's purple here; the second accent
    // becomes this theme's own blue.
    t.accent_alt = t.accent;
    return t;
}

LauncherTheme launcher_theme_gba() {
    LauncherTheme t = with_palette(
        {rgb(0.047f, 0.043f, 0.09f), rgb(0.082f, 0.075f, 0.145f), rgb(0.094f, 0.086f, 0.165f),
         rgb(0.145f, 0.133f, 0.247f), rgb(0.118f, 0.11f, 0.2f), rgb(0.161f, 0.149f, 0.271f),
         rgb(0.204f, 0.188f, 0.325f), rgb(0.463f, 0.427f, 0.945f), rgb(0.325f, 0.29f, 0.741f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.922f, 0.918f, 0.957f), rgb(0.525f, 0.51f, 0.647f)},
        0);
    t.accent_alt = t.accent;
    return t;
}

LauncherTheme launcher_theme_nds() {
    LauncherTheme t = with_palette(
        {rgb(0.035f, 0.043f, 0.055f), rgb(0.059f, 0.071f, 0.086f), rgb(0.075f, 0.086f, 0.102f),
         rgb(0.114f, 0.133f, 0.157f), rgb(0.094f, 0.11f, 0.129f), rgb(0.133f, 0.165f, 0.192f),
         rgb(0.204f, 0.235f, 0.267f), rgb(0.078f, 0.788f, 0.886f), rgb(0.047f, 0.553f, 0.667f),
         rgb(0.02f, 0.043f, 0.055f), rgb(0.925f, 0.941f, 0.957f), rgb(0.557f, 0.596f, 0.639f)},
        0);
    // A blue of its own, so links and headings differ from the cyan accent.
    t.accent_alt = rgb(0.329f, 0.573f, 0.929f);
    return t;
}

LauncherTheme launcher_theme_n64() {
    LauncherTheme t = with_palette(
        {rgb(0.075f, 0.078f, 0.086f), rgb(0.106f, 0.11f, 0.122f), rgb(0.098f, 0.102f, 0.114f),
         rgb(0.145f, 0.153f, 0.169f), rgb(0.125f, 0.129f, 0.145f), rgb(0.176f, 0.184f, 0.204f),
         rgb(0.204f, 0.212f, 0.235f), rgb(0.878f, 0.227f, 0.184f), rgb(0.686f, 0.145f, 0.114f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.929f, 0.933f, 0.945f), rgb(0.541f, 0.557f, 0.596f)},
        0);
    // Blue beside the red accent, which keeps highlights apart from pressed buttons and check
    // marks.
    t.accent_alt = rgb(0.204f, 0.451f, 0.878f);
    return t;
}

LauncherTheme launcher_theme_nes() {
    LauncherTheme t = with_palette(
        {rgb(0.051f, 0.055f, 0.063f), rgb(0.086f, 0.094f, 0.106f), rgb(0.098f, 0.106f, 0.118f),
         rgb(0.149f, 0.161f, 0.18f), rgb(0.125f, 0.137f, 0.153f), rgb(0.173f, 0.188f, 0.212f),
         rgb(0.2f, 0.216f, 0.239f), rgb(0.898f, 0.196f, 0.153f), rgb(0.659f, 0.118f, 0.09f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.925f, 0.925f, 0.933f), rgb(0.541f, 0.557f, 0.588f)},
        1);
    t.accent_alt = t.accent;
    return t;
}

// The Game Boy builders leave accent_alt at the default's purple.
LauncherTheme launcher_theme_gbc() {
    return with_palette(
        {rgb(0.055f, 0.039f, 0.063f), rgb(0.09f, 0.063f, 0.102f), rgb(0.102f, 0.071f, 0.114f),
         rgb(0.157f, 0.106f, 0.176f), rgb(0.129f, 0.09f, 0.145f), rgb(0.18f, 0.125f, 0.204f),
         rgb(0.235f, 0.161f, 0.263f), rgb(0.859f, 0.239f, 0.616f), rgb(0.643f, 0.157f, 0.451f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.937f, 0.918f, 0.945f), rgb(0.596f, 0.541f, 0.62f)},
        0);
}

LauncherTheme launcher_theme_gb() {
    // on_accent, the tenth colour, repeats the values of bg, so text on the green accent is as
    // dark as the window background.
    return with_palette(
        {rgb(0.043f, 0.055f, 0.031f), rgb(0.071f, 0.09f, 0.051f), rgb(0.082f, 0.102f, 0.059f),
         rgb(0.122f, 0.153f, 0.086f), rgb(0.098f, 0.125f, 0.071f), rgb(0.141f, 0.176f, 0.098f),
         rgb(0.18f, 0.22f, 0.125f), rgb(0.545f, 0.675f, 0.059f), rgb(0.376f, 0.51f, 0.098f),
         rgb(0.043f, 0.055f, 0.031f), rgb(0.914f, 0.929f, 0.878f), rgb(0.545f, 0.573f, 0.475f)},
        0);
}

LauncherTheme launcher_theme_genesis() {
    LauncherTheme t = with_palette(
        {rgb(0.035f, 0.047f, 0.075f), rgb(0.059f, 0.082f, 0.129f), rgb(0.067f, 0.094f, 0.149f),
         rgb(0.106f, 0.153f, 0.235f), rgb(0.082f, 0.114f, 0.176f), rgb(0.122f, 0.173f, 0.263f),
         rgb(0.149f, 0.204f, 0.298f), rgb(0.09f, 0.635f, 0.902f), rgb(0.055f, 0.451f, 0.702f),
         rgb(1.0f, 1.0f, 1.0f), rgb(0.914f, 0.929f, 0.961f), rgb(0.498f, 0.545f, 0.643f)},
        1);
    t.accent_alt = t.accent;
    return t;
}

// Dark blue surfaces, orange accent with black text on it, white text.
LauncherTheme launcher_theme_amiga() {
    LauncherTheme t = with_palette(
        {rgb(0.016f, 0.067f, 0.157f), rgb(0.027f, 0.106f, 0.235f), rgb(0.035f, 0.133f, 0.282f),
         rgb(0.051f, 0.2f, 0.4f), rgb(0.043f, 0.161f, 0.333f), rgb(0.0f, 0.333f, 0.667f),
         rgb(0.106f, 0.271f, 0.471f), rgb(1.0f, 0.533f, 0.0f), rgb(0.8f, 0.4f, 0.0f),
         rgb(0.0f, 0.0f, 0.0f), rgb(1.0f, 1.0f, 1.0f), rgb(0.6f, 0.678f, 0.8f)},
        1);
    t.accent_alt = t.accent;
    return t;
}

LauncherTheme launcher_theme_by_name(const char *id) {
    struct Rule {
        const char *prefix;
        LauncherTheme (*build)();
    };
    // Order matters because the first match wins: "gba" and "gbc" must stand before "gb", which
    // would otherwise take both. The id "gbc" fails "gba" at its third letter and then reaches its
    // own rule. Matching starts at the first letter, so "snes" does not match "nes" and gets the
    // default.
    static const Rule kRules[] = {
        {"ps", launcher_theme_psx},  {"gba", launcher_theme_gba},    {"nds", launcher_theme_nds},
        {"n64", launcher_theme_n64}, {"nes", launcher_theme_nes},    {"gbc", launcher_theme_gbc},
        {"gb", launcher_theme_gb},   {"ge", launcher_theme_genesis}, {"am", launcher_theme_amiga},
    };
    // begins_with reads its text at once, so a null id has to skip the loop.
    if (id)
        for (const Rule &r : kRules)
            if (begins_with(id, r.prefix)) return r.build();
    return launcher_theme_default();
}
