// The launch-time mod commit against a provider whose answers the test
// sets: the job on its worker thread, the preparation's frame check and
// PLAY, the front-end's three steps, and the synchronous commit's answers.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/mods/mod_provider_fake.h"
#include "tests/kiln/mods/mod_provider_host.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// ---- A provider whose every answer the test sets --------------------------

// The shared fake: its commit members answer what the test sets.
using Fake = ModFake;

// Counts the entries of /proc/self/task, where Linux keeps one directory per thread of the
// process. If the directory cannot be opened the answer is -1, which no real count can equal.
int thread_count() {
    DIR *d = opendir("/proc/self/task");
    if (!d) return -1;
    int n = 0;
    // The entries "." and ".." start with a dot, while thread directories are named by number, so
    // the test on the first character leaves just the threads.
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
}

// The thread count once it has settled on expected (a joined thread may
// linger in /proc for a moment), or the last count read.
int thread_count_settling_on(int expected) {
    // The first reading comes before any sleep, so a count that already matches costs no delay. A
    // count that does not match is read again up to 1000 times, 1 ms apart, and the last reading
    // is returned for the caller's EXPECT to show.
    int n = thread_count();
    for (int i = 0; i < 1000 && n != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = thread_count();
    }
    return n;
}

// Polls finish as the frame loop does, for at most two seconds.
int finish_within(LauncherModPreparation &p, bool close) {
    // Hands back the first non-zero code. The code must be kept from that very call, since a
    // finished job is reported once and the next finish answers 0. A 0 from this helper means the
    // time ran out.
    for (int i = 0; i < 2000; ++i) {
        if (int r = p.finish(close)) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
// The same bounded polling for a bare job. finish answers true once per run, so callers read
// result and error afterwards instead of polling again.
bool job_finish_within(LauncherModCommitJob &job) {
    for (int i = 0; i < 2000; ++i) {
        if (job.finish()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
// Waits until the worker is inside the provider's commit, so that later checks on a held commit do
// not depend on how fast the thread starts. ASSERT_TRUE needs a function returning void, and a
// failure leaves this helper, not the test that called it.
void wait_entered(Fake &f) {
    for (int i = 0; i < 2000 && !f.commit_entered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(f.commit_entered);
}

// The text expected when an operation fails and neither the provider nor an exception supplies a
// non-empty message.
const char kFailed[] = "The mod operation failed.";
// Expected when the revision or request callback throws something that is not a standard exception
// and so has no what() text.
const char kCallbackRaised[] = "The mod preparation callback raised an exception.";
// The counterpart for a commit or netplay callback that throws something other than a standard
// exception.
const char kOperationRaised[] = "The mod operation raised an exception.";

// ---- The job ----------------------------------------------------------------

TEST(ModCommitJob, RunsOnItsOwnThreadWithItsOwnPathAndFinishesOnce) {
    Fake f;
    // Holding the commit keeps the run unfinished until release, which gives the test time to look
    // at the job while it is running.
    f.hold = true;
    LauncherModCommitJob job;
    char path[32] = "games/disk1.lha";
    // The baseline is read before the job starts, so the worker shows up as exactly one thread
    // more.
    const int before = thread_count();
    ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, path));
    EXPECT_TRUE(job.pending());
    EXPECT_TRUE(job.queued());
    // A second run is refused while one is pending.
    EXPECT_FALSE(job.queue(fake_commit, fake_last_error, &f, "other"));
    // The caller's buffer changes between queue and start. The commit must still see
    // "games/disk1.lha", which shows that queue took its own copy of the path.
    strcpy(path, "overwritten");
    job.start();
    EXPECT_FALSE(job.queued());
    wait_entered(f);
    // The commit is still held here, so the worker must exist and the count needs no settling
    // time.
    EXPECT_EQ(thread_count(), before + 1);
    EXPECT_NE(f.commit_thread, std::this_thread::get_id());
    // A running commit is never waited for.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(job.finish());
    EXPECT_TRUE(job.pending());
    f.release();
    ASSERT_TRUE(job_finish_within(job));
    EXPECT_FALSE(job.pending());
    // The outcome and its text stay readable after finish has cleared the pending state.
    EXPECT_TRUE(job.result());
    EXPECT_STREQ(job.error(), "");
    EXPECT_EQ(f.commit_path, "games/disk1.lha");
    // The end of a run is reported once: with nothing pending, finish is false again.
    EXPECT_FALSE(job.finish());
    EXPECT_EQ(thread_count_settling_on(before), before);
    EXPECT_EQ(f.commit_calls, 1);
    // start without a queued run does nothing.
    job.start();
    EXPECT_FALSE(job.pending());
    EXPECT_EQ(f.commit_calls, 1);
}

TEST(ModCommitJob, RefusesWithoutCommitAndTakesANullPathAsEmpty) {
    Fake f;
    LauncherModCommitJob job;
    // A null commit is refused and leaves the job idle, so the same object can take the valid run
    // below.
    EXPECT_FALSE(job.queue(nullptr, fake_last_error, &f, "x"));
    EXPECT_FALSE(job.pending());
    // The error function is optional, and the null path must reach the commit as an empty string.
    ASSERT_TRUE(job.queue(fake_commit, nullptr, &f, nullptr));
    job.start();
    ASSERT_TRUE(job_finish_within(job));
    EXPECT_EQ(f.commit_path, "");
}

TEST(ModCommitJob, FailedRunsCarryTheirText) {
    // One failing run. result is what the commit returns if it does not throw, and expected is the
    // text the job must then hold.
    struct Case {
        const char *name;
        int result;
        Throw throws;
        const char *thrown;
        bool has_error_function;
        const char *error_text;
        const char *expected;
    };
    // The throwing rows return 1 and carry an "unused" provider text, so they pass only if the
    // exception decides both the failure and the message. An exception with empty text ends in the
    // generic message, just as an empty or null provider text does.
    const Case cases[] = {
        {"provider text", 0, Throw::none, "", true, "mod folder missing", "mod folder missing"},
        {"empty text", 0, Throw::none, "", true, "", kFailed},
        {"null text", 0, Throw::none, "", true, nullptr, kFailed},
        {"no error function", 0, Throw::none, "", false, "unused", kFailed},
        {"standard exception", 1, Throw::standard, "bad archive", true, "unused", "bad archive"},
        {"empty standard text", 1, Throw::standard, "", true, "unused", kFailed},
        {"other exception", 1, Throw::other, "", true, "unused", kOperationRaised},
    };
    for (const Case &c : cases) {
        Fake f;
        f.commit_result = c.result;
        f.commit_throws = c.throws;
        f.throw_text = c.thrown;
        f.error_text = c.error_text;
        LauncherModCommitJob job;
        ASSERT_TRUE(
            job.queue(fake_commit, c.has_error_function ? fake_last_error : nullptr, &f, "g"))
            << c.name;
        job.start();
        ASSERT_TRUE(job_finish_within(job)) << c.name;
        EXPECT_FALSE(job.result()) << c.name;
        EXPECT_STREQ(job.error(), c.expected) << c.name;
        // The next run starts clean.
        f.commit_throws = Throw::none;
        // The same job is used again with a commit that succeeds, to show that a failure does not
        // stick to the object.
        f.commit_result = 1;
        ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, "g")) << c.name;
        // Checked before start: queueing alone already clears the text of the failed run.
        EXPECT_STREQ(job.error(), "") << c.name;
        job.start();
        ASSERT_TRUE(job_finish_within(job)) << c.name;
        EXPECT_TRUE(job.result()) << c.name;
    }
}

TEST(ModCommitJob, ErrorTextIsCutAt1023Characters) {
    Fake f;
    // The fake is given a pointer into this string, so the string has to live until the job has
    // read it. Of the 2000 characters, the first 1023 come back.
    const std::string text(2000, 'e');
    f.commit_result = 0;
    f.error_text = text.c_str();
    LauncherModCommitJob job;
    ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, "g"));
    job.start();
    ASSERT_TRUE(job_finish_within(job));
    EXPECT_EQ(std::string(job.error()), text.substr(0, 1023));
}

