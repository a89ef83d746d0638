/*
 * Stands in for a host's mod provider and for the desktop file dialogs, so the front-end can be
 * driven from a test. table fills a struct of callbacks whose context is a ModFake; the callbacks
 * cast it back and read its vectors by index. Every callback that edits the mods first asks
 * ModFake::change, which logs and counts the call and decides whether the data may be touched. The
 * commit group instead answers with results, throws and a latch set beforehand. PickerDouble is
 * separate: it registers itself in a global and answers picker calls from a queue until it is
 * destroyed.
 */
#include "tests/kiln/mods/mod_provider_fake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "launcher_ui_pages.h"

namespace {

// The context is the address table stored, with no ownership, so the ModFake must outlive each
// provider struct made from it.
ModFake &fake_of(void *context) {
    return *static_cast<ModFake *>(context);
}

// N comes from the array itself, so long text is cut to N - 1 characters and terminated, and a
// plain pointer will not compile. Null is stored as an empty string.
template <size_t N>
void put(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text ? text : "");
}

// Building a std::string from null is undefined, and the marker keeps null apart from "" in the
// log.
std::string s(const char *text) {
    return text ? text : "<null>";
}

int package_count(void *c) {
    return int(fake_of(c).packages.size());
}
// The getters by index share this contract: valid indexes run from 0 to size - 1, anything else
// returns 0 and leaves out untouched. With two packages, index 2 is refused.
int get_package(void *c, int i, RecompLauncherCModPackage *out) {
    ModFake &f = fake_of(c);
    if (i < 0 || i >= int(f.packages.size())) return 0;
    *out = f.packages[size_t(i)].record;
    return 1;
}
// Only the record is copied; the option's choices are fetched one at a time through
// get_package_option_choice. The lookup builds a std::string from pkg, so pkg must not be null.
int get_package_option(void *c, const char *pkg, int i, RecompLauncherCModOption *out) {
    ModFakePackage *p = fake_of(c).package(pkg);
    if (!p || i < 0 || i >= int(p->options.size())) return 0;
    *out = p->options[size_t(i)].record;
    return 1;
}
// Shared by package and feature options. The first option with a matching id settles the answer: a
// bad index there returns 0 without trying later options.
int fill_choice(const std::vector<ModFakeOption> &options, const char *option, int i,
                RecompLauncherCModChoice *out) {
    for (const ModFakeOption &o : options)
        if (std::strcmp(o.record.id, option) == 0) {
            if (i < 0 || i >= int(o.choices.size())) return 0;
            *out = o.choices[size_t(i)];
            return 1;
        }
    return 0;
}
int get_package_option_choice(void *c, const char *pkg, const char *option, int i,
                              RecompLauncherCModChoice *out) {
    ModFakePackage *p = fake_of(c).package(pkg);
    return p ? fill_choice(p->options, option, i, out) : 0;
}
int package_version_count(void *c, const char *pkg) {
    ModFakePackage *p = fake_of(c).package(pkg);
    return p ? int(p->versions.size()) : 0;
}
int get_package_version(void *c, const char *pkg, int i, RecompLauncherCModVersion *out) {
    ModFakePackage *p = fake_of(c).package(pkg);
    if (!p || i < 0 || i >= int(p->versions.size())) return 0;
    *out = p->versions[size_t(i)];
    return 1;
}
// The path doubles as id and name, so installing "a.zip" adds a package found under "a.zip".
// Nothing is read from disk, and installing the same path twice adds two records, of which lookups
// find the first.
int install_package(void *c, const char *path) {
    ModFake &f = fake_of(c);
    if (!f.change("install_package " + s(path), path)) return 0;
    f.add_package(path, path, "1.0");
    return 1;
}
// Matching is by id alone: the version is only logged, and every package with that id goes.
// Features live in their own list and stay there.
int remove_package(void *c, const char *pkg, const char *version) {
    ModFake &f = fake_of(c);
    if (!f.change("remove_package " + s(pkg) + " " + s(version))) return 0;
    f.packages.erase(
        std::remove_if(f.packages.begin(), f.packages.end(),
                       [&](const ModFakePackage &p) { return std::strcmp(p.record.id, pkg) == 0; }),
        f.packages.end());
    return 1;
}
// An unknown package still counts as an accepted change and bumps the revision; there is just no
// record to update. The setters below behave the same way.
int set_package_enabled(void *c, const char *pkg, int enabled) {
    ModFake &f = fake_of(c);
    ModFakePackage *p = f.package(pkg);
    if (!f.change("set_package_enabled " + s(pkg) + " " + std::to_string(enabled))) return 0;
    if (p) p->record.enabled = enabled;
    return 1;
}
// Exactly the versions equal to the text become current and the rest are cleared. The package
// record takes the text even when it is not among the listed versions.
int select_package_version(void *c, const char *pkg, const char *version) {
    ModFake &f = fake_of(c);
    if (!f.change("select_package_version " + s(pkg) + " " + s(version))) return 0;
    if (ModFakePackage *p = f.package(pkg)) {
        for (RecompLauncherCModVersion &v : p->versions)
            v.current = std::strcmp(v.version, version) == 0;
        put(p->record.version, version);
    }
    return 1;
}
// The value is stored as text without checking it against the option's kind or choices. A refused
// change leaves the old value in place.
int set_package_option(void *c, const char *pkg, const char *option, const char *value) {
    ModFake &f = fake_of(c);
    if (!f.change("set_package_option " + s(pkg) + " " + s(option) + " " + s(value))) return 0;
    if (ModFakePackage *p = f.package(pkg))
        for (ModFakeOption &o : p->options)
            if (std::strcmp(o.record.id, option) == 0) put(o.record.value, value);
    return 1;
}
int feature_count(void *c) {
    return int(fake_of(c).features.size());
}
int get_feature(void *c, int i, RecompLauncherCModFeature *out) {
    ModFake &f = fake_of(c);
    if (i < 0 || i >= int(f.features.size())) return 0;
    *out = f.features[size_t(i)].record;
    return 1;
}
int get_feature_option(void *c, const char *pkg, const char *feat, int i,
                       RecompLauncherCModOption *out) {
    // A feature is found by package id and feature id together, so two packages may use the same
    // feature id.
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    if (!x || i < 0 || i >= int(x->options.size())) return 0;
    *out = x->options[size_t(i)].record;
    return 1;
}
int get_feature_option_choice(void *c, const char *pkg, const char *feat, const char *option, int i,
                              RecompLauncherCModChoice *out) {
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    return x ? fill_choice(x->options, option, i, out) : 0;
}
int set_feature_enabled(void *c, const char *pkg, const char *feat, int enabled) {
    ModFake &f = fake_of(c);
    if (!f.change("set_feature_enabled " + s(pkg) + " " + s(feat) + " " + std::to_string(enabled)))
        return 0;
    if (ModFakeFeature *x = f.feature(pkg, feat)) x->record.enabled = enabled;
    return 1;
}
int set_feature_option(void *c, const char *pkg, const char *feat, const char *option,
                       const char *value) {
    ModFake &f = fake_of(c);
    if (!f.change("set_feature_option " + s(pkg) + " " + s(feat) + " " + s(option) + " " +
                  s(value)))
        return 0;
    if (ModFakeFeature *x = f.feature(pkg, feat))
        for (ModFakeOption &o : x->options)
            if (std::strcmp(o.record.id, option) == 0) put(o.record.value, value);
    return 1;
}
int feature_diagnostic_count(void *c, const char *pkg, const char *feat) {
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    return x ? int(x->diagnostics.size()) : 0;
}
int get_feature_diagnostic(void *c, const char *pkg, const char *feat, int i,
                           RecompLauncherCModDiagnostic *out) {
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    if (!x || i < 0 || i >= int(x->diagnostics.size())) return 0;
    *out = x->diagnostics[size_t(i)];
    return 1;
}
int resource_count(void *c, const char *pkg, const char *feat) {
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    return x ? int(x->resources.size()) : 0;
}
int get_resource(void *c, const char *pkg, const char *feat, int i,
                 RecompLauncherCModResource *out) {
    ModFakeFeature *x = fake_of(c).feature(pkg, feat);
    if (!x || i < 0 || i >= int(x->resources.size())) return 0;
    *out = x->resources[size_t(i)];
    return 1;
}
// The path is passed twice: inside the log line, and on its own so that change can match it
// against refused_paths.
int set_resource(void *c, const char *pkg, const char *feat, const char *res, const char *path) {
    ModFake &f = fake_of(c);
    if (!f.change("set_resource " + s(pkg) + " " + s(feat) + " " + s(res) + " " + s(path), path))
        return 0;
    if (ModFakeFeature *x = f.feature(pkg, feat))
        for (RecompLauncherCModResource &r : x->resources)
            if (std::strcmp(r.id, res) == 0) {
                put(r.path, path);
                // Any non-empty path counts as valid, whether or not the file exists; null or ""
                // makes the resource invalid again.
                r.valid = path && path[0];
            }
    return 1;
}
int catalog_count(void *c) {
    return int(fake_of(c).catalog.size());
}
int get_catalog(void *c, int i, RecompLauncherCModDiagnostic *out) {
    ModFake &f = fake_of(c);
    if (i < 0 || i >= int(f.catalog.size())) return 0;
    *out = f.catalog[size_t(i)];
    return 1;
}

} // namespace

