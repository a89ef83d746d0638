// The launcher's window: SDL started for the launcher, one resizable
// OpenGL 3.3 core window fitted to the desktop, its size metrics, icon and
// presentation; image files decoded to RGBA and uploaded as textures, with
// an optional colour key. UI thread only; the GL calls need the window's
// context current (made current by launcher_platform_open).
#pragma once

#include <cstdint>

struct SDL_Window;

// One per launcher run, owned by the launch entry; launcher_platform_open
// clears all of it first.
struct LauncherPlatform {
    SDL_Window *window;    // null when not open
    void *gl_context;      // SDL_GLContext; null when not open
    int32_t logical_width; // the size the front-end lays out in (logical UI units)
    int32_t logical_height;
    int32_t drawable_width; // framebuffer size in pixels
    int32_t drawable_height;
    float display_scale;    // pixels per logical unit; above 0, 1 on a plain display
    float window_ratio;     // window coordinates per logical unit
    uint8_t quit_requested; // set by the front-end when the user closes the window
};

// A texture whose load failed is all zero.
struct LauncherTexture {
    uint32_t id; // GL texture name, 0 = none
    int32_t width;
    int32_t height;
};

// Opens the window (title null = "Launcher") for a requested logical size;
// false, with null handles, when SDL, the window or the GL context fails.
bool launcher_platform_open(LauncherPlatform *platform, const char *title, int width, int height);
// Re-reads the sizes and recomputes scale, logical size and ratio.
void launcher_platform_refresh_metrics(LauncherPlatform *platform);
// Swaps the window's buffers when it exists.
void launcher_platform_present(LauncherPlatform *platform);
// Window icon from an image file; nothing when anything is missing.
void launcher_platform_set_icon(LauncherPlatform *platform, const char *path);
// Deletes the context, destroys the window, resets the GL attributes, and
// shuts SDL down unless told not to; a null platform is ignored.
void launcher_platform_close(LauncherPlatform *platform);
// Whether closing (or a failed open after SDL_Init) also calls SDL_Quit;
// starts true.
void launcher_platform_set_quit_sdl(bool flag);

// The file decoded to tightly packed RGBA rows, top row first, owned by the
// caller until launcher_image_free; null for a null or empty path, a failed
// decode or an empty image. Either out pointer may be null.
uint8_t *launcher_image_load_rgba(const char *path, int *width, int *height);
void launcher_image_free(uint8_t *pixels);
// Image file to texture; the colour-keyed form clears every pixel within
// tolerance of the top-left one (negative tolerance counts as 0).
LauncherTexture launcher_texture_load(const char *path);
LauncherTexture launcher_texture_load_colorkey(const char *path, int tolerance);
// Deletes a non-zero texture and zeroes its id (the size stays).
void launcher_texture_free(LauncherTexture *texture);

// The arithmetic behind the window, free of SDL so it can be checked alone.

// The forced scale of RUR_FORCE_SCALE's text: its atof value when
// 1 < v <= 4, else 0 (none); null or empty text gives 0.
float launcher_forced_scale_parse(const char *text);
// RUR_FORCE_USABLE_BOUNDS's text as "WxH" with both above 0; false (outs
// untouched) otherwise.
bool launcher_usable_bounds_parse(const char *text, int *width, int *height);
// The initial fit of a requested window size to usable bounds (no bounds:
// usable width or height below 1): shrinks it proportionally to the usable
// size less 64, with floors of 820 by 600 where they fit.
void launcher_fit_initial(int req_width, int req_height, int usable_width, int usable_height,
                          int *out_width, int *out_height);
// Clears the alpha of every pixel whose red, green and blue are each within
// tolerance (inclusive) of the top-left pixel's; that pixel always clears.
// Negative tolerance counts as 0.
void launcher_colorkey_apply(uint8_t *rgba, int width, int height, int tolerance);
// The metrics from the window size, the drawable size, the display's
// horizontal DPI (0 = unknown) and the forced scale (0 = none).
void launcher_metrics_compute(LauncherPlatform *platform, int window_width, int window_height,
                              int drawable_width, int drawable_height, float hdpi, float forced);
