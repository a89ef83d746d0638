// BIOS checks and the BIOS flow, setup and PLAY gating, the path files and
// the background job.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "launcher_model.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// ---- A host BIOS check whose answer the test sets -------------------------

struct BiosFake {
    // What the check returns, kept apart from answer so that a test can make the check itself fail
    // whatever the answer says.
    int result = 1;
    RecompLauncherCBiosInfo answer{};
    int calls = 0;
};
BiosFake g_bios;

// Ignores the path: the outcome depends on g_bios alone, so a test sets g_bios before any model
// call that may run the check. The counter lets a test show that no check took place.
int fake_bios_verify(const char *, RecompLauncherCBiosInfo *answer) {
    ++g_bios.calls;
    *answer = g_bios.answer;
    return g_bios.result;
}

// The message passes through "%s", so a percent sign in it stays literal, and it is cut to the
// size of the field.
RecompLauncherCBiosInfo bios_answer(int usable, int regen, int not_needed, const char *message) {
    RecompLauncherCBiosInfo a{};
    a.usable = usable;
    a.needs_regenerating = regen;
    a.not_needed = not_needed;
    snprintf(a.message, sizeof a.message, "%s", message);
    return a;
}

// ---- Job callbacks whose behaviour the test sets ---------------------------

struct JobFake {
    // hold and entered are atomic because the test thread and the worker use them at the same
    // moment. The plain fields below have no such protection, so tests set them before they start
    // a job.
    std::atomic<bool> hold{false};    // the callback waits while set
    std::atomic<bool> entered{false}; // the callback has started
    int result = 1;
    std::string output;
    std::string message;
    // Negative means that the callback reports no progress at all; 0 or more is passed on together
    // with progress_text.
    float fraction = -1.0f;
    std::string progress_text;
};
JobFake g_job;

