/*
 * Opens and closes the launcher's SDL window with its OpenGL 3.3 core context, works out the
 * display scale, and loads images as textures or as the window icon. Opening picks a first size,
 * creates window and context, loads the GL table, measures, and then fits the window to the
 * desktop with the measured ratio. The metrics live in LauncherPlatform and are recomputed after a
 * fit changes the size. Texture loading depends on the global GL table, which is filled on opening
 * and emptied on closing.
 */
#include "launcher_platform.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher_debug.h"
#include "launcher_gl.h"
#include "runtime/amiga_file.h"

namespace {

// Room left around the first window on the desktop, and the smallest first
// window worth shrinking to while it still fits.
constexpr int kFitMargin = 64;
constexpr int kFitMinWidth = 820;
constexpr int kFitMinHeight = 600;

// Kept outside LauncherPlatform, so the choice survives launcher_platform_open resetting that
// struct.
struct Stato {
    bool quit_sdl = true; // SDL_Quit on close; a host that keeps SDL clears it
};
Stato s;

float forced_scale() {
    return launcher_forced_scale_parse(SDL_getenv("RUR_FORCE_SCALE"));
}

// The usable desktop: the forced bounds, else the window's display (display
// 0 before there is a window).
bool usable_bounds(SDL_Window *window, SDL_Rect *out) {
    int w = 0, h = 0;
    if (launcher_usable_bounds_parse(SDL_getenv("RUR_FORCE_USABLE_BOUNDS"), &w, &h)) {
        *out = SDL_Rect{0, 0, w, h};
        return true;
    }
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) return false;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    *out = r;
    return true;
}

// Centres the window with its borders inside b. For b of 1920x1040 at 0,0, a 1280x720 window and a
// top border of 30, x is 320 and y is 30 + (1040 - 720 - 30) / 2 = 175. When the window is larger
// than b, the lower limits keep its left and top borders on the desktop.
void place(SDL_Window *window, int w, int h, const SDL_Rect &b, int top, int left, int bottom,
           int right) {
    SDL_SetWindowSize(window, w, h);
    int x = left + b.x + (b.w - w - left - right) / 2;
    if (x < b.x + left) x = b.x + left;
    int y = top + b.y + (b.h - h - top - bottom) / 2;
    if (y < b.y + top) y = b.y + top;
    SDL_SetWindowPosition(window, x, y);
}

