// The first-run setup wizard: toolchain, BIOS, game file (or disc set) and
// the optional disc preparation, for hosts that build the game on the
// player's machine. The wizard only draws and forwards; every check, job
// and stored choice is the model's. Its texts are English only (no
// translation lookup). UI thread only.
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// This string is both the window title and the popup's ImGui ID, so OpenPopup, IsPopupOpen and
// BeginPopupModal must all be given the same text and run at the same level of the ID stack.
const char kWizardPopup[] = "First-run setup";

// Handed to draw_setup_disc_frame, and so used only when the game has more than one disc. A single
// disc gets the longer dump note built in game_file_step.
const char kPsxDiscNote[] =
    "Every disc of the set must be located before setup can finish. Pick one disc and use "
    "\"Find other discs\" to locate the rest next to it (a matching name with the disc number "
    "changed), or browse for each disc. A .cue with its .bin tracks, a .chd or a .car image "
    "works for each disc.";
// game_file_step passes the number of entries as a literal 6 beside this array, so adding or
// dropping a pattern means changing both places.
const char *const kDiscPatterns[6] = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};
const char kKelbrinToolchainsUrl[] = "https://github.com/kelbrin/kelbrin-toolchains";
const char kKelbrinToolchainsReleasesUrl[] =
    "https://github.com/kelbrin/kelbrin-toolchains/releases";
const char kRedumperUrl[] = "https://github.com/superg/redumper";

// While this is null, links go to SDL_OpenURL; setup_set_url_opener replaces it for every link
// drawn through setup_url_link.
int (*s_url_opener)(const char *url) = nullptr;


// The wrap argument is a window-local x position, as PushTextWrapPos expects, and not a width. The
// pop keeps the limit from reaching the widgets drawn afterwards.
void wrapped_in(const RurColor &colour, const char *text, float wrap) {
    ImGui::PushTextWrapPos(wrap);
    text_coloured(colour, text);
    ImGui::PopTextWrapPos();
}

// Tests the last submitted item, so it has to follow its button directly. The flag is needed
// because ImGui reports no hover for a disabled item, and most callers explain why a button is
// disabled. Null text draws nothing, which lets a caller pass a blocker that may be absent.
void hover_tip(const char *text) {
    if (text && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) compat_tooltip(text);
}


// False as well when no profile is set, so callers may test this without checking the profile
// first.
bool disc_based(const LauncherModel *m) { return m->profile && m->profile->disc_kind == 1; }

// A path alone is not enough: a size label of "--" counts as no usable file even though
// rom_selected is set and the path is filled in.
bool game_file_usable(const LauncherModel *m) {
    return m->rom_selected && m->rom_path[0] && strcmp(m->size_label, "--") != 0;
}

// A warning-coloured BIOS note: the host's warning, a BIOS the build does
// not contain, or a file the check just refused.
bool bios_attention(const LauncherModel *m) {
    return m->bios_flag_b || m->bios_needs_regen || m->bios_refused;
}

// The step the wizard shows: the toolchain step until the model has passed
// it (the model keeps the step as toolchain_step_done).
bool on_toolchain_step(const LauncherModel *m) {
    return m->host.needs_toolchain && !m->toolchain_step_done;
}

// Must run between BeginPopupModal and EndPopup. The wizard's popup is closed and ended first, so
// the progress modal is not nested in it. Because EndPopup has been called here, the calling
// screen must return false at once, which stops draw_setup_wizard_modal from ending the popup a
// second time.
void close_wizard_for_job(LauncherModel *model, const LauncherTheme &theme) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    draw_setup_progress_modal(model, theme);
}

// Status and error are independent and may both appear, status first. An empty string adds neither
// text nor spacing.
void messages(const LauncherModel *m, const LauncherTheme &theme, float wrap) {
    if (m->job_status[0]) {
        ImGui::Dummy(ImVec2(0, px(8)));
        wrapped_in(theme.ok, m->job_status, wrap);
    }
    if (m->job_error[0]) {
        ImGui::Dummy(ImVec2(0, px(6)));
        wrapped_in(theme.warn, m->job_error, wrap);
    }
}

// Only records the request in the model; the popup stays open and the rest of the frame is drawn
// as usual.
void quit_button(LauncherModel *model) {
    if (ImGui::Button("Quit", ImVec2(px(100), px(34)))) model->exit_request = LAUNCHER_ACTION_QUIT;
}