TEST(ModCommitJob, AThreadThatCannotBeCreatedFailsTheRun) {
    Fake f;
    LauncherModCommitJob job;
    ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, "g"));
    // Makes the next start fail to create its thread. The failure must not escape from start as an
    // exception; it becomes a finished run with result false and a text that finish can report.
    launcher_mod_commit_fail_next_thread(true);
    job.start();
    // Finished at once: no worker to wait for.
    EXPECT_TRUE(job.finish());
    EXPECT_FALSE(job.result());
    EXPECT_NE(std::string(job.error()).find("thread creation refused"), std::string::npos)
        << job.error();
    // The commit does not run on the calling thread as a substitute when the worker cannot be
    // created.
    EXPECT_EQ(f.commit_calls, 0);
    // One start only: the next one creates its thread.
    ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, "g"));
    job.start();
    ASSERT_TRUE(job_finish_within(job));
    EXPECT_TRUE(job.result());
}

TEST(ModCommitJob, DestroyingARunningJobWaitsForItsCommit) {
    Fake f;
    f.hold = true;
    // Declared outside the block because it has to go on running while the job's destructor waits.
    // The fake is outside too, since the worker uses it until the commit returns.
    std::thread opener;
    {
        LauncherModCommitJob job;
        ASSERT_TRUE(job.queue(fake_commit, fake_last_error, &f, "g"));
        job.start();
        wait_entered(f);
        // Releases the commit after 50 ms, by which time the test thread is normally at the
        // closing brace, inside the job's destructor. Without this second thread nothing would end
        // the wait.
        opener = std::thread([&f] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            f.release();
        });
    }
    // True directly after the block only if the destructor waited for the commit to return.
    EXPECT_TRUE(f.commit_returned);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined here.
    opener.join();
}