// The flag changes under the lock, so a commit cannot check it, miss the notification and then
// sleep for good. It stays off afterwards, so later commits pass straight through unless the test
// sets it again.
void ModFake::release() {
    std::lock_guard<std::mutex> g(lock);
    hold = false;
    wake.notify_all();
}

void ModFake::raise(Throw how) {
    if (how == Throw::standard) throw std::runtime_error(throw_text);
    // An int does not derive from std::exception, so only a handler for everything or for int
    // catches it.
    if (how == Throw::other) throw 42;
}

// install_package comes through here too, so an install made by the front-end can also invalidate
// references a test is holding.
ModFakePackage &ModFake::add_package(const char *id, const char *name, const char *version) {
    ModFakePackage p;
    put(p.record.id, id);
    put(p.record.name, name);
    put(p.record.version, version);
    packages.push_back(p);
    return packages.back();
}

ModFakeFeature &ModFake::add_feature(const char *package_id, const char *id, const char *name,
                                     const char *group) {
    ModFakeFeature x;
    put(x.record.package_id, package_id);
    put(x.record.id, id);
    put(x.record.name, name);
    put(x.record.group, group);
    features.push_back(x);
    return features.back();
}

// The option belongs to nothing yet: the caller fills its choices and appends it to a package or a
// feature.
ModFakeOption ModFake::option(const char *id, const char *label, int kind, const char *value,
                              const char *group) {
    ModFakeOption o;
    put(o.record.id, id);
    put(o.record.label, label);
    put(o.record.value, value);
    put(o.record.group, group);
    o.record.kind = kind;
    return o;
}

