// The first-run setup wizard, its progress window and disc-set frame, and
// the BIOS and FMV rebuild questions, drawn in windowless frames over real
// launcher models made from the console presets. The host's BIOS check,
// disc check and background jobs are fakes the tests steer; the desktop
// file dialog is a fake layer (never a real zenity); links never open.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// ---- Host fakes -------------------------------------------------------------------

struct HostFake {
    // What fake_bios_verify returns. It is separate from bios, so a test can tell "the check ran
    // and refused this file" (bios.usable 0, result still 1) from a check that did not run at all.
    int bios_result = 1;
    RecompLauncherCBiosInfo bios{};
    int verdict = 1;
    int track_layout_ok = 1;
    int present = 0;
    // Keeps a job busy: the fake jobs spin until it drops to false. It is atomic because the test
    // thread writes it while the worker thread reads it. Set it before the click that starts a
    // job; otherwise the job may be over before the test looks at the progress window.
    std::atomic<bool> hold{false};
    // Set by fake_job, not by fake_toolchain_ensure, so a test must not wait on it for a toolchain
    // install. SetUp clears it, and it stays true once a job has begun.
    std::atomic<bool> entered{false};
    int job_result = 1;
    std::string job_output;
    std::string job_input;
    int opened_urls = 0;
};
HostFake g_host;

// Ignores the path and hands out the prepared answer. A test therefore sets g_host.bios before the
// step that makes the model check a file, whichever file that is.
int fake_bios_verify(const char *, RecompLauncherCBiosInfo *answer) {
    *answer = g_host.bios;
    return g_host.bios_result;
}

// Builds an answer from zeroed memory, so fields not named here are 0. The pairs used below are
// (1, 0) for an accepted BIOS, (0, 0) for a refused one and (1, 1) for one that is usable but
// needs a rebuild. A message too long for its field is cut by snprintf.
RecompLauncherCBiosInfo bios_answer(int usable, int regen, const char *message) {
    RecompLauncherCBiosInfo a{};
    a.usable = usable;
    a.needs_regenerating = regen;
    snprintf(a.message, sizeof a.message, "%s", message);
    return a;
}

// A refused disc is expressed through the verdict (3 in FinishTooltipsNameWhatIsMissing), not
// through the return value, which stays 1. The track-layout answer goes into word_b, so a disc can
// have a good verdict and still be refused for online play.
int fake_disc_verify(const char *, RecompLauncherCDiscInfo *answer) {
    answer->verdict = g_host.verdict;
    answer->word_b = g_host.track_layout_ok;
    return 1;
}

