// The launch-time mod commit: before the game starts, the model's mod
// provider applies the player's mod choices for the selected game file.
//
// LauncherModCommitJob is one run of the provider's commit on a worker
// thread, polled by the UI thread. LauncherModPreparation owns one job and
// decides, every frame and when PLAY is pressed, whether a commit is due,
// whether it runs at once on the UI thread or as a background job, and what
// to report. Without a provider every step succeeds at once and no thread
// is ever created: that is every launch of a host without mods.
//
// The frame loop owns one preparation per launcher run and publishes it in
// s_launch_commit while it runs. Within one frame it calls finish first,
// then draws (PLAY may call launch through request_mod_commit_launch), then
// prepare_if_changed when no job is pending, then job.start when a run is
// queued.
//
// Exceptions: the provider is a host's code and may throw. Everything the
// preparation calls during a frame check, and the commit on the worker, is
// caught here; the free functions at the bottom catch the rest, so that no
// exception leaves the launcher library (the game and the runtime are built
// without them). UI thread only, except the worker body.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "recomp_launcher_mods.h"

struct LauncherModel;

class LauncherModCommitJob {
  public:
    typedef int (*CommitFn)(void *context, const char *game_path);
    typedef const char *(*ErrorFn)(void *context);

    LauncherModCommitJob() = default;
    // Joins a worker that still runs (blocks until its commit returns).
    ~LauncherModCommitJob();
    LauncherModCommitJob(const LauncherModCommitJob &) = delete;
    LauncherModCommitJob &operator=(const LauncherModCommitJob &) = delete;

    // From a successful queue until finish has joined the finished worker.
    bool pending() const { return pending_; }
    // Between queue and start.
    bool queued() const { return queued_; }
    // The last run's outcome; meaningful once finish returned true.
    bool result() const { return succeeded_; }
    // The last run's error text, "" when there is none.
    const char *error() const { return error_.data(); }

    // Records a run of commit (error function optional) on a copy of
    // game_path (null: ""). False, nothing recorded, while a run is pending
    // or without a commit function.
    bool queue(CommitFn commit, ErrorFn error_function, void *context, const char *game_path);
    // Starts the worker of a queued run; nothing otherwise. A thread that
    // cannot be created ends the run at once as failed.
    void start();
    // True exactly once per run: when the worker has finished and has been
    // joined. Never waits for a worker that is still running.
    bool finish();

  private:
    void copy_error(const char *text);
    void work();

    std::thread worker_;
    std::atomic<bool> done_{false};
    bool pending_ = false;
    bool queued_ = false;
    bool succeeded_ = false;
    CommitFn commit_ = nullptr;
    ErrorFn error_function_ = nullptr;
    void *context_ = nullptr;
    std::string game_path_;
    std::array<char, 1024> error_{};
};

class LauncherModPreparation {
  public:
    LauncherModPreparation() = default;
    LauncherModPreparation(const LauncherModPreparation &) = delete;
    LauncherModPreparation &operator=(const LauncherModPreparation &) = delete;

    // The frame loop reaches the job for pending, queued, start and error.
    LauncherModCommitJob job;

    // The per-frame background check: 0 nothing to do, 1 ready, 2 a job was
    // queued (it does not start the game when it succeeds), 3 error. Costs
    // one revision call while nothing changes, and nothing at all after a
    // failure until the provider or the path changes.
    int prepare_if_changed(const RecompLauncherCModProvider *provider, bool in_game,
                           const char *game_path);
    // PLAY: 1 go ahead, 2 busy or a job was queued (the frame loop starts
    // the game when it succeeds), 3 error. In game, or for a provider
    // without background support, the commit runs here on the calling
    // thread; an exception it throws is not caught here.
    int launch(const RecompLauncherCModProvider *provider, bool in_game, const char *game_path);
    // Once per frame: 0 nothing finished, 1 the job succeeded, 2 it
    // succeeded and the launch was asked for, 3 it failed, 4 it ended while
    // the window closes (whatever its result).
    int finish(bool close_requested);
    // The preparation's own error text when there is one, else the job's.
    const char *error() const;

    // Background preparation is possible: not in game, and the provider
    // has background_commit, commit, request_preparation and revision.
    static bool supports(const RecompLauncherCModProvider *provider, bool in_game);

  private:
    bool read_revision(const RecompLauncherCModProvider *provider, uint64_t &out);
    bool observe(const RecompLauncherCModProvider *provider, const char *game_path,
                 uint64_t revision);
    int request(const RecompLauncherCModProvider *provider, const char *game_path, bool launch);
    int queue(const RecompLauncherCModProvider *provider, const char *game_path, bool launch);
    void copy_error(const char *text);

    const RecompLauncherCModProvider *provider_ = nullptr;
    std::string game_path_;
    uint64_t revision_ = 0;
    bool observed_ = false;
    bool launch_requested_ = false;
    bool failed_ = false;
    std::array<char, 1024> error_{};
};

// The preparation of the running frame loop; null outside it. The loop
// sets and clears it through its scope binding.
extern LauncherModPreparation *s_launch_commit;

// The PLAY action: with a bound preparation, its launch with the model's
// provider, in-game flag and effective game path (1: the play action with
// an empty mods message; 3: the error in the mods message and the mods
// view; 2: the loop takes over). Without one, the synchronous commit
// (mod_commit_launch) and the play action only when it succeeds.
void request_mod_commit_launch(LauncherModel *model);
// The mods step of a netplay start: true when it may go on (no model, no
// provider, no prepare_netplay_launch, or the provider agreed). On failure
// the provider's error is in the mods message and "Cannot start: ..." in
// the netplay status line.
bool mod_commit_netplay_launch(LauncherModel *model);
// The provider's last error, or "The mod operation failed.", into the mods
// message.
void mod_note_error(LauncherModel *model);
// The synchronous mod commit of the effective game file; true when there is
// nothing to commit or the provider agreed.
bool mod_commit_launch(LauncherModel *model);

// Tests: the next job start behaves as though the thread could not be
// created.
void launcher_mod_commit_fail_next_thread(bool fail);