// Stands in for both disc_prepare and rebuild. Progress is sent before the wait, so it can reach
// the model while the job is held; output and message are written after the wait, so a held job
// has no result yet.
int fake_job(const char *, char *output, int output_size, char *message, int message_size,
             RecompLauncherCProgressFn progress, void *job) {
    g_job.entered = true;
    if (g_job.fraction >= 0.0f) progress(job, g_job.fraction, g_job.progress_text.c_str());
    while (g_job.hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    snprintf(output, size_t(output_size), "%s", g_job.output.c_str());
    snprintf(message, size_t(message_size), "%s", g_job.message.c_str());
    return g_job.result;
}

// Has neither hold nor progress, so a BIOS job ends as soon as the worker has run it. A test
// steers it through result and message.
int fake_bios_prepare(const char *, char *message, int size, RecompLauncherCProgressFn, void *) {
    snprintf(message, size_t(size), "%s", g_job.message.c_str());
    return g_job.result;
}

// Puts the mode it was given into the message, so a test can read from the model's error text
// which mode the model asked for.
int fake_toolchain(int mode, const char *, char *message, int size, RecompLauncherCProgressFn,
                   void *) {
    snprintf(message, size_t(size), "mode %d", mode);
    return g_job.result;
}

// Waits for the worker without polling, so no model takes the result. The 5000 rounds of 1 ms or
// more turn a stuck worker into a failure instead of a hang. The ASSERT leaves just this helper;
// the calling test goes on.
void wait_for_worker() {
    for (int i = 0; i < 5000 && launcher_model_job_worker_busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(launcher_model_job_worker_busy());
}

// Plays the front-end's part: the result of a job reaches the model through the poll, made on the
// test's own thread. If a poll starts a follow-up job, job_running is still set and the loop
// carries on through that job too. The second look at job_running saves a sleep after the last
// poll.
void run_job(LauncherModel *m) {
    for (int i = 0; i < 5000 && m->job_running; ++i) {
        launcher_model_poll_prepare_disc(m);
        if (m->job_running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->job_running);
}

class Jobs : public ModelFolder {
protected:
    // The fakes are globals that outlive a test, so their values are put back here. progress_text
    // is left alone because it is read only when fraction is 0 or more.
    void SetUp() override {
        ModelFolder::SetUp();
        g_bios.result = 1;
        g_bios.answer = RecompLauncherCBiosInfo{};
        g_bios.calls = 0;
        g_job.hold = false;
        g_job.entered = false;
        g_job.result = 1;
        g_job.output.clear();
        g_job.message.clear();
        g_job.fraction = -1.0f;
        launcher_model_jobs_fail_spawn(false);
    }
    void TearDown() override {
        // Release the callback before waiting, or a test that failed while holding it would keep
        // the worker busy until the wait gives up. The wait comes before the base TearDown so that
        // a worker is not still running while the folder is deleted or while the next test resets
        // the plain fields.
        g_job.hold = false;
        wait_for_worker();
        launcher_model_jobs_fail_spawn(false);
        ModelFolder::TearDown();
    }
};

// Runs the same init for each row and compares the BIOS fields it leaves. The game file exists in
// all rows, so being able to launch is expected to follow bios_usable exactly.
TEST_F(Jobs, BiosOutcomes) {
    write_text("real.bios", "bios");
    struct Case {
        const char *name;
        const char *path;
        // False leaves bios_verify null; result and answer are then never read by the model.
        bool check;
        int result;
        RecompLauncherCBiosInfo answer;
        const char *bios_name;
        bool usable;
        bool regen;
        bool not_needed;
        const char *status;
    };
    // Rows worth noting: "not needed" is usable although the answer's usable is 0. "empty,
    // accepted" drops the answer's request to regenerate, because an empty path stands for the
    // built-in replacement, and gives "Using OpenBIOS."; with a named BIOS the same empty path
    // leaves the status empty.
    const Case cases[] = {
        {"set, no check, exists", "real.bios", false, 0, {}, nullptr, true, false, false, ""},
        {"set, no check, missing", "gone.bios", false, 0, {}, nullptr, false, false, false,
         "BIOS file not found."},
        {"set, accepted", "real.bios", true, 1, bios_answer(1, 0, 0, "SCPH-1001"), nullptr, true,
         false, false, "SCPH-1001"},
        {"set, not needed", "real.bios", true, 1, bios_answer(0, 0, 1, ""), nullptr, true, false,
         true, ""},
        {"set, to regenerate", "real.bios", true, 1, bios_answer(1, 1, 0, "retail"), nullptr,
         true, true, false, "retail"},
        {"set, check failed", "real.bios", true, 0, {}, nullptr, false, false, false,
         "BIOS verification failed."},
        {"empty, no check", "", false, 0, {}, nullptr, true, false, false, "Using OpenBIOS."},
        {"empty, accepted", "", true, 1, bios_answer(1, 1, 0, ""), nullptr, true, false, false,
         "Using OpenBIOS."},
        {"empty, accepted, named BIOS", "", true, 1, bios_answer(1, 0, 0, ""), "SCPH", true,
         false, false, ""},
        {"empty, check failed", "", true, 0, {}, nullptr, false, false, false,
         "BIOS verification failed."},
    };
    for (const Case &c : cases) {
        RecompLauncherCConfig config{};
        config.needs_bios = 1;
        // Without a check, the existence of the file decides: real.bios is usable and gone.bios is
        // not.
        config.bios_verify = c.check ? fake_bios_verify : nullptr;
        config.bios_name = c.bios_name;
        g_bios.result = c.result;
        g_bios.answer = c.answer;
        RecompLauncherCSettings s{};
        snprintf(s.bios_path, sizeof s.bios_path, "%s", c.path);
        write_text("game.bin", "game");
        launcher_model_init(m, &s, &config, "game.bin");
        EXPECT_EQ(m->bios_usable, c.usable) << c.name;
        EXPECT_EQ(m->bios_needs_regen, c.regen) << c.name;
        EXPECT_EQ(m->bios_not_needed, c.not_needed) << c.name;
        EXPECT_STREQ(m->bios_status, c.status) << c.name;
        EXPECT_EQ(launcher_model_can_launch(m), c.usable) << c.name;
        // needs_bios is 1 in each row, so the BIOS step applies unless the check says that none is
        // needed.
        EXPECT_EQ(launcher_model_bios_applies(m), !c.not_needed) << c.name;
    }
    // A host without a BIOS.
    launcher_model_init(m, nullptr, nullptr, nullptr);
    // A null config asks for no BIOS, so nothing counts as missing and the BIOS cannot hold back a
    // launch.
    EXPECT_TRUE(m->bios_usable);
    EXPECT_FALSE(launcher_model_bios_missing(m));
}

// One model goes through all the ways a choice can end. The steps build on each other: up to the
// last ones, each must leave old_path stored, because the next step compares against it.
TEST_F(Jobs, ChoosingABios) {
    write_text("old.bios", "a");
    write_text("new.bios", "b");
    RecompLauncherCConfig config{};
    config.needs_bios = 1;
    config.bios_verify = fake_bios_verify;
    g_bios.answer = bios_answer(1, 0, 0, "");
    RecompLauncherCSettings s{};
    // Stored as an absolute path, so that it can be compared directly with the paths the model
    // builds from relative choices.
    snprintf(s.bios_path, sizeof s.bios_path, "%s/old.bios", cwd_.c_str());
    launcher_model_init(m, &s, &config, nullptr);
    const std::string old_path = cwd_ + "/old.bios";

    // The same file in other letters: nothing happens, not even a check.
    g_bios.calls = 0;
    std::string upper = old_path;
    // "old.bios" has 8 characters, so just the file name changes case and the folder part stays as
    // it is.
    upper.replace(upper.size() - 8, 8, "OLD.BIOS");
    launcher_model_request_bios_path(m, upper.c_str());
    EXPECT_EQ(g_bios.calls, 0);

    // Not usable, nothing to regenerate: refused, old path kept.
    g_bios.answer = bios_answer(0, 0, 0, "");
    launcher_model_request_bios_path(m, "new.bios");
    EXPECT_STREQ(m->bios_status, "That file is not a usable BIOS.");
    EXPECT_TRUE(m->bios_refused);
    EXPECT_EQ(std::string(m->settings.bios_path), old_path);
    // A failed check refuses too: a refused file is never stored.
    g_bios.result = 0;
    launcher_model_request_bios_path(m, "new.bios");
    EXPECT_STREQ(m->bios_status, "BIOS verification failed.");
    EXPECT_EQ(std::string(m->settings.bios_path), old_path);
    // Back to a working check, or the answers set below would not count.
    g_bios.result = 1;

    // Needs regenerating, wizard closed: the confirmation opens.
    g_bios.answer = bios_answer(0, 1, 0, "");
    // The answer is not usable, as in the refused step, but it asks for regeneration, and that
    // turns a refusal into a question.
    launcher_model_request_bios_path(m, "new.bios");
    EXPECT_TRUE(m->bios_confirm_open);
    // The relative choice is held as an absolute path until the question is answered; the stored
    // path does not change before that.
    EXPECT_EQ(std::string(m->bios_pending_path), cwd_ + "/new.bios");
    EXPECT_STREQ(m->bios_status,
                 "This retail BIOS is not compiled into the current build. Generate & rebuild to "
                 "add it (or Use OpenBIOS).");
    EXPECT_EQ(std::string(m->settings.bios_path), old_path);
    launcher_model_bios_confirm_cancel(m);
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_STREQ(m->bios_pending_path, "");
    // Accepting on a host without a setup wizard cannot generate anything:
    // the provisional switch is put back.
    launcher_model_request_bios_path(m, "new.bios");
    // The config has no setup wizard and no prepare callback, so accepting has nothing to start.
    // Leaving new.bios stored would keep a BIOS that this build cannot use.
    launcher_model_bios_confirm_accept(m);
    EXPECT_EQ(std::string(m->settings.bios_path), old_path);
    EXPECT_FALSE(m->bios_provisional);

    // With the wizard open the switch is made at once, provisionally.
    m->setup_open = true;
    launcher_model_request_bios_path(m, "new.bios");
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_TRUE(m->bios_provisional);
    EXPECT_EQ(std::string(m->settings.bios_path), cwd_ + "/new.bios");
    // The old path is remembered, because the revert below restores the setting from it.
    EXPECT_EQ(std::string(m->bios_previous_path), old_path);
    lm_bios_revert_uncommitted(m);
    EXPECT_EQ(std::string(m->settings.bios_path), old_path);

    // Usable: stored at once, absolute.
    g_bios.answer = bios_answer(1, 0, 0, "fine");
    launcher_model_request_bios_path(m, "new.bios");
    EXPECT_EQ(std::string(m->settings.bios_path), cwd_ + "/new.bios");
    EXPECT_STREQ(m->bios_status, "fine");
    // The empty path is the built-in replacement.
    launcher_model_bios_play_use_openbios(m);
    // With the empty path the setting is cleared, and no BIOS file is named any more.
    EXPECT_STREQ(m->settings.bios_path, "");
}

// Walks the same stored BIOS through different answers: usable but to be regenerated blocks,
// plainly usable does not, and unusable blocks again.
TEST_F(Jobs, BiosBlocksPlay) {
    write_text("game.bin", "g");
    write_text("retail.bios", "b");
    RecompLauncherCConfig config{};
    config.needs_bios = 1;
    config.bios_verify = fake_bios_verify;
    g_bios.answer = bios_answer(1, 1, 0, "");
    RecompLauncherCSettings s{};
    snprintf(s.bios_path, sizeof s.bios_path, "retail.bios");
    launcher_model_init(m, &s, &config, "game.bin");
    EXPECT_TRUE(launcher_model_bios_blocks_play(m));
    g_bios.answer = bios_answer(1, 0, 0, "");
    // Runs the check again on the stored path without a new init, so the rest of the model's state
    // is kept.
    launcher_model_refresh_bios_status(m);
    EXPECT_FALSE(launcher_model_bios_blocks_play(m));
    g_bios.answer = bios_answer(0, 0, 0, "");
    launcher_model_refresh_bios_status(m);
    EXPECT_TRUE(launcher_model_bios_blocks_play(m));
    config.bios_name = "SCPH"; // a named BIOS blocks only when it must be regenerated
    // The answer is still the unusable one from the step above and asks for no regeneration, so
    // the name alone changes the outcome.
    launcher_model_init(m, &s, &config, "game.bin");
    EXPECT_FALSE(launcher_model_bios_blocks_play(m));
}

// Follows one disc job from the first-run wizard to the finished setup, looking at the model
// before, during and after the work.
TEST_F(Jobs, DiscPreparationLifeCycle) {
    write_text("source.cue", "cue");
    write_text("prepared.bin", "image");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.disc_prepare = fake_job;
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_TRUE(m->setup_open); // no game yet

    // Progress reaches the model while the job runs; PLAY is refused.
    g_job.hold = true;
    g_job.fraction = 0.5f;
    g_job.progress_text = "Half way";
    g_job.output = "prepared.bin";
    launcher_model_start_prepare_disc(m, "source.cue");
    ASSERT_TRUE(m->job_running);
    // The source stands in as the ROM during the job; the callback's output replaces it when the
    // poll takes the result.
    EXPECT_STREQ(m->rom_path, "source.cue");
    EXPECT_STREQ(m->job_status, "Preparing disc image…");
    EXPECT_FALSE(launcher_model_can_launch(m));
    EXPECT_FALSE(launcher_model_can_finish_setup(m));
    while (!g_job.entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    launcher_model_poll_prepare_disc(m);
    EXPECT_FLOAT_EQ(m->job_progress, 0.5f);
    EXPECT_STREQ(m->job_status, "Half way");
    // The callback is still held, so a poll may bring progress but must not end the job.
    EXPECT_TRUE(m->job_running);
    // A second start while one runs does nothing.
    launcher_model_start_prepare_disc(m, "prepared.bin");
    // Had the second start been accepted, rom_path would now be prepared.bin.
    EXPECT_STREQ(m->rom_path, "source.cue");
    g_job.hold = false;
    run_job(m);
    EXPECT_STREQ(m->rom_path, "prepared.bin");
    EXPECT_STREQ(m->job_status, "Disc ready.");
    EXPECT_STREQ(m->job_error, "");
    EXPECT_TRUE(m->built);
    // The 0.5 of the running job must not stay behind; -1 is the value without a known fraction.
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
    EXPECT_TRUE(launcher_model_can_launch(m));
    EXPECT_TRUE(launcher_model_can_finish_setup(m));
    // The path files were written before the job started.
    EXPECT_EQ(read_text("rom.cfg"), "source.cue\n");
    // The executable's folder gets its copy under another name, disc.cfg, with the same text as
    // rom.cfg.
    EXPECT_EQ(read_text(exe_dir_ + "disc.cfg"), "source.cue\n");
    EXPECT_FALSE(exists("bios.cfg"));
    launcher_model_finish_setup(m);
    EXPECT_FALSE(m->setup_open);
    // Finishing the setup writes the files again, which is how the prepared image takes the place
    // of the source in them.
    EXPECT_EQ(read_text("rom.cfg"), "prepared.bin\n");
}

// Each row starts from a fresh init, so an error text or a path from the row before cannot make
// the next one pass.
TEST_F(Jobs, FailuresEndInTheErrorText) {
    write_text("source.cue", "cue");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.disc_prepare = fake_job;
    struct Case {
        const char *name;
        int result;
        const char *output;
        const char *message;
        const char *error;
    };
    // The first row shows that an output given with a failure is ignored. The last shows that a
    // success with an empty output counts as a failure, since the model would have no image to
    // use. A message from the callback wins over the general text.
    const Case cases[] = {
        {"failure", 0, "x.bin", "", "Disc prepare failed."},
        {"failure with the host's text", 0, "", "No space left", "No space left"},
        {"success without an output", 1, "", "", "Disc prepare failed."},
    };
    for (const Case &c : cases) {
        launcher_model_init(m, nullptr, &config, nullptr);
        g_job.result = c.result;
        g_job.output = c.output;
        g_job.message = c.message;
        launcher_model_start_prepare_disc(m, "source.cue");
        ASSERT_TRUE(m->job_running) << c.name;
        run_job(m);
        EXPECT_STREQ(m->job_error, c.error) << c.name;
        EXPECT_STREQ(m->job_status, "") << c.name;
        EXPECT_FALSE(m->built) << c.name;
        EXPECT_STREQ(m->rom_path, "source.cue") << c.name;
    }
    // A job whose callback is missing reports it through the worker.
    launcher_model_init(m, nullptr, &config, "source.cue");
    // The job starts although config.rebuild is null, and the error arrives through the poll like
    // any other job's failure.
    ASSERT_TRUE(launcher_model_begin_rebuild_locked(m));
    run_job(m);
    EXPECT_STREQ(m->job_error, "No rebuild callback.");
    // The first job has been polled to its end, which is needed before another one can begin.
    ASSERT_TRUE(launcher_model_begin_pgo_locked(m));
    EXPECT_STREQ(m->job_title, "Optimize FMV Playback");
    run_job(m);
    EXPECT_STREQ(m->job_error, "No PGO optimize callback.");
}

// With no thread there is nobody to finish the job, so the start itself must clear job_running and
// leave the error text. Otherwise the front-end would wait for ever.
TEST_F(Jobs, AThreadThatCannotStart) {
    write_text("source.cue", "cue");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.disc_prepare = fake_job;
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_jobs_fail_spawn(true);
    launcher_model_start_prepare_disc(m, "source.cue");
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->job_error, "Failed to start prepare thread.");
    EXPECT_STREQ(m->job_status, "");
    // A busy mark left behind would make the next start fail with "the previous job is still
    // finishing".
    EXPECT_FALSE(launcher_model_job_worker_busy());
    launcher_model_jobs_fail_spawn(false);
    // The output names a file that exists, so this start can end as an ordinary success.
    g_job.output = "source.cue";
    launcher_model_start_prepare_disc(m, "source.cue");
    EXPECT_TRUE(m->job_running);
    run_job(m);
    EXPECT_STREQ(m->job_status, "Disc ready.");
}

// Covers a rebuild from the refusal without a ROM up to the request to relaunch.
TEST_F(Jobs, FinishedRebuildRelaunches) {
    write_text("game.cue", "cue");
    // The folder of the new executable must exist beforehand, because rom.cfg is written into it
    // at the end.
    ASSERT_EQ(mkdir("out", 0755), 0);
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.rebuild = fake_job;
    config.restart_after_build = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_start_rebuild(m);
    // The refusal comes straight from the start call; no worker runs, so there is nothing to poll.
    EXPECT_STREQ(m->job_error, "Select a ROM before rebuilding.");
    EXPECT_FALSE(m->job_running);
    launcher_model_set_rom(m, "game.cue");
    const std::string exe = cwd_ + "/out/game-built";
    // Just a path: no such file is created. The model is expected to store it and ask for a
    // relaunch through exit_request, not to run it.
    g_job.output = exe;
    launcher_model_start_rebuild(m);
    EXPECT_STREQ(m->job_status, "Building game…");
    run_job(m);
    EXPECT_EQ(std::string(m->built_game_path), exe);
    EXPECT_STREQ(m->job_status, "Build complete — restarting…");
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_RELAUNCH);
    EXPECT_TRUE(m->built);
    // The path files also go beside the new executable.
    EXPECT_EQ(read_text("out/rom.cfg"), "game.cue\n");
}

// The mark that a worker is busy is not part of a model, so neither a new init nor another model
// can get round it. Three starts are tried: after a new init, after the old worker has ended, and
// from a second model.
TEST_F(Jobs, AWorkerFromAnEarlierRunIsNeverOverwritten) {
    write_text("source.cue", "cue");
    write_text("other.cue", "cue");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.disc_prepare = fake_job;
    // The first run starts a job and ends while it is still working.
    g_job.hold = true;
    // Differs from the source on purpose: if the old result ever reached the new run, rom_path
    // would show other.cue.
    g_job.output = "other.cue";
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_start_prepare_disc(m, "source.cue");
    ASSERT_TRUE(m->job_running);
    // The next run, on the same storage as launch entries use.
    launcher_model_init(m, nullptr, &config, nullptr);
    // The init clears the model's own flag while the old callback is still held, so job_running
    // alone does not say whether a new job may start.
    EXPECT_FALSE(m->job_running);
    launcher_model_start_prepare_disc(m, "source.cue");
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->job_error, "the previous job is still finishing");
    // The old worker ends; its result never reaches the new run.
    g_job.hold = false;
    // Waits without polling, so the old result is still untaken when the next lines poll for it.
    wait_for_worker();
    m->job_running = true; // as if the front-end polled regardless
    launcher_model_poll_prepare_disc(m);
    EXPECT_STREQ(m->rom_path, "source.cue");
    EXPECT_FALSE(m->built);
    // Put back by hand, or the start below would be ignored as a second start during a running
    // job.
    m->job_running = false;
    // Now a new job may start.
    launcher_model_start_prepare_disc(m, "source.cue");
    EXPECT_TRUE(m->job_running);
    run_job(m);
    // The same output as before, accepted this time because the job belongs to this run.
    EXPECT_STREQ(m->rom_path, "other.cue");

    // Another model of the same process is refused the same way.
    auto other = std::make_unique<LauncherModel>();
    g_job.hold = true;
    launcher_model_start_prepare_disc(m, "source.cue");
    ASSERT_TRUE(m->job_running);
    // A fresh model on its own storage, while the job of m is held.
    launcher_model_init(other.get(), nullptr, &config, nullptr);
    launcher_model_start_prepare_disc(other.get(), "source.cue");
    EXPECT_FALSE(other->job_running);
    EXPECT_STREQ(other->job_error, "the previous job is still finishing");
    g_job.hold = false;
    // The job still belongs to m, so m polls it to its end; other never had a job and can simply
    // go away.
    run_job(m);
}

// Follows bios.cfg and rom.cfg in both folders as the BIOS path is set, blocked, cleared and
// finally left to the host.
TEST_F(Jobs, PathFilesAreReplacedWhole) {
    write_text("game.bin", "g");
    write_text("bios.bin", "b");
    RecompLauncherCConfig config{};
    config.needs_bios = 1;
    RecompLauncherCSettings s{};
    launcher_model_init(m, &s, &config, "game.bin");
    launcher_model_set_bios_path(m, "bios.bin");
    // The BIOS line holds the absolute path although "bios.bin" was given, while rom.cfg keeps the
    // game's path as it was passed.
    const std::string bios_line = cwd_ + "/bios.bin\n";
    EXPECT_EQ(read_text("bios.cfg"), bios_line);
    EXPECT_EQ(read_text(exe_dir_ + "bios.cfg"), bios_line);
    EXPECT_EQ(read_text("rom.cfg"), "game.bin\n");
    // A file that cannot be replaced keeps its old text; the others go on.
    ASSERT_EQ(mkdir("bios.cfg.tmp", 0755), 0);
    write_text("bios2.bin", "c");
    launcher_model_set_bios_path(m, "bios2.bin");
    EXPECT_EQ(read_text("bios.cfg"), bios_line);
    EXPECT_EQ(read_text(exe_dir_ + "bios.cfg"), cwd_ + "/bios2.bin\n");
    // No BIOS path: the file goes.
    launcher_model_set_bios_path(m, "");
    // A leftover file would still name bios2.bin after the choice was cleared.
    EXPECT_FALSE(exists(exe_dir_ + "bios.cfg"));
    EXPECT_STREQ(m->bios_status, "Using OpenBIOS.");
    // A host that records the paths itself gets no files.
    config.host_records_paths = 1;
    // Removed first, because the file from the earlier steps would hide whether a new one is
    // written.
    ASSERT_EQ(remove("rom.cfg"), 0);
    launcher_model_init(m, &s, &config, "game.bin");
    launcher_model_set_bios_path(m, "bios.bin");
    EXPECT_FALSE(exists("rom.cfg"));
}

// Composes the disc list, one path per line and without a line feed after the last.
TEST_F(Jobs, DiscSetText) {
    write_text("Game (Disc 1).bin", "1");
    const RecompLauncherCDisc discs[2] = {{1, nullptr, "Game (Disc 1).bin"},
                                          {2, nullptr, "Game (Disc 2).bin"}};
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    config.discs = discs;
    config.disc_count = 2;
    launcher_model_init(m, nullptr, &config, nullptr);
    char text[2048];
    ASSERT_TRUE(lm_compose_disc_cfg(m, text, sizeof text));
    // Disc 2 has no file here and is listed all the same: one existing disc is enough for the text
    // to be made.
    EXPECT_STREQ(text, "Game (Disc 1).bin\nGame (Disc 2).bin");
    m->disc_user_path[1][0] = '\0';
    const RecompLauncherCDisc one_missing[2] = {{1, nullptr, "Game (Disc 1).bin"},
                                                {2, nullptr, "x"}};
    config.discs = one_missing;
    launcher_model_init(m, nullptr, &config, nullptr);
    strcpy(m->disc_user_path[1], "");
    ASSERT_TRUE(lm_compose_disc_cfg(m, text, sizeof text));
    // With the user's path empty, the line falls back to the name in the disc table, here "x".
    EXPECT_STREQ(text, "Game (Disc 1).bin\nx");
    // The name takes 17 bytes, then come the line feed, "x" and the ending zero: 20 in all, so 19
    // is one too few and the call reports failure.
    EXPECT_FALSE(lm_compose_disc_cfg(m, text, 19)); // "x", its line feed and end do not fit
    ASSERT_EQ(remove("Game (Disc 1).bin"), 0);
    EXPECT_FALSE(lm_compose_disc_cfg(m, text, sizeof text)); // no disc exists
}

// The host's answer to whether a toolchain is there. The fixture does not reset it, so the test
// sets it before each init that depends on it.
int g_present = 0;
int fake_present(LauncherModel *) { return g_present; }

// Goes through the toolchain step's outcomes: already present, no installer, nothing to install
// from, installed, and failed.
TEST_F(Jobs, ToolchainStep) {
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.needs_toolchain = 1;
    config.toolchain_present = fake_present;
    g_present = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_start_ensure_toolchain(m);
    // A toolchain that is present completes the step inside the call, so there is no job to run
    // here.
    EXPECT_STREQ(m->job_status, "Using existing portable toolchain.");
    EXPECT_TRUE(m->toolchain_step_done);

    g_present = 0;
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_start_ensure_toolchain(m);
    EXPECT_STREQ(m->job_error, "Toolchain install is not available in this build.");
    config.toolchain_ensure = fake_toolchain;
    launcher_model_init(m, nullptr, &config, nullptr);
    // Set after init so that init cannot put another value over it. With no zip chosen either, the
    // step has no source and must neither advance nor start.
    m->toolchain_auto_download = false;
    EXPECT_FALSE(launcher_model_can_advance_toolchain(m));
    launcher_model_start_ensure_toolchain(m);
    EXPECT_STREQ(m->job_error,
                 "Select a cmake-clang-v1 toolchain zip, or enable automatic download.");
    m->toolchain_auto_download = true;
    launcher_model_start_ensure_toolchain(m);
    EXPECT_STREQ(m->job_title, "Installing build tools…");
    EXPECT_STREQ(m->job_status, "Downloading portable cmake/clang…");
    run_job(m);
    EXPECT_STREQ(m->job_status, "Build tools ready — continue with BIOS and disc.");
    // g_present is still 0, so the flag comes from the job's success and not from asking the host
    // again.
    EXPECT_TRUE(m->toolchain_present);
    g_job.result = 0;
    // Cleared so that the next start installs again instead of finding the step already satisfied.
    m->toolchain_present = false;
    launcher_model_start_ensure_toolchain(m);
    run_job(m);
    // The callback wrote the same kind of text in the successful run, where the model showed its
    // own status instead; on failure the callback's text is what the user sees.
    EXPECT_STREQ(m->job_error, "mode 1"); // the host's text
}

// Runs the same choice twice, once with a job that succeeds and once with one that fails, to show
// that a provisional BIOS is either kept or taken back as a whole.
TEST_F(Jobs, PreparingARetailBiosFromTheWizard) {
    write_text("old.bios", "a");
    write_text("retail.bios", "b");
    write_text("game.bin", "g");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.needs_bios = 1;
    config.bios_verify = fake_bios_verify;
    config.bios_prepare = fake_bios_prepare;
    g_bios.answer = bios_answer(1, 0, 0, "");
    RecompLauncherCSettings s{};
    snprintf(s.bios_path, sizeof s.bios_path, "%s/old.bios", cwd_.c_str());
    const std::string old_path = s.bios_path;
    const std::string retail = cwd_ + "/retail.bios";
    for (int result : {1, 0}) {
        // Each pass starts from s with the old path. The check's answer is usable at this point in
        // both passes: set above the loop for the first, left over from the job step for the
        // second.
        launcher_model_init(m, &s, &config, "game.bin");
        m->setup_open = true;
        g_bios.answer = bios_answer(0, 1, 0, "");
        launcher_model_request_bios_path(m, "retail.bios");
        // The wizard is open, so the choice is stored provisionally, without the confirmation.
        ASSERT_TRUE(m->bios_provisional);
        ASSERT_TRUE(launcher_model_can_start_bios_regen(m));
        g_job.result = result;
        launcher_model_setup_start_bios_regen(m);
        ASSERT_TRUE(m->job_running) << result;
        // The wizard makes room for the job's own view and must come back when the job ends,
        // whatever the result.
        EXPECT_FALSE(m->setup_open);
        EXPECT_STREQ(m->job_title, "Prepare this BIOS");
        EXPECT_STREQ(m->job_status, "Compiling your BIOS for this build…");
        // fake_bios_prepare does not read g_bios. The answer is the same in both passes, so in the
        // failing pass the return to the old path is caused by the job's result and not by the
        // check.
        g_bios.answer = bios_answer(1, 0, 0, ""); // compiled in now
        run_job(m);
        EXPECT_TRUE(m->setup_open) << "back to the wizard";
        EXPECT_FALSE(m->bios_provisional);
        if (result) {
            EXPECT_EQ(std::string(m->settings.bios_path), retail);
            EXPECT_STREQ(m->job_status, "BIOS ready.");
            EXPECT_EQ(read_text("bios.cfg"), retail + "\n");
        } else {
            // Both the setting and the path file must name the old BIOS again; if they differed,
            // the file would point at a BIOS that was never prepared.
            EXPECT_EQ(std::string(m->settings.bios_path), old_path);
            EXPECT_STREQ(m->job_error, "BIOS prepare failed.");
            EXPECT_EQ(read_text("bios.cfg"), old_path + "\n");
        }
    }
}

// With build_after_prepare, one start leads through two jobs in a row.
TEST_F(Jobs, APreparedDiscGoesStraightOnToTheBuild) {
    write_text("source.cue", "cue");
    write_text("prepared.bin", "image");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.disc_prepare = fake_job;
    // The same fake serves both steps, so its one output is first the prepared disc and later the
    // built game's path.
    config.rebuild = fake_job;
    config.build_after_prepare = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    g_job.output = "prepared.bin";
    launcher_model_start_prepare_disc(m, "source.cue");
    // The poll that takes the disc's result starts the build at once.
    for (int i = 0; i < 5000 && strcmp(m->rom_path, "prepared.bin") != 0; ++i) {
        // A loop of its own, because run_job would not stop between the two jobs: job_running
        // stays set across the change.
        launcher_model_poll_prepare_disc(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_STREQ(m->rom_path, "prepared.bin");
    // Already the second job. Its end cannot show before another poll, so these checks hold even
    // if the worker is done.
    EXPECT_TRUE(m->job_running);
    EXPECT_FALSE(m->built);
    EXPECT_STREQ(m->job_status, "Building game…");
    run_job(m);
    EXPECT_TRUE(m->built);
    EXPECT_STREQ(m->built_game_path, "prepared.bin");
    // No restart is requested here because restart_after_build is 0, hence the plain text.
    EXPECT_STREQ(m->job_status, "Build complete.");
}

// The blockers come in a fixed order: first the missing means to generate, then the missing disc,
// then none. Each step removes one and looks at the next.
TEST_F(Jobs, RegenerationBlockers) {
    write_text("retail.bios", "b");
    RecompLauncherCConfig config{};
    config.setup_wizard = 1;
    config.needs_bios = 1;
    config.bios_verify = fake_bios_verify;
    g_bios.answer = bios_answer(1, 1, 0, "");
    RecompLauncherCSettings s{};
    strcpy(s.bios_path, "retail.bios");
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_TRUE(launcher_model_setup_needs_bios_regen(m));
    EXPECT_STREQ(launcher_model_setup_bios_regen_blocker(m),
                 "Generate is unavailable (project/SDK not found)");
    // There is no bios_prepare in this config; the disc callback is enough to make generating
    // available.
    config.disc_prepare = fake_job;
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_STREQ(launcher_model_setup_bios_regen_blocker(m), "Select a disc image first");
    write_text("game.bin", "g");
    launcher_model_set_rom(m, "game.bin");
    // Null is the answer for "nothing in the way", so a caller must test it before using it as
    // text.
    EXPECT_EQ(launcher_model_setup_bios_regen_blocker(m), nullptr);
    EXPECT_TRUE(launcher_model_can_start_bios_regen(m));
    EXPECT_STREQ(launcher_model_bios_prepare_title(m), "Prepare this BIOS");
    EXPECT_STREQ(launcher_model_bios_prepare_button(m), "Prepare BIOS");
}

} // namespace