// ---- The preparation ----------------------------------------------------------

TEST(ModPreparation, WithoutAProviderEverythingSucceedsAtOnceWithNoThread) {
    // The codes used by these tests: launch answers 1 to play now, 2 when a job is queued or
    // pending, 3 on failure. prepare_if_changed answers 0 for nothing new, 1 for ready, 2 for a
    // job queued, 3 on failure. finish answers 0 for nothing to report, 1 for a preparation done,
    // 2 to start the game, 3 on failure, 4 when the window is closing.
    LauncherModPreparation p;
    const int before = thread_count();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(p.finish(false), 0);
        EXPECT_EQ(p.prepare_if_changed(nullptr, false, "game.lha"), 0);
    }
    EXPECT_EQ(p.launch(nullptr, false, "game.lha"), 1);
    EXPECT_EQ(p.launch(nullptr, true, nullptr), 1);
    EXPECT_FALSE(p.job.pending());
    EXPECT_FALSE(p.job.queued());
    // Starting with nothing queued must be harmless, and the unchanged thread count below confirms
    // that no worker appears.
    p.job.start();
    EXPECT_EQ(p.finish(false), 0);
    EXPECT_EQ(thread_count(), before);
    EXPECT_STREQ(p.error(), "");
}

TEST(ModPreparation, AProviderWithOnlyAContextStartsAtOnce) {
    Fake f;
    // A mask of 0 leaves out every function, so there is nothing to ask and nothing to commit, and
    // PLAY gets 1 as it does without a provider.
    const RecompLauncherCModProvider empty = table(f, 0);
    LauncherModPreparation p;
    EXPECT_EQ(p.prepare_if_changed(&empty, false, "g"), 0);
    EXPECT_EQ(p.launch(&empty, false, "g"), 1);
    EXPECT_FALSE(p.job.pending());
}

TEST(ModPreparation, AProviderBuiltByACHostIsCalledThroughTheSameTable) {
    LauncherModPreparation prep;
    // The C table is zeroed before three members are set, so it has no background support and the
    // commit has already run when launch returns. That is why the count and path can be read at
    // once.
    EXPECT_EQ(prep.launch(c_host_provider(1), false, "c/game.lha"), 1);
    EXPECT_EQ(c_host_commits(), 1);
    EXPECT_STREQ(c_host_last_path(), "c/game.lha");
    // Building the provider again resets the host's count and path and changes the answer to 0, so
    // the checks on the first commit have to come before this call.
    EXPECT_EQ(prep.launch(c_host_provider(0), false, "c/game.lha"), 3);
    EXPECT_STREQ(prep.error(), "refused by the C host");
}

TEST(ModPreparation, SupportsNeedsEveryBackgroundMemberAndNotInGame) {
    Fake f;
    const RecompLauncherCModProvider all = table(f, kAll);
    EXPECT_TRUE(LauncherModPreparation::supports(&all, false));
    EXPECT_FALSE(LauncherModPreparation::supports(&all, true));
    EXPECT_FALSE(LauncherModPreparation::supports(nullptr, false));
    // Takes away one required member at a time from an otherwise full table, so each of the four
    // is shown to be necessary by itself.
    for (unsigned missing : {kCommit, kRevision, kRequest, kBackground}) {
        const RecompLauncherCModProvider p = table(f, kAll & ~missing);
        EXPECT_FALSE(LauncherModPreparation::supports(&p, false)) << missing;
    }
    // The error and netplay functions are not needed.
    const RecompLauncherCModProvider lean = table(f, kAll & ~(kLastError | kNetplay));
    EXPECT_TRUE(LauncherModPreparation::supports(&lean, false));
}

