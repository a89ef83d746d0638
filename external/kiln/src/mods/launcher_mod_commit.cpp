/*
 * Runs a mod provider's commit before the game starts, on a worker thread or on the caller's, and
 * turns the outcome into model state. A job passes through queue, start, work and finish: queue
 * fills the plain fields, work writes the result, and done_ is the atomic that hands that result
 * back to the polling thread. The preparation sits above the job, remembers provider, path and
 * revision to see whether something changed, and answers with small integer codes. The free
 * functions at the end translate those codes and caught exceptions into mods_message, a view
 * change or exit_request.
 */
#include "launcher_mod_commit.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "launcher_model.h"
#include "launcher_ui.h"

namespace {

constexpr const char kOperationFailed[] = "The mod operation failed.";
constexpr const char kCallbackRaised[] = "The mod preparation callback raised an exception.";
constexpr const char kOperationRaised[] = "The mod operation raised an exception.";

struct CommitFileState {
    // Tests: the next start fails as a thread that cannot be created does.
    bool fail_next_thread;
};
CommitFileState g_commit;

// text, or the generic failure when it is null or empty, cut to the buffer.
template <size_t N>
void store_error(std::array<char, N> &buffer, const char *text) {
    // A failure thus leaves a non-empty text whatever the provider returned, which matters because
    // an empty first character in error_ stands for "no error".
    if (!text || !text[0]) text = kOperationFailed;
    // The text is an argument and not the format because a provider's message may contain percent
    // signs. With a buffer of 1024 bytes, at most 1023 characters are kept.
    snprintf(buffer.data(), buffer.size(), "%s", text);
}

const char *provider_error(const RecompLauncherCModProvider *provider) {
    return provider && provider->last_error ? provider->last_error(provider->context) : nullptr;
}

} // namespace

LauncherModPreparation *s_launch_commit = nullptr;

void launcher_mod_commit_fail_next_thread(bool fail) {
    g_commit.fail_next_thread = fail;
}

// ---- The job ------------------------------------------------------------------

LauncherModCommitJob::~LauncherModCommitJob() {
    // Destroying a std::thread that is still joinable ends the process, so this join cannot be
    // left out.
    if (worker_.joinable()) worker_.join();
}

void LauncherModCommitJob::copy_error(const char *text) {
    store_error(error_, text);
}

bool LauncherModCommitJob::queue(CommitFn commit, ErrorFn error_function, void *context,
                                 const char *game_path) {
    if (pending_ || !commit) return false;
    try {
        // The copy can run out of memory, so it comes before the other fields change: on failure
        // pending_ is still false and a later queue can try again.
        game_path_ = game_path ? game_path : "";
    } catch (const std::exception &e) {
        copy_error(e.what());
        return false;
    }
    commit_ = commit;
    error_function_ = error_function;
    context_ = context;
    error_[0] = '\0';
    succeeded_ = false;
    // No worker runs now: nothing to order against.
    done_.store(false, std::memory_order_relaxed);
    queued_ = true;
    pending_ = true;
    return true;
}

void LauncherModCommitJob::start() {
    if (!queued_) return;
    // Cleared before the thread is tried, so a repeated start does nothing. pending_ stays set
    // until finish collects the run, even when no thread could be created.
    queued_ = false;
    try {
        if (g_commit.fail_next_thread) {
            g_commit.fail_next_thread = false;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread creation refused");
        }
        worker_ = std::thread([this] { work(); });
    } catch (const std::exception &e) {
        copy_error(e.what());
        // succeeded stays false, so the next finish reports the failure.
        done_.store(true, std::memory_order_release);
    }
}

// The worker: only the provider's commit and error function, with the
// context and the path copied by queue. Nothing thrown leaves the thread
// (an exception escaping a std::thread ends the process).
void LauncherModCommitJob::work() {
    try {
        const int r = commit_(context_, game_path_.c_str());
        succeeded_ = r != 0;
        // The error function runs on this worker, straight after the failed commit. If it throws,
        // the handlers below keep the run failed and store a text for that exception instead.
        if (!r) copy_error(error_function_ ? error_function_(context_) : nullptr);
    } catch (const std::exception &e) {
        succeeded_ = false;
        copy_error(e.what());
    } catch (...) {
        succeeded_ = false;
        copy_error(kOperationRaised);
    }
    // Publishes succeeded and the error text to finish's acquire load.
    done_.store(true, std::memory_order_release);
}

