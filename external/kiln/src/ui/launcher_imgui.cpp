/*
 * Draws the launcher's model in the open window, pass after pass, until the model holds an exit
 * request or the window is closed. Each pass collects a finished commit job, pumps events,
 * refreshes metrics and fonts, polls the pads, draws either the pages or the progress window, and
 * swaps. Quitting is held back while a commit job is pending: the close is remembered in the
 * commit state and acted on once the job ends. The textures, pads and theme pointer are file-wide
 * state that the drawing code reads during a run. Dear ImGui, both its backends and the textures
 * live only inside one run, so they are created after the GL context and torn down before it.
 */
#include "launcher_imgui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "launcher_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_debug.h"
#include "launcher_gl.h"
#include "launcher_input.h"
#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_mods_ui.h"
#include "launcher_netplay_pages.h"
#include "launcher_platform.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_c.h"
#include "recomp_launcher_mods.h"

// Turns true at the first pad button press that no capture took; until then the frame loop keeps
// gamepad navigation off. Each run starts with it false.
bool s_pad_nav_armed = false;
// Refilled by poll_pads; only the first g_pad_count entries count. The last poll's contents are
// still read after the loop, when a PlayStation launch is prepared.
LauncherInputPad g_pads[kLauncherInputSlots];
int g_pad_count = 0;
// An id of 0 means the image was not loaded. A texture added here must also join the lists in
// free_textures and launcher_frontend_reset.
LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
LauncherTexture g_cart[5], g_tpak;
LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard;

namespace {

// One per run: the mod preparation first, so that its address is the
// state's; the progress window reads the close flag through s_commit_state.
struct LaunchCommitState {
    LauncherModPreparation preparation;
    // Set instead of quit_requested when a close arrives while the job is pending, and handed to
    // finish() at the top of each pass.
    bool close_when_finished = false;
};

// Null outside launcher_backend_run, so readers check it first.
LaunchCommitState *s_commit_state = nullptr;
// The frame loop has already polled the model's background job this pass.
bool s_job_polled = false;

// Publishes the running preparation for the footer, the progress window
// and the PLAY action while the loop runs.
class CommitBinding {
  public:
    // Both pointers lead to an object on the run's stack, so they are valid only while this
    // binding lives.
    explicit CommitBinding(LaunchCommitState &state) {
        s_launch_commit = &state.preparation;
        s_commit_state = &state;
    }
    // The binding is declared after the state it publishes, so it is destroyed first and no
    // pointer to a dead state remains.
    ~CommitBinding() {
        s_launch_commit = nullptr;
        s_commit_state = nullptr;
    }
    // A copy's destructor would clear the pointers while the first binding still needs them.
    CommitBinding(const CommitBinding &) = delete;
    CommitBinding &operator=(const CommitBinding &) = delete;
};

// The order is the index into g_cart.
const char *const kCartFiles[5] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga",
                                   "cart_yellow.tga", "cart_green.tga"};

// The game-controller D-pad buttons (up, down, left, right) the PlayStation
// direction capture waits for, by capture slot.
const int kExpect[4] = {11, 12, 13, 14};

// SDL's application event no one in this system sends; whoever posts it
// ends the run as a window close does.
constexpr Uint32 kAppQuitEvent = 0x7FFFFFF0u;

// Goes through the published pointer, so it is false outside a run.
bool job_pending() {
    return s_launch_commit && s_launch_commit->job.pending();
}

void img_path(std::string &out, const char *name) {
    out = asset((std::string("assets/img/") + name).c_str());
}

LauncherTexture load_img(const char *name) {
    std::string p;
    img_path(p, name);
    return launcher_texture_load(p.c_str());
}