// Stands in for disc preparation, the optimise job and the FMV timing job alike, as all three
// share this signature. It runs on the worker thread, so it touches g_host and its own arguments
// only, never the model or ImGui.
int fake_job(const char *input, char *output, int output_size, char *message, int message_size,
             RecompLauncherCProgressFn, void *) {
    g_host.job_input = input ? input : "";
    // Raised after job_input is stored, and before the wait. A test that has seen entered become
    // true can therefore read job_input while the job is still held.
    g_host.entered = true;
    while (g_host.hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Written only after hold is released, so a held job has no result yet. The message is emptied
    // on success and failure alike; a failure text seen in a test, such as "Disc prepare failed.",
    // therefore comes from the model and not from here.
    snprintf(output, size_t(output_size), "%s", g_host.job_output.c_str());
    snprintf(message, size_t(message_size), "%s", "");
    return g_host.job_result;
}

int fake_toolchain_present(LauncherModel *) { return g_host.present; }

// Reports success whatever g_host.job_result says and leaves its output buffer alone. It obeys
// only hold, so a toolchain test can freeze the install but cannot make it fail through g_host.
int fake_toolchain_ensure(int, const char *, char *, int, RecompLauncherCProgressFn, void *) {
    while (g_host.hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// An update is on offer: installed "v1", latest "v2".
int fake_toolchain_version(char *name, int name_size, char *version, int version_size) {
    snprintf(name, size_t(name_size), "%s", "v1");
    snprintf(version, size_t(version_size), "%s", "v2");
    return 1;
}

// Takes the place of the real link opener for the length of a test. Counting the calls is enough
// to prove that a link was followed, and that it was followed once.
int fake_opener(const char *) {
    ++g_host.opened_urls;
    return 0;
}

// ---- The desktop file dialog ----------------------------------------------------------

struct FakeDesktop {
    int answer = 1; // 1 chosen, 0 cancelled, -1 failed (the built-in browser answers)
    // Copied to the caller only when answer is 1. With 0 or -1 it may hold anything, since the
    // output buffer is then left untouched.
    std::string chosen;
    int calls = 0;
    std::string title, description;
    std::vector<std::string> patterns;
};
FakeDesktop g_desk;

bool desk_available() { return true; }
// Records the request before it answers, so title, description and patterns can be checked after a
// cancelled or failed dialog too. OtherConsolesWordTheirSteps relies on that: it cancels and still
// reads the title.
int desk_pick_file(const char *title, const char *const *patterns, int count,
                   const char *description, char *out, size_t size) {
    ++g_desk.calls;
    g_desk.title = title ? title : "";
    g_desk.description = description ? description : "";
    // A null pattern list becomes the range from null to null plus 0, which is empty, so count is
    // not trusted when there is no array. The strings are copied, as the caller's array may be
    // gone when the test compares them.
    g_desk.patterns.assign(patterns, patterns + (patterns ? count : 0));
    if (g_desk.answer == 1) snprintf(out, size, "%s", g_desk.chosen.c_str());
    return g_desk.answer;
}

// ---- Frames ----------------------------------------------------------------------------

using Body = std::function<void()>;

// The text the frame drew, read back from the draw lists of every window
// it drew (tooltips included): each glyph quad is matched to the font's
// glyph by its texture corner. Blanks draw nothing, so the text has none;
// the default font lacks the typographic characters, drawn as "?".
std::string drawn_text() {
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    // Keyed by exact floats, with no tolerance. This works as long as a glyph's vertices carry the
    // font's own texture coordinates unchanged; a quad whose corner was moved, for instance by
    // clipping, is not read as a letter.
    std::map<std::pair<float, float>, const ImFontGlyph *> by_corner;
    for (const ImFontGlyph &g : font->Glyphs)
        if (g.Visible) by_corner[{g.U0, g.V0}] = &g;
    std::string text;
    for (ImGuiWindow *w : GImGui->Windows) {
        // A window that was not submitted this frame stays in ImGui's list with what it last drew.
        // Without this test, the text of a popup that has closed would still be found.
        if (!w->Active) continue;
        const ImVector<ImDrawVert> &v = w->DrawList->VtxBuffer;
        // A glyph quad is four vertices: top left, top right, bottom right, bottom left. A miss
        // moves on by one vertex, so the scan finds its place again after shapes of any size; a
        // match skips three more and the loop step adds the fourth. Behind a rectangle of four
        // vertices, the first letter is met at index 4, the next at 8.
        for (int i = 0; i + 2 < v.Size; ++i) {
            auto it = by_corner.find({v[i].uv.x, v[i].uv.y});
            if (it == by_corner.end()) continue;
            const ImFontGlyph *g = it->second;
            // The first corner alone could match by chance when the scan starts in the middle of
            // some other shape. Requiring the right edge on the second vertex and the bottom edge
            // on the third confirms a whole glyph quad.
            if (v[i + 1].uv.x != g->U1 || v[i + 2].uv.y != g->V1) continue;
            text += g->Codepoint < 0x80 ? char(g->Codepoint) : '?';
            i += 3;
        }
        // Ends each window's text, so a phrase cannot match half in one window and half in the
        // next. Text searched for must not contain this character unless it is meant to be drawn.
        text += '|';
    }
    return text;
}

// Two frames: a popup that has just appeared measures itself in the first.
std::string frame_text(UiHeadless &ui, const Body &body) {
    ui.frame_in_window(body);
    ui.frame_in_window(body);
    return drawn_text();
}

// needle drawn, compared as drawn_text reads it: no blanks, every
// character outside ASCII a "?".
bool has(const std::string &haystack, const std::string &needle) {
    // Since blanks and newlines are dropped, a sentence is found even where the window wrapped it.
    // A needle made only of blanks turns into an empty string and matches everything, so it proves
    // nothing.
    std::string want;
    for (size_t i = 0; i < needle.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(needle[i]);
        if (c == ' ' || c == '\n') continue;
        if (c >= 0x80) {
            // Counts one "?" per UTF-8 character: a lead byte (top bits 11) adds it, the
            // continuation bytes (top bits 10) add nothing. The ellipsis E2 80 A6 gives one "?"
            // from E2, so "Preparing disc image…" is looked up as "Preparingdiscimage?".
            if ((c & 0xC0) == 0xC0) want += '?';
            continue;
        }
        want += char(c);
    }
    return haystack.find(want) != std::string::npos;
}

// ImGui can find a window by name long after it was last shown, so a found pointer alone does not
// mean it is on screen. Null here covers both cases: never created, and not drawn in the latest
// frame.
ImGuiWindow *window_named(const char *name) {
    ImGuiWindow *w = ImGui::FindWindowByName(name);
    return w && w->Active ? w : nullptr;
}

// Compares packed colours exactly, alpha included, which is why the tests pass imcol the same
// alpha of 1. It looks at the window's own draw list only; what a child window draws is in another
// list.
bool draws_colour(const ImGuiWindow *w, ImU32 colour) {
    for (const ImDrawVert &v : w->DrawList->VtxBuffer)
        if (v.col == colour) return true;
    return false;
}

// Clicks the item with that label in the window of that name (a popup's
// name is its title); false when it was never hovered.
// A label starting "##" names a button whose caption is host text
// (caption_button): its id is the label's, one level down.
bool click(UiHeadless &ui, const Body &body, const char *window, const char *label) {
    // The two frames let a popup that has just been opened settle its size and place before its
    // rectangle is read. As they run the body, they can also change the model, for example when
    // the wizard polls a job or closes itself.
    ui.frame_in_window(body);
    ui.frame_in_window(body);
    ImGuiWindow *w = window_named(window);
    if (!w) return false;
    // Rebuilds the id the widget gets from ImGui: the label is hashed with the window's id as
    // seed, then "##caption" with that result as seed. This mirrors a button inside a pushed id,
    // so changing the nesting or the inner label in caption_button breaks each click on a "##"
    // label.
    const ImGuiID id = strncmp(label, "##", 2) == 0
                           ? ImHashStr("##caption", 0, ImHashStr(label, 0, w->ID))
                           : ui_item_id(w, label);
    const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
    ImVec2 at;
    if (!ui_find_item(ui, body, id, area, 5, &at)) return false;
    ui_click(ui, body, at);
    return true;
}

// Moves the pointer over the window until the frame shows text (a tooltip
// of a disabled item, say); false when it never does.
bool hover_shows(UiHeadless &ui, const Body &body, const char *window, const std::string &text) {
    ui.frame_in_window(body);
    ui.frame_in_window(body);
    ImGuiWindow *w = window_named(window);
    if (!w) return false;
    const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
    ImGuiIO &io = ImGui::GetIO();
    bool seen = false;
    // Walks a grid of points 8 pixels apart, so an item smaller than that in either direction may
    // be missed. Each point costs four frames: a window 640 wide has 80 points in a row, from x
    // offset 2 to 634, and so takes 320 frames per row. When the text never shows, the whole
    // window is walked.
    for (float y = area.Min.y + 2; y < area.Max.y && !seen; y += 8)
        for (float x = area.Min.x + 2; x < area.Max.x && !seen; x += 8) {
            io.MousePos = ImVec2(x, y);
            frame_text(ui, body); // the hover starts
            seen = has(frame_text(ui, body), text);
        }
    // Parks the pointer far off screen and runs a frame, so that no item stays hovered and the
    // tooltip is gone before the caller reads text or checks the next state.
    io.MousePos = ImVec2(-10000, -10000);
    ui.frame_in_window(body);
    return seen;
}

// Drives the job to its end by polling the model from the test thread, with at most 5000 polls a
// millisecond or more apart. The caller must have cleared hold, or the job cannot end and the
// assertion fails. That assertion leaves only this helper; the calling test goes on.
void run_job(LauncherModel *m) {
    for (int i = 0; i < 5000 && m->job_running; ++i) {
        launcher_model_poll_prepare_disc(m);
        if (m->job_running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->job_running);
}

// Common ground of the wizard tests. The usual order is psx_host() or another preset, changes to
// config_ and settings_, files, start(), and then frames. Changes to config_ are followed by a new
// start(), which sets up the same model again.
class WizardTest : public ModelFolder {
  protected:
    // The fakes and the picker and frontend state are globals that outlive a test, so each one is
    // put back here. A field added to HostFake needs its own line, because its atomics keep the
    // struct from being assigned as a whole the way FakeDesktop is.
    void SetUp() override {
        ModelFolder::SetUp();
        g_host.bios_result = 1;
        g_host.bios = bios_answer(1, 0, "");
        g_host.verdict = 1;
        g_host.track_layout_ok = 1;
        g_host.present = 0;
        g_host.hold = false;
        g_host.entered = false;
        g_host.job_result = 1;
        g_host.job_output.clear();
        g_host.job_input.clear();
        g_host.opened_urls = 0;
        g_desk = FakeDesktop{};
        launcher_frontend_reset();
        launcher_pickers_reset();
        // Assigned after launcher_pickers_reset so that nothing the reset does can replace the
        // fake dialog. From here on, each file question goes to desk_pick_file.
        g_pick_platform = PickPlatform{desk_available, desk_pick_file, nullptr, nullptr};
        setup_set_url_opener(fake_opener);
        launcher_model_jobs_fail_spawn(false);
    }
    void TearDown() override {
        // Must come first: a test that failed early may have left a job held, and its worker would
        // then spin through the whole wait below.
        g_host.hold = false;
        for (int i = 0; i < 5000 && launcher_model_job_worker_busy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The worker gets its chance to finish before the job is detached, and the base TearDown
        // runs last because detaching still uses m.
        lm_job_detach(m);
        setup_set_url_opener(nullptr);
        launcher_pickers_reset();
        ModelFolder::TearDown();
    }

    // A PlayStation host that builds its game from the player's disc: the
    // preset, the wizard, a BIOS check and a disc check.
    void psx_host() {
        // Clears config_, applies the preset, then sets its own fields, so the preset cannot
        // overwrite them. Anything a test put into config_ earlier is lost, which is why hooks
        // such as disc_prepare are set after this call. Nothing reaches the model until start().
        config_ = RecompLauncherCConfig{};
        launcher_profile_apply_psx(&config_);
        config_.title = "Tessaly Quest";
        config_.setup_wizard = 1;
        config_.bios_verify = fake_bios_verify;
        config_.disc_verify = fake_disc_verify;
    }
    void start(const char *game = nullptr) {
        // A null game means that none is given, which leaves the disc or ROM still to be chosen.
        // Tests call this again after changing config_, so it also serves as a restart with the
        // same folder and settings_.
        launcher_model_init(m, &settings_, &config_, game);
    }
    Body wizard(UiHeadless &ui) {
        // Holds the fixture and the UI by reference and reads m only when a frame runs. A body
        // made before start() therefore stays good across restarts, but it must not outlive the
        // UiHeadless it was made with.
        return [this, &ui] { draw_setup_wizard_modal(m, ui.theme()); };
    }

    RecompLauncherCConfig config_{};
    // The stored settings a start begins from. Tests put a BIOS path here before start(); what the
    // user then changes is read from m->settings instead.
    RecompLauncherCSettings settings_{};
};

// ---- Pure rules -------------------------------------------------------------------------

TEST(WizardRules, PlatformKindFromTheConsoleName) {
    // The near misses matter most. "GAME BOY ADVANCE" is kind 2 but plain "GAME BOY" and "GAME BOY
    // COLOR" are 0, and "snes" is 3 while "NES" is 0, so a looser match on part of the name would
    // fail here. A null name counts as unknown, not as an error.
    const struct {
        const char *name;
        int kind;
    } cases[] = {
        {"PLAYSTATION", 1},      {"PlayStation", 1},     {"Sony psx", 1},     {"PS1", 1},
        {"GAME BOY ADVANCE", 2}, {"gba", 2},             {"SUPER NINTENDO", 3}, {"snes", 3},
        {"GAME BOY", 0},         {"GAME BOY COLOR", 0},  {"NES", 0},          {"", 0},
        {nullptr, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(setup_platform_kind(c.name), c.kind) << (c.name ? c.name : "(null)");
    EXPECT_TRUE(setup_plat_contains_ci("Sony PlayStation", "playSTATION"));
    // An empty search text is not found, unlike with strstr, and neither is anything in or from a
    // null. The last case is one letter short of the search text, so the comparison has to stop at
    // the end of the shorter string.
    EXPECT_FALSE(setup_plat_contains_ci("abc", ""));
    EXPECT_FALSE(setup_plat_contains_ci(nullptr, "a"));
    EXPECT_FALSE(setup_plat_contains_ci("a", nullptr));
    EXPECT_FALSE(setup_plat_contains_ci("PLAYSTATIO", "PLAYSTATION"));
}

// Walks through the reasons in the order they take precedence: no model, then no disc-prepare
// hook, then no disc. Each step removes one cause and expects the next.
TEST_F(WizardTest, GenerateDisabledReasons) {
    EXPECT_STREQ(generate_disabled_reason(nullptr), "Generate is unavailable.");
    psx_host();
    start();
    EXPECT_STREQ(generate_disabled_reason(m),
                 "Generate is unavailable (project/SDK not found).\nLaunch from Cindervale, or "
                 "run the game from its source tree (src/current).");
    config_.disc_prepare = fake_job;
    start();
    EXPECT_STREQ(generate_disabled_reason(m), "Select a disc image first");
    write_text("game.cue", "cue");
    start("game.cue");
    // With both a hook and a disc there is no particular reason left to name, and the general
    // sentence is what remains. Callers should therefore ask only when Generate really is
    // disabled.
    EXPECT_STREQ(generate_disabled_reason(m), "Generate is unavailable.");
}

// ---- Visibility ------------------------------------------------------------------------

TEST_F(WizardTest, ShownOnlyForAHostThatEnablesIt) {
    psx_host();
    config_.setup_wizard = 0;
    start();
    m->setup_open = true; // even when asked, a host without the wizard never sees it
    UiHeadless ui(1280, 900);
    std::string text = frame_text(ui, wizard(ui));
    EXPECT_EQ(window_named("First-run setup"), nullptr);
    EXPECT_FALSE(has(text, "Setup required"));

    config_.setup_wizard = 1;
    start();
    ASSERT_TRUE(m->setup_open); // no game yet: the model opens it
    frame_text(ui, wizard(ui));
    text = frame_text(ui, wizard(ui));
    EXPECT_NE(window_named("First-run setup"), nullptr);
    EXPECT_TRUE(has(text, "Setup required"));
    // Clearing the flag is all it takes to close the wizard: a single further frame must already
    // leave the window out.
    m->setup_open = false;
    ui.frame_in_window(wizard(ui));
    EXPECT_EQ(window_named("First-run setup"), nullptr);
}

// ---- Toolchain step ---------------------------------------------------------------------

class ToolchainStep : public WizardTest {
  protected:
    // The hooks are added after psx_host(), which starts from an empty config_. With
    // g_host.present at 0 the tools count as absent and the step is open; a test that wants an
    // update offer sets present and the version hook before start().
    void SetUp() override {
        WizardTest::SetUp();
        psx_host();
        config_.needs_toolchain = 1;
        config_.toolchain_present = fake_toolchain_present;
        config_.toolchain_ensure = fake_toolchain_ensure;
    }
};

TEST_F(ToolchainStep, NextWaitsForADownloadOrAZip) {
    start();
    ASSERT_FALSE(m->toolchain_step_done);
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Build tools"));
    EXPECT_TRUE(has(text, "Tessaly Quest builds game sources on your machine."));
    // Automatic download off: the zip row appears and Next is disabled.
    ASSERT_TRUE(click(ui, body, "First-run setup", "Download latest portable toolchain##tc_auto"));
    EXPECT_FALSE(m->toolchain_auto_download);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "(none selected)"));
    EXPECT_TRUE(has(text, "Needed"));
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup",
                            "Enable automatic download or select a toolchain zip"));
    EXPECT_FALSE(m->job_running);

    // The zip picker: its request, and the answer stored with the error cleared.
    copy_str(m->job_error, sizeof m->job_error, "old failure");
    // This zip is never written to disk. Choosing the path is enough for the row to say OK and for
    // Next to be allowed; nothing at this point opens the archive.
    g_desk.chosen = cwd_ + "/cmake-clang-v1-linux.zip";
    // The visible caption is part of the id, because ImGui hashes the whole label and "##" only
    // hides what follows it. The ellipsis must therefore match byte for byte, and rewording the
    // button means changing this string too.
    ASSERT_TRUE(click(ui, body, "First-run setup", "Browse zip\xE2\x80\xA6##tc_zip"));
    EXPECT_EQ(g_desk.title, "Select cmake-clang-v1 toolchain zip");
    EXPECT_EQ(g_desk.patterns, std::vector<std::string>{"*.zip"});
    EXPECT_EQ(g_desk.description, "Toolchain zip archives");
    EXPECT_EQ(std::string(m->toolchain_zip_path), g_desk.chosen);
    EXPECT_STREQ(m->job_error, "");
    EXPECT_TRUE(launcher_model_can_advance_toolchain(m));
    EXPECT_TRUE(has(frame_text(ui, body), "OK"));

    // Ticking automatic download again clears an old error.
    copy_str(m->job_error, sizeof m->job_error, "old failure");
    ASSERT_TRUE(click(ui, body, "First-run setup", "Download latest portable toolchain##tc_auto"));
    EXPECT_TRUE(m->toolchain_auto_download);
    EXPECT_STREQ(m->job_error, "");
}

TEST_F(ToolchainStep, NextRunsTheInstallUnderTheProgressWindowThenTheSetupScreen) {
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    // Set before the click, since the click starts the worker at once. The install is then sure to
    // be running while the progress window is examined.
    g_host.hold = true;
    ASSERT_TRUE(click(ui, body, "First-run setup", "Next##tc_next"));
    ASSERT_TRUE(m->job_running);
    EXPECT_STREQ(m->job_title, "Installing build tools…");
    std::string text = frame_text(ui, body);
    EXPECT_NE(window_named("Setup progress"), nullptr);
    EXPECT_EQ(window_named("First-run setup"), nullptr);
    EXPECT_TRUE(has(text, "Installing build tools…"));
    EXPECT_TRUE(has(text, "Please wait — Tessaly Quest is working. Do not close this window."));
    EXPECT_TRUE(has(text, "Downloading portable cmake/clang…"));
    // The wizard's own poll moves the job along outside the frame loop.
    const float pulse = m->job_phase;
    frame_text(ui, body);
    EXPECT_NE(m->job_phase, pulse);
    g_host.hold = false;
    // Runs frames rather than calling run_job, so the job can finish only through the polling that
    // the wizard does while it draws. If that polling were dropped, this loop would run out and
    // the assertion after it would fail.
    for (int i = 0; i < 5000 && m->job_running; ++i) {
        ui.frame_in_window(body);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->job_running);
    frame_text(ui, body);
    text = frame_text(ui, body);
    EXPECT_EQ(window_named("Setup progress"), nullptr);
    EXPECT_TRUE(has(text, "Setup required"));
    EXPECT_TRUE(has(text, "Build tools ready — continue with BIOS and disc."));
}

TEST_F(ToolchainStep, UpdateOfferSkipAndBack) {
    // Tools that are present but older than the latest ("v1" against "v2") open the same step as
    // an offer, not as a requirement, and so there is a Skip button.
    g_host.present = 1;
    config_.toolchain_version = fake_toolchain_version;
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Toolchain update"));
    EXPECT_TRUE(has(text, "Installed: v1   Latest: v2"));
    EXPECT_TRUE(has(text, "Update"));
    EXPECT_NE(window_named("First-run setup"), nullptr);
    ImGuiWindow *w = window_named("First-run setup");
    EXPECT_TRUE(draws_colour(w, imcol(ui.theme().warn, 1))); // the version line

    ASSERT_TRUE(click(ui, body, "First-run setup", "Skip for now##tc_skip"));
    EXPECT_TRUE(m->toolchain_update_skipped);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Setup required"));
    EXPECT_TRUE(has(text, "Keeping current toolchain — continue with BIOS and disc."));

    // Planted so that Back has an error to clear; the status line it clears was left by Skip.
    // Without a stale text, the two empty-string checks would pass even if Back did nothing.
    copy_str(m->job_error, sizeof m->job_error, "stale");
    ASSERT_TRUE(click(ui, body, "First-run setup", "Back"));
    EXPECT_FALSE(m->toolchain_update_skipped);
    EXPECT_STREQ(m->job_status, "");
    EXPECT_STREQ(m->job_error, "");
    EXPECT_TRUE(has(frame_text(ui, body), "Toolchain update"));

    // The repository link opens through the opener, never a browser.
    ASSERT_TRUE(click(ui, body, "First-run setup", "kelbrin/kelbrin-toolchains"));
    EXPECT_EQ(g_host.opened_urls, 1);
}

// ---- Setup screen ----------------------------------------------------------------------

TEST_F(WizardTest, PlayStationBiosAndDiscSteps) {
    psx_host();
    write_text("SCPH1001.BIN", "bios");
    write_text("Game (Track 1).BIN", "track");
    write_text("Game.cue", "cue");
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Setup required"));
    EXPECT_TRUE(has(text, "Tessaly Quest needs a Disc to launch. You must legally own the dumps."));
    EXPECT_TRUE(has(text, "1. PlayStation BIOS (optional)"));
    EXPECT_TRUE(has(text, "OpenBIOS"));
    EXPECT_TRUE(has(text, "2. Disc image"));
    EXPECT_TRUE(has(text, "Continue to launcher"));
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup", "OpenBIOS is already selected."));
    EXPECT_FALSE(has(text, "Generate from disc")); // no disc-prepare hook
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup", "Select a Disc first"));

    // The BIOS picker: the title of the PlayStation, the built-in patterns.
    g_desk.chosen = cwd_ + "/SCPH1001.BIN";
    // Prepared before the click because choosing a file is what sets off the check; its message
    // must be in place when the model asks.
    g_host.bios = bios_answer(1, 0, "Retail BIOS recognised.");
    ASSERT_TRUE(click(ui, body, "First-run setup", "Browse BIOS##setup"));
    EXPECT_EQ(g_desk.title, "Select PlayStation BIOS (SCPH1001.BIN)");
    EXPECT_EQ(g_desk.patterns, (std::vector<std::string>{"*.bin", "*.rom"}));
    EXPECT_EQ(std::string(m->settings.bios_path), g_desk.chosen);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Retail BIOS recognised."));
    ASSERT_TRUE(click(ui, body, "First-run setup", "Use OpenBIOS##setup"));
    EXPECT_STREQ(m->settings.bios_path, "");

    // A track image picked instead of the cue sheet: the note, whatever
    // the letter case of the extension.
    g_desk.chosen = cwd_ + "/Game (Track 1).BIN";
    ASSERT_TRUE(click(ui, body, "First-run setup", "Browse Disc##setup"));
    EXPECT_EQ(g_desk.title, "Select Disc (.cue/.bin/.car/.chd)");
    EXPECT_EQ(std::string(m->rom_path), g_desk.chosen);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "You picked a track image (.BIN). Prefer the matching .cue"));
    EXPECT_TRUE(has(text, "Disc verified"));

    // The cue: no note, and Continue closes the wizard.
    g_desk.chosen = cwd_ + "/Game.cue";
    ASSERT_TRUE(click(ui, body, "First-run setup", "Browse Disc##setup"));
    EXPECT_FALSE(has(frame_text(ui, body), "You picked a track image"));
    // Checked before the click so that a disabled button shows up as this assertion and not as a
    // puzzling failure to close. The button is reached by its "##" label because its caption is
    // host text.
    ASSERT_TRUE(launcher_model_can_finish_setup(m));
    ASSERT_TRUE(click(ui, body, "First-run setup", "##setup_finish"));
    EXPECT_FALSE(m->setup_open);
    ui.frame_in_window(body);
    EXPECT_EQ(window_named("First-run setup"), nullptr);
}

TEST_F(WizardTest, FinishTooltipsNameWhatIsMissing) {
    psx_host();
    write_text("Game.cue", "cue");
    write_text("retail.bin", "b");
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    // A BIOS the check refuses: its status in the warning colour.
    g_host.bios = bios_answer(0, 0, "Bad BIOS");
    // Written to settings_ and never cleared, so retail.bin remains the selected BIOS in the later
    // parts of this test. They switch the check's answer, not the file.
    snprintf(settings_.bios_path, sizeof settings_.bios_path, "%s/retail.bin", cwd_.c_str());
    start("Game.cue");
    ASSERT_TRUE(m->setup_open);
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup", "BIOS check required"));
    // A disc the check refuses.
    g_host.bios = bios_answer(1, 0, "");
    g_host.verdict = 3;
    // Asks for the wizard even though a game and an accepted BIOS are there, so the tooltip and
    // status can be looked at whatever the model would otherwise decide.
    config_.force_setup = 1;
    start("Game.cue");
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Disc verification failed"));
    EXPECT_FALSE(launcher_model_can_finish_setup(m));
    EXPECT_TRUE(has(text, "Needed"));
    // Online play whose track layout is not accepted.
    static RecompLauncherCNetplayCallbacks netplay{};
    config_.netplay_enabled = 1;
    // The callback table is static because config_ keeps its address, and the fixture's TearDown
    // runs after the locals of the test body are gone. Its entries are all null: the flag and the
    // pointer are enough to turn netplay_on.
    config_.netplay = &netplay;
    g_host.verdict = 1;
    // The verdict is good again at this point, so the track layout is the one thing left that can
    // hold Finish back, and the tooltip has to name it.
    g_host.track_layout_ok = 0;
    start("Game.cue");
    ASSERT_TRUE(m->netplay_on);
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup", "Disc mount / track layout not accepted"));
}

TEST_F(WizardTest, OtherConsolesWordTheirSteps) {
    // One row per console. A null bios_step means that the word BIOS must not appear anywhere and
    // the ROM step is number 1 instead of 2. A null browse skips the click on the ROM button for
    // that row.
    const struct {
        void (*preset)(RecompLauncherCConfig *);
        int needs_bios;
        const char *heading;
        const char *note;
        const char *bios_step;
        const char *browse;
    } cases[] = {
        {launcher_profile_apply_gba, 1,
         "Tessaly Quest needs a Game Boy Advance BIOS dump and a playable ROM before you can "
         "launch.",
         "Select your verified Game Boy Advance ROM (.gba).", "1. GBA BIOS (required)",
         "Browse ROM##setup"},
        {launcher_profile_apply_snes, 0,
         "Tessaly Quest needs a playable Super Nintendo ROM before you can launch.",
         "Select your Super Nintendo ROM (.sfc / .smc).", nullptr, "Browse ROM##setup"},
        {launcher_profile_apply_genesis, 0, "Tessaly Quest needs a playable",
         "Select your game ROM file.", nullptr, nullptr},
    };
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    for (const auto &c : cases) {
        // Starts from an empty config for each row, so hooks and texts of the previous console
        // cannot leak into the next.
        config_ = RecompLauncherCConfig{};
        c.preset(&config_);
        config_.title = "Tessaly Quest";
        config_.setup_wizard = 1;
        config_.needs_bios = c.needs_bios;
        config_.bios_verify = fake_bios_verify;
        g_host.bios = bios_answer(0, 0, "");
        start();
        frame_text(ui, body);
        const std::string text = frame_text(ui, body);
        EXPECT_TRUE(has(text, c.heading)) << config_.console_name;
        EXPECT_TRUE(has(text, c.note)) << config_.console_name;
        if (c.bios_step) {
            EXPECT_TRUE(has(text, c.bios_step));
            EXPECT_TRUE(has(text, "2. ROM image"));
            g_desk.chosen = "";
            // The dialog is cancelled: only its title is wanted, and the model must not take a
            // file from it. The answer goes back to 1 afterwards because g_desk is shared by all
            // the rows.
            g_desk.answer = 0;
            ASSERT_TRUE(click(ui, body, "First-run setup", "Browse BIOS##setup"));
            EXPECT_EQ(g_desk.title, "Select GBA BIOS (gba_bios.bin)");
            EXPECT_FALSE(has(text, "Use OpenBIOS"));
            g_desk.answer = 1;
        } else {
            EXPECT_FALSE(has(text, "BIOS")) << config_.console_name;
            EXPECT_TRUE(has(text, "1. ROM image")) << config_.console_name;
        }
        if (c.browse) {
            g_desk.answer = 0;
            ASSERT_TRUE(click(ui, body, "First-run setup", c.browse));
            EXPECT_EQ(g_desk.title, "Select ROM");
            g_desk.answer = 1;
        }
    }
}

TEST_F(WizardTest, QuitFromEitherScreen) {
    psx_host();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    // Two passes with the tools absent: with needs_toolchain 1 the wizard opens on the build tools
    // step, with 0 on the setup screen. Both have their own Quit button.
    for (int toolchain : {1, 0}) {
        config_.needs_toolchain = toolchain;
        config_.toolchain_present = fake_toolchain_present;
        start();
        // Cleared so that the second pass cannot succeed on the request left by the first.
        m->exit_request = LAUNCHER_ACTION_NONE;
        ASSERT_TRUE(click(ui, body, "First-run setup", "Quit")) << toolchain;
        EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_QUIT) << toolchain;
    }
}