bool LauncherModCommitJob::finish() {
    if (!pending_) return false;
    if (!done_.load(std::memory_order_acquire)) return false;
    // Storing done_ is the worker's last step, so this join waits just for the thread to wind
    // down. It also leaves worker_ empty, which the next start needs: assigning over a joinable
    // std::thread ends the process.
    if (worker_.joinable()) worker_.join();
    pending_ = false;
    return true;
}

// ---- The preparation ----------------------------------------------------------

void LauncherModPreparation::copy_error(const char *text) {
    store_error(error_, text);
}

const char *LauncherModPreparation::error() const {
    // The preparation's own text wins. request and launch empty it when they begin, so that a
    // later job failure shows through.
    return error_[0] ? error_.data() : job.error();
}

bool LauncherModPreparation::supports(const RecompLauncherCModProvider *provider, bool in_game) {
    return !in_game && provider && provider->background_commit && provider->commit &&
           provider->request_preparation && provider->revision;
}

bool LauncherModPreparation::read_revision(const RecompLauncherCModProvider *provider,
                                           uint64_t &out) {
    try {
        out = provider->revision(provider->context);
        return true;
    } catch (const std::exception &e) {
        copy_error(e.what());
    } catch (...) {
        copy_error(kCallbackRaised);
    }
    failed_ = true;
    return false;
}

bool LauncherModPreparation::observe(const RecompLauncherCModProvider *provider,
                                     const char *game_path, uint64_t revision) {
    try {
        game_path_ = game_path ? game_path : "";
    } catch (const std::exception &e) {
        copy_error(e.what());
        return false;
    }
    provider_ = provider;
    revision_ = revision;
    observed_ = true;
    failed_ = false;
    return true;
}

int LauncherModPreparation::queue(const RecompLauncherCModProvider *provider, const char *game_path,
                                  bool launch) {
    // Kept until the job ends, where finish uses it to tell a background run (1) from one the
    // player asked for with PLAY (2).
    launch_requested_ = launch;
    return job.queue(provider->commit, provider->last_error, provider->context, game_path) ? 2 : 3;
}

int LauncherModPreparation::request(const RecompLauncherCModProvider *provider,
                                    const char *game_path, bool launch) {
    error_[0] = '\0';
    try {
        // The provider's answer picks the path: 1 means that nothing has to be committed, 0 that
        // the commit must run as a job, and any other value is an error.
        const int r = provider->request_preparation(provider->context, game_path);
        if (r == 1) return 1;
        if (r == 0) return queue(provider, game_path, launch);
        // Not marked failed: the next frame asks again once the revision
        // has changed.
        copy_error(provider_error(provider));
        return 3;
    } catch (const std::exception &e) {
        copy_error(e.what());
    } catch (...) {
        copy_error(kCallbackRaised);
    }
    failed_ = true;
    return 3;
}

int LauncherModPreparation::prepare_if_changed(const RecompLauncherCModProvider *provider,
                                               bool in_game, const char *game_path) {
    if (job.pending() || !supports(provider, in_game) || !game_path || !game_path[0]) return 0;
    // A failed preparation waits for another provider or path.
    if (failed_ && observed_ && provider == provider_ && game_path_ == game_path) return 0;
    uint64_t revision = 0;
    if (!read_revision(provider, revision)) {
        // Recording the provider and path is what lets the check above hold back the next frames.
        // observe clears failed_, so the flag has to be set again after it.
        observe(provider, game_path, 0);
        failed_ = true;
        return 3;
    }
    if (observed_ && provider == provider_ && game_path_ == game_path && revision == revision_)
        return 0;
    // The revision is recorded before the request, so an error answer is not asked for again in
    // each frame. If revision 7 yields 3, the next frame with 7 returns 0, and a change to 8 asks
    // again.
    if (!observe(provider, game_path, revision)) return 3;
    return request(provider, game_path, false);
}

int LauncherModPreparation::launch(const RecompLauncherCModProvider *provider, bool in_game,
                                   const char *game_path) {
    if (job.pending()) return 2;
    error_[0] = '\0';
    // PLAY is an explicit retry: it drops an earlier background failure and, unlike
    // prepare_if_changed, goes on to the request even when the revision is unchanged.
    failed_ = false;
    if (!provider || !provider->commit) return 1;
    const char *path = game_path ? game_path : "";
    if (supports(provider, in_game)) {
        uint64_t revision = 0;
        if (!read_revision(provider, revision)) return 3;
        if (!observe(provider, path, revision)) return 3;
        return request(provider, path, true);
    }
    // Reached when the provider has background_commit but lacks request_preparation or revision.
    // There is no way to ask whether a commit is due, so each PLAY queues one. A null path is fine
    // here because the job's queue turns it into an empty string.
    if (!in_game && provider->background_commit) return queue(provider, game_path, true);
    // In game, or a provider that cannot commit in the background: here
    // and now, on the calling thread.
    if (provider->commit(provider->context, path)) return 1;
    copy_error(provider_error(provider));
    return 3;
}