TEST(ModPreparation, ACommitOnlyProviderCommitsOnTheCallingThread) {
    Fake f;
    const RecompLauncherCModProvider p = table(f, kCommit | kLastError);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.launch(&p, false, "a.lha"), 1);
    // With no background support the commit runs inside launch itself, and its outcome comes back
    // directly as 1 or 3 with no job involved.
    EXPECT_EQ(f.commit_thread, std::this_thread::get_id());
    EXPECT_EQ(f.commit_path, "a.lha");
    EXPECT_FALSE(prep.job.pending());

    f.commit_result = 0;
    f.error_text = "mods do not fit this disk";
    // A null path reaches a synchronous commit as an empty string, as it does through the job.
    EXPECT_EQ(prep.launch(&p, false, nullptr), 3);
    EXPECT_EQ(f.commit_path, "");
    EXPECT_STREQ(prep.error(), "mods do not fit this disk");
    f.error_text = "";
    EXPECT_EQ(prep.launch(&p, false, "a.lha"), 3);
    EXPECT_STREQ(prep.error(), kFailed);
    // Without an error function.
    const RecompLauncherCModProvider mute = table(f, kCommit);
    EXPECT_EQ(prep.launch(&mute, false, "a.lha"), 3);
    EXPECT_STREQ(prep.error(), kFailed);
    // A later success leaves no stale text.
    f.commit_result = 1;
    EXPECT_EQ(prep.launch(&p, false, "a.lha"), 1);
    EXPECT_STREQ(prep.error(), "");
}

TEST(ModPreparation, BackgroundWithoutPreparationMembersQueuesOnPlayOnly) {
    Fake f;
    const RecompLauncherCModProvider p = table(f, kCommit | kLastError | kBackground);
    LauncherModPreparation prep;
    // Without the revision and request functions there is nothing to check per frame, so the
    // commit waits for PLAY.
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 0);
    EXPECT_EQ(f.commit_calls, 0);
    // launch only queues here. The commit count stays 0 until start is called.
    EXPECT_EQ(prep.launch(&p, false, "g.lha"), 2);
    EXPECT_TRUE(prep.job.queued());
    EXPECT_EQ(f.commit_calls, 0);
    prep.job.start();
    // The job was queued by PLAY, so its success is reported as 2, meaning start the game.
    EXPECT_EQ(finish_within(prep, false), 2);
    EXPECT_NE(f.commit_thread, std::this_thread::get_id());
    EXPECT_EQ(f.commit_path, "g.lha");
    EXPECT_EQ(prep.finish(false), 0);
    // A failed job reports 3 with the provider's text.
    f.commit_result = 0;
    f.error_text = "locked";
    EXPECT_EQ(prep.launch(&p, false, nullptr), 2);
    prep.job.start();
    EXPECT_EQ(finish_within(prep, false), 3);
    EXPECT_STREQ(prep.error(), "locked");
    EXPECT_EQ(f.commit_path, "");
}

TEST(ModPreparation, InGameTheCommitIsAlwaysSynchronous) {
    Fake f;
    // Outside a game this answer would make launch queue a job and return 2. The 1 below therefore
    // shows that the request function is not consulted in a game.
    f.request_result = 0;
    const RecompLauncherCModProvider p = table(f, kAll);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.prepare_if_changed(&p, true, "g.lha"), 0);
    EXPECT_EQ(prep.launch(&p, true, "g.lha"), 1);
    EXPECT_EQ(f.commit_calls, 1);
    EXPECT_EQ(f.commit_thread, std::this_thread::get_id());
    EXPECT_EQ(f.request_calls, 0);
    EXPECT_EQ(f.revision_calls, 0);
    EXPECT_FALSE(prep.job.pending());
}

TEST(ModPreparation, AReadyProviderIsAskedOnlyWhenSomethingChanges) {
    Fake f;
    const RecompLauncherCModProvider p = table(f, kAll);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 1);
    EXPECT_EQ(f.request_path, "g.lha");
    // Unchanged: one revision call per frame and nothing else.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 0);
    // One call from the first check and three from the unchanged frames make 4, while the request
    // count stays at 1.
    EXPECT_EQ(f.revision_calls, 4);
    EXPECT_EQ(f.request_calls, 1);
    // A new revision, a new path, another provider: each asks again.
    f.revision = 8;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 1);
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "h.lha"), 1);
    // The copy has the same members at another address. That it is asked again shows that a
    // provider is recognised by its table's address, not by its contents.
    const RecompLauncherCModProvider twin = p;
    EXPECT_EQ(prep.prepare_if_changed(&twin, false, "h.lha"), 1);
    EXPECT_EQ(f.request_calls, 4);
    // An empty or missing path asks nothing.
    EXPECT_EQ(prep.prepare_if_changed(&p, false, ""), 0);
    EXPECT_EQ(prep.prepare_if_changed(&p, false, nullptr), 0);
    // The three changes raised the count from 4 to 7, and the two calls without a path added
    // nothing.
    EXPECT_EQ(f.revision_calls, 7);
    // PLAY with a ready provider goes ahead at once.
    EXPECT_EQ(prep.launch(&p, false, "h.lha"), 1);
    // A request answer of 1 means the mods are already prepared, so PLAY does not need the commit.
    EXPECT_EQ(f.commit_calls, 0);
    // PLAY passes a missing path on as an empty one.
    EXPECT_EQ(prep.launch(&p, false, nullptr), 1);
    EXPECT_EQ(f.request_path, "");
}