// A 32-bit TGA carries its own alpha; any other file (or none) is keyed on
// its first pixel.
LauncherTexture load_pad_image(const char *name) {
    std::string p;
    img_path(p, name);
    unsigned char header[18] = {};
    // Stays 0 when the file cannot be opened, which leads to the colour-keyed load below.
    size_t got = 0;
    if (FILE *f = fopen(p.c_str(), "rb")) {
        got = fread(header, 1, sizeof header, f);
        fclose(f);
    }
    // Byte 16 of a TGA header is the bits per pixel. A 24-bit image is therefore keyed with a
    // tolerance of 24 per channel: against a first pixel of 255,0,255, a pixel of 240,10,250 turns
    // transparent, while 230,0,255 is 25 off in red and stays.
    if (got == sizeof header && header[16] == 32) return launcher_texture_load(p.c_str());
    return launcher_texture_load_colorkey(p.c_str(), 24);
}

// Needs the GL context current. Images that the profile may leave out keep an id of 0, while the
// box art, pad and brand fall back to stock files.
void load_textures(const LauncherModel *model) {
    const SystemProfile *profile = model->profile;
    // The host's path is resolved from the program's folder, not from assets/img, and may be
    // absolute.
    if (has_text(model->host.boxart_path))
        g_boxart = launcher_texture_load(asset(model->host.boxart_path).c_str());
    else
        g_boxart = load_img("boxart.tga");
    g_pad =
        load_pad_image(profile && has_text(profile->pad_image) ? profile->pad_image : "pad.tga");
    // The analog and digital pictures have no stock file to fall back on.
    if (profile && has_text(profile->pad_image_analog))
        g_pad_analog = load_img(profile->pad_image_analog);
    if (profile && has_text(profile->pad_image_digital))
        g_pad_digital = load_img(profile->pad_image_digital);
    const char *brand =
        profile && has_text(profile->brand_image) ? profile->brand_image : "brand_mark.tga";
    if (has_text(brand)) g_brand = load_img(brand);
    if (profile && has_text(profile->wordmark_image))
        g_wordmark = load_img(profile->wordmark_image);
    // The cartridge and pak pictures are loaded only for a system whose model reports pak ports.
    if (launcher_model_pak_ports(model) > 0) {
        for (int i = 0; i < 5; ++i)
            g_cart[i] = load_img(kCartFiles[i]);
        g_tpak = load_img("tpak_empty.tga");
    }
    g_verdict_ok = load_img("verdict_ok.tga");
    g_verdict_warn = load_img("verdict_warn.tga");
    g_verdict_bad = load_img("verdict_bad.tga");
    g_verdict_none = load_img("verdict_none.tga");
    g_memcard = load_img("memcard.tga");
    // A missing flag sheet is only reported; loading goes on.
    if (recomp_emoji_flags_load(asset("assets/img/flags.png").c_str()) == 0)
        fprintf(stderr, "[kkt] no flag sheet at assets/img/flags.png; flags fall back to the emoji "
                        "provider\n");
}

// Must run while the GL context is still current. Freed and never loaded entries have id 0 and are
// skipped, so a second call does nothing.
void free_textures() {
    LauncherTexture *all[] = {&g_boxart,       &g_pad,        &g_pad_analog,   &g_pad_digital,
                              &g_brand,        &g_verdict_ok, &g_verdict_warn, &g_verdict_bad,
                              &g_verdict_none, &g_memcard,    &g_wordmark,     &g_cart[0],
                              &g_cart[1],      &g_cart[2],    &g_cart[3],      &g_cart[4],
                              &g_tpak};
    for (LauncherTexture *t : all)
        launcher_texture_free(t);
}