RecompLauncherCModResource ModFake::resource(const char *id, const char *label, bool required,
                                             const char *kind) {
    // The path starts empty and valid starts at 0, as for a resource the player has not chosen
    // yet.
    RecompLauncherCModResource r{};
    put(r.id, id);
    put(r.label, label);
    put(r.kind, kind);
    r.required = required;
    return r;
}

ModFakeFeature *ModFake::feature(const std::string &package_id, const std::string &id) {
    for (ModFakeFeature &x : features)
        if (package_id == x.record.package_id && id == x.record.id) return &x;
    return nullptr;
}

ModFakePackage *ModFake::package(const std::string &id) {
    for (ModFakePackage &p : packages)
        if (id == p.record.id) return &p;
    return nullptr;
}

// Logging and counting come before the decision, so refused calls appear in both. With fail_change
// at 2 and the revision at 7, the first change gives 8, the second is refused and leaves 8, and
// the third gives 9.
bool ModFake::change(const std::string &line, const char *path) {
    log.push_back(line);
    ++changes;
    // The null test comes first because comparing a null pointer with a std::string is undefined.
    // A path must match in full.
    const bool refused_path =
        path && std::find(refused_paths.begin(), refused_paths.end(), path) != refused_paths.end();
    // changes is already at least 1 here, so a fail_change of 0 matches no call.
    if (changes == fail_change || refused_path) {
        // This borrows fail_text's buffer, so the string must not be changed while the error may
        // still be read. An accepted change does not clear it unless text_after_change replaces
        // it.
        error_text = fail_text.c_str();
        return false;
    }
    ++revision;
    if (text_after_change) error_text = text_after_change;
    return true;
}

int fake_commit(void *context, const char *path) {
    ModFake &f = fake_of(context);
    ++f.commit_calls;
    f.commit_path = path ? path : "<null>";
    f.commit_thread = std::this_thread::get_id();
    // Set after the path and thread id, so a test that sees it true can read both, even while the
    // commit is still held.
    f.commit_entered = true;
    {
        std::unique_lock<std::mutex> g(f.lock);
        // The predicate copes with spurious wakeups and returns at once when hold is not set. The
        // lock is released before anything is thrown.
        f.wake.wait(g, [&] { return !f.hold; });
    }
    // A throw skips the next line, so commit_returned stays false and tells a throw from a normal
    // return.
    f.raise(f.commit_throws);
    f.commit_returned = true;
    return f.commit_result;
}
const char *fake_last_error(void *context) {
    ++fake_of(context).error_calls;
    return fake_of(context).error_text;
}
uint64_t fake_revision(void *context) {
    ModFake &f = fake_of(context);
    ++f.revision_calls;
    // The call is counted before the throw, so failed calls count too; request and netplay do the
    // same.
    f.raise(f.revision_throws);
    return f.revision;
}
int fake_request(void *context, const char *path) {
    ModFake &f = fake_of(context);
    ++f.request_calls;
    f.request_path = path ? path : "<null>";
    f.raise(f.request_throws);
    return f.request_result;
}
int fake_netplay(void *context, const char *path) {
    ModFake &f = fake_of(context);
    ++f.netplay_calls;
    f.netplay_path = path ? path : "<null>";
    f.raise(f.netplay_throws);
    return f.netplay_result;
}