TEST_F(WizardTest, BuiltInBrowserReplacesTheBodyInsideSetup) {
    psx_host();
    start();
    g_desk.answer = -1; // the desktop dialog fails: the built-in browser answers
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    ASSERT_TRUE(click(ui, body, "First-run setup", "Browse BIOS##setup"));
    ASSERT_TRUE(g_picker.open);
    ASSERT_TRUE(g_picker.inside_setup);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Select PlayStation BIOS (SCPH1001.BIN)"));
    EXPECT_TRUE(has(text, "Built-in browser"));
    EXPECT_FALSE(has(text, "Setup required"));
    ImGuiWindow *w = window_named("First-run setup");
    ASSERT_NE(w, nullptr);
    // The window is wider while it holds the browser, 720 against 640, and must shrink again once
    // the browser is done; the last line of the test checks the way back.
    EXPECT_FLOAT_EQ(w->Size.x, 720.0f);
    // The standalone browser stays away while the wizard draws it.
    ui.frame_in_window([&] {
        body();
        draw_standalone_builtin_rom_picker(m, ui.theme());
    });
    EXPECT_EQ(window_named("##builtin_picker_modal"), nullptr);
    // Ends the browser with no file chosen, as a cancel would. The wizard's own body must come
    // back by itself, without a new start.
    builtin_picker_finish(nullptr);
    frame_text(ui, body);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Setup required"));
    EXPECT_FLOAT_EQ(window_named("First-run setup")->Size.x, 640.0f);
}