// Returns false when a job started and the popup was ended here.
bool toolchain_screen(LauncherModel *model, const LauncherTheme &theme, float wrap,
                      const char *game) {
    // One flag switches the whole screen between first installation and update: heading, note,
    // checkbox caption, button caption and the extra Skip button. A newer pack that was skipped
    // for this session gives the installation wording.
    const bool update = model->toolchain_present && model->toolchain_update_available &&
                        !model->toolchain_update_skipped;
    text_coloured(theme.accent, update ? "Toolchain update" : "Build tools");
    char note[512];
    // Both formats take exactly one %s, the game's title, because they share a single argument. A
    // reworded text has to keep that.
    snprintf(note, sizeof note,
             update ? "%s found a newer portable cmake/clang pack. Update now (recommended), keep "
                      "your current install for this session, or install from an offline zip."
                    : "%s builds game sources on your machine. Install the portable cmake/clang "
                      "pack (cmake-clang-v1), or provide a matching zip for offline setup.",
             game);
    wrapped_in(theme.text_dim, note, wrap);

    ImGui::Dummy(ImVec2(0, px(12)));
    ImGui::TextUnformatted("1. Portable toolchain");
    wrapped_in(theme.text_dim,
               "Automatic download pulls the latest cmake-clang-v1 release and caches it for reuse "
               "across titles (no per-game version pin). Uncheck to browse a local zip instead "
               "(for offline machines, grab a release asset from the repo below).",
               wrap);
    // Outside an update the line appears as soon as either value is known, and the unknown one
    // shows as a dash. With the name "v1" and no version it reads "Installed: v1", then "Latest:"
    // and a dash.
    if (update || model->toolchain_name[0] || model->toolchain_version[0]) {
        ImGui::Dummy(ImVec2(0, px(4)));
        char versions[160];
        snprintf(versions, sizeof versions, "Installed: %s   Latest: %s",
                 model->toolchain_name[0] ? model->toolchain_name : "\xE2\x80\x94",
                 model->toolchain_version[0] ? model->toolchain_version : "\xE2\x80\x94");
        text_coloured(update ? theme.warn : theme.ok, versions);
    }
    ImGui::Dummy(ImVec2(0, px(4)));
    text_coloured(theme.text_dim, "Source / manual download:");
    ImGui::SameLine();
    setup_url_link("kelbrin/kelbrin-toolchains", kKelbrinToolchainsUrl);

    ImGui::Dummy(ImVec2(0, px(6)));
    // Checkbox returns true only in the frame of the click, and by then the flag holds its new
    // value. The error is therefore cleared when the box is turned on, and left alone when it is
    // turned off.
    if (ImGui::Checkbox(update ? "Download toolchain update##tc_auto_update"
                               : "Download latest portable toolchain##tc_auto",
                        &model->toolchain_auto_download) &&
        model->toolchain_auto_download)
        model->job_error[0] = '\0';
    if (!model->toolchain_auto_download) {
        ImGui::Dummy(ImVec2(0, px(8)));
        ImGui::TextUnformatted("Toolchain zip");
        wrapped_in(theme.text_dim,
                   "Download a cmake-clang-v1-*.zip from the releases of kelbrin/kelbrin-toolchains "
                   "and select it here.",
                   wrap);
        setup_url_link("Open Kelbrin-toolchains releases", kKelbrinToolchainsReleasesUrl);
        ImGui::Dummy(ImVec2(0, px(4)));
        // Read before the picker can be requested, so the OK mark, the path text and the start
        // path below agree with each other within one frame.
        const bool chosen = model->toolchain_zip_path[0] != '\0';
        ImGui::AlignTextToFramePadding();
        text_coloured(chosen ? theme.ok : theme.warn, chosen ? "OK" : "Needed");
        ImGui::SameLine();
        char shown[220];
        elide_left(chosen ? model->toolchain_zip_path : "(none selected)", px(320), shown,
                   sizeof shown);
        text_coloured(chosen ? theme.text : theme.text_dim, shown);
        ImGui::SameLine();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(12), px(6)));
        if (ImGui::Button("Browse zip\xE2\x80\xA6##tc_zip", ImVec2(px(128), px(32)))) {
            PickRequest request;
            request.mode = 0;
            request.title = "Select cmake-clang-v1 toolchain zip";
            request.patterns = {"*.zip"};
            request.filter_description = "Toolchain zip archives";
            if (chosen) request.start_path = model->toolchain_zip_path;
            // This flag makes draw_setup_wizard_modal draw the picker in place of the wizard's
            // page, inside the same popup and at the larger width.
            request.inside_setup = true;
            // A null path means nothing was picked, and the earlier zip and any error then stay.
            // The callback keeps the raw model pointer, so the model has to outlive the request.
            request.completion = [model](const char *path) {
                if (!path) return;
                copy_str(model->toolchain_zip_path, sizeof model->toolchain_zip_path, path);
                model->job_error[0] = '\0';
            };
            // The request is moved from here and must not be read afterwards.
            ui_pick(model, std::move(request));
        }
        ImGui::PopStyleVar();
    }
    messages(model, theme, wrap);

    ImGui::Dummy(ImVec2(0, px(14)));
    // Asked after the checkbox and the zip row, so a box toggled in this frame already counts for
    // the Next button.
    const bool can_advance = launcher_model_can_advance_toolchain(model);
    ImGui::BeginDisabled(!can_advance);
    const bool next = ImGui::Button(update ? "Update##tc_next" : "Next##tc_next",
                                    ImVec2(px(140), px(34)));
    ImGui::EndDisabled();
    // EndDisabled submits no item, so the hover test still refers to the Next button.
    if (!can_advance) hover_tip("Enable automatic download or select a toolchain zip");
    if (next) {
        // The call may return without a running job; the screen then carries on and the popup
        // stays open. The messages were drawn above, so any text the call leaves in the model
        // shows in the next frame.
        launcher_model_start_ensure_toolchain(model);
        if (model->job_running) {
            close_wizard_for_job(model, theme);
            return false;
        }
    }
    if (update) {
        ImGui::SameLine();
        if (ImGui::Button("Skip for now##tc_skip", ImVec2(px(140), px(34))))
            launcher_model_skip_toolchain_update(model);
        if (ImGui::IsItemHovered()) compat_tooltip("Keep the installed toolchain for this session.");
    }
    ImGui::SameLine();
    quit_button(model);
    return true;
}