int LauncherModPreparation::finish(bool close_requested) {
    if (!job.finish()) return 0;
    // Tested before the result, so a commit that ends while the window closes neither starts the
    // game nor reports an error.
    if (close_requested) return 4;
    if (!job.result()) return 3;
    return launch_requested_ ? 2 : 1;
}

// ---- The front-end's three steps ------------------------------------------------

void mod_note_error(LauncherModel *model) {
    if (!model) return;
    const char *text = nullptr;
    try {
        text = provider_error(model->mod_provider);
    } catch (...) {
        // A provider whose error function itself throws gets the generic text.
        text = nullptr;
    }
    if (!text || !text[0]) text = kOperationFailed;
    snprintf(model->mods_message, sizeof model->mods_message, "%s", text);
}

void request_mod_commit_launch(LauncherModel *model) {
    if (!model) return;
    LauncherModPreparation *preparation = s_launch_commit;
    if (!preparation) {
        if (mod_commit_launch(model)) model->exit_request = LAUNCHER_ACTION_PLAY;
        return;
    }
    int r = 3;
    const char *text = nullptr;
    try {
        r = preparation->launch(model->mod_provider, model->host.in_game != 0,
                                launcher_model_effective_rom_path(model));
        text = preparation->error();
    } catch (const std::exception &e) {
        // The synchronous commit runs the provider on this thread; what it
        // throws must not reach the game, which has no exceptions.
        snprintf(model->mods_message, sizeof model->mods_message, "%s",
                 e.what()[0] ? e.what() : kOperationFailed);
        launcher_model_set_view(model, LAUNCHER_VIEW_MODS);
        return;
    } catch (...) {
        snprintf(model->mods_message, sizeof model->mods_message, "%s", kOperationRaised);
        launcher_model_set_view(model, LAUNCHER_VIEW_MODS);
        return;
    }
    // Code 2 falls through both branches on purpose: the model stays as it is while the frame loop
    // waits for the job.
    if (r == 1) {
        model->mods_message[0] = '\0';
        model->exit_request = LAUNCHER_ACTION_PLAY;
    } else if (r == 3) {
        copy_str(model->mods_message, sizeof model->mods_message, text);
        launcher_model_set_view(model, LAUNCHER_VIEW_MODS);
    }
}

bool mod_commit_netplay_launch(LauncherModel *model) {
    if (!model || !model->mod_provider || !model->mod_provider->prepare_netplay_launch) return true;
    const RecompLauncherCModProvider *provider = model->mod_provider;
    bool agreed = false;
    bool raised = false;
    try {
        agreed = provider->prepare_netplay_launch(provider->context,
                                                  launcher_model_rom_path(model)) != 0;
    } catch (const std::exception &e) {
        snprintf(model->mods_message, sizeof model->mods_message, "%s",
                 e.what()[0] ? e.what() : kOperationFailed);
        raised = true;
    } catch (...) {
        snprintf(model->mods_message, sizeof model->mods_message, "%s", kOperationRaised);
        raised = true;
    }
    if (agreed) return true;
    // After an exception the message already holds its text, and asking the provider for its last
    // error would overwrite it.
    if (!raised) mod_note_error(model);
    // The prefix has 14 characters, so with the terminator it fits into the 16 extra bytes and the
    // longest mods message is not cut here. The copy below is bounded by the size of the status
    // line instead.
    char line[sizeof model->mods_message + 16];
    snprintf(line, sizeof line, "Cannot start: %s", model->mods_message);
    copy_str(model->netplay_status, sizeof model->netplay_status, line);
    return false;
}

bool mod_commit_launch(LauncherModel *model) {
    if (!model || !model->mod_provider || !model->mod_provider->commit) return true;
    const RecompLauncherCModProvider *p = model->mod_provider;
    // The provider is the host's code and may throw; nothing it throws may
    // reach the game, which is built without exceptions.
    try {
        if (p->commit(p->context, launcher_model_effective_rom_path(model)) != 0) return true;
    } catch (const std::exception &e) {
        copy_str(model->mods_message, sizeof model->mods_message,
                 e.what()[0] ? e.what() : kOperationFailed);
        return false;
    } catch (...) {
        copy_str(model->mods_message, sizeof model->mods_message, kOperationRaised);
        return false;
    }
    mod_note_error(model);
    return false;
}
