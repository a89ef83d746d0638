// A mod provider for the tests: packages, features, options, choices,
// versions, resources and diagnostics held in memory, every change logged
// and answered as a host would (a revision bumped on each accepted change,
// the Nth change refusable), and the commit members whose answers, throws
// and timing the test sets. Also a picker double that answers the
// front-end's file and folder pickers without a desktop dialog.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recomp_launcher_mods.h"

enum class Throw { none, standard, other };

struct ModFakeOption {
    RecompLauncherCModOption record{};
    std::vector<RecompLauncherCModChoice> choices;
};
struct ModFakePackage {
    RecompLauncherCModPackage record{};
    std::vector<ModFakeOption> options;
    std::vector<RecompLauncherCModVersion> versions;
};
struct ModFakeFeature {
    RecompLauncherCModFeature record{};
    std::vector<ModFakeOption> options;
    std::vector<RecompLauncherCModResource> resources;
    std::vector<RecompLauncherCModDiagnostic> diagnostics;
};

struct ModFake {
    // ---- Commit answers ----
    int commit_result = 1;
    int request_result = 1;
    int netplay_result = 1;
    uint64_t revision = 7;            // bumped by every accepted change
    const char *error_text = nullptr; // what last_error returns
    Throw commit_throws = Throw::none;
    Throw revision_throws = Throw::none;
    Throw request_throws = Throw::none;
    Throw netplay_throws = Throw::none;
    std::string throw_text = "disk on fire";
    // The latch: commit waits while hold is set.
    std::mutex lock;
    std::condition_variable wake;
    bool hold = false;
    // What the commit members saw.
    std::atomic<int> commit_calls{0}, error_calls{0}, revision_calls{0}, request_calls{0},
        netplay_calls{0};
    std::atomic<bool> commit_entered{false}, commit_returned{false};
    std::string commit_path, request_path, netplay_path;
    std::thread::id commit_thread;

    // ---- The mods in memory ----
    std::vector<ModFakePackage> packages;
    std::vector<ModFakeFeature> features;
    std::vector<RecompLauncherCModDiagnostic> catalog;
    int conceal_hidden = 0; // the table's conceal_hidden_features
    std::string extension;  // package_extension ("" gives null)
    std::string filter_name;

    // ---- Changes ----
    // Every change call (install, remove, enable, select, set...) counts,
    // accepted or not; the fail_change-th one (1-based, 0 none) is refused
    // with fail_text as the last error.
    int changes = 0;
    int fail_change = 0;
    std::string fail_text = "refused by the provider";
    // Paths that install_package and set_resource refuse (fail_text too).
    std::vector<std::string> refused_paths;
    // When set, every accepted change leaves this as the last error (a host
    // that overwrites its error text on each call).
    const char *text_after_change = nullptr;
    // One line per change call: "verb arg arg ...".
    std::vector<std::string> log;

    void release();
    void raise(Throw how);

    // Builders; the returned references stay valid until the next add.
    ModFakePackage &add_package(const char *id, const char *name, const char *version);
    ModFakeFeature &add_feature(const char *package_id, const char *id, const char *name,
                                const char *group = "");
    static ModFakeOption option(const char *id, const char *label, int kind, const char *value,
                                const char *group = "");
    static RecompLauncherCModResource resource(const char *id, const char *label, bool required,
                                               const char *kind = "file");
    ModFakeFeature *feature(const std::string &package_id, const std::string &id);
    ModFakePackage *package(const std::string &id);
    // True and counted when the change may go ahead; false (the error set)
    // when it is the refused one.
    bool change(const std::string &line, const char *path = nullptr);
};

// The table's members, by group.
enum ModMember : unsigned {
    kCommit = 1u << 0,
    kLastError = 1u << 1,
    kRevision = 1u << 2,
    kRequest = 1u << 3,
    kNetplay = 1u << 4,
    kBackground = 1u << 5,     // the background_commit flag
    kPackages = 1u << 6,       // package_count, get_package
    kPackageOptions = 1u << 7, // get_package_option(_choice), set_package_option
    kVersions = 1u << 8,       // package_version_count, get_package_version, select
    kInstall = 1u << 9,        // install_package
    kRemove = 1u << 10,        // remove_package
    kPackageEnable = 1u << 11, // set_package_enabled
    kFeatures = 1u << 12,      // the five of the features view, and option choices
    kFeatureDiagnostics = 1u << 13,
    kResources = 1u << 14, // resource_count, get_resource, set_resource
    kCatalog = 1u << 15,   // catalog_diagnostic_count, get_catalog_diagnostic
    kAll = (1u << 16) - 1,
};

RecompLauncherCModProvider table(ModFake &f, unsigned members);

int fake_commit(void *context, const char *path);
const char *fake_last_error(void *context);
uint64_t fake_revision(void *context);
int fake_request(void *context, const char *path);
int fake_netplay(void *context, const char *path);

// The front-end's pickers answered by the test while it lives. Answers are
// given in order (nullopt: the player cancels; none left: cancel). With
// defer set the desktop dialog is missing, so the built-in browser holds
// the request until answer_pending is called, frames later.
class PickerDouble {
  public:
    struct Call {
        int mode; // 0 file, 1 save, 2 folder
        std::string title;
        std::vector<std::string> patterns;
        bool description_null;
        std::string description;
    };
    PickerDouble();
    ~PickerDouble();
    PickerDouble(const PickerDouble &) = delete;
    PickerDouble &operator=(const PickerDouble &) = delete;

    void answer(const char *path); // queue one answer (null: cancel)
    bool pending() const;          // the built-in browser holds a request
    void answer_pending(const char *path);

    std::vector<Call> calls;
    std::deque<std::optional<std::string>> answers;
    bool defer = false;
};