TEST(ModPreparation, APreparationJobFromTheFrameCheckDoesNotStartTheGame) {
    Fake f;
    // A request answer of 0 means that a commit is needed, so a job gets queued instead of an
    // immediate go-ahead.
    f.request_result = 0;
    const RecompLauncherCModProvider p = table(f, kAll);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 2);
    ASSERT_TRUE(prep.job.queued());
    prep.job.start();
    // The code is 1 and not 2 because the frame check queued this job: who queued it decides
    // whether its success starts the game.
    EXPECT_EQ(finish_within(prep, false), 1);
    EXPECT_EQ(f.commit_path, "g.lha");
    // The same job queued by PLAY starts the game.
    EXPECT_EQ(prep.launch(&p, false, "g.lha"), 2);
    prep.job.start();
    EXPECT_EQ(finish_within(prep, false), 2);
}

TEST(ModPreparation, APendingJobMakesPlayAndTheFrameCheckWait) {
    Fake f;
    f.request_result = 0;
    f.hold = true;
    const RecompLauncherCModProvider p = table(f, kAll);
    LauncherModPreparation prep;
    ASSERT_EQ(prep.launch(&p, false, "g.lha"), 2);
    prep.job.start();
    wait_entered(f);
    // Taken after PLAY has made its own provider calls, so any later rise would come from the
    // calls made while the job is pending.
    const int revisions = f.revision_calls, requests = f.request_calls;
    EXPECT_EQ(prep.launch(&p, false, "g.lha"), 2);
    // A new revision and a new path would normally lead to a request. Both are offered here to
    // show that a pending job holds the check back.
    f.revision = 99;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "other.lha"), 0);
    EXPECT_EQ(prep.finish(false), 0);
    EXPECT_EQ(f.revision_calls, revisions);
    EXPECT_EQ(f.request_calls, requests);
    f.release();
    EXPECT_EQ(finish_within(prep, false), 2);
    EXPECT_EQ(prep.finish(false), 0);
}

TEST(ModPreparation, AFailedRequestWaitsForANewRevision) {
    Fake f;
    // The request knows two good answers, 1 for ready and 0 for commit needed. Other values, here
    // 5 and later -1, count as failures.
    f.request_result = 5;
    f.error_text = "catalog damaged";
    const RecompLauncherCModProvider p = table(f, kAll);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 3);
    EXPECT_STREQ(prep.error(), "catalog damaged");
    // The failed request is remembered with its revision, so the error is reported once and not
    // again on each frame.
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 0);
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 0);
    EXPECT_EQ(f.request_calls, 1);
    // Not a failed state: the revision is still read every frame.
    EXPECT_EQ(f.revision_calls, 3);
    f.revision = 8;
    f.request_result = 1;
    EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 1);
    // The successful check also removes the old error text.
    EXPECT_STREQ(prep.error(), "");
    // PLAY with a refusing provider reports 3 with its text.
    f.request_result = -1;
    f.error_text = nullptr;
    EXPECT_EQ(prep.launch(&p, false, "g.lha"), 3);
    EXPECT_STREQ(prep.error(), kFailed);
    EXPECT_EQ(f.commit_calls, 0);
}