// Picks one heading and text by priority: a needed BIOS rebuild first, then confirming media for a
// finished build, then plain first setup. For a rebuild, the model's own title and note replace
// the generic ones when BIOS preparation is available.
void setup_intro(LauncherModel *model, const LauncherTheme &theme, float wrap, int kind,
                 bool confirm_only, bool regen, const char *game, const char *noun) {
    const bool bios = model->host.needs_bios != 0;
    char heading[160];
    char intro[640];
    if (regen && launcher_model_bios_prepare_available(model)) {
        snprintf(heading, sizeof heading, "%s", launcher_model_bios_prepare_title(model));
        snprintf(intro, sizeof intro, "%s", launcher_model_bios_prepare_note(model));
    } else if (regen) {
        snprintf(heading, sizeof heading, "%s", "Rebuild required for this BIOS");
        snprintf(intro, sizeof intro,
                 "%s was built against a different BIOS. Keep your selection below and choose "
                 "Generate & rebuild to compile this one in (you need a disc image for that), or "
                 "switch back to OpenBIOS to play now.",
                 game);
    } else if (confirm_only) {
        // The noun is passed to both headings. With "ROM" they read "Confirm BIOS and ROM" or
        // "Confirm ROM".
        snprintf(heading, sizeof heading, bios ? "Confirm BIOS and %s" : "Confirm %s", noun);
        if (kind == 1 && bios)
            snprintf(intro, sizeof intro,
                     "This build is already generated. Select a PlayStation BIOS (or keep "
                     "OpenBIOS) and a Redump-style .cue with sibling .bin tracks so %s can "
                     "launch. Your previous disc/BIOS picks were cleared from settings.",
                     game);
        else if (bios)
            snprintf(intro, sizeof intro,
                     "This build is already ready. Confirm a BIOS image and a playable %s below "
                     "\xE2\x80\x94 previous picks were cleared from settings.",
                     noun);
        else
            snprintf(intro, sizeof intro,
                     "This build is already ready. Confirm a playable %s below \xE2\x80\x94 the "
                     "previous pick was cleared from settings.",
                     noun);
    } else {
        snprintf(heading, sizeof heading, "%s", "Setup required");
        // Every format takes two strings in the same order, the game and then the noun, since one
        // snprintf serves them all. The first matching case wins: kind 1 without a BIOS falls
        // through to the last text. For kind 3 with the fallback names, the text starts "this game
        // needs a playable Super Nintendo ROM before you can launch."
        const char *format =
            kind == 1 && bios ? "%s needs a %s to launch. You must legally own the dumps."
            : kind == 2 && bios
                ? "%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. "
                  "Pick both below (you must legally own these dumps)."
            : kind == 3 ? "%s needs a playable Super Nintendo %s before you can launch. Pick your "
                          "file below (you must legally own this dump)."
            : bios ? "%s needs a BIOS image and a playable %s before you can launch. Pick both "
                     "below (you must legally own these dumps)."
                   : "%s needs a playable %s before you can launch. Pick your file below (you "
                     "must legally own this dump).";
        snprintf(intro, sizeof intro, format, game, noun);
    }
    text_coloured(theme.accent, heading);
    wrapped_in(theme.text_dim, intro, wrap);
    ImGui::Dummy(ImVec2(0, px(10)));
}