// ---- Disc preparation and BIOS rebuild ----------------------------------------------------

TEST_F(WizardTest, PrepareStepPicksADiscAndRunsTheJob) {
    psx_host();
    config_.disc_prepare = fake_job;
    config_.setup_needs_build = 1; // not a confirm-only build: the prepare step is offered
    write_text("Game.cue", "cue");
    write_text("prepared.bin", "image");
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "3. Generate from disc"));
    EXPECT_TRUE(has(text, "Prepare disc…"));
    // Both the hold and the output name are set before the click, because a single click here
    // opens the dialog, takes the file as the game and starts the job.
    g_host.hold = true;
    g_host.job_output = "prepared.bin";
    g_desk.chosen = cwd_ + "/Game.cue";
    ASSERT_TRUE(click(ui, body, "First-run setup", "##setup_prepare"));
    EXPECT_EQ(g_desk.title, "Select disc (.cue/.bin/.car)");
    EXPECT_EQ(g_desk.patterns, (std::vector<std::string>{"*.cue", "*.bin", "*.car"}));
    EXPECT_EQ(g_desk.description, "PlayStation disc (.cue/.bin/.car)");
    ASSERT_TRUE(m->job_running);
    EXPECT_EQ(std::string(m->rom_path), g_desk.chosen);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Preparing disc image…"));
    EXPECT_NE(window_named("Setup progress"), nullptr);
    g_host.hold = false;
    run_job(m);
    // Finish automatically: the wizard closes by itself once the build exists.
    ASSERT_TRUE(launcher_model_can_finish_setup(m));
    // One frame is enough and no button is pressed: the wizard notices while drawing that setup
    // can finish. It must still be open up to here, which is why run_job polls the model and draws
    // nothing.
    ui.frame_in_window(body);
    EXPECT_FALSE(m->setup_open);
}