// The pad part of a pass: the list of pads, the pad names the bindings
// show, and the two captures that read a pad's state rather than its
// events.
void poll_pads(LauncherModel *model) {
    g_pad_count = launcher_input_poll(g_pads, kLauncherInputSlots, model->host.offers_gyro != 0);
    launcher_binds_sync_psx_pad_sources(model, g_pads, g_pad_count);
    launcher_binds_hydrate_snes_pad_names(model, g_pads, g_pad_count);
    // Clamped because it indexes pad_instance; the binding call below takes the player counted
    // from 1, hence player + 1.
    const int player = clampi(model->config_player, 0, 7);
    const int32_t id = model->pad_instance[player];
    // A pad capture first waits for the pad to come to rest, so that a button still held from
    // before is not taken as the answer. With no pad assigned (id 0) it keeps waiting.
    if (model->capture_active && model->capture_pad && model->capture_waiting_release) {
        if (id != 0 && launcher_input_gamepad_at_rest(id)) model->capture_waiting_release = false;
    }
    if (model->capture_active && model->capture_pad && !model->capture_waiting_release &&
        model->capture_slot >= 0 && model->capture_slot <= 3 && model->profile &&
        model->profile->id && strcmp(model->profile->id, "psx") == 0 && id != 0) {
        // Only the one button that belongs to the slot is accepted; slot 2 (left) waits for button
        // 13, which is bit 8192 of the mask.
        const int expected = kExpect[model->capture_slot];
        // The range check keeps the shift within the 32 bits of the mask.
        if (expected >= 0 && expected <= 31 &&
            (launcher_input_gamepad_button_mask(id) & (1u << expected))) {
            launcher_binds_set_pad_button(model, player + 1, model->capture_slot, 1, expected, 0);
            // In a map-all run the accepted button moves on to the next step; a single capture
            // ends here.
            if (model->map_all_running)
                launcher_model_map_all_advance(model);
            else
                launcher_model_cancel_capture(model);
        }
    }
}

// One event of the pump; true when it asked the run to end.
void handle_event(SDL_Event &ev, LauncherPlatform *platform, LauncherModel *model,
                  LaunchCommitState &state) {
    // Done before anything else looks at the event, so captures and ImGui both see logical
    // coordinates.
    scale_mouse_event(ev, platform->window_ratio);
    // A close of our own window counts as a quit: SDL sends SDL_QUIT for the
    // last window only when it closes for real, not for a posted close.
    const bool close =
        ev.type == SDL_QUIT || ev.type == kAppQuitEvent ||
        (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE &&
         platform->window && ev.window.windowID == SDL_GetWindowID(platform->window));
    // With a job pending the quit is only noted, because the loop must keep running until the job
    // has ended.
    if (close) {
        if (job_pending())
            state.close_when_finished = true;
        else
            platform->quit_requested = 1;
    }
    // During the job, events reach ImGui alone: no dropped file, capture or navigation arming may
    // change the model beneath it. The dropped path must still be released.
    if (job_pending()) {
        compat_process_event(ev);
        if (ev.type == SDL_DROPFILE && ev.drop.file) SDL_free(ev.drop.file);
        return;
    }
    // SDL hands over the path's memory, so it is freed here whether or not the host accepts drops.
    if (ev.type == SDL_DROPFILE) {
        if (ev.drop.file) {
            if (model->host.accepts_drop) {
                launcher_model_set_rom(model, ev.drop.file);
                launcher_model_set_view(model, LAUNCHER_VIEW_DASHBOARD);
            }
            SDL_free(ev.drop.file);
        }
        return;
    }
    // Captures come first: an event they take neither arms pad navigation nor reaches ImGui, so
    // binding a button does not also press a control.
    if (try_capture(model, ev)) return;
    if (ev.type == SDL_JOYBUTTONDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN) s_pad_nav_armed = true;
    compat_process_event(ev);
}

// Switches to the mods page as well, so that the message is in view.
void note_mods_error(LauncherModel *model, const char *text) {
    copy_str(model->mods_message, sizeof model->mods_message, text);
    launcher_model_set_view(model, LAUNCHER_VIEW_MODS);
}

} // namespace

// Meaningful while a frame is drawn: the loop clears the flag and sets it again before draw_ui, so
// a page can tell that the job has already advanced.
bool launcher_job_polled_this_frame() {
    return s_job_polled;
}