void bios_step(LauncherModel *model, const LauncherTheme &theme, float wrap, int kind) {
    // An empty path has two readings: for kind 1 it stands for OpenBIOS, for the other kinds it
    // means nothing is selected yet.
    const bool has_bios = model->settings.bios_path[0] != '\0';
    ImGui::TextUnformatted(kind == 2   ? "1. GBA BIOS (required)"
                           : kind == 1 ? "1. PlayStation BIOS (optional)"
                                       : "1. BIOS");
    wrapped_in(theme.text_dim,
               kind == 2 ? "Browse for your gba_bios.bin dump (16 KB, SHA-1 300c20df\xE2\x80\xA6 "
                           "\xE2\x80\x94 dumped from a Game Boy Advance). Setup packages do not "
                           "ship a redistributable GBA BIOS."
               : kind == 1 ? "Optional \xE2\x80\x94 OpenBIOS is used unless you browse for a retail "
                             "dump (exactly 512 KB)."
                           : "Browse for a BIOS image required by this console.",
               wrap);
    ImGui::AlignTextToFramePadding();
    // The mark follows the model's verdict and not the presence of a path. OpenBIOS with an empty
    // path can show OK, while a chosen file that is not usable shows Needed.
    text_coloured(model->bios_usable ? theme.ok : theme.warn, model->bios_usable ? "OK" : "Needed");
    ImGui::SameLine();
    char shown[300];
    elide_left(has_bios ? model->settings.bios_path : kind == 1 ? "OpenBIOS" : "(none selected)",
               px(300), shown, sizeof shown);
    text_coloured(has_bios ? theme.text : theme.text_dim, shown);
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(12), px(6)));
    if (ImGui::Button("Browse BIOS##setup", ImVec2(px(120), px(32))))
        request_bios_picker(model,
                            kind == 2   ? "Select GBA BIOS (gba_bios.bin)"
                            : kind == 1 ? "Select PlayStation BIOS (SCPH1001.BIN)"
                                        : "Select BIOS file",
                            true);
    if (kind == 1) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!has_bios);
        // An empty path is how the wizard asks the model to return to OpenBIOS; the rebuild branch
        // of setup_screen makes the same request. The button is disabled while the path is already
        // empty.
        if (ImGui::Button("Use OpenBIOS##setup", ImVec2(px(128), px(32))))
            launcher_model_request_bios_path(model, "");
        ImGui::EndDisabled();
        hover_tip(has_bios ? "Switch to bundled OpenBIOS (no rebuild)."
                           : "OpenBIOS is already selected.");
    }
    // Matches the push above the Browse button, and sits outside the kind test so that the pair
    // balances for every platform.
    ImGui::PopStyleVar();
    if (model->bios_status[0])
        wrapped_in(bios_attention(model) ? theme.warn : theme.text_dim, model->bios_status, wrap);
    ImGui::Dummy(ImVec2(0, px(12)));
}