TEST(ModPreparation, ThrowingCallbacksBlockTheFrameCheckUntilProviderOrPathChange) {
    struct Case {
        const char *name;
        Throw revision, request;
        const char *thrown;
        const char *expected;
    };
    // The two callbacks throw in turn, each with a standard exception, whose own text is expected,
    // and with another type, which gives the generic callback text.
    const Case cases[] = {
        {"revision standard", Throw::standard, Throw::none, "no stamp", "no stamp"},
        {"revision other", Throw::other, Throw::none, "", kCallbackRaised},
        {"request standard", Throw::none, Throw::standard, "bad catalog", "bad catalog"},
        {"request other", Throw::none, Throw::other, "", kCallbackRaised},
    };
    for (const Case &c : cases) {
        Fake f;
        f.revision_throws = c.revision;
        f.request_throws = c.request;
        f.throw_text = c.thrown;
        const RecompLauncherCModProvider p = table(f, kAll);
        LauncherModPreparation prep;
        EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 3) << c.name;
        EXPECT_STREQ(prep.error(), c.expected) << c.name;
        // The two counts are added because the rows differ in which callback throws. The sum stays
        // still only if neither is called.
        const int calls = f.revision_calls + f.request_calls;
        // Failed: no provider call at all while provider and path stay.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(prep.prepare_if_changed(&p, false, "g.lha"), 0) << c.name;
        EXPECT_EQ(f.revision_calls + f.request_calls, calls) << c.name;
        // Another path tries again (and fails again).
        EXPECT_EQ(prep.prepare_if_changed(&p, false, "h.lha"), 3) << c.name;
        EXPECT_GT(f.revision_calls + f.request_calls, calls) << c.name;
        // Another provider tries again.
        const RecompLauncherCModProvider twin = p;
        const int before_twin = f.revision_calls + f.request_calls;
        EXPECT_EQ(prep.prepare_if_changed(&twin, false, "h.lha"), 3) << c.name;
        EXPECT_GT(f.revision_calls + f.request_calls, before_twin) << c.name;
        // PLAY clears the failed state and tries again.
        EXPECT_EQ(prep.launch(&twin, false, "h.lha"), 3) << c.name;
        EXPECT_STREQ(prep.error(), c.expected) << c.name;
        f.revision_throws = f.request_throws = Throw::none;
        EXPECT_EQ(prep.launch(&twin, false, "h.lha"), 1) << c.name;
        EXPECT_STREQ(prep.error(), "") << c.name;
        // And the frame check works again with the same provider and path.
        f.revision = 100;
        EXPECT_EQ(prep.prepare_if_changed(&twin, false, "h.lha"), 1) << c.name;
    }
}

TEST(ModPreparation, AJobEndingWhileTheWindowClosesReportsFour) {
    // Both outcomes are tried because closing overrides both: the success does not start the game
    // as 2 and the failure does not show as 3.
    for (int result : {1, 0}) {
        Fake f;
        f.request_result = 0;
        f.commit_result = result;
        f.hold = true;
        const RecompLauncherCModProvider p = table(f, kAll);
        LauncherModPreparation prep;
        ASSERT_EQ(prep.launch(&p, false, "g.lha"), 2);
        prep.job.start();
        wait_entered(f);
        // Closing does not make finish wait either: while the commit is held it still answers 0.
        EXPECT_EQ(prep.finish(true), 0) << result;
        f.release();
        EXPECT_EQ(finish_within(prep, true), 4) << result;
        EXPECT_EQ(prep.finish(true), 0) << result;
        EXPECT_EQ(prep.finish(false), 0) << result;
    }
}

TEST(ModPreparation, TheErrorTextIsCutAt1023Characters) {
    Fake f;
    // The synchronous commit keeps to the same limit as the job: of 1500 characters the first 1023
    // remain.
    const std::string text(1500, 'x');
    f.commit_result = 0;
    f.error_text = text.c_str();
    const RecompLauncherCModProvider p = table(f, kCommit | kLastError);
    LauncherModPreparation prep;
    EXPECT_EQ(prep.launch(&p, false, "g"), 3);
    EXPECT_EQ(std::string(prep.error()), text.substr(0, 1023));
}

// ---- The front-end's steps ----------------------------------------------------

class ModSteps : public ::testing::Test {
  protected:
    // Both paths are filled and differ, so a test can tell which one a provider was given. The
    // stale message shows whether a step really clears or replaces it, and the null binding makes
    // each test choose its own preparation.
    void SetUp() override {
        strcpy(m->rom_path, "/games/qz.lha");
        strcpy(m->patched_path, "/cache/qz-patched.lha");
        strcpy(m->mods_message, "stale message");
        s_launch_commit = nullptr;
    }
    // Tests bind a preparation that lives on their own stack. Clearing the pointer keeps it from
    // dangling into the next test.
    void TearDown() override { s_launch_commit = nullptr; }
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    // Members are initialised in the order of declaration, so this has to stay below model_.
    LauncherModel *m = model_.get();
    Fake f;
};

TEST_F(ModSteps, PlayWithABoundPreparationAndNoProviderPlaysAtOnce) {
    LauncherModPreparation prep;
    s_launch_commit = &prep;
    const int before = thread_count();
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
    EXPECT_STREQ(m->mods_message, "");
    EXPECT_FALSE(prep.job.pending());
    EXPECT_EQ(thread_count(), before);
}