const char *launcher_backend_name() {
    return "Dear ImGui";
}

// Null gives an empty string; "assets\img" becomes "assets/img".
std::string normalized_path(const char *path) {
    std::string out = path ? path : "";
    for (char &c : out)
        if (c == '\\') c = '/';
    return out;
}

// "/x" and "C:/x" count as absolute; "C:x" does not, since it lacks the slash after the colon, and
// "C:" is too short.
bool is_absolute_path(const std::string &path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    if (path.size() < 3) return false;
    const char d = path[0];
    const bool letter = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
    return letter && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

// Absolute paths come back with only their slashes changed; others are put behind the program's
// folder. Should SDL give no folder, the result stays relative to the working directory. An empty
// argument yields the folder itself, which the moderation load relies on.
std::string asset(const char *relative) {
    const std::string rel = normalized_path(relative);
    if (is_absolute_path(rel)) return rel;
    std::string folder;
    if (char *base = SDL_GetBasePath()) {
        folder = normalized_path(base);
        SDL_free(base);
    }
    if (!folder.empty() && !rel.empty() && folder.back() != '/') folder += '/';
    return folder + rel;
}

// Truncates towards zero: at ratio 2, 301 becomes 150 and -1 becomes 0. The ratio must not be 0.
void div_coord(int &value, float ratio) {
    value = static_cast<int>(static_cast<float>(value) / ratio);
}

// Changes the event in place, so it must run once per event. Only motion and button positions are
// converted; wheel events pass unchanged.
void scale_mouse_event(SDL_Event &event, float ratio) {
    if (ratio == 1.0f) return;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        div_coord(event.motion.x, ratio);
        div_coord(event.motion.y, ratio);
        div_coord(event.motion.xrel, ratio);
        div_coord(event.motion.yrel, ratio);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        div_coord(event.button.x, ratio);
        div_coord(event.button.y, ratio);
        break;
    default:
        break;
    }
}

// Compares by prefix with the video drivers whose global mouse position can be used. Any other
// driver, such as Wayland, gives false, and the position from ImGui's SDL backend is kept.
bool sdl_has_global_mouse() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    static const char *const kWhitelist[] = {"windows", "cocoa", "x11", "DIVE", "VMAN"};
    for (const char *name : kWhitelist)
        if (strncmp(driver, name, strlen(name)) == 0) return true;
    return false;
}

// Replaces the window size the SDL backend has just written with the logical one, so it must run
// after the backend's new frame and before ImGui::NewFrame. At ratio 1 the backend's values
// already fit.
void apply_logical_display(const LauncherPlatform *platform) {
    if (!platform || !platform->window) return;
    const float ratio = platform->window_ratio;
    if (ratio == 1.0f || platform->logical_width < 1 || platform->logical_height < 1) return;
    ImGuiIO &io = ImGui::GetIO();
    // A zero size tells ImGui that there is nothing to draw.
    if (SDL_GetWindowFlags(platform->window) & SDL_WINDOW_MINIMIZED) {
        io.DisplaySize = ImVec2(0, 0);
        return;
    }
    io.DisplaySize = ImVec2(static_cast<float>(platform->logical_width),
                            static_cast<float>(platform->logical_height));
    io.DisplayFramebufferScale = ImVec2(platform->display_scale, platform->display_scale);
    // Without keyboard focus the mouse position is left alone. Otherwise it is taken relative to
    // the window and scaled: global x 500, window x 100 and ratio 2 give 200.
    if (sdl_has_global_mouse() && SDL_GetKeyboardFocus() == platform->window) {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(platform->window, &wx, &wy);
        // 1.86 takes the position as a field, not as an event.
        io.MousePos =
            ImVec2(static_cast<float>(gx - wx) / ratio, static_cast<float>(gy - wy) / ratio);
    }
}