void game_file_step(LauncherModel *model, const LauncherTheme &theme, float wrap, int kind,
                    const char *noun) {
    // The BIOS step takes number 1 when the host needs a BIOS, which moves this step to 2.
    // prepare_step shifts its own number by the same rule, so the two must stay in agreement.
    const char *number = model->host.needs_bios ? "2" : "1";
    const int discs = launcher_model_disc_count(model);
    char heading[96];
    // A count of zero is treated like a single disc. A set of three, with a BIOS step before it,
    // gives "2. Disc images (3)".
    if (discs <= 1)
        snprintf(heading, sizeof heading, "%s. %s image", number, noun);
    else
        snprintf(heading, sizeof heading, "%s. Disc images (%d)", number, discs);
    ImGui::TextUnformatted(heading);
    // For a disc set the shared frame draws the whole step. Returning here skips the single-file
    // row, the verdict block and the track image note, all of which look at the one selected path.
    if (discs > 1) {
        draw_setup_disc_frame(model, theme, kDiscPatterns, 6,
                              "Disc image (.cue .bin .img .iso .car .chd)", kPsxDiscNote);
        return;
    }
    if (kind == 1) {
        char note[640];
        snprintf(note, sizeof note,
                 "NOTE: Tessaly games require a .cue + .bin dump of the disc, a .chd compressed "
                 "dump, or an official re-release image (.car, e.g. from the Steam Special "
                 "Edition). Note the number of tracks required by this project; multitrack discs "
                 "are often Redump-formatted dumps. You can generate your own from the original "
                 "disc with redumper (%s). You cannot convert a single-track .bin or .iso to "
                 "multitrack.",
                 kRedumperUrl);
        wrapped_in(theme.text_dim, note, wrap);
        setup_url_link("Open redumper", kRedumperUrl);
    } else {
        wrapped_in(theme.text_dim,
                   kind == 2   ? "Select your verified Game Boy Advance ROM (.gba)."
                   : kind == 3 ? "Select your Super Nintendo ROM (.sfc / .smc)."
                               : "Select your game ROM file.",
                   wrap);
    }
    // A disc game needs more than a readable file: verdicts 0 and 3 keep the mark at Needed. With
    // a path set and a real size label, verdict 3 gives Needed for a disc profile but OK for any
    // other profile, where the verdict is not consulted.
    const bool ok = game_file_usable(model) &&
                    !(disc_based(model) && (model->disc_info.verdict == 0 ||
                                            model->disc_info.verdict == 3));
    ImGui::AlignTextToFramePadding();
    text_coloured(ok ? theme.ok : theme.warn, ok ? "OK" : "Needed");
    ImGui::SameLine();
    char shown[360];
    elide_left(model->rom_selected && model->rom_path[0] ? model->rom_path : "(none selected)",
               px(360), shown, sizeof shown);
    text_coloured(theme.text, shown);
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(12), px(6)));
    char browse[48];
    snprintf(browse, sizeof browse, "Browse %s##setup", noun);
    if (ImGui::Button(browse, ImVec2(px(128), px(32)))) {
        char title[96];
        if (kind == 1)
            snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)", noun);
        else
            snprintf(title, sizeof title, "Select %s", noun);
        // The profile may supply no patterns at all. A count below one is passed on as a null list
        // with zero entries, so the pattern pointer is not used in that case.
        const LauncherRomFilter filter = active_rom_filter(model, model->profile);
        request_rom_picker(model, title, filter.count >= 1 ? filter.patterns : nullptr,
                           filter.count >= 1 ? filter.count : 0, filter.description, true);
    }
    ImGui::PopStyleVar();
    if (disc_based(model)) draw_verdict_block(model, theme, ImGui::GetContentRegionAvail().x);
    // Only kind 1 gets this advice, and it does not block anything. The text after the last dot
    // decides: a path ending in ".bin" or ".img" draws the note, while ".cue" or a path without a
    // dot draws none.
    if (kind == 1 && model->rom_selected && model->rom_path[0]) {
        const char *dot = strrchr(model->rom_path, '.');
        if (dot && (lps_streq_ci(dot, ".bin") || lps_streq_ci(dot, ".img"))) {
            // The host's own wording wins; it is shown as given.
            if (has_text(model->host.track_image_hint)) {
                wrapped_in(theme.warn, model->host.track_image_hint, wrap);
            } else {
                char note[256];
                // The extension is quoted as it stands in the path, because dot points into
                // rom_path. It must therefore be used before the path can change.
                snprintf(note, sizeof note,
                         "You picked a track image (%s). Prefer the matching .cue in the same "
                         "folder so multitrack discs are handled correctly.",
                         dot);
                wrapped_in(theme.warn, note, wrap);
            }
        }
    }
}