// Sizes the open window for the requested logical size at the current
// window ratio, inside the usable desktop.
void display_fit(LauncherPlatform *p, int req_w, int req_h) {
    if (!p->window || req_w < 1 || req_h < 1) return;
    const float r = p->window_ratio > 0 ? p->window_ratio : 1.0f;
    const int want_w = static_cast<int>(req_w * r);
    const int want_h = static_cast<int>(req_h * r);
    SDL_Rect b;
    if (!usable_bounds(p->window, &b)) {
        // With the desktop unknown and a ratio of 1 there is nothing to rescale, so the window
        // keeps the size it was created with.
        if (r == 1.0f) return;
        SDL_SetWindowSize(p->window, want_w, want_h);
        SDL_SetWindowPosition(p->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        launcher_platform_refresh_metrics(p);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(p->window, &top, &left, &bottom, &right);
    // A margin of 16 logical units on each side; at a ratio of 1.5 that is 24 window units.
    const int m = static_cast<int>(16 * r);
    const int avail_w = b.w - left - right - 2 * m;
    const int avail_h = b.h - top - bottom - 2 * m;
    // Borders and margins use up the desktop, so there is no size to shrink to; the wanted size is
    // used and place holds the top left corner in view.
    if (avail_w <= 0 || avail_h <= 0) {
        place(p->window, want_w, want_h, b, top, left, bottom, right);
    } else if (want_w > avail_w || want_h > avail_h) {
        // Each side is cut on its own, so the proportions may change. The cut size is set before
        // maximizing, which leaves a fitting size underneath the maximized one.
        place(p->window, want_w < avail_w ? want_w : avail_w, want_h < avail_h ? want_h : avail_h,
              b, top, left, bottom, right);
        SDL_MaximizeWindow(p->window);
    } else {
        place(p->window, want_w, want_h, b, top, left, bottom, right);
    }
    // The size may have changed, so the logical size and ratio measured before the fit are out of
    // date.
    launcher_platform_refresh_metrics(p);
}

// A negative tolerance means no colour key. Any failure returns a texture with id 0, and the
// decoded pixels are freed on each path that got them.
LauncherTexture texture_load(const char *path, int tolerance) {
    LauncherTexture t{};
    int w = 0, h = 0;
    uint8_t *pixels = launcher_image_load_rgba(path, &w, &h);
    if (!pixels) return t;
    if (tolerance >= 0) launcher_colorkey_apply(pixels, w, h, tolerance);
    if (!launcher_gl_ready()) {
        launcher_image_free(pixels);
        return t;
    }
    const LauncherGl &gl = g_launcher_gl;
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only level 0 is uploaded. The GL default minifying filter expects mipmaps and would leave
    // the texture incomplete, so a plain linear filter has to be set.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    launcher_image_free(pixels);
    t.id = id;
    t.width = w;
    t.height = h;
    return t;
}

} // namespace

// Accepts values above 1 and up to 4: "1.5" gives 1.5, while "1", "5" and text that is no number
// give 0, which means not forced.
float launcher_forced_scale_parse(const char *text) {
    if (!text || !*text) return 0.0f;
    const double v = atof(text);
    return v > 1.0 && v <= 4.0 ? static_cast<float>(v) : 0.0f;
}

bool launcher_usable_bounds_parse(const char *text, int *width, int *height) {
    if (!text || !*text) return false;
    int w = 0, h = 0;
    // Both numbers must parse and be positive, as in "1280x720"; otherwise the outputs are left
    // untouched.
    if (sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

void launcher_fit_initial(int req_w, int req_h, int usable_w, int usable_h, int *out_w,
                          int *out_h) {
    *out_w = req_w;
    *out_h = req_h;
    // The request has already been copied to the outputs, so each early return here means "use it
    // unchanged".
    if (req_w <= 0 || req_h <= 0 || usable_w < 1 || usable_h < 1) return;
    const int avail_w = usable_w - kFitMargin;
    const int avail_h = usable_h - kFitMargin;
    if (avail_w < 1 || avail_h < 1) return;
    if (req_w <= avail_w && req_h <= avail_h) return;
    const float sw = static_cast<float>(avail_w) / static_cast<float>(req_w);
    const float sh = static_cast<float>(avail_h) / static_cast<float>(req_h);
    // The tighter side sets one factor for both. A 1280x720 request on a 1024x768 desktop has
    // 960x704 available, so k is the smaller of 0.75 and about 0.98.
    const float k = sw < sh ? sw : sh;
    if (!(k > 0.0f && k < 1.0f)) return;
    int w = static_cast<int>(req_w * k);
    int h = static_cast<int>(req_h * k);
    // The minimum applies only where the desktop has room for it, and side by side. In the example
    // above, 960x540 becomes 960x600, giving up the proportions for a usable height.
    if (w < kFitMinWidth && avail_w >= kFitMinWidth) w = kFitMinWidth;
    if (h < kFitMinHeight && avail_h >= kFitMinHeight) h = kFitMinHeight;
    if (w > avail_w) w = avail_w;
    if (h > avail_h) h = avail_h;
    if (w > 0) *out_w = w;
    if (h > 0) *out_h = h;
}

void launcher_colorkey_apply(uint8_t *rgba, int width, int height, int tolerance) {
    if (!rgba || width <= 0 || height <= 0) return;
    if (tolerance < 0) tolerance = 0;
    // The top left pixel is the key colour. The loop writes alpha only, so the key stays valid
    // while pixels are changed in place.
    const int kr = rgba[0], kg = rgba[1], kb = rgba[2];
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; ++i) {
        uint8_t *px = rgba + 4 * i;
        // Each channel is compared separately and the limit is included: with a key red of 200 and
        // a tolerance of 8, reds from 192 to 208 match.
        if (abs(px[0] - kr) <= tolerance && abs(px[1] - kg) <= tolerance &&
            abs(px[2] - kb) <= tolerance)
            px[3] = 0;
    }
    rgba[3] = 0;
}

void launcher_metrics_compute(LauncherPlatform *p, int ww, int wh, int dw, int dh, float hdpi,
                              float forced) {
    float k = 1.0f;
    p->drawable_width = dw;
    p->drawable_height = dh;
    // A drawable larger than the window means the system already scales window coordinates: 2560
    // pixels for a 1280 window gives 2, and the logical size stays 1280.
    if (ww > 0 && dw > 0) k = static_cast<float>(dw) / static_cast<float>(ww);
    // The DPI counts only when the drawable shows no scaling, and it can only raise the factor; 96
    // is a scale of 1, so 144 gives 1.5.
    if (k <= 1.001f && hdpi > 0.0f && hdpi / 96.0f > k) k = hdpi / 96.0f;
    if (k <= 0.0f) k = 1.0f;
    if (forced > 0.0f) k = forced;
    p->logical_width = ww;
    p->logical_height = wh;
    p->display_scale = k;
    p->window_ratio = 1.0f;
    // Here window coordinates are pixels, so the logical size has to be divided out: a 1920 wide
    // window and drawable at 1.5 give a logical width of 1280 and a window_ratio of 1.5. A forced
    // scale divides even when window and drawable differ.
    if (k > 1.0f && ww > 0 && (dw == ww || forced > 0.0f)) {
        p->logical_width = static_cast<int>(dw / k);
        p->logical_height = static_cast<int>(dh / k);
    }
    // A logical width of 0, as for an empty window, keeps the ratio at 1 and avoids dividing by
    // zero.
    if (p->logical_width > 0)
        p->window_ratio = static_cast<float>(ww) / static_cast<float>(p->logical_width);
}

bool launcher_platform_open(LauncherPlatform *p, const char *title, int width, int height) {
    if (!p) return false;
    *p = LauncherPlatform{};
    launcher_boot_timing_mark("kkt:platform_open:begin");
    // SDL expects this before SDL_Init in a program that does not enter through SDL's own main.
    SDL_SetMainReady();
    // The hints must be set before SDL_Init, since the video and controller subsystems read them
    // while starting.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "0");
    // Default priority: a setting in the environment wins over these.
    SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5", "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_version v;
    SDL_GetVersion(&v);
    fprintf(stderr, "[launcher] SDL runtime %u.%u.%u (%s)\n", v.major, v.minor, v.patch,
            SDL_GetRevision());
    // Context attributes take effect only when set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int win_w = width, win_h = height;
    SDL_Rect b;
    if (usable_bounds(nullptr, &b)) launcher_fit_initial(width, height, b.w, b.h, &win_w, &win_h);
    const float forced = forced_scale();
    // A forced scale starts again from the requested size, dropping the fitted one: 1280x720 at
    // 1.5 asks for 1920x1080. The display_fit call below brings it back inside the desktop.
    if (forced > 0.0f) {
        win_w = static_cast<int>(width * forced);
        win_h = static_cast<int>(height * forced);
    }
    // A scripted run under test asks for no window on the desktop.
    const bool hidden = SDL_getenv("RUR_SCRIPT") && SDL_getenv("RUR_TEST_HIDDEN");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    p->window = SDL_CreateWindow(title ? title : "Launcher", SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, win_w, win_h, flags);
    if (!p->window) {
        fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
        if (s.quit_sdl) SDL_Quit();
        return false;
    }
    p->gl_context = SDL_GL_CreateContext(p->window);
    if (!p->gl_context) {
        fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        SDL_DestroyWindow(p->window);
        p->window = nullptr;
        if (s.quit_sdl) SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(p->window, static_cast<SDL_GLContext>(p->gl_context));
    // The lookups need the context made current just above. A failed load does not fail the
    // opening; textures then come back with id 0.
    launcher_gl_load();
    SDL_GL_SetSwapInterval(1);
    if (!hidden) SDL_RaiseWindow(p->window);
    // Must come before display_fit, which multiplies the requested size by the window_ratio
    // measured here.
    launcher_platform_refresh_metrics(p);
    display_fit(p, width, height);
    launcher_boot_timing_mark("kkt:platform_open:window+gl_ready");
    return true;
}

void launcher_platform_refresh_metrics(LauncherPlatform *p) {
    if (!p || !p->window) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(p->window, &ww, &wh);
    SDL_GL_GetDrawableSize(p->window, &dw, &dh);
    float hdpi = 0.0f;
    const bool scaled = ww > 0 && dw > 0 && static_cast<float>(dw) / ww > 1.001f;
    if (!scaled) {
        const int display = SDL_GetWindowDisplayIndex(p->window);
        float h = 0.0f;
        // Only the horizontal DPI is used. If the display or its DPI is unknown, hdpi stays 0 and
        // launcher_metrics_compute ignores it.
        if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &h, nullptr) == 0) hdpi = h;
    }
    launcher_metrics_compute(p, ww, wh, dw, dh, hdpi, forced_scale());
}

void launcher_platform_present(LauncherPlatform *p) {
    if (p && p->window) SDL_GL_SwapWindow(p->window);
}

void launcher_platform_set_icon(LauncherPlatform *p, const char *path) {
    if (!p || !p->window || !path || !*path) return;
    int w = 0, h = 0;
    uint8_t *pixels = launcher_image_load_rgba(path, &w, &h);
    if (!pixels) return;
    // The surface borrows the pixels without copying them, so they may be freed only after the
    // surface is gone. The masks put red in the lowest byte, which matches the RGBA byte order on
    // a little-endian host.
    SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, 4 * w, 0x000000FF, 0x0000FF00,
                                                    0x00FF0000, 0xFF000000);
    if (surface) {
        SDL_SetWindowIcon(p->window, surface);
        SDL_FreeSurface(surface);
    }
    launcher_image_free(pixels);
}