TEST_F(ModSteps, PlayWithABoundPreparationActsOnItsAnswer) {
    LauncherModPreparation prep;
    s_launch_commit = &prep;
    // 3: the error into the mods message and the mods view, no play.
    const std::string long_text(600, 'q');
    // The 600 characters fit the preparation's own error text but not the model's message, which
    // keeps the first 255.
    f.commit_result = 0;
    f.error_text = long_text.c_str();
    const RecompLauncherCModProvider sync = table(f, kCommit | kLastError);
    // The model holds a plain pointer to this local table, so the table must outlive each step
    // that uses it.
    m->mod_provider = &sync;
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_MODS);
    EXPECT_EQ(std::string(m->mods_message), long_text.substr(0, 255));
    // The commit saw the effective game path (the patched copy).
    EXPECT_EQ(f.commit_path, "/cache/qz-patched.lha");
    // 2: nothing changes; the loop runs the job.
    m->view = LAUNCHER_VIEW_DASHBOARD;
    const RecompLauncherCModProvider background = table(f, kCommit | kLastError | kBackground);
    m->mod_provider = &background;
    f.commit_result = 1;
    strcpy(m->mods_message, "kept");
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
    EXPECT_STREQ(m->mods_message, "kept");
    EXPECT_TRUE(prep.job.queued());
    prep.job.start();
    // The job has to be collected before the next PLAY, because a pending job would make launch
    // answer 2 again whatever the provider is.
    EXPECT_EQ(finish_within(prep, false), 2);
    // 1: play, message emptied.
    m->mod_provider = &sync;
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
    EXPECT_STREQ(m->mods_message, "");
}

TEST_F(ModSteps, AThrowingSynchronousCommitNeverLeavesPlay) {
    LauncherModPreparation prep;
    s_launch_commit = &prep;
    // With no error function in the table, the message can only come from the exception or the
    // generic text.
    const RecompLauncherCModProvider sync = table(f, kCommit);
    m->mod_provider = &sync;
    const struct {
        Throw how;
        const char *expected;
    } cases[] = {{Throw::standard, "disk on fire"}, {Throw::other, kOperationRaised}};
    for (const auto &c : cases) {
        f.commit_throws = c.how;
        // Reset in each round, or the view left by the first exception would satisfy the check for
        // the second.
        m->view = LAUNCHER_VIEW_DASHBOARD;
        request_mod_commit_launch(m);
        EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
        EXPECT_EQ(m->view, LAUNCHER_VIEW_MODS);
        EXPECT_STREQ(m->mods_message, c.expected);
    }
}

TEST_F(ModSteps, PlayWithoutABoundPreparationCommitsSynchronously) {
    request_mod_commit_launch(nullptr); // no model: nothing to do, no crash
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);

    // Cleared so that the PLAY left from the step above cannot hide a wrong result of the refused
    // commit.
    m->exit_request = LAUNCHER_ACTION_NONE;
    const RecompLauncherCModProvider sync = table(f, kCommit | kLastError);
    m->mod_provider = &sync;
    f.commit_result = 0;
    f.error_text = "no room for mods";
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    EXPECT_STREQ(m->mods_message, "no room for mods");
    EXPECT_EQ(f.commit_path, "/cache/qz-patched.lha");
    f.commit_result = 1;
    request_mod_commit_launch(m);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
}

TEST_F(ModSteps, NoteErrorTakesTheProviderTextOrTheGenericOne) {
    mod_note_error(nullptr);
    mod_note_error(m);
    EXPECT_STREQ(m->mods_message, kFailed);
    const RecompLauncherCModProvider mute = table(f, kCommit);
    m->mod_provider = &mute;
    mod_note_error(m);
    EXPECT_STREQ(m->mods_message, kFailed);
    // Only the error function is present: noting an error does not depend on the table having a
    // commit.
    const RecompLauncherCModProvider talking = table(f, kLastError);
    m->mod_provider = &talking;
    f.error_text = "";
    mod_note_error(m);
    EXPECT_STREQ(m->mods_message, kFailed);
    const std::string text(300, 'n');
    f.error_text = text.c_str();
    mod_note_error(m);
    EXPECT_EQ(std::string(m->mods_message), text.substr(0, 255));
}