// Returns false when a job started and the popup was ended here.
bool prepare_step(LauncherModel *model, const LauncherTheme &theme, float wrap, int kind,
                  const char *noun) {
    // Draws the disc preparation step and starts its job, either on the game file already chosen
    // or on one asked for through the picker. Wording given by the host wins over the built-in
    // texts.
    const RecompLauncherCConfig &h = model->host;
    const bool bios = h.needs_bios != 0;
    ImGui::Dummy(ImVec2(0, px(12)));
    // The host description has no title of its own for this step.
    ImGui::TextUnformatted(kind == 1 ? (bios ? "3. Generate from disc" : "2. Generate from disc")
                                     : (bios ? "3. Convert raw dump (optional)"
                                             : "2. Convert raw dump (optional)"));
    wrapped_in(theme.text_dim,
               has_text(h.disc_step_note) ? h.disc_step_note
               : kind == 1 ? "Uses the selected disc image (.cue + track .bin files, or a "
                             "single-file .bin/.car) with the local SDK, then verifies digests "
                             "against the game identity. Always point Generate at the .cue when "
                             "one exists."
                           : "If your disc image is a raw dump that this game cannot boot "
                             "directly, convert it here. Output is written next to the game.",
               wrap);
    // The first match wins: the host's own caption, then "Generate & rebuild" when both
    // build_after_prepare and rebuild are set, then a caption chosen by platform. The button's ID
    // is given separately below, so a different caption does not make it a different widget.
    const char *label = has_text(h.disc_step_button)          ? h.disc_step_button
                        : h.build_after_prepare && h.rebuild ? "Generate & rebuild\xE2\x80\xA6"
                        : kind == 1                          ? "Prepare disc\xE2\x80\xA6"
                                                             : "Convert raw dump\xE2\x80\xA6";
    // With this flag the job works on the game file selected in the step above, so the button
    // waits until that file is usable. Without it the button is always enabled and asks for a file
    // of its own, which does not replace the selected game file here.
    if (h.setup_flag_a) {
        const bool usable = game_file_usable(model);
        ImGui::BeginDisabled(!usable);
        const bool pressed = caption_button("##setup_prepare", label, ImVec2(px(240), px(32)));
        ImGui::EndDisabled();
        if (!usable) {
            char tip[96];
            snprintf(tip, sizeof tip, "Select a verified %s first", noun);
            hover_tip(tip);
        }
        if (pressed) launcher_model_start_prepare_disc(model, model->rom_path);
    } else if (caption_button("##setup_prepare", label, ImVec2(px(240), px(32)))) {
        PickRequest request;
        request.mode = 0;
        request.title = kind == 1 ? "Select disc (.cue/.bin/.car)" : "Select raw disc dump to convert";
        if (kind == 1)
            request.patterns = {"*.cue", "*.bin", "*.car"};
        else
            request.patterns = {"*.cue", "*.iso", "*.bin", "*.img", "*.car", "*.chd", "*.*"};
        request.filter_description = kind == 1 ? "PlayStation disc (.cue/.bin/.car)" : "Disc dump";
        request.inside_setup = true;
        // The job starts only once a file has been picked; a null path does nothing. A job started
        // in a later frame is noticed at the top of draw_setup_wizard_modal, not by the test
        // below.
        request.completion = [model](const char *path) {
            if (path) launcher_model_start_prepare_disc(model, path);
        };
        ui_pick(model, std::move(request));
    }
    // Tests the model and not the button, since a press may fail to start a job. While none is
    // running, the wizard stays open and the rest of the page is drawn.
    if (model->job_running) {
        close_wizard_for_job(model, theme);
        return false;
    }
    return true;
}

// Returns the first unmet condition in the order a player can deal with them, or null when none of
// these applies. Only the missing-file text uses the caller's buffer, which must live until the
// tooltip is drawn; the others are literals. It merely words the tooltip: whether setup can finish
// is decided by launcher_model_can_finish_setup, so the button may be disabled without a reason
// shown.
const char *finish_blocker(const LauncherModel *m, const char *noun, char *out, size_t size) {
    if (!m->rom_selected || !m->rom_path[0]) {
        snprintf(out, size, "Select a %s first", noun);
        return out;
    }
    if (m->job_running) return "Wait for the current job to finish";
    // Tested before the general BIOS check, so that a BIOS which needs a rebuild gets the message
    // naming the way forward.
    if (m->host.needs_bios && m->bios_needs_regen)
        return launcher_model_bios_prepare_available(m)
                   ? "Prepare this BIOS first, or switch to OpenBIOS"
                   : "Generate & rebuild with this BIOS first, or switch to OpenBIOS";
    if (m->host.needs_bios && !m->bios_usable) return "BIOS check required";
    // The track layout blocks only disc games with netplay switched on.
    if (m->netplay_on && disc_based(m) && !m->disc_info.word_b)
        return "Disc mount / track layout not accepted";
    return nullptr;
}