TEST_F(WizardTest, FinishAutomaticallyWaitsOutARelaunch) {
    psx_host();
    config_.disc_prepare = fake_job;
    config_.setup_needs_build = 1;
    config_.force_setup = 1;
    write_text("Game.cue", "cue");
    start("Game.cue");
    // Set by hand in place of a finished build, so the condition for closing by itself is met
    // without running a job.
    m->built = true;
    ASSERT_TRUE(launcher_model_can_finish_setup(m));
    // A pending relaunch has to win over the automatic finish. The same state with the request
    // removed closes the wizard in the next frame, which shows that the request alone was holding
    // it open.
    m->exit_request = LAUNCHER_ACTION_RELAUNCH;
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    const std::string text = frame_text(ui, body);
    EXPECT_TRUE(m->setup_open);
    EXPECT_FALSE(has(text, "Continue to launcher")); // no button for such a host
    m->exit_request = LAUNCHER_ACTION_NONE;
    ui.frame_in_window(body);
    EXPECT_FALSE(m->setup_open);
}

TEST_F(WizardTest, PrepareOnTheCurrentFileAndTheHostsWords) {
    psx_host();
    config_ = RecompLauncherCConfig{};
    launcher_profile_apply_snes(&config_);
    config_.setup_wizard = 1;
    config_.disc_prepare_plain = nullptr;
    config_.disc_prepare = fake_job;
    config_.setup_needs_build = 1;
    config_.setup_flag_a = 1;
    config_.disc_step_button = "Unpack %s now";
    config_.disc_step_note = "The host's own help.";
    write_text("raw.sfc", "raw");
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "2. Convert raw dump (optional)"));
    EXPECT_TRUE(has(text, "The host's own help."));
    EXPECT_TRUE(has(text, "Unpack %s now")); // host text is never a format
    EXPECT_TRUE(hover_shows(ui, body, "First-run setup", "Select a verified ROM first"));
    EXPECT_FALSE(m->job_running);
    // Given to the model directly and as a relative name, which is why the job is later expected
    // to receive exactly "raw.sfc" and not a full path.
    launcher_model_set_rom(m, "raw.sfc");
    g_host.hold = true;
    ASSERT_TRUE(click(ui, body, "First-run setup", "##setup_prepare"));
    ASSERT_TRUE(m->job_running);
    EXPECT_EQ(g_desk.calls, 0); // no picker: the loaded file is used
    while (!g_host.entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_host.job_input, "raw.sfc");
    // The progress window's heading falls back to the host's button label.
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Unpack %s now"));
    g_host.hold = false;
    run_job(m);
}

