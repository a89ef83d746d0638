// BIOS checks and the confirmation flow around a new BIOS, the gating of
// setup and PLAY, the path files that remember the chosen game, disc set
// and BIOS, and the one background job that runs the host's long
// operations on a worker thread while the launcher keeps drawing.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "launcher_model.h"

namespace {

// The one job record of the process. The UI thread fills it before the
// worker starts (input, kind, mode, callbacks); afterwards the worker
// writes only the result and progress fields, under g_prep_lock. The record
// outlives any model: a worker left from an earlier launcher run finishes
// on it, and `started` with `done` still 0 says it is running.
struct PrepJob {
    LauncherModel *model; // who started it; null once the result was taken
    char input_path[kLauncherPathSize];
    char output_path[kLauncherPathSize];
    char message[256];
    char progress_text[256];
    char toolchain_zip_path[kLauncherPathSize];
    float fraction;
    int32_t kind;
    int32_t toolchain_mode; // 0 from the zip, 1 download, 2 update
    // The worker sets done together with the result; progress_updated is raised by each progress
    // report and lowered by the poll once it has copied the report.
    int32_t ok, done, progress_updated;
    bool started;
    // The callbacks are copied from the host when the job starts, so the worker can finish without
    // touching a model that may already be gone.
    RecompLauncherCJobFn disc_prepare, rebuild, pgo_optimize, fmv_timing;
    int (*disc_prepare_plain)(const char *, char *, int, char *, int);
    int (*toolchain_ensure)(int, const char *, char *, int, RecompLauncherCProgressFn, void *);
    int (*bios_prepare)(const char *, char *, int, RecompLauncherCProgressFn, void *);
};
PrepJob g_prep_job;
// Constant-initialised: it is ready before main, so before any worker
// can use it, and needs no creation step of its own.
std::mutex g_prep_lock;
// Tests: makes thread creation fail.
bool g_prep_fail_spawn = false;

constexpr const char kOpenBios[] = "Using OpenBIOS.";

void prep_lock() { g_prep_lock.lock(); }
void prep_unlock() { g_prep_lock.unlock(); }

// Host callbacks call this from the worker while the job runs. An empty or null text keeps the
// last one shown, so a callback can report a new fraction alone.
void prep_progress_cb(void *job, float fraction, const char *text) {
    PrepJob *j = static_cast<PrepJob *>(job);
    if (!j) return;
    prep_lock();
    j->fraction = fraction;
    if (text && text[0]) copy_str(j->progress_text, sizeof j->progress_text, text);
    j->progress_updated = 1;
    prep_unlock();
}

// Runs on the worker thread. It reads the input fields without the lock, which holds because
// start_job fills them before the thread is created and refuses to refill the record until done is
// set.
int prep_thread_main(PrepJob *job) {
    // The callbacks write into the worker's own buffers; the record gets
    // the result in one go under the lock.
    char output[kLauncherPathSize] = {};
    char message[256] = {};
    int result = 0;
    const char *missing = nullptr;
    switch (job->kind) {
    // The callback with progress is preferred. The plain one has no way to report, so with it the
    // model's progress stays at -1 for the whole job.
    case LAUNCHER_JOB_DISC_PREPARE:
        if (job->disc_prepare)
            result = job->disc_prepare(job->input_path, output, sizeof output, message,
                                       sizeof message, prep_progress_cb, job);
        else if (job->disc_prepare_plain)
            result = job->disc_prepare_plain(job->input_path, output, sizeof output, message,
                                             sizeof message);
        else
            missing = "No prepare callback.";
        break;
    case LAUNCHER_JOB_REBUILD:
        if (job->rebuild)
            result = job->rebuild(job->input_path, output, sizeof output, message, sizeof message,
                                  prep_progress_cb, job);
        else
            missing = "No rebuild callback.";
        break;
    case LAUNCHER_JOB_TOOLCHAIN:
        if (job->toolchain_ensure) {
            result = job->toolchain_ensure(job->toolchain_mode,
                                           job->toolchain_mode == 0 ? job->toolchain_zip_path
                                                                    : nullptr,
                                           message, sizeof message, prep_progress_cb, job);
            // This callback yields no output path, so a marker fills the field. For this kind the
            // poll judges by ok alone and does not look at the path.
            if (result) copy_str(output, sizeof output, "ok");
        } else {
            missing = "No toolchain ensure callback.";
        }
        break;
    case LAUNCHER_JOB_PGO:
        if (job->pgo_optimize)
            result = job->pgo_optimize(job->input_path, output, sizeof output, message,
                                       sizeof message, prep_progress_cb, job);
        else
            missing = "No PGO optimize callback.";
        break;
    case LAUNCHER_JOB_FMV_TIMING:
        if (job->fmv_timing)
            result = job->fmv_timing(job->input_path, output, sizeof output, message,
                                     sizeof message, prep_progress_cb, job);
        else
            missing = "No FMV timing optimize callback.";
        break;
    case LAUNCHER_JOB_BIOS_PREPARE:
        if (job->bios_prepare) {
            result = job->bios_prepare(job->input_path, message, sizeof message, prep_progress_cb,
                                       job);
            if (result) copy_str(output, sizeof output, "ok");
        } else {
            missing = "No BIOS prepare callback.";
        }
        break;
    default:
        missing = "No prepare callback.";
        break;
    }
    // A missing callback ends as an ordinary failure with its own message, so the poll needs no
    // separate case for it.
    if (missing) {
        result = 0;
        copy_str(message, sizeof message, missing);
    }
    // The result, its texts and done change under one lock, so a poll that sees done also sees
    // everything that belongs to it.
    prep_lock();
    copy_str(job->output_path, sizeof job->output_path, output);
    copy_str(job->message, sizeof job->message, message);
    job->ok = result != 0;
    job->done = 1;
    prep_unlock();
    return 0;
}

bool prep_spawn_thread(LauncherModel *) {
    if (g_prep_fail_spawn) return false;
    // The std::thread constructor throws std::system_error when the system cannot create a thread;
    // that becomes a plain false here, and start_job undoes its preparations.
    try {
        std::thread worker(prep_thread_main, &g_prep_job);
        // Never joined: a job still running when the launcher run ends
        // finishes on its own, and its result is never applied.
        worker.detach();
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

// Starts a job of kind on input; false when refused or the thread failed.
bool start_job(LauncherModel *m, int kind, const char *input, const char *title,
               const char *status) {
    // One job at a time for each model. A refusal here leaves the running job's title, status and
    // error as they are.
    if (!m || m->job_running) return false;
    prep_lock();
    if (g_prep_job.started && !g_prep_job.done) {
        // A worker of an earlier launcher run is still writing this record.
        prep_unlock();
        copy_str(m->job_error, sizeof m->job_error, "the previous job is still finishing");
        return false;
    }
    // Reached only when no worker owns the record. Without the clearing, done and the texts of the
    // last job would still be there, and the next poll would take them as the new job's result.
    memset(&g_prep_job, 0, sizeof g_prep_job);
    g_prep_job.model = m;
    g_prep_job.kind = kind;
    // A negative fraction means that none is known; the poll copies only values from 0 upwards, so
    // the model keeps its own -1 until a real one arrives.
    g_prep_job.fraction = -1.0f;
    copy_str(g_prep_job.input_path, sizeof g_prep_job.input_path, input);
    const RecompLauncherCConfig &h = m->host;
    g_prep_job.disc_prepare = h.disc_prepare;
    g_prep_job.disc_prepare_plain = h.disc_prepare_plain;
    g_prep_job.rebuild = h.rebuild;
    g_prep_job.pgo_optimize = h.pgo_optimize;
    g_prep_job.fmv_timing = h.fmv_timing;
    g_prep_job.toolchain_ensure = h.toolchain_ensure;
    g_prep_job.bios_prepare = h.bios_prepare;
    // Here the input is the zip path. Without automatic download the mode is 0 and the zip is
    // used; with it, a waiting update that was not skipped gives 2 and everything else gives 1. An
    // update that was skipped therefore gives 1, not 2.
    if (kind == LAUNCHER_JOB_TOOLCHAIN) {
        copy_str(g_prep_job.toolchain_zip_path, sizeof g_prep_job.toolchain_zip_path, input);
        g_prep_job.toolchain_mode =
            m->toolchain_auto_download
                ? (m->toolchain_update_available && !m->toolchain_update_skipped ? 2 : 1)
                : 0;
    }
    // Set before the thread exists, so the record already counts as busy when the worker begins.
    g_prep_job.started = true;
    prep_unlock();
    m->job_running = true;
    m->job_phase = 0.0f;
    m->job_progress = -1.0f;
    m->job_error[0] = '\0';
    copy_str(m->job_title, sizeof m->job_title, title);
    copy_str(m->job_status, sizeof m->job_status, status);
    // Without a worker nobody would ever set done. If started stayed true, the record would count
    // as busy for good and every later job would be refused.
    if (!prep_spawn_thread(m)) {
        prep_lock();
        g_prep_job.started = false;
        g_prep_job.model = nullptr;
        prep_unlock();
        m->job_running = false;
        copy_str(m->job_error, sizeof m->job_error, "Failed to start prepare thread.");
        m->job_status[0] = '\0';
        return false;
    }
    return true;
}

// Null and empty count alike, so a host can leave a text out in either way and still get the
// built-in wording.
const char *or_default(const char *text, const char *fallback) {
    return text && text[0] ? text : fallback;
}

bool disc_profile(const LauncherModel *m) { return m->profile && m->profile->disc_kind == 1; }
// Verdicts 0 and 3 are the refusals for setup and PLAY. The netplay check is stricter and accepts
// only verdict 1.
bool verdict_bad(const LauncherModel *m) {
    return m->disc_info.verdict == 0 || m->disc_info.verdict == 3;
}
// A size label of "--" counts as no size, just like an empty one, so a path alone is not enough to
// pass.
bool game_sized(const LauncherModel *m) {
    return m->rom_selected && m->rom_path[0] && m->size_label[0] && strcmp(m->size_label, "--") != 0;
}
bool has_disc_prepare(const LauncherModel *m) {
    return m->host.disc_prepare || m->host.disc_prepare_plain;
}
// A game with fewer than two discs is never missing one; only a real set is counted.
bool set_missing_disc(const LauncherModel *m) {
    return m->disc_count >= 2 && launcher_model_discs_ready_count(m) < m->disc_count;
}

} // namespace

// Gives up the model's claim on the record while a worker may still be running. The worker carries
// on, but no poll takes its result, not even from a later model that happens to get the same
// address.
void lm_job_detach(LauncherModel *m) {
    prep_lock();
    if (g_prep_job.model == m) g_prep_job.model = nullptr;
    prep_unlock();
}

void launcher_model_jobs_fail_spawn(bool fail) { g_prep_fail_spawn = fail; }

// Looks at the record and not at a model, so it also answers true for a worker whose model has
// been detached.
bool launcher_model_job_worker_busy() {
    prep_lock();
    bool busy = g_prep_job.started && !g_prep_job.done;
    prep_unlock();
    return busy;
}

// ---- BIOS ---------------------------------------------------------------------

int lm_bios_verify(LauncherModel *m, const char *bios_path, RecompLauncherCBiosInfo *answer) {
    // Returns 1 when the host's check accepted the path, 0 when it failed and -1 when there is no
    // check to ask. The answer is zeroed first, so callers can read it in all three cases.
    memset(answer, 0, sizeof *answer);
    if (!m) return -1;
    const char *path = bios_path ? bios_path : "";
    // The extended check wins when both are set. It also receives the game path, so its answer may
    // depend on the selected game, which the simple check cannot take into account.
    if (m->host.bios_verify_ex)
        return m->host.bios_verify_ex(m->host.bios_verify_context, path, m->rom_path, answer) ? 1
                                                                                              : 0;
    if (m->host.bios_verify) return m->host.bios_verify(path, answer) ? 1 : 0;
    return -1;
}

// Rebuilds the BIOS flags and the status text from the stored path. It starts from a clean state,
// so each early return leaves the flags it does not set at false. It has to run after every change
// of the path.
void launcher_model_refresh_bios_status(LauncherModel *m) {
    if (!m) return;
    m->bios_usable = m->bios_flag_b = m->bios_needs_regen = m->bios_not_needed = false;
    m->bios_refused = false;
    m->bios_status[0] = '\0';
    // A host that needs no BIOS counts as having a usable one, with an empty status.
    if (!m->host.needs_bios) {
        m->bios_usable = true;
        return;
    }
    const char *path = m->settings.bios_path;
    RecompLauncherCBiosInfo answer;
    int result = lm_bios_verify(m, path, &answer);
    // The host fills this buffer, so the last byte is forced to zero before the text is read as a
    // string.
    answer.message[sizeof answer.message - 1] = '\0';
    // A failed check leaves the BIOS unusable even with no path set; the built-in choice below is
    // not assumed in that case.
    if (result == 0) {
        copy_str(m->bios_status, sizeof m->bios_status, "BIOS verification failed.");
        return;
    }
    if (path[0]) {
        // With no check to ask, a file that can be read is good enough.
        if (result < 0) {
            m->bios_usable = lm_path_readable(path);
            if (!m->bios_usable) copy_str(m->bios_status, sizeof m->bios_status, "BIOS file not found.");
            return;
        }
        m->bios_not_needed = answer.not_needed != 0;
        // A BIOS that is not needed also counts as usable, so the gates that test only bios_usable
        // let it through.
        m->bios_usable = answer.usable || m->bios_not_needed;
        m->bios_flag_b = answer.flag_b != 0;
        m->bios_needs_regen = answer.needs_regenerating != 0;
        copy_str(m->bios_status, sizeof m->bios_status, answer.message);
        return;
    }
    // No path and no check means the built-in OpenBIOS, which needs no file and is therefore
    // usable.
    if (result < 0) {
        m->bios_usable = true;
        copy_str(m->bios_status, sizeof m->bios_status, kOpenBios);
        return;
    }
    // The regeneration flag is not taken over for an empty path and stays false: there is no file
    // to regenerate from.
    m->bios_not_needed = answer.not_needed != 0;
    m->bios_usable = answer.usable || m->bios_not_needed;
    m->bios_flag_b = answer.flag_b != 0;
    copy_str(m->bios_status, sizeof m->bios_status, answer.message);
    // The host's own message goes first. The OpenBIOS text fills in only when that message is
    // empty, the BIOS is usable and the host gives no BIOS name of its own.
    if (!m->bios_status[0] && m->bios_usable && !m->host.bios_name)
        copy_str(m->bios_status, sizeof m->bios_status, kOpenBios);
}

// True only while a BIOS matters: the host needs one and the last refresh did not find it
// unnecessary.
bool launcher_model_bios_applies(const LauncherModel *m) {
    return m && m->host.needs_bios && !m->bios_not_needed;
}

bool launcher_model_bios_missing(const LauncherModel *m) {
    return launcher_model_bios_applies(m) && !m->bios_usable;
}

// An empty or null path gives an empty string, which elsewhere means OpenBIOS. A path that cannot
// be made absolute is kept as it was given, so a choice does not silently turn into OpenBIOS.
void lm_normalize_bios_path(const char *path, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!path || !path[0]) return;
    if (!lm_make_absolute(path, out, size)) copy_str(out, size, path);
}

// Null and empty are the same choice, so "none" matches "none" without reaching the string
// comparison.
bool lm_bios_paths_equal(const char *a, const char *b) {
    const char *x = a ? a : "";
    const char *y = b ? b : "";
    if (!x[0] && !y[0]) return true;
    return lps_streq_ci(x, y);
}

// Stores a path as final and writes the path files. Clearing the provisional state means that a
// later revert finds nothing to undo and cannot bring back an older BIOS.
void launcher_model_set_bios_path(LauncherModel *m, const char *path) {
    if (!m) return;
    char absolute[kLauncherPathSize] = {};
    if (path && path[0]) {
        // A path that cannot be made absolute or is longer than 259 characters changes nothing at
        // all: 259 is accepted, 260 is not. An empty path skips this test and clears the setting.
        if (!lm_make_absolute(path, absolute, sizeof absolute) || strlen(absolute) > 259) return;
    }
    copy_str(m->settings.bios_path, sizeof m->settings.bios_path, absolute);
    m->bios_provisional = false;
    m->bios_previous_path[0] = '\0';
    m->bios_pending_path[0] = '\0';
    m->bios_confirm_open = false;
    launcher_model_refresh_bios_status(m);
    lm_persist_setup_sidecars(m);
}

// Decides what a newly chosen BIOS leads to. It is stored at once when it is usable as it stands,
// refused with a message when it is not, or held back when it first has to be generated.
void launcher_model_request_bios_path(LauncherModel *m, const char *path) {
    if (!m) return;
    char chosen[kLauncherPathSize];
    lm_normalize_bios_path(path, chosen, sizeof chosen);
    // Choosing the current BIOS again does nothing, so an earlier status text stays and no check
    // is run.
    if (lm_bios_paths_equal(chosen, m->settings.bios_path)) return;
    RecompLauncherCBiosInfo answer;
    int result = lm_bios_verify(m, chosen, &answer);
    answer.message[sizeof answer.message - 1] = '\0';
    // This comes before the refusals on purpose: an empty choice is stored whatever the check
    // answered, so the way back to OpenBIOS stays open.
    if (result < 0 || !chosen[0]) {
        launcher_model_set_bios_path(m, chosen);
        return;
    }
    // A file the check refuses is never stored, not even provisionally, so
    // a failed check is a refusal rather than a BIOS to regenerate.
    if (result == 0) {
        m->bios_refused = true;
        m->bios_needs_attention = true;
        copy_str(m->bios_status, sizeof m->bios_status, "BIOS verification failed.");
        return;
    }
    bool usable = answer.usable != 0;
    bool regen = answer.needs_regenerating != 0;
    // A BIOS that still needs regenerating is not a refusal, even when it is not usable yet. With
    // usable 0 and regenerating 1 the code goes on below; with both 0 it stops here.
    if (!usable && !regen) {
        m->bios_refused = true;
        m->bios_needs_attention = true;
        copy_str(m->bios_status, sizeof m->bios_status,
                 or_default(answer.message, "That file is not a usable BIOS."));
        return;
    }
    if (!regen) {
        launcher_model_set_bios_path(m, chosen);
        return;
    }
    // From here the BIOS needs regenerating, even if the check also called it usable. The choice
    // is remembered as pending and nothing is written to the path files yet.
    copy_str(m->bios_pending_path, sizeof m->bios_pending_path, chosen);
    copy_str(m->bios_status, sizeof m->bios_status,
             or_default(answer.message,
                        "This retail BIOS is not compiled into the current build. Generate & "
                        "rebuild to add it (or Use OpenBIOS)."));
    // In the wizard the choice takes effect provisionally, so its regeneration step sees the new
    // path. Outside it the setting stays untouched until the confirmation is accepted.
    if (m->setup_open) {
        char status[256];
        copy_str(status, sizeof status, m->bios_status);
        // Only the first provisional choice saves the old path. With A stored, picking B and then
        // C still leaves A as the path to return to; saving again would lose it.
        if (!m->bios_provisional) {
            copy_str(m->bios_previous_path, sizeof m->bios_previous_path, m->settings.bios_path);
            m->bios_provisional = true;
        }
        copy_str(m->settings.bios_path, sizeof m->settings.bios_path, chosen);
        launcher_model_refresh_bios_status(m);
        // The refresh has overwritten the status, so the saved explanation is put back if the
        // refresh left it empty.
        if (!m->bios_status[0]) copy_str(m->bios_status, sizeof m->bios_status, status);
    } else {
        m->bios_confirm_open = true;
    }
}

// Moves the pending choice into the settings, keeping the old path for a revert, and starts the
// generation. While a job runs it does nothing, and the question stays open.
void launcher_model_bios_confirm_accept(LauncherModel *m) {
    if (!m || m->job_running) return;
    m->bios_confirm_open = false;
    if (m->bios_pending_path[0]) {
        if (!m->bios_provisional) {
            copy_str(m->bios_previous_path, sizeof m->bios_previous_path, m->settings.bios_path);
            m->bios_provisional = true;
        }
        copy_str(m->settings.bios_path, sizeof m->settings.bios_path, m->bios_pending_path);
        m->bios_pending_path[0] = '\0';
    }
    launcher_model_refresh_bios_status(m);
    lm_bios_kick_generate(m);
}

// Drops the pending path. The settings need no repair when the question came from outside the
// wizard, as the path was not stored there; the refresh replaces the pending BIOS's status text.
void launcher_model_bios_confirm_cancel(LauncherModel *m) {
    if (!m) return;
    m->bios_confirm_open = false;
    m->bios_pending_path[0] = '\0';
    if (m->bios_return_to_wizard) {
        m->setup_open = true;
        m->bios_return_to_wizard = false;
    }
    launcher_model_refresh_bios_status(m);
}

bool launcher_model_bios_blocks_play(const LauncherModel *m) {
    // In these cases, and for a refused disc below, launcher_model_can_launch already says no, so
    // the BIOS question would not help.
    if (!m || !m->host.needs_bios || m->job_running || !game_sized(m)) return false;
    if (disc_profile(m) && verdict_bad(m)) return false;
    // A BIOS that needs regenerating blocks whether or not the host names one; an unusable one
    // blocks here only when the host names none. An empty path does not block.
    if (m->settings.bios_path[0] && (!m->host.bios_name || m->bios_needs_regen))
        return m->bios_needs_regen || !m->bios_usable;
    return false;
}

void launcher_model_bios_play_prompt(LauncherModel *m) {
    if (m) m->bios_play_prompt_open = true;
}

void launcher_model_bios_play_cancel(LauncherModel *m) {
    if (m) m->bios_play_prompt_open = false;
}

void launcher_model_bios_play_use_openbios(LauncherModel *m) {
    if (!m) return;
    m->bios_play_prompt_open = false;
    // Uses the normal request with an empty path, which is stored without a confirmation. If no
    // BIOS was set, the request finds nothing to change.
    launcher_model_request_bios_path(m, "");
}

void launcher_model_bios_play_generate(LauncherModel *m) {
    if (!m || m->job_running) return;
    m->bios_play_prompt_open = false;
    lm_bios_kick_generate(m);
}

// Only hosts with a setup wizard can regenerate, so for the others the flag alone does not count.
bool launcher_model_setup_needs_bios_regen(const LauncherModel *m) {
    return m && m->host.setup_wizard && m->host.needs_bios && m->settings.bios_path[0] &&
           m->bios_needs_regen;
}

bool launcher_model_bios_prepare_available(const LauncherModel *m) {
    return m && m->host.setup_wizard && m->host.bios_prepare;
}

// This text and the two after it accept a null model and fall back to their default wording, as
// they do for a host that leaves the text out.
const char *launcher_model_bios_prepare_title(const LauncherModel *m) {
    return or_default(m ? m->host.bios_prepare_title : nullptr, "Prepare this BIOS");
}

const char *launcher_model_bios_prepare_note(const LauncherModel *m) {
    return or_default(m ? m->host.bios_prepare_note : nullptr,
                      "This BIOS is not part of the build yet. Preparing it compiles a backend "
                      "from your own image on this machine, once; no disc or rebuild is needed. "
                      "Or switch back to OpenBIOS to play now.");
}

const char *launcher_model_bios_prepare_button(const LauncherModel *m) {
    return or_default(m ? m->host.bios_prepare_button : nullptr, "Prepare BIOS");
}

// Returns the first obstacle to show to the player. Null means either that nothing is in the way
// or that no regeneration is needed, so a caller has to test the need separately, as
// launcher_model_can_start_bios_regen does.
const char *launcher_model_setup_bios_regen_blocker(const LauncherModel *m) {
    if (!launcher_model_setup_needs_bios_regen(m)) return nullptr;
    if (m->job_running) return "Wait for the current job to finish";
    // Preparing the BIOS on its own needs no disc, so the disc conditions below do not apply.
    if (m->host.bios_prepare) return nullptr;
    if (!has_disc_prepare(m)) return "Generate is unavailable (project/SDK not found)";
    if (!game_sized(m)) return "Select a disc image first";
    if (set_missing_disc(m)) return "Locate every disc of the set first";
    if (disc_profile(m) && verdict_bad(m)) return "Disc image not accepted";
    return nullptr;
}

bool launcher_model_can_start_bios_regen(const LauncherModel *m) {
    return launcher_model_setup_needs_bios_regen(m) && !launcher_model_setup_bios_regen_blocker(m);
}

void launcher_model_setup_start_bios_regen(LauncherModel *m) {
    if (!launcher_model_can_start_bios_regen(m)) return;
    // Noted before the start, because the generation closes the wizard; the end of the job uses
    // this flag to open it again.
    if (m->setup_open) m->bios_return_to_wizard = true;
    lm_bios_kick_generate(m);
}

// Reopens the wizard when the job came from it or when the host cannot do without a build. The
// second argument becomes toolchain_step_done: false leads back to the toolchain step, true past
// it. The return flag is used up either way.
void lm_restore_setup_wizard_after_bios(LauncherModel *m, bool done) {
    if (!m) return;
    if (m->bios_return_to_wizard || m->host.setup_needs_build) {
        m->setup_open = true;
        m->toolchain_step_done = done;
    }
    m->bios_return_to_wizard = false;
}

// Makes a provisional BIOS final. The settings already hold the new path, so only the way back is
// dropped and the path files are written. Without a provisional choice it does nothing.
void lm_bios_commit_uncommitted(LauncherModel *m) {
    if (!m || !m->bios_provisional) return;
    m->bios_provisional = false;
    m->bios_previous_path[0] = '\0';
    m->bios_pending_path[0] = '\0';
    lm_persist_setup_sidecars(m);
}

// Goes back to the BIOS from before the first provisional choice. The path files are written again
// because a generation may already have recorded the provisional path in them.
void lm_bios_revert_uncommitted(LauncherModel *m) {
    if (!m || !m->bios_provisional) return;
    copy_str(m->settings.bios_path, sizeof m->settings.bios_path, m->bios_previous_path);
    m->bios_provisional = false;
    m->bios_previous_path[0] = '\0';
    m->bios_pending_path[0] = '\0';
    launcher_model_refresh_bios_status(m);
    lm_persist_setup_sidecars(m);
}

// Starts whatever produces the chosen BIOS: its own preparation if the host has one, otherwise a
// disc preparation, which may lead on to a rebuild. When neither can run, it sends the player back
// to the wizard.
void lm_bios_kick_generate(LauncherModel *m) {
    if (!m || m->job_running) return;
    // Without a wizard there is no way to generate, so a provisional choice is taken back at once.
    if (!m->host.setup_wizard) {
        lm_bios_revert_uncommitted(m);
        m->bios_return_to_wizard = false;
        return;
    }
    m->setup_open = false;
    m->bios_confirm_open = false;
    m->bios_play_prompt_open = false;
    // This way comes first and skips the toolchain and disc conditions below.
    if (m->host.bios_prepare && m->settings.bios_path[0]) {
        launcher_model_begin_bios_prepare(m);
        return;
    }
    if (m->host.needs_toolchain) {
        // The host is asked afresh instead of trusting the model's toolchain_present, which may be
        // out of date.
        bool present = m->host.toolchain_present && m->host.toolchain_present(m);
        if (!present) {
            lm_restore_setup_wizard_after_bios(m, false);
            // The provisional BIOS survives only if the wizard is open again, where the player can
            // install the toolchain and carry on. Otherwise nothing would finish the choice, so it
            // is undone.
            if (!m->setup_open) lm_bios_revert_uncommitted(m);
            return;
        }
    }
    if (m->rom_selected && m->rom_path[0] && has_disc_prepare(m)) {
        // The files may record a BIOS that is still provisional here. If the job fails, the revert
        // in the poll writes the former path back.
        lm_persist_setup_sidecars(m);
        start_job(m, LAUNCHER_JOB_DISC_PREPARE, m->rom_path, "",
                  or_default(m->host.disc_prepare_busy_text, "Preparing disc image…"));
        return;
    }
    lm_bios_revert_uncommitted(m);
    lm_restore_setup_wizard_after_bios(m, true);
    // The restore opens the wizard only under its own conditions. Here it has to open in any case,
    // since the player still has to choose a disc.
    if (!m->setup_open) {
        m->setup_open = true;
        m->toolchain_step_done = true;
    }
}

// ---- Setup gating and the path files ------------------------------------------------

bool launcher_model_setup_media_confirm_only(const LauncherModel *m) {
    return m && m->host.setup_wizard && !m->host.setup_needs_build && has_disc_prepare(m);
}

bool launcher_model_can_finish_setup(const LauncherModel *m) {
    if (!m || m->job_running || !m->rom_selected || !m->rom_path[0]) return false;
    // From here each test rules out one more gap: no usable BIOS, an incomplete disc set, a build
    // not yet made, or a disc that is not accepted.
    if (m->host.needs_bios && !m->bios_usable) return false;
    if (set_missing_disc(m)) return false;
    if (m->host.setup_needs_build && !m->built) return false;
    if (disc_profile(m)) {
        if (verdict_bad(m)) return false;
        // Online play adds a condition on the disc: word_b has to be set, the same field that
        // launcher_model_netplay_disc_ok tests.
        if (m->netplay_on && !m->disc_info.word_b) return false;
    }
    return true;
}

void launcher_model_finish_setup(LauncherModel *m) {
    if (!launcher_model_can_finish_setup(m)) return;
    lm_persist_setup_sidecars(m);
    m->setup_open = false;
    m->job_status[0] = '\0';
    m->job_error[0] = '\0';
}

bool launcher_model_can_launch(const LauncherModel *m) {
    if (!m || !game_sized(m)) return false;
    // A patch that is switched on but has no file blocks the launch, so the game does not start
    // unpatched against the setting.
    if (m->host.offers_rom_patch && m->settings.rom_patch_enabled && !m->settings.rom_patch_path[0])
        return false;
    if (disc_profile(m)) {
        if (verdict_bad(m)) return false;
    } else {
        // Games not on disc are checked only against digests the host supplies. With no CRC32,
        // SHA-256 or SHA-1 to compare, any selected file with a size passes this step.
        bool digests = m->host.check_crc32 || m->host.sha256_count > 0 || m->host.sha1_count > 0;
        if (digests && !launcher_model_rom_verified(m)) return false;
    }
    if (m->host.needs_bios && !m->bios_usable) return false;
    return !m->job_running;
}

bool launcher_model_netplay_disc_ok(const LauncherModel *m) {
    if (!m || !m->netplay_on) return false;
    // A game that is not a disc game has no disc identity to compare, so having online play on is
    // enough.
    if (!disc_profile(m)) return true;
    return m->rom_selected && m->disc_info.verdict == 1 && m->disc_info.word_b &&
           m->disc_info.identity[0];
}

// Writes one path per line in disc order. An empty path still takes its line, so line i stays disc
// i. The result is true only if at least one disc is ready; on false the buffer may hold part of
// the text and must not be used.
bool lm_compose_disc_cfg(const LauncherModel *m, char *out, size_t capacity) {
    if (!m || !out || capacity == 0 || m->disc_count < 2) return false;
    size_t len = 0;
    out[0] = '\0';
    bool any = false;
    for (int i = 0; i < m->disc_count; ++i) {
        const char *p = launcher_model_disc_path(m, i);
        size_t n = strlen(p);
        // The 2 covers a newline and the closing zero. Paths of 10 and 12 characters need 10 + 1 +
        // 12 + 1 = 24 bytes: at the second path the test is 10 + 12 + 2 > 24, which is false, so
        // 24 is just enough.
        if (len + n + 2 > capacity) return false;
        if (i > 0) out[len++] = '\n';
        memcpy(out + len, p, n);
        len += n;
        out[len] = '\0';
        if (launcher_model_disc_ready(m, i)) any = true;
    }
    return any;
}

void lm_persist_setup_sidecars(LauncherModel *m) {
    if (!m) return;
    const char *game = m->rom_path[0] ? m->rom_path : nullptr;
    const char *bios = m->host.needs_bios && m->settings.bios_path[0] ? m->settings.bios_path : nullptr;
    // Room for a full set of paths with a separator each. It is static to keep that much off the
    // stack, so two threads must not run this function at once.
    static char disc_text[kLauncherMaxDiscs * (kLauncherPathSize + 1)];
    // Without a usable disc set, disc.cfg gets the single game path, the same as rom.cfg.
    const char *disc = lm_compose_disc_cfg(m, disc_text, sizeof disc_text) ? disc_text : game;
    if (!m->host.host_records_paths) {
        char folders[3][1024];
        int n = 0;
        folders[n++][0] = '\0';
        if (lm_running_exe_dir()[0]) copy_str(folders[n++], 1024, lm_running_exe_dir());
        // After a build the files also go next to the built game, so callers have to set
        // built_game_path before they call this.
        if (m->built_game_path[0]) {
            const char *slash = strrchr(m->built_game_path, '/');
            // The slash stays part of the folder: for "/a/b/game" the last one is at index 4, so 5
            // characters are copied, giving "/a/b/". A folder of 1024 or more is left out, as a
            // shortened path would name another place.
            size_t fl = slash ? size_t(slash - m->built_game_path) + 1 : 0;
            if (fl > 0 && fl < 1024) {
                memcpy(folders[n], m->built_game_path, fl);
                folders[n++][fl] = '\0';
            }
        }
        for (int i = 0; i < n; ++i) {
            lm_write_sidecar_in_dir(folders[i], "rom.cfg", game);
            lm_write_sidecar_in_dir(folders[i], "disc.cfg", disc);
            lm_write_sidecar_in_dir(folders[i], "bios.cfg", bios);
        }
    }
    // The host's own callbacks run even when it records the paths itself. A set goes to the set
    // callback if there is one; otherwise only the game path is passed on, with empty strings for
    // what is not set.
    if (m->disc_count >= 2 && m->host.disc_set_write) {
        const char *paths[kLauncherMaxDiscs];
        for (int i = 0; i < m->disc_count; ++i) paths[i] = launcher_model_disc_path(m, i);
        m->host.disc_set_write(m->host.sidecar_context, paths, m->disc_count, bios ? bios : "");
    } else if (m->host.sidecar_write) {
        m->host.sidecar_write(m->host.sidecar_context, game ? game : "", bios ? bios : "");
    }
}

// ---- Jobs -------------------------------------------------------------------------

void launcher_model_start_prepare_disc(LauncherModel *m, const char *path) {
    if (!m || m->job_running || !has_disc_prepare(m) || !path || !path[0]) return;
    char chosen[kLauncherPathSize];
    // Copied first because the argument may point into the model, whose path
    // launcher_model_set_rom changes.
    copy_str(chosen, sizeof chosen, path);
    // Selecting the same file again is skipped, so what the model already knows about it is kept.
    if (strcmp(chosen, m->rom_path) != 0) launcher_model_set_rom(m, chosen);
    lm_persist_setup_sidecars(m);
    start_job(m, LAUNCHER_JOB_DISC_PREPARE, chosen, "",
              or_default(m->host.disc_prepare_busy_text, "Preparing disc image…"));
}

void launcher_model_start_rebuild(LauncherModel *m) {
    if (!m || !m->host.rebuild || m->job_running) return;
    if (!m->rom_path[0]) {
        copy_str(m->job_error, sizeof m->job_error, "Select a ROM before rebuilding.");
        return;
    }
    launcher_model_begin_rebuild_locked(m);
}

// Despite the name, g_prep_lock must not be held here: start_job takes it, and a std::mutex cannot
// be locked twice by one thread. The poll also calls this to follow a disc preparation with a
// build.
bool launcher_model_begin_rebuild_locked(LauncherModel *m) {
    if (!m) return false;
    return start_job(m, LAUNCHER_JOB_REBUILD, m->rom_path, "",
                     or_default(m->host.rebuild_busy_text, "Building game…"));
}

// Only raises the question; the job starts from the accept function, which checks the conditions
// again because they may have changed while the question was open.
void launcher_model_request_pgo_optimize(LauncherModel *m) {
    if (m && !m->job_running && m->host.pgo_optimize) m->pgo_confirm_open = true;
}

void launcher_model_pgo_confirm_cancel(LauncherModel *m) {
    if (m) m->pgo_confirm_open = false;
}

void launcher_model_pgo_confirm_accept(LauncherModel *m) {
    if (!m || m->job_running || !m->host.pgo_optimize) return;
    // Closed before the disc test, so with no disc selected the question goes away and the error
    // is left to explain why.
    m->pgo_confirm_open = false;
    if (!m->rom_path[0]) {
        copy_str(m->job_error, sizeof m->job_error, "Select a disc image before optimizing FMV.");
        return;
    }
    launcher_model_begin_pgo_locked(m);
}

bool launcher_model_begin_pgo_locked(LauncherModel *m) {
    if (!m) return false;
    return start_job(m, LAUNCHER_JOB_PGO, m->rom_path, "Optimize FMV Playback",
                     or_default(m->host.pgo_busy_text,
                                "Optimizing FMV (instrument → train → rebuild)…"));
}

void launcher_model_request_fmv_timing_optimize(LauncherModel *m) {
    if (m && !m->job_running && m->host.fmv_timing) m->fmv_timing_confirm_open = true;
}

void launcher_model_fmv_timing_confirm_cancel(LauncherModel *m) {
    if (m) m->fmv_timing_confirm_open = false;
}

// Follows the same steps as the PGO question: check again, close, then either report the missing
// disc or start the job.
void launcher_model_fmv_timing_confirm_accept(LauncherModel *m) {
    if (!m || m->job_running || !m->host.fmv_timing) return;
    m->fmv_timing_confirm_open = false;
    if (!m->rom_path[0]) {
        copy_str(m->job_error, sizeof m->job_error,
                 "Select a disc image before applying FMV timing.");
        return;
    }
    launcher_model_begin_fmv_timing_locked(m);
}

bool launcher_model_begin_fmv_timing_locked(LauncherModel *m) {
    if (!m) return false;
    return start_job(m, LAUNCHER_JOB_FMV_TIMING, m->rom_path, "Apply FMV Timing Opt",
                     or_default(m->host.fmv_timing_busy_text,
                                "Regenerating sources and rebuilding…"));
}

void launcher_model_begin_bios_prepare(LauncherModel *m) {
    // The BIOS path is the job's input, so an empty one, meaning OpenBIOS, has nothing to prepare.
    if (!m || m->job_running || !m->host.bios_prepare || !m->settings.bios_path[0]) return;
    start_job(m, LAUNCHER_JOB_BIOS_PREPARE, m->settings.bios_path,
              launcher_model_bios_prepare_title(m),
              or_default(m->host.bios_prepare_busy_text, "Compiling your BIOS for this build…"));
}

// ---- The toolchain step ---------------------------------------------------------------

static bool update_waits(const LauncherModel *m) {
    return m->toolchain_update_available && !m->toolchain_update_skipped;
}

bool launcher_model_can_advance_toolchain(const LauncherModel *m) {
    if (!m || !m->host.needs_toolchain) return true;
    if (m->job_running) return false;
    // A zip is required only when something has to be installed and downloading is off. With a
    // toolchain present and its update skipped, the step can be passed without either.
    if ((!m->toolchain_present || update_waits(m)) && !m->toolchain_auto_download)
        return m->toolchain_zip_path[0] != '\0';
    return true;
}

void launcher_model_skip_toolchain_update(LauncherModel *m) {
    // Skipping makes sense only with a working toolchain to keep; without one the step cannot be
    // passed this way.
    if (!m || !m->host.needs_toolchain || !m->toolchain_present || !m->toolchain_update_available)
        return;
    m->toolchain_update_skipped = true;
    m->toolchain_step_done = true;
    m->job_error[0] = '\0';
    copy_str(m->job_status, sizeof m->job_status,
             "Keeping current toolchain — continue with BIOS and disc.");
}

void launcher_model_start_ensure_toolchain(LauncherModel *m) {
    if (!m || m->job_running) return;
    if (!m->host.needs_toolchain) {
        m->toolchain_present = true;
        m->toolchain_step_done = true;
        return;
    }
    // The host is asked again in case a toolchain has appeared since the last look. The flag is
    // only ever raised here, not lowered.
    if (!m->toolchain_present && m->host.toolchain_present && m->host.toolchain_present(m))
        m->toolchain_present = true;
    // Nothing to install, so the step is finished without a job and an old error is cleared.
    if (m->toolchain_present && !update_waits(m)) {
        m->toolchain_step_done = true;
        m->job_error[0] = '\0';
        copy_str(m->job_status, sizeof m->job_status, "Using existing portable toolchain.");
        return;
    }
    if (!m->host.toolchain_ensure) {
        copy_str(m->job_error, sizeof m->job_error, "Toolchain install is not available in this build.");
        return;
    }
    if (!launcher_model_can_advance_toolchain(m)) {
        copy_str(m->job_error, sizeof m->job_error,
                 "Select a cmake-clang-v1 toolchain zip, or enable automatic download.");
        return;
    }
    // This only chooses the wording; start_job works out the mode for the worker from the model's
    // fields.
    bool update = m->toolchain_present && update_waits(m);
    const char *status = m->toolchain_auto_download
                             ? (update ? "Downloading toolchain update…"
                                       : "Downloading portable cmake/clang…")
                             : "Installing toolchain from zip…";
    // The zip path may be empty when downloading, since the worker passes it on only in mode 0.
    start_job(m, LAUNCHER_JOB_TOOLCHAIN, m->toolchain_zip_path,
              update ? "Updating build tools…" : "Installing build tools…", status);
}

// ---- The poll ---------------------------------------------------------------------

void launcher_model_poll_prepare_disc(LauncherModel *m) {
    // Called regularly on the UI thread, this is the only place where a worker's news reaches the
    // model. It copies progress and, once done is set, takes the result and does what follows from
    // it.
    if (!m || !m->job_running) return;
    // Drives an animation that needs no real progress: at 0.02 a call it starts over after about
    // 50 polls.
    m->job_phase += 0.02f;
    if (m->job_phase > 1.0f) m->job_phase = 0.0f;
    bool taken = false;
    bool ok = false;
    int kind = 0;
    // The result is copied to locals so that it can be handled after the lock is released; the
    // handling may start another job, which takes the same lock.
    char output[kLauncherPathSize] = {};
    char message[256] = {};
    prep_lock();
    // A record owned by another model, or by none, is left alone, so a leftover worker cannot
    // change this model.
    if (g_prep_job.model == m) {
        if (g_prep_job.progress_updated) {
            if (g_prep_job.fraction >= 0.0f) m->job_progress = g_prep_job.fraction;
            if (g_prep_job.progress_text[0])
                copy_str(m->job_status, sizeof m->job_status, g_prep_job.progress_text);
            g_prep_job.progress_updated = 0;
        }
        if (g_prep_job.done) {
            ok = g_prep_job.ok != 0;
            kind = g_prep_job.kind;
            copy_str(output, sizeof output, g_prep_job.output_path);
            copy_str(message, sizeof message, g_prep_job.message);
            // Giving up ownership makes sure that a result is applied once only.
            g_prep_job.model = nullptr;
            taken = true;
        }
    }
    prep_unlock();
    if (!taken) return;
    // Has to be cleared before the cases below, because start_job refuses while it is set and the
    // build after a disc preparation would not start.
    m->job_running = false;
    m->job_progress = -1.0f;
    const RecompLauncherCConfig &h = m->host;
    switch (kind) {
    case LAUNCHER_JOB_TOOLCHAIN:
        m->job_title[0] = '\0';
        if (ok) {
            m->toolchain_present = true;
            // The installed toolchain now counts as current, so an earlier decision to skip an
            // update is forgotten too.
            m->toolchain_update_available = false;
            m->toolchain_update_skipped = false;
            m->toolchain_step_done = true;
            m->job_error[0] = '\0';
            copy_str(m->job_status, sizeof m->job_status,
                     "Build tools ready — continue with BIOS and disc.");
        } else {
            m->job_status[0] = '\0';
            copy_str(m->job_error, sizeof m->job_error, or_default(message, "Toolchain install failed."));
        }
        break;
    case LAUNCHER_JOB_BIOS_PREPARE:
        m->job_title[0] = '\0';
        if (ok) {
            // The choice is made final before the status is refreshed, while on failure the revert
            // below restores the old path and refreshes by itself.
            lm_bios_commit_uncommitted(m);
            launcher_model_refresh_bios_status(m);
            m->job_error[0] = '\0';
            copy_str(m->job_status, sizeof m->job_status, or_default(h.bios_ready_text, "BIOS ready."));
        } else {
            lm_bios_revert_uncommitted(m);
            m->job_status[0] = '\0';
            copy_str(m->job_error, sizeof m->job_error, or_default(message, "BIOS prepare failed."));
        }
        lm_restore_setup_wizard_after_bios(m, true);
        break;
    case LAUNCHER_JOB_REBUILD:
    case LAUNCHER_JOB_PGO:
    // The three kinds that end in a new game build share one path; the index only picks their
    // texts.
    case LAUNCHER_JOB_FMV_TIMING: {
        const int i = kind == LAUNCHER_JOB_REBUILD ? 0 : kind == LAUNCHER_JOB_PGO ? 1 : 2;
        static const char *const kDone[3] = {"Build complete.", "FMV optimize complete.",
                                             "FMV timing applied."};
        static const char *const kRestart[3] = {"Build complete — restarting…",
                                                "FMV optimize complete — restarting…",
                                                "FMV timing applied — restarting…"};
        static const char *const kFailed[3] = {"Rebuild failed.", "FMV optimize failed.",
                                               "FMV timing apply failed."};
        const char *host_done[3] = {h.build_done_text, h.pgo_done_text, h.fmv_timing_done_text};
        // Success without an output path counts as a failure, since there would be no built game
        // to record.
        if (ok && output[0]) {
            // Stored before the path files are written, so that they also land in the new game's
            // folder.
            copy_str(m->built_game_path, sizeof m->built_game_path, output);
            lm_bios_commit_uncommitted(m);
            m->bios_return_to_wizard = false;
            // Written even when no BIOS was provisional, in which case the commit above has
            // written nothing.
            lm_persist_setup_sidecars(m);
            m->built = true;
            copy_str(m->job_status, sizeof m->job_status, or_default(host_done[i], kDone[i]));
            m->job_error[0] = '\0';
            if (h.restart_after_build) {
                // The restart text replaces the host's own completion text, and the exit request
                // asks for the relaunch.
                copy_str(m->job_status, sizeof m->job_status, kRestart[i]);
                m->exit_request = LAUNCHER_ACTION_RELAUNCH;
            }
        } else {
            lm_bios_revert_uncommitted(m);
            m->job_status[0] = '\0';
            copy_str(m->job_error, sizeof m->job_error, or_default(message, kFailed[i]));
            lm_restore_setup_wizard_after_bios(m, true);
        }
        break;
    }
    default: // disc preparation
        if (ok && output[0]) {
            // The prepared output replaces the original image as the selected game, so a build
            // that follows works from it.
            launcher_model_set_rom(m, output);
            m->job_error[0] = '\0';
            if (h.build_after_prepare && h.rebuild) {
                copy_str(m->job_status, sizeof m->job_status,
                         or_default(h.disc_ready_text, "Sources ready — starting build…"));
                // The provisional BIOS is not made final yet: that waits for the build, and if the
                // build fails its own case undoes the choice.
                launcher_model_begin_rebuild_locked(m);
            } else {
                // With no build to follow, the preparation is the last step, so the BIOS becomes
                // final and the game counts as built.
                lm_bios_commit_uncommitted(m);
                m->bios_return_to_wizard = false;
                m->built = true;
                copy_str(m->job_status, sizeof m->job_status,
                         or_default(h.disc_ready_text, "Disc ready."));
            }
        } else {
            // A failed preparation also takes back the BIOS it was meant to serve, and the wizard
            // reopens if the player came from there.
            lm_bios_revert_uncommitted(m);
            m->job_status[0] = '\0';
            copy_str(m->job_error, sizeof m->job_error, or_default(message, "Disc prepare failed."));
            lm_restore_setup_wizard_after_bios(m, true);
        }
        break;
    }
}