// Returns false when the popup was ended here.
bool setup_screen(LauncherModel *model, const LauncherTheme &theme, float wrap, const char *game,
                  const char *noun) {
    const int kind = setup_platform_kind(model->host.console_name);
    const bool confirm_only = launcher_model_setup_media_confirm_only(model);
    const bool regen = launcher_model_setup_needs_bios_regen(model);
    // A build that is only waiting for its media to be confirmed gets no preparation step.
    // Otherwise either of the host's two prepare entries is enough to show it.
    const bool prepare = !confirm_only && (model->host.disc_prepare || model->host.disc_prepare_plain);

    setup_intro(model, theme, wrap, kind, confirm_only, regen, game, noun);
    if (model->host.needs_bios) bios_step(model, theme, wrap, kind);
    game_file_step(model, theme, wrap, kind, noun);
    // A false result means the popup has already been ended, so nothing more of this page may be
    // drawn.
    if (prepare && !prepare_step(model, theme, wrap, kind, noun)) return false;

    messages(model, theme, wrap);
    ImGui::Dummy(ImVec2(0, px(14)));
    if (model->host.needs_toolchain) {
        if (ImGui::Button("Back", ImVec2(px(100), px(34)))) {
            // Clearing this flag makes on_toolchain_step choose the toolchain page in the next
            // frame; the current frame finishes this one. The skip is cleared too, so an available
            // update is offered again, and the old messages do not follow the player back.
            model->toolchain_step_done = false;
            model->toolchain_update_skipped = false;
            model->job_error[0] = '\0';
            model->job_status[0] = '\0';
        }
        ImGui::SameLine();
    }
    // The rebuild button in the other branch appears only when a rebuild is needed and the
    // preparation step is not on the page. That includes a confirm-only setup, where prepare is
    // false. When the step is shown, its own button starts the job and the usual finish controls
    // stay here.
    if (!regen || prepare) {
        if (model->host.setup_needs_build) {
            // This host closes the wizard itself once the build exists;
            // never while a finished build is asking for a restart.
            if (launcher_model_can_finish_setup(model) &&
                model->exit_request != LAUNCHER_ACTION_RELAUNCH) {
                // Unlike close_wizard_for_job, this only marks the popup as closed. The function
                // still returns true, and the caller makes the matching EndPopup call.
                launcher_model_finish_setup(model);
                ImGui::CloseCurrentPopup();
            }
        } else {
            char label[64];
            if (confirm_only)
                snprintf(label, sizeof label,
                         model->host.needs_bios ? "Confirm BIOS and %s" : "Confirm %s", noun);
            else
                snprintf(label, sizeof label, "%s", "Continue to launcher");
            // The same model check guards both ways of finishing: the automatic one above and this
            // button.
            const bool can_finish = launcher_model_can_finish_setup(model);
            ImGui::BeginDisabled(!can_finish);
            const bool pressed = caption_button("##setup_finish", label, ImVec2(px(220), px(34)));
            ImGui::EndDisabled();
            if (!can_finish) {
                char tip[96];
                hover_tip(finish_blocker(model, noun, tip, sizeof tip));
            }
            if (pressed) {
                launcher_model_finish_setup(model);
                ImGui::CloseCurrentPopup();
            }
            // Keeps Quit on the same row. The automatic branch draws no button, so there Quit
            // follows Back if that was drawn, or starts the row itself.
            ImGui::SameLine();
        }
    } else {
        // A null blocker means the rebuild may start. The same pointer disables the button and
        // supplies its tooltip, so the two cannot disagree.
        const char *blocker = launcher_model_setup_bios_regen_blocker(model);
        ImGui::BeginDisabled(blocker != nullptr);
        const bool pressed = caption_button(
            "##setup_regen",
            launcher_model_bios_prepare_available(model) ? launcher_model_bios_prepare_button(model)
                                                         : "Generate & rebuild",
            ImVec2(px(220), px(34)));
        ImGui::EndDisabled();
        hover_tip(blocker);
        if (pressed) {
            launcher_model_setup_start_bios_regen(model);
            // The press may leave no job running, and the page then stays open. Only a running job
            // hands over to the progress modal and ends the popup.
            if (model->job_running) {
                close_wizard_for_job(model, theme);
                return false;
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Use OpenBIOS", ImVec2(px(130), px(34))))
            launcher_model_request_bios_path(model, "");
        if (ImGui::IsItemHovered()) compat_tooltip("Play now with the bundled OpenBIOS (no rebuild).");
        ImGui::SameLine();
    }
    quit_button(model);
    return true;
}

} // namespace

// Looks for needle anywhere in haystack, folding only ASCII letters, so the result does not depend
// on the locale. Null arguments and an empty needle never match. For "My psx" and "PSX" the scan
// succeeds at offset 3, where all three characters agree.
bool setup_plat_contains_ci(const char *haystack, const char *needle) {
    if (!haystack || !needle || !needle[0]) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const size_t n = strlen(needle);
    for (const char *p = haystack; *p; ++p) {
        // The matching loop stops at the end of haystack, so a needle longer than the remaining
        // text fails without reading past the terminator.
        size_t i = 0;
        while (i < n && p[i] && lower(p[i]) == lower(needle[i])) ++i;
        if (i == n) return true;
    }
    return false;
}

// Maps the console name to the number that selects wording and file patterns throughout the
// wizard: 1 PlayStation, 2 Game Boy Advance, 3 Super Nintendo, 0 anything else, including a null
// name. Matching is by substring and the first hit wins, so a name containing both "PSX" and "GBA"
// yields 1.
int setup_platform_kind(const char *name) {
    if (setup_plat_contains_ci(name, "PLAYSTATION") || setup_plat_contains_ci(name, "PSX") ||
        setup_plat_contains_ci(name, "PS1"))
        return 1;
    if (setup_plat_contains_ci(name, "GAME BOY ADVANCE") || setup_plat_contains_ci(name, "GBA"))
        return 2;
    if (setup_plat_contains_ci(name, "SUPER NINTENDO") || setup_plat_contains_ci(name, "SNES"))
        return 3;
    return 0;
}

// Gives the most basic obstacle first: no model, then no prepare entry in the host, then no
// selected file. It does not return null, so a caller must decide for itself whether Generate is
// disabled; the last text covers every remaining cause. The strings are literals and must not be
// freed.
const char *generate_disabled_reason(const LauncherModel *model) {
    if (!model) return "Generate is unavailable.";
    if (!model->host.disc_prepare && !model->host.disc_prepare_plain)
        return "Generate is unavailable (project/SDK not found).\nLaunch from Cindervale, or run "
               "the game from its source tree (src/current).";
    if (!model->rom_selected || !model->rom_path[0]) return "Select a disc image first";
    return "Generate is unavailable.";
}

// Opens the address on a click, through the replacement opener if one is set, and shows it as a
// tooltip on hover. With a null url a click does nothing. The opener's result is ignored, so a
// failure is not reported here.
void setup_url_link(const char *label, const char *url) {
    if (compat_text_link(label) && url) {
        if (s_url_opener)
            s_url_opener(url);
        else
            SDL_OpenURL(url);
    }
    if (ImGui::IsItemHovered()) compat_tooltip(url);
}

// Passing null restores SDL_OpenURL. The pointer is kept for later frames, so the function has to
// stay valid for as long as links are drawn.
void setup_set_url_opener(int (*opener)(const char *url)) { s_url_opener = opener; }

// Called for each frame and chooses what to show: the progress modal while a job runs, otherwise
// the picker, the toolchain page or the setup page inside one popup. The choice is made afresh
// from the model and the picker each time, so changing their state is what moves the wizard on.
void draw_setup_wizard_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model || !model->host.setup_wizard) return;
    // A running job is reason enough to continue, so its progress stays visible even when
    // setup_open is false.
    if (!model->setup_open && !model->job_running) return;
    // The frame loop advances a running job once per frame; a pass that it
    // did not make (a test, a frame drawn outside the loop) does it here.
    if (model->job_running && !launcher_job_polled_this_frame())
        launcher_model_poll_prepare_disc(model);
    // Tested again because the poll above may just have ended the job.
    if (model->job_running) {
        draw_setup_progress_modal(model, theme);
        return;
    }
    if (!model->setup_open) return; // the job just ended outside the wizard

    if (!ImGui::IsPopupOpen(kWizardPopup)) ImGui::OpenPopup(kWizardPopup);
    // A picker opened from elsewhere in the launcher is not drawn here. While the wizard's own
    // picker is open it replaces the page, and the same page comes back afterwards because its
    // state lives in the model.
    const bool browsing = g_picker.open && g_picker.inside_setup;
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    // Set every frame with a centred pivot, because the height changes with the page and the
    // window would otherwise drift off centre.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(px(browsing ? 720 : 640), 0), ImGuiCond_Always);
    // The height fits the content up to 92% of the work area: on one 1000 pixels high, the popup
    // stops at 920 and taller pages scroll.
    ImGui::SetNextWindowSizeConstraints(ImVec2(px(520), 0),
                                        ImVec2(FLT_MAX, vp->WorkSize.y * 0.92f));
    // When this returns false, EndPopup must not be called, hence the direct return.
    if (!ImGui::BeginPopupModal(kWizardPopup, nullptr,
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize))
        return;

    // Converts the remaining width into the right edge in window coordinates, which is what the
    // wrap calls expect. A cursor at 16 with 608 available gives 624. It has to be taken before
    // any content moves the cursor.
    const float wrap = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    const char *noun = has_text(model->host.media_noun) ? model->host.media_noun : "ROM";
    const char *game = has_text(model->host.title) ? model->host.title : "this game";
    bool popup_open = true;
    if (browsing)
        draw_builtin_rom_picker_contents(model, theme, false);
    else if (on_toolchain_step(model))
        popup_open = toolchain_screen(model, theme, wrap, game);
    else
        popup_open = setup_screen(model, theme, wrap, game, noun);
    // The screen has already ended the popup through close_wizard_for_job; another EndPopup would
    // unbalance ImGui's window stack.
    if (!popup_open) return;
    ImGui::EndPopup();
    // Another popup can close this one; the wizard stays up while the model
    // holds it open.
    if (model->setup_open && !model->job_running && !ImGui::IsPopupOpen(kWizardPopup))
        ImGui::OpenPopup(kWizardPopup);
}