void launcher_platform_close(LauncherPlatform *p) {
    if (!p) return;
    // The context goes before its window, and the GL table is emptied with it because its pointers
    // belong to that context. Clearing both fields lets a second call skip these steps.
    if (p->gl_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(p->gl_context));
        p->gl_context = nullptr;
        launcher_gl_reset();
    }
    if (p->window) {
        SDL_DestroyWindow(p->window);
        p->window = nullptr;
    }
    // The game window that may follow wants its own context attributes.
    SDL_GL_ResetAttributes();
    if (s.quit_sdl) SDL_Quit();
}

void launcher_platform_set_quit_sdl(bool flag) {
    s.quit_sdl = flag;
}

// The sizes are zeroed first, so a failure gives null and 0x0. Images are expanded to four
// channels whatever the file holds; the caller owns the buffer and releases it with
// launcher_image_free.
uint8_t *launcher_image_load_rgba(const char *path, int *width, int *height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!path || !*path) return nullptr;
    FILE *f = lp_fopen(path, "rb");
    if (!f) return nullptr;
    int w = 0, h = 0, canali = 0;
    stbi_uc *pixels = stbi_load_from_file(f, &w, &h, &canali, 4);
    fclose(f);
    if (!pixels) return nullptr;
    if (w < 1 || h < 1) {
        stbi_image_free(pixels);
        return nullptr;
    }
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

void launcher_image_free(uint8_t *pixels) {
    if (pixels) stbi_image_free(pixels);
}

LauncherTexture launcher_texture_load(const char *path) {
    return texture_load(path, -1);
}

LauncherTexture launcher_texture_load_colorkey(const char *path, int tolerance) {
    // A negative tolerance would switch the colour key off in texture_load, so it is raised to 0,
    // an exact match.
    return texture_load(path, tolerance < 0 ? 0 : tolerance);
}

void launcher_texture_free(LauncherTexture *t) {
    if (!t || t->id == 0) return;
    // Once the context is closed the table is empty and the texture went with the context, so only
    // the id is cleared. With the id at 0, freeing again does nothing.
    if (launcher_gl_ready()) {
        const GLuint id = t->id;
        g_launcher_gl.DeleteTextures(1, &id);
    }
    t->id = 0;
}