TEST_F(ModSteps, NetplayStartGoesOnUnlessTheProviderRefuses) {
    EXPECT_TRUE(mod_commit_netplay_launch(nullptr));
    EXPECT_TRUE(mod_commit_netplay_launch(m));
    // A provider that can commit but has no netplay function does not hold up a netplay start.
    const RecompLauncherCModProvider without = table(f, kCommit | kLastError);
    m->mod_provider = &without;
    EXPECT_TRUE(mod_commit_netplay_launch(m));

    // The reverse table, with a netplay function and no commit, shows that the netplay start uses
    // its own member.
    const RecompLauncherCModProvider p = table(f, kNetplay | kLastError);
    m->mod_provider = &p;
    EXPECT_TRUE(mod_commit_netplay_launch(m));
    // The selected file, not the patched copy.
    EXPECT_EQ(f.netplay_path, "/games/qz.lha");
    EXPECT_STREQ(m->netplay_status, "");

    f.netplay_result = 0;
    f.error_text = "";
    EXPECT_FALSE(mod_commit_netplay_launch(m));
    EXPECT_STREQ(m->mods_message, kFailed);
    // A refusal is written to two places: the plain text goes to the mods message, and the
    // prefixed text to the netplay status.
    EXPECT_EQ(std::string(m->netplay_status), std::string("Cannot start: ") + kFailed);

    const std::string text(200, 'z');
    f.error_text = text.c_str();
    EXPECT_FALSE(mod_commit_netplay_launch(m));
    // The prefix takes 14 characters, so the full text has 214. The status keeps 159 of them, the
    // prefix and 145 of the 200 letters.
    EXPECT_EQ(std::string(m->netplay_status), ("Cannot start: " + text).substr(0, 159));

    // The long provider text is still set, so the status below shows that the exception's text is
    // preferred to it.
    f.netplay_throws = Throw::standard;
    EXPECT_FALSE(mod_commit_netplay_launch(m));
    EXPECT_STREQ(m->mods_message, "disk on fire");
    EXPECT_STREQ(m->netplay_status, "Cannot start: disk on fire");
    f.netplay_throws = Throw::other;
    EXPECT_FALSE(mod_commit_netplay_launch(m));
    EXPECT_STREQ(m->mods_message, kOperationRaised);
}

// ---- The synchronous mod commit ----------------------------------------

struct CommitProbe {
    // The default is a commit that succeeds. answer is used only when throws asks for no
    // exception.
    int answer = 1;
    int throws = 0; // 1 a standard exception, 2 something else
    int calls = 0;
    std::string path;
};
int probe_commit(void *context, const char *path) {
    CommitProbe *p = static_cast<CommitProbe *>(context);
    ++p->calls;
    // A std::string must not be built from a null pointer, so a null path is recorded under a
    // visible marker.
    p->path = path ? path : "(null)";
    // The call and its path are recorded before anything is thrown, so the checks on them hold for
    // the throwing cases as well.
    if (p->throws == 1) throw std::runtime_error("disk full");
    // An int is not a std::exception, so it exercises the handling of exceptions without a text.
    if (p->throws == 2) throw 42;
    return p->answer;
}
const char *probe_error(void *) {
    return "the mod list is locked";
}

TEST(FrontendModCommit, SynchronousCommitAnswersAndNeverThrows) {
    EXPECT_TRUE(mod_commit_launch(nullptr));
    auto model = std::make_unique<LauncherModel>();
    LauncherModel *m = model.get();
    RecompLauncherCConfig config{};
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_TRUE(mod_commit_launch(m)); // no provider
    CommitProbe probe;
    // Value-initialised, so every function member starts out null and the first launch below finds
    // no commit to call.
    RecompLauncherCModProvider provider{};
    provider.context = &probe;
    m->mod_provider = &provider;
    EXPECT_TRUE(mod_commit_launch(m)); // no commit function
    EXPECT_EQ(probe.calls, 0);
    provider.commit = probe_commit;
    provider.last_error = probe_error;
    strcpy(m->rom_path, "game.lha");
    struct Case {
        int answer, throws;
        bool ok;
        const char *message;
    };
    const Case cases[] = {
        {1, 0, true, ""},
        {0, 0, false, "the mod list is locked"},
        {1, 1, false, "disk full"},
        {1, 2, false, "The mod operation raised an exception."},
    };
    for (const Case &c : cases) {
        // Emptied before each case, so a message from the case before cannot pass for this one,
        // and success must leave it empty.
        m->mods_message[0] = '\0';
        probe.answer = c.answer;
        probe.throws = c.throws;
        EXPECT_EQ(mod_commit_launch(m), c.ok) << c.message;
        EXPECT_STREQ(m->mods_message, c.message);
        EXPECT_EQ(probe.path, launcher_model_effective_rom_path(m));
    }
    // One call for each of the four cases: the earlier launches had no commit function, and a
    // throwing commit is not tried again.
    EXPECT_EQ(probe.calls, 4);
}

} // namespace