// Members whose bit is not set stay null, as with a host that does not provide them: kCommit |
// kLastError gives a table with just those two callbacks.
RecompLauncherCModProvider table(ModFake &f, unsigned members) {
    RecompLauncherCModProvider p{};
    p.context = &f;
    if (members & kCommit) p.commit = fake_commit;
    if (members & kLastError) p.last_error = fake_last_error;
    if (members & kRevision) p.revision = fake_revision;
    if (members & kRequest) p.request_preparation = fake_request;
    if (members & kNetplay) p.prepare_netplay_launch = fake_netplay;
    p.background_commit = (members & kBackground) ? 1 : 0;
    if (members & kPackages) {
        p.package_count = package_count;
        p.get_package = get_package;
    }
    if (members & kPackageOptions) {
        p.get_package_option = get_package_option;
        p.get_package_option_choice = get_package_option_choice;
        p.set_package_option = set_package_option;
    }
    if (members & kVersions) {
        p.package_version_count = package_version_count;
        p.get_package_version = get_package_version;
        p.select_package_version = select_package_version;
    }
    if (members & kInstall) p.install_package = install_package;
    if (members & kRemove) p.remove_package = remove_package;
    if (members & kPackageEnable) p.set_package_enabled = set_package_enabled;
    if (members & kFeatures) {
        p.feature_count = feature_count;
        p.get_feature = get_feature;
        p.get_feature_option = get_feature_option;
        p.get_feature_option_choice = get_feature_option_choice;
        p.set_feature_enabled = set_feature_enabled;
        p.set_feature_option = set_feature_option;
    }
    if (members & kFeatureDiagnostics) {
        p.feature_diagnostic_count = feature_diagnostic_count;
        p.get_feature_diagnostic = get_feature_diagnostic;
    }
    if (members & kResources) {
        p.resource_count = resource_count;
        p.get_resource = get_resource;
        p.set_resource = set_resource;
    }
    if (members & kCatalog) {
        p.catalog_diagnostic_count = catalog_count;
        p.get_catalog_diagnostic = get_catalog;
    }
    // These last three are taken when the table is built. A later change to conceal_hidden does
    // not reach it, and the two strings are borrowed, so they must stay unmodified while the table
    // is in use.
    p.conceal_hidden_features = f.conceal_hidden;
    p.package_extension = f.extension.empty() ? nullptr : f.extension.c_str();
    p.package_filter_name = f.filter_name.empty() ? nullptr : f.filter_name.c_str();
    return p;
}

// ---- Picker double ------------------------------------------------------------

namespace {

// The lambdas installed below capture nothing and reach the double through this pointer, so only
// one PickerDouble should be alive at a time.
PickerDouble *g_double = nullptr;

// The call is recorded before an answer is looked up, so cancelled requests appear in calls as
// well.
int answer_call(int mode, const char *title, const char *const *patterns, int count,
                const char *description, char *out, size_t size) {
    PickerDouble &d = *g_double;
    PickerDouble::Call call{
        mode, title ? title : "", {}, description == nullptr, description ? description : ""};
    // The folder picker passes null patterns, which gives an empty list.
    for (int i = 0; patterns && i < count; ++i)
        call.patterns.emplace_back(patterns[i]);
    d.calls.push_back(call);
    if (d.answers.empty()) return 0;
    const std::optional<std::string> a = d.answers.front();
    d.answers.pop_front();
    // A queued cancel is used up and returns 0 with out untouched, just like an empty queue.
    if (!a) return 0;
    std::snprintf(out, size, "%s", a->c_str());
    return 1;
}

} // namespace

PickerDouble::PickerDouble() {
    launcher_pickers_reset();
    g_double = this;
    // The first entry tells whether a desktop dialog is available. It reads defer at each call, so
    // a test can switch it after construction.
    g_pick_platform = {
        [] { return g_double && !g_double->defer; },
        [](const char *t, const char *const *p, int n, const char *d, char *out, size_t size) {
            return answer_call(0, t, p, n, d, out, size);
        },
        [](const char *t, const char *const *p, int n, const char *d, char *out, size_t size) {
            return answer_call(1, t, p, n, d, out, size);
        },
        [](const char *t, char *out, size_t size) {
            return answer_call(2, t, nullptr, 0, nullptr, out, size);
        },
    };
}

PickerDouble::~PickerDouble() {
    // Cleared before the reset, so from here on the availability lambda answers false instead of
    // reading a dying object.
    g_double = nullptr;
    launcher_pickers_reset();
}

void PickerDouble::answer(const char *path) {
    // An empty string is a real answer and returns 1 with an empty path; only null queues a
    // cancel.
    answers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
}

bool PickerDouble::pending() const {
    return g_picker.open;
}

void PickerDouble::answer_pending(const char *path) {
    // The path goes straight to the built-in browser's open request and does not pass through the
    // answers queue.
    builtin_picker_finish(path);
}