// Takes the place of draw_ui while the job is pending, so no page control can be used meanwhile.
void draw_launch_commit_progress(const LauncherTheme &theme) {
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    draw_crt_background(vp->Pos, vp->Size);
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of 0 lets the window fit its content.
    ImGui::SetNextWindowSize(ImVec2(px(420), 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(theme.bg));
    ImGui::Begin("Preparing game##launch_commit", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(ui_text("Preparing your game..."));
    // The value comes from the clock, not from the job, so the bar shows activity rather than
    // progress.
    compat_progress_bar(-static_cast<float>(ImGui::GetTime()), ImVec2(-1, px(12)), "");
    const bool closing = s_commit_state && s_commit_state->close_when_finished;
    ImGui::TextWrapped("%s", closing ? ui_text("Closing when preparation finishes.")
                                     : ui_text("Checking and preparing your selected content. "
                                               "Please wait."));
    ImGui::End();
    ImGui::PopStyleColor();
}

void launcher_frontend_reset() {
    g_th = nullptr;
    s_pad_nav_armed = false;
    memset(g_pads, 0, sizeof g_pads);
    g_pad_count = 0;
    LauncherTexture *all[] = {
        &g_boxart,  &g_pad,        &g_pad_analog,   &g_pad_digital, &g_brand,        &g_wordmark,
        &g_tpak,    &g_verdict_ok, &g_verdict_warn, &g_verdict_bad, &g_verdict_none, &g_memcard,
        &g_cart[0], &g_cart[1],    &g_cart[2],      &g_cart[3],     &g_cart[4]};
    // Forgets the textures without a GL call, so it works with no context; textures still alive
    // must go through free_textures first.
    for (LauncherTexture *t : all)
        *t = LauncherTexture{};
    s_job_polled = false;
    g_lobby_settings_synced = false;
    launcher_netplay_lobby_reset();
    launcher_netplay_host_modal_reset();
    g_emoji_atlas_dirty = false;
    launcher_panels_reset();
    launcher_game_panel_reset();
    launcher_mods_reset();
    launcher_netplay_pages_reset();
    launcher_player_binds_reset();
    launcher_ui_system_reset();
    launcher_ui_players_reset();
    launcher_ui_controller_reset();
    launcher_ui_fonts_reset();
    compat_reset();
}

int32_t launcher_backend_run(LauncherPlatform *platform, LauncherModel *model,
                             const LauncherTheme *theme) {
    if (!platform || !model) return LAUNCHER_ACTION_QUIT;
    // A host that gives no theme gets the plain one.
    const LauncherTheme fallback = launcher_theme_default();
    // g_th points here for the whole run, possibly at the local fallback, which is why it is
    // cleared before returning.
    const LauncherTheme &th = theme ? *theme : fallback;

    // Declared before the binding so that it outlives it.
    LaunchCommitState state;
    CommitBinding binding(state);
    launcher_boot_timing_mark("kkt:backend_run:begin");

    IMGUI_CHECKVERSION();
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    s_pad_nav_armed = false;
    // Stops ImGui from reading or writing an ini file for window positions.
    io.IniFilename = nullptr;
    compat_reset();
    const char *nav_always = getenv("RUR_NAV_ALWAYS");
    compat_set_nav_cursor_always(nav_always && nav_always[0] == '1');

    g_th = &th;
    // Both backends need the ImGui context created above; the shader version matches the window's
    // OpenGL 3.3 core context.
    ImGui_ImplSDL2_InitForOpenGL(platform->window, platform->gl_context);
    ImGui_ImplOpenGL3_Init("#version 330");
    launcher_boot_timing_mark("kkt:imgui_gl_ready");

    load_textures(model);
    launcher_boot_timing_mark("kkt:textures_loaded");
    const std::string font_text = asset(launcher_font_files[0]);
    const std::string font_cjk = asset(launcher_font_files[1]);
    const std::string font_symbols = asset(launcher_font_files[2]);
    const std::string font_emoji = asset(launcher_font_files[3]);
    // No real scale is 0, so the first pass always builds the fonts.
    float applied_scale = 0.0f;

    launcher_debug_init();
    recomp_moderation_load(asset("").c_str());

    const char *smoke = getenv("RUR_SMOKE_FRAMES");
    // Unset, zero or non-numeric text means no limit.
    const int frame_limit = smoke ? SDL_atoi(smoke) : 0;
    int frames = 0;
    bool first_swap = false;

    while ((model->exit_request == LAUNCHER_ACTION_NONE && !platform->quit_requested) ||
           job_pending()) {
        // 1. The commit job's end.
        const int r =
            state.preparation.finish(state.close_when_finished || platform->quit_requested);
        // As used here, 0 means nothing ended, 1 and 2 clear the mods message, 2 also starts the
        // game, 3 shows the job's error and 4 ends the run.
        if (r == 4) platform->quit_requested = 1;
        if (r == 1 || r == 2) model->mods_message[0] = '\0';
        if (r == 2) model->exit_request = LAUNCHER_ACTION_PLAY;
        if (r == 3) note_mods_error(model, state.preparation.job.error());
        // Leaves at once, without drawing another frame, when the ended job also settles the run.
        if (r != 0 && (platform->quit_requested || model->exit_request != LAUNCHER_ACTION_NONE))
            break;

        // 2. The frame limit of smoke runs.
        if (frame_limit > 0 && ++frames > frame_limit) {
            // A limit of 3 lets three passes through and stops on the fourth. A pending job is
            // still waited for, with its close flag set.
            if (job_pending()) {
                state.close_when_finished = true;
            } else {
                platform->quit_requested = 1;
                break;
            }
        }

        // 3. Events.
        compat_begin_pump();
        SDL_Event ev;
        // Waits at most 16 ms, which paces an idle launcher while input still wakes it early. The
        // wait already removes one event, so that one is handled before the queue is drained.
        if (SDL_WaitEventTimeout(&ev, 16)) {
            do
                handle_event(ev, platform, model, state);
            while (SDL_PollEvent(&ev));
        }

        // 4. Metrics and fonts.
        launcher_platform_refresh_metrics(platform);
        const float scale = platform->display_scale;
        // A changed emoji atlas forces a rebuild even at the same scale. It happens here because
        // ImGui's font atlas is locked between NewFrame and Render.
        if (scale != applied_scale || std::isnan(scale) || g_emoji_atlas_dirty) {
            apply_scale(th, scale, font_text.c_str(), font_cjk.c_str(), font_symbols.c_str(),
                        font_emoji.c_str());
            applied_scale = scale;
            if (!first_swap) launcher_boot_timing_mark("kkt:fonts_built");
        }

        // 5. Pads.
        if (!job_pending()) poll_pads(model);

        // The model's background job advances once per frame whether or not
        // the setup wizard is open: a job started elsewhere (a BIOS
        // preparation from the play prompt) would otherwise never end.
        s_job_polled = false;
        if (model->job_running) {
            launcher_model_poll_prepare_disc(model);
            s_job_polled = true;
        }

        // 6. New frame.
        ImGui_ImplOpenGL3_NewFrame();
        // Pad navigation pauses during captures and automatic mapping, so that a press meant for a
        // binding does not move the focus.
        const bool pad_nav = !job_pending() && !model->capture_active && !model->hk_capturing &&
                             !model->camera_capturing && !automap_in_progress() && s_pad_nav_armed;
        if (pad_nav)
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
        else
            io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
        // The order matters: the backend writes size and mouse first, then the logical display
        // overrides them, and only then does ImGui start the frame.
        ImGui_ImplSDL2_NewFrame();
        compat_after_backend_new_frame();
        apply_logical_display(platform);
        ImGui::NewFrame();
        compat_nav_frame();

        // 7. Draw.
        if (job_pending())
            draw_launch_commit_progress(th);
        else
            draw_ui(model, th, platform->logical_width, platform->logical_height);
        ImGui::Render();

        // 8. The background mod preparation, between interactions only.
        if (!job_pending() && model->exit_request == LAUNCHER_ACTION_NONE &&
            !platform->quit_requested && model->rom_selected && !model->job_running &&
            model->view != LAUNCHER_VIEW_NETPLAY && model->view != LAUNCHER_VIEW_LOBBY &&
            model->view != LAUNCHER_VIEW_NETPLAY_MODE && model->view != LAUNCHER_VIEW_SIGN_IN &&
            !ImGui::IsAnyItemActive() &&
            !ImGui::IsPopupOpen(nullptr,
                                ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
            const int p =
                state.preparation.prepare_if_changed(model->mod_provider, model->host.in_game != 0,
                                                     launcher_model_effective_rom_path(model));
            // Result 3 opens the mods page with the error and 1 clears an old message; other
            // results leave the message as it is.
            if (p == 3) note_mods_error(model, state.preparation.error());
            if (p == 1) model->mods_message[0] = '\0';
        }

        // 9. A queued commit job starts.
        if (state.preparation.job.queued()) {
            // A quit requested earlier in this pass would otherwise be lost sight of once the job
            // runs, so it is carried into the close flag.
            if (platform->quit_requested) state.close_when_finished = true;
            state.preparation.job.start();
        }

        // 10. Present.
        if (launcher_gl_ready()) {
            // The viewport is in framebuffer pixels, not logical units: 820 units at a scale of 2
            // are 1640 pixels.
            g_launcher_gl.Viewport(0, 0, platform->drawable_width, platform->drawable_height);
            g_launcher_gl.ClearColor(th.bg.r, th.bg.g, th.bg.b, th.bg.a);
            g_launcher_gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        // 11. The script driver, after the frame is drawn so that a shot
        // sees it.
        if (job_pending()) {
            // A script that asks to end during the job is deferred in the same way as a window
            // close.
            if (launcher_debug_step_pending(platform)) state.close_when_finished = true;
        } else {
            launcher_debug_step(platform, model);
        }

        // 12. Swap.
        launcher_platform_present(platform);
        if (!first_swap) {
            first_swap = true;
            launcher_boot_timing_mark("kkt:first_swap");
        }
    }

    launcher_boot_timing_mark("kkt:action_requested");
    // Teardown goes from the inside out: textures while the GL context is current, then the
    // backends, then the ImGui context they keep their data in.
    launcher_input_shutdown();
    launcher_boot_timing_mark("kkt:input_closed");
    free_textures();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    compat_reset();
    g_th = nullptr;
    s_job_polled = false;
    launcher_boot_timing_mark("kkt:backend_closed");

    // Only a close with no other request counts here. The commit's result is ignored, since the
    // game resumes either way.
    if (platform->quit_requested && model->exit_request == LAUNCHER_ACTION_NONE &&
        model->host.in_game) {
        // Closing the window over a running game resumes it.
        (void)mod_commit_launch(model);
        model->exit_request = LAUNCHER_ACTION_PLAY;
    }
    if (platform->quit_requested && model->exit_request == LAUNCHER_ACTION_NONE)
        model->exit_request = LAUNCHER_ACTION_QUIT;
    // Uses the pad list of the last poll, which outlasts the input shutdown above.
    if (model->exit_request == LAUNCHER_ACTION_PLAY ||
        model->exit_request == LAUNCHER_ACTION_RELAUNCH)
        launcher_binds_prepare_psx_launch(model, g_pads, g_pad_count);
    // Never LAUNCHER_ACTION_NONE: the loop ends only with a request or a quit, and a quit has been
    // turned into a request above.
    return model->exit_request;
}