TEST_F(WizardTest, RegenWithoutPrepareStepOffersRebuildAndOpenBios) {
    psx_host();
    config_.disc_prepare = fake_job; // confirm-only: the prepare step is not drawn
    write_text("Game.cue", "cue");
    write_text("retail.bin", "b");
    g_host.bios = bios_answer(1, 1, "Not compiled in.");
    snprintf(settings_.bios_path, sizeof settings_.bios_path, "%s/retail.bin", cwd_.c_str());
    config_.force_setup = 1;
    start("Game.cue");
    // These two checks pin down the case under test: a BIOS that needs a rebuild on a host that
    // only confirms its media. If either stopped being true, the wizard would draw another screen
    // and the text checks below would fail for a less obvious reason.
    ASSERT_TRUE(launcher_model_setup_needs_bios_regen(m));
    ASSERT_TRUE(launcher_model_setup_media_confirm_only(m));
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Rebuild required for this BIOS"));
    EXPECT_TRUE(has(text, "Generate & rebuild"));
    EXPECT_TRUE(has(text, "Use OpenBIOS"));
    EXPECT_TRUE(has(text, "Quit"));
    EXPECT_FALSE(has(text, "Confirm BIOS and Disc"));
    ImGuiWindow *w = window_named("First-run setup");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(draws_colour(w, imcol(ui.theme().warn, 1)));

    g_host.hold = true;
    g_host.job_output = "prepared.bin";
    ASSERT_TRUE(click(ui, body, "First-run setup", "##setup_regen"));
    ASSERT_TRUE(m->job_running);
    // Marks that this job was started from the wizard for the sake of the BIOS, so that a failure
    // leads back there and does not leave the player in the launcher.
    EXPECT_TRUE(m->bios_return_to_wizard);
    EXPECT_NE(window_named("Setup progress"), nullptr);
    g_host.hold = false;
    g_host.job_result = 0;
    run_job(m);
    EXPECT_TRUE(m->setup_open); // back to the wizard with the failure
    text = frame_text(ui, body);
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Disc prepare failed."));

    // Use OpenBIOS ends the rebuild question: the confirm button returns.
    g_host.bios = bios_answer(1, 0, "");
    ASSERT_TRUE(click(ui, body, "First-run setup", "Use OpenBIOS"));
    EXPECT_STREQ(m->settings.bios_path, "");
    text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Confirm BIOS and Disc"));
}

// ---- Progress window ---------------------------------------------------------------------

TEST(SetupProgress, StatusLinesKeepToTwoLines) {
    UiHeadless ui(800, 600);
    // The checks run inside a frame because measuring text needs ImGui's current font.
    ui.frame_in_window([&] {
        const float width = 200.0f;
        const float line = ImGui::GetTextLineHeight();
        char out[300];
        setup_status_two_lines("Short status", width, out, sizeof out);
        EXPECT_STREQ(out, "Short status");
        // Three wrapped lines of two-byte letters: cut to two with an
        // ellipsis, never inside a letter.
        std::string long_text;
        // Each round adds 6 bytes: two for each accented letter, one for the t and one for the
        // blank. Thirty rounds make 180 bytes, well inside the 300 of out, so any shortening comes
        // from the two-line rule and not from the buffer.
        for (int i = 0; i < 30; ++i) long_text += "\xC3\xA9t\xC3\xA9 ";
        setup_status_two_lines(long_text.c_str(), width, out, sizeof out);
        const std::string got = out;
        ASSERT_GT(got.size(), 3u);
        EXPECT_EQ(got.substr(got.size() - 3), "\xE2\x80\xA6");
        EXPECT_LT(got.size(), long_text.size());
        EXPECT_LE(ImGui::CalcTextSize(out, nullptr, false, width).y, 2 * line + 1);
        // Takes off the 3 bytes of the ellipsis, leaving the part that must be an unchanged
        // beginning of the original text. Its length is also the offset of the first byte that was
        // cut away.
        const std::string head = got.substr(0, got.size() - 3);
        ASSERT_FALSE(head.empty());
        EXPECT_EQ(long_text.compare(0, head.size(), head), 0);
        // The cut falls between letters: the byte after it starts one.
        EXPECT_NE(static_cast<unsigned char>(long_text[head.size()]) & 0xC0, 0x80);
        // Still two full lines' worth, not a stub.
        EXPECT_GT(ImGui::CalcTextSize(out, nullptr, false, width).y, line + 1);
    });
    // Letter case counts: "WARNING" marks a warning, "warning" does not. "DO NOT" and "Do not"
    // both do, also in the middle of a line, so a job's ordinary status text should avoid these
    // words.
    const struct {
        const char *text;
        bool warning;
    } cases[] = {{"WARNING: disk nearly full", true},
                 {"Building — DO NOT unplug", true},
                 {"Do not close the terminal", true},
                 {"warning in lower case", false},
                 {"Compiling 12/40", false}};
    for (const auto &c : cases) EXPECT_EQ(setup_status_is_warning(c.text), c.warning) << c.text;
}

TEST_F(WizardTest, ProgressWindowColoursItsStatusAndKeepsTwoLines) {
    psx_host();
    start();
    UiHeadless ui(1280, 900);
    auto body = [&] { draw_setup_progress_modal(m, ui.theme()); };
    // Set by hand with no worker behind it, and the body draws the progress window alone. The flag
    // is cleared again at the end so that the model is not left claiming a job that does not
    // exist.
    m->job_running = true;
    const struct {
        const char *status;
        bool warning;
    } cases[] = {{"Compiling 3 of 9", false},
                 {"WARNING: slow disk", true},
                 {"Please DO NOT quit", true},
                 {"Linking the game binary from every generated source file of the game; this "
                  "step reads each of the object files again, writes the symbol map, and then "
                  "strips the result before it is copied beside the launcher",
                  false}};
    float height = -1;
    for (const auto &c : cases) {
        copy_str(m->job_status, sizeof m->job_status, c.status);
        ui.frame_in_window(body);
        const std::string text = frame_text(ui, body);
        ImGuiWindow *w = window_named("Setup progress");
        ASSERT_NE(w, nullptr);
        // Compares just the first 12 characters, since the long status is cut to two lines and its
        // end is never drawn.
        EXPECT_TRUE(has(text, std::string(c.status).substr(0, 12)));
        EXPECT_EQ(draws_colour(w, imcol(ui.theme().warn, 1)), c.warning) << c.status;
        // The block takes two lines whatever the status: the window keeps its height.
        if (height < 0) height = w->Size.y;
        EXPECT_FLOAT_EQ(w->Size.y, height) << c.status;
    }
    // The bar: the job's own fraction when it reports one, else the pulse.
    auto filled = [&] {
        ui.frame_in_window(body);
        ImGuiWindow *w = window_named("Setup progress");
        const ImU32 fill = ImGui::GetColorU32(ImGuiCol_PlotHistogram);
        const ImU32 back = ImGui::GetColorU32(ImGuiCol_FrameBg);
        // The bounds start the wrong way round, so a colour that was not drawn leaves its high end
        // below its low end. An empty bar therefore gives 0 and not a nonsense ratio. As an
        // example, a track from x 20 to 620 with a fill from 20 to 320 gives 300 / 600 = 0.5.
        float fill_lo = 1e9f, fill_hi = -1e9f, back_lo = 1e9f, back_hi = -1e9f;
        for (const ImDrawVert &v : w->DrawList->VtxBuffer) {
            if (v.col == fill) fill_lo = std::min(fill_lo, v.pos.x), fill_hi = std::max(fill_hi, v.pos.x);
            if (v.col == back) back_lo = std::min(back_lo, v.pos.x), back_hi = std::max(back_hi, v.pos.x);
        }
        return fill_hi > fill_lo ? (fill_hi - fill_lo) / (back_hi - back_lo) : 0.0f;
    };
    m->job_progress = 0.5f;
    // Given a value different from the fraction, so the two checks can tell which of them the bar
    // used: 0.5 while the job reports progress, 0.25 once a negative progress says that it reports
    // none. The tolerance leaves room for borders and rounding.
    m->job_phase = 0.25f;
    EXPECT_NEAR(filled(), 0.5f, 0.05f);
    m->job_progress = -1.0f;
    EXPECT_NEAR(filled(), 0.25f, 0.05f);

    // With an empty status the window shows its own "Working…", so the line is never blank. An
    // error left from an earlier step is shown along with it.
    copy_str(m->job_status, sizeof m->job_status, "");
    copy_str(m->job_error, sizeof m->job_error, "Earlier step failed.");
    copy_str(m->job_title, sizeof m->job_title, "Updating build tools…");
    const std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "Working…"));
    EXPECT_TRUE(has(text, "Earlier step failed."));
    EXPECT_TRUE(has(text, "Updating build tools…"));
    m->job_running = false;
}

// ---- Disc-set frame ----------------------------------------------------------------------

class DiscSet : public WizardTest {
  protected:
    // Describes a set of three discs, only the last of which has a label of its own. The array is
    // a member because config_ keeps a pointer to it, so it must live as long as the fixture does.
    void SetUp() override {
        WizardTest::SetUp();
        psx_host();
        discs_[0] = {1, nullptr, "Quest (Disc 1).cue"};
        discs_[1] = {2, nullptr, "Quest (Disc 2).cue"};
        discs_[2] = {3, "Finale", "Quest (Disc 3).cue"};
        config_.discs = discs_;
        config_.disc_count = 3;
    }
    RecompLauncherCDisc discs_[3];
};

TEST_F(DiscSet, LocatedCountAndFindOtherDiscs) {
    start();
    ASSERT_EQ(launcher_model_disc_count(m), 3);
    UiHeadless ui(1280, 900);
    // Draws the frame in a window of its own, without the wizard around it, so click and
    // hover_shows can address it by the name "##discs_host".
    auto frame = [&] {
        ImGui::Begin("##discs_host", nullptr, ImGuiWindowFlags_NoTitleBar);
        draw_setup_disc_frame(m, ui.theme(), nullptr, 0, "Disc image", "Help text");
        ImGui::End();
    };
    // None located: warning colour, Find disabled with its tooltip.
    std::string text = frame_text(ui, frame);
    EXPECT_TRUE(has(text, "0 of 3 located"));
    EXPECT_TRUE(has(text, "Quest (Disc 2).cue")); // the name to look for
    EXPECT_TRUE(has(text, "Finale"));
    ImGuiWindow *w = window_named("##discs_host");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(draws_colour(w, imcol(ui.theme().warn, 1)));
    EXPECT_FALSE(draws_colour(w, imcol(ui.theme().ok, 1)));
    EXPECT_TRUE(hover_shows(ui, frame, "##discs_host",
                            "Pick one disc first, then this looks for the rest."));
    copy_str(m->job_status, sizeof m->job_status, "");
    // The result is dropped on purpose: a disabled button may or may not be found by the scan.
    // What counts is that the status, emptied just before, stays empty.
    click(ui, frame, "##discs_host", "Find other discs");
    EXPECT_STREQ(m->job_status, "");

    // One located through its Browse: Find is live, and finding nothing says so.
    std::filesystem::create_directories("a");
    write_text("a/Quest (Disc 1).cue", "1");
    ImGuiWindow *child = nullptr;
    ui.frame_in_window(frame);
    // The rows sit in a child window, which has its own id and its own rectangle. The click helper
    // works on the outer window's id, so the button's id and the search area are worked out here
    // from the child.
    child = ui_child("##setup_discs");
    ASSERT_NE(child, nullptr);
    g_desk.chosen = cwd_ + "/a/Quest (Disc 1).cue";
    {
        const int slot = 0;
        // Each row pushes its index as an integer id, and then comes the button's label. Index 0
        // is the first row, so the dialog that opens must ask for Disc 1. The hash covers the raw
        // bytes of the int, so slot must keep that type.
        const ImGuiID id = ImHashStr("Browse", 0, ImHashData(&slot, sizeof slot, child->ID));
        const ImRect area(child->Pos, ImVec2(child->Pos.x + child->Size.x, child->Pos.y + child->Size.y));
        ImVec2 at;
        ASSERT_TRUE(ui_find_item(ui, frame, id, area, 4, &at));
        ui_click(ui, frame, at);
    }
    EXPECT_EQ(g_desk.title, "Select Disc 1 (.cue/.bin/.car/.chd)");
    EXPECT_EQ(launcher_model_discs_ready_count(m), 1);
    EXPECT_TRUE(has(frame_text(ui, frame), "1 of 3 located"));
    ASSERT_TRUE(click(ui, frame, "##discs_host", "Find other discs"));
    EXPECT_STREQ(m->job_status,
                 "No sibling disc images found next to the one you picked -- browse for them.");

    // The siblings appear next to it: Find locates both.
    write_text("a/Quest (Disc 2).cue", "2");
    write_text("a/Quest (Disc 3).cue", "3");
    ASSERT_TRUE(click(ui, frame, "##discs_host", "Find other discs"));
    // Two, not three: the count covers what this search added, while the line in the frame counts
    // the whole set, 1 + 2 = 3.
    EXPECT_STREQ(m->job_status, "Located 2 more disc image(s).");
    text = frame_text(ui, frame);
    EXPECT_TRUE(has(text, "3 of 3 located"));
    w = window_named("##discs_host");
    EXPECT_TRUE(draws_colour(w, imcol(ui.theme().ok, 1)));
    EXPECT_FALSE(draws_colour(w, imcol(ui.theme().warn, 1)));
    copy_str(m->job_status, sizeof m->job_status, "");
    click(ui, frame, "##discs_host", "Find other discs");
    EXPECT_STREQ(m->job_status, ""); // disabled with every disc located
}

TEST_F(DiscSet, TheWizardShowsTheSetInsteadOfTheFileRow) {
    start();
    UiHeadless ui(1280, 900);
    auto body = wizard(ui);
    frame_text(ui, body);
    const std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "2. Disc images (3)"));
    EXPECT_TRUE(has(text, "0 of 3 located"));
    EXPECT_FALSE(has(text, "NOTE: Tessaly games require")); // the single-file row's note
}

// ---- System-file and optimisation questions ------------------------------------------------

class Questions : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        psx_host();
        write_text("retail.bin", "b");
        write_text("Game.cue", "cue");
    }
    // Submits the four questions in each frame. One shows itself only while its flag in the model
    // is set, so the same body serves all these tests and also proves that a closed question stays
    // away.
    Body all(UiHeadless &ui) {
        return [this, &ui] {
            draw_bios_confirm_modal(m, ui.theme());
            draw_bios_play_modal(m, ui.theme());
            draw_pgo_confirm_modal(m, ui.theme());
            draw_fmv_timing_confirm_modal(m, ui.theme());
        };
    }
    // Outside the wizard a retail BIOS the build lacks raises the confirmation.
    void raise_bios_confirm() {
        // Usable but not compiled in is the one combination that calls for a question. This answer
        // stays in g_host after the helper returns, so a test that needs a ready BIOS later must
        // set it again. The caller closes the wizard first by clearing setup_open.
        g_host.bios = bios_answer(1, 1, "");
        launcher_model_request_bios_path(m, "retail.bin");
        ASSERT_TRUE(m->bios_confirm_open);
    }
};

TEST_F(Questions, SwitchBiosWithoutAGameExplainsTheDisabledGenerate) {
    config_.disc_prepare = fake_job;
    start();
    m->setup_open = false;
    raise_bios_confirm();
    UiHeadless ui(1280, 900);
    auto body = all(ui);
    frame_text(ui, body);
    const std::string text = frame_text(ui, body);
    EXPECT_NE(window_named("Switch BIOS?"), nullptr);
    EXPECT_TRUE(has(text, "This retail BIOS is not compiled into the current build yet."));
    EXPECT_TRUE(has(text, "Selected:"));
    EXPECT_TRUE(has(text, cwd_ + "/retail.bin"));
    EXPECT_TRUE(has(text, "Generate & rebuild…"));
    EXPECT_TRUE(hover_shows(ui, body, "Switch BIOS?", "Select a disc image first"));
    EXPECT_TRUE(m->bios_confirm_open);
    EXPECT_FALSE(m->job_running);
}

TEST_F(Questions, SwitchBiosButtons) {
    config_.disc_prepare = fake_job;
    UiHeadless ui(1280, 900);
    auto body = all(ui);
    // Use OpenBIOS: the question closes and the stored path is emptied.
    snprintf(settings_.bios_path, sizeof settings_.bios_path, "%s/old.bin", cwd_.c_str());
    // The file is there before start(), so the stored path points at something real when the model
    // loads it.
    write_text("old.bin", "o");
    g_host.bios = bios_answer(1, 0, "");
    start("Game.cue");
    m->setup_open = false;
    raise_bios_confirm();
    ASSERT_TRUE(click(ui, body, "Switch BIOS?", "Use OpenBIOS"));
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_STREQ(m->bios_pending_path, "");
    EXPECT_STREQ(m->settings.bios_path, "");
    ui.frame_in_window(body);
    EXPECT_EQ(window_named("Switch BIOS?"), nullptr);

    // Cancel keeps the old path.
    start("Game.cue");
    m->setup_open = false;
    raise_bios_confirm();
    ASSERT_TRUE(click(ui, body, "Switch BIOS?", "Cancel"));
    EXPECT_FALSE(m->bios_confirm_open);
    // The first part emptied the path in m->settings only; settings_ still held old.bin, so the
    // restart brought it back. Cancel must then leave it alone, although retail.bin was pending.
    EXPECT_EQ(std::string(m->settings.bios_path), cwd_ + "/old.bin");

    // Generate: the pending path is taken and the disc job starts.
    start("Game.cue");
    m->setup_open = false;
    raise_bios_confirm();
    g_host.hold = true;
    g_host.job_output = "prepared.bin";
    ASSERT_TRUE(click(ui, body, "Switch BIOS?", "##bios_generate"));
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_TRUE(m->job_running);
    // The pending path becomes the stored one only when Generate is accepted, which is what sets
    // this apart from the Cancel case.
    EXPECT_EQ(std::string(m->settings.bios_path), cwd_ + "/retail.bin");
    g_host.hold = false;
    run_job(m);
}

TEST_F(Questions, AFlagClearedElsewhereClosesItsQuestion) {
    config_.pgo_optimize = fake_job;
    config_.fmv_timing = fake_job;
    start("Game.cue");
    UiHeadless ui(1280, 900);
    auto body = all(ui);
    // Pairs each window title with the model flag behind it, as a pointer to member, so one loop
    // covers the four questions. The flags are set directly, without the request functions and
    // their conditions, because only the link between flag and window is tested.
    const struct {
        const char *title;
        bool LauncherModel::*flag;
    } cases[] = {{"Switch BIOS?", &LauncherModel::bios_confirm_open},
                 {"BIOS not ready to Play", &LauncherModel::bios_play_prompt_open},
                 {"Optimize FMV Playback?", &LauncherModel::pgo_confirm_open},
                 {"Apply FMV Timing Opt?", &LauncherModel::fmv_timing_confirm_open}};
    for (const auto &c : cases) {
        m->*c.flag = true;
        ui.frame_in_window(body);
        ui.frame_in_window(body);
        EXPECT_NE(window_named(c.title), nullptr) << c.title;
        m->*c.flag = false;
        // An ImGui popup stays open until it is told to close, so each question has to notice by
        // itself that its flag was cleared from outside.
        ui.frame_in_window(body);
        ui.frame_in_window(body);
        EXPECT_EQ(window_named(c.title), nullptr) << c.title;
    }
}

TEST_F(Questions, BiosPlayQuestion) {
    config_.disc_prepare = fake_job;
    snprintf(settings_.bios_path, sizeof settings_.bios_path, "%s/retail.bin", cwd_.c_str());
    g_host.bios = bios_answer(1, 1, "Retail BIOS not in this build.");
    start("Game.cue");
    m->setup_open = false;
    // Makes sure that the stored BIOS really blocks play before the question is raised by hand, so
    // the wording is tested in the state it was written for.
    ASSERT_TRUE(launcher_model_bios_blocks_play(m));
    launcher_model_bios_play_prompt(m);
    UiHeadless ui(1280, 900);
    auto body = all(ui);
    frame_text(ui, body);
    const std::string text = frame_text(ui, body);
    EXPECT_TRUE(has(text, "The selected retail BIOS is not compiled into this build."));
    EXPECT_TRUE(has(text, "Current selection:"));
    EXPECT_TRUE(has(text, "Retail BIOS not in this build."));
    ImGuiWindow *w = window_named("BIOS not ready to Play");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(draws_colour(w, imcol(ui.theme().warn, 1)));
    ASSERT_TRUE(click(ui, body, "BIOS not ready to Play", "Cancel"));
    EXPECT_FALSE(m->bios_play_prompt_open);
    // Cancel only puts the question away: the unready BIOS stays selected, and the prompt can be
    // raised again right after.
    EXPECT_EQ(std::string(m->settings.bios_path), cwd_ + "/retail.bin");

    launcher_model_bios_play_prompt(m);
    g_host.bios = bios_answer(1, 0, "");
    ASSERT_TRUE(click(ui, body, "BIOS not ready to Play", "Use OpenBIOS"));
    EXPECT_FALSE(m->bios_play_prompt_open);
    EXPECT_STREQ(m->settings.bios_path, "");
    const std::string after = frame_text(ui, body);
    EXPECT_FALSE(has(after, "Current selection:"));

    // No BIOS stored: "Current selection: OpenBIOS".
    launcher_model_bios_play_prompt(m);
    frame_text(ui, body);
    EXPECT_TRUE(has(frame_text(ui, body), "Current selection: OpenBIOS"));
    launcher_model_bios_play_cancel(m);
}

TEST_F(Questions, OptimisationQuestions) {
    config_.pgo_optimize = fake_job;
    config_.fmv_timing = fake_job;
    write_text("prepared.bin", "image");
    start("Game.cue");
    UiHeadless ui(1280, 900);
    auto body = all(ui);

    // Start training while another job runs: nothing starts, the question stays.
    m->job_running = true;
    m->pgo_confirm_open = true;
    ASSERT_TRUE(click(ui, body, "Optimize FMV Playback?", "Start training"));
    EXPECT_TRUE(m->pgo_confirm_open);
    EXPECT_FALSE(g_host.entered);
    EXPECT_NE(window_named("Optimize FMV Playback?"), nullptr);
    m->job_running = false;
    ASSERT_TRUE(click(ui, body, "Optimize FMV Playback?", "Cancel"));
    EXPECT_FALSE(m->pgo_confirm_open);

    // Accepted: the optimise job runs on the game file.
    g_host.job_output = "prepared.bin";
    launcher_model_request_pgo_optimize(m);
    ASSERT_TRUE(m->pgo_confirm_open);
    ASSERT_TRUE(click(ui, body, "Optimize FMV Playback?", "Start training"));
    EXPECT_FALSE(m->pgo_confirm_open);
    // The job is not held here and may already be done on its worker. The flag still has to be
    // set, because these questions do not poll the model; only run_job below does.
    EXPECT_TRUE(m->job_running);
    EXPECT_STREQ(m->job_title, "Optimize FMV Playback");
    run_job(m);
    EXPECT_STREQ(m->job_status, "FMV optimize complete.");

    // Timing without a game file: closed with the model's reason.
    launcher_model_request_fmv_timing_optimize(m);
    ASSERT_TRUE(m->fmv_timing_confirm_open);
    // Runs four frames in a function called on the spot, which lets the text be const while the
    // newly raised question settles its size.
    const std::string text = [&] {
        frame_text(ui, body);
        return frame_text(ui, body);
    }();
    EXPECT_TRUE(has(text, "This regenerates game C from game.toml"));
    EXPECT_TRUE(has(text, "Both peers need the same load_charge_batch setting"));
    // Emptied after the question is already open, so the missing game is found when the player
    // accepts and not when the question is requested. The question closes, no job starts, and the
    // reason is left in job_error.
    m->rom_path[0] = '\0';
    ASSERT_TRUE(click(ui, body, "Apply FMV Timing Opt?", "Generate & rebuild"));
    EXPECT_FALSE(m->fmv_timing_confirm_open);
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->job_error, "Select a disc image before applying FMV timing.");
    ui.frame_in_window(body);
    EXPECT_EQ(window_named("Apply FMV Timing Opt?"), nullptr);
}

} // namespace
