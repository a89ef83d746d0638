/* The mod provider: the table through which a host that supports mods lets
 * the launcher list, change and commit them. The launcher keeps no mods of
 * its own; every mods screen, the launch-time commit and the lobby's
 * needed-file checks call the provider the model holds.
 *
 * Host and launcher may be built apart (and the host in C), so the table,
 * its records, their field order and widths and the calling rules are a
 * fixed binary contract: plain records, natural alignment, no packing. The
 * sizes and offsets are checked below; a change to any of them breaks every
 * host built before it.
 *
 * Calling rules:
 * - Every function takes the table's context first and every member may be
 *   null: the launcher tests a member (or the whole group a screen needs)
 *   before it calls it.
 * - Texts are NUL-terminated UTF-8 in fixed char arrays; the provider
 *   terminates what it writes. The launcher zeroes a whole record before
 *   each call that fills it, so a field left alone reads as "" or 0.
 * - An identifier argument points at the identifier text of a record the
 *   launcher received earlier; a provider must accept any NUL-terminated
 *   text there.
 * - A function returning int reports success with nonzero, or a count. A
 *   get function answering 0 means "no such entry".
 * - All calls come from the UI thread, except commit and last_error, which
 *   the launch-time commit may call on its own worker thread; the launcher
 *   never lets provider calls overlap.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define RECOMP_MODS_ASSERT(condition, text) static_assert(condition, text)
extern "C" {
#else
#define RECOMP_MODS_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* One author link of a package or feature; counts only when both are
 * non-empty. */
typedef struct RecompLauncherCModAuthorLink {
    char name[64];
    char url[256];
} RecompLauncherCModAuthorLink;

/* One installed package, as the packages view shows it. */
typedef struct RecompLauncherCModPackage {
    char id[96]; /* passed back as package_id */
    char version[32];
    char name[128];
    char author[96]; /* link names inside it become links */
    RecompLauncherCModAuthorLink links[8];
    int32_t link_count; /* valid entries of links, 0..8 */
    char description[512];
    char licence[64];
    char source_label[128]; /* empty: "Project page" */
    char source_url[256];   /* empty: no project link */
    char status[256];       /* shown as a warning while problem is set */
    int32_t enabled;
    int32_t option_count;
    int32_t removable; /* the player may remove this version */
    int32_t problem;
} RecompLauncherCModPackage;

/* One feature of a package, as the features view shows it. */
typedef struct RecompLauncherCModFeature {
    char id[96];         /* passed back as feature_id */
    char package_id[96]; /* the owning package */
    char package_version[32];
    char package_name[128]; /* empty: show the package id */
    char name[128];
    char author[96];
    RecompLauncherCModAuthorLink links[8];
    int32_t link_count;
    char description[512];
    char source_label[128];
    char source_url[256];
    char group[96];   /* empty: the group "General" */
    char status[256]; /* validation summary */
    int32_t enabled;
    int32_t option_count;
    int32_t warning;         /* a "!" marks it in the list */
    int32_t camera_controls; /* adds live camera input */
    int32_t hidden;          /* a listing rule */
    int32_t channel;         /* 0 stable, 1 experimental, 2 developer */
} RecompLauncherCModFeature;

/* One option of a package or of a feature. */
typedef struct RecompLauncherCModOption {
    char id[96]; /* passed back as option_id */
    char label[128];
    char description[512]; /* the tooltip */
    char group[96];        /* consecutive options of one group share a heading */
    char value[128];       /* current value in text form */
    char reserved[128];    /* the launcher does not read it */
    int32_t kind;          /* 0 boolean, 1 choice, 3 text, anything else integer */
    uint8_t reserved_align[4];
    int64_t minimum;
    int64_t maximum;
    int64_t step; /* below 1 counts as 1 */
    int32_t choice_count;
    int32_t read_only; /* feature options: shown disabled, never written */
} RecompLauncherCModOption;

/* One file or folder a feature needs from the player. */
typedef struct RecompLauncherCModResource {
    char id[96]; /* passed back as resource_id */
    char label[128];
    char description[512];
    char path[1024];    /* the player's choice, empty when none */
    char status[256];   /* empty: "Not selected" */
    char patterns[128]; /* comma-separated, for the file picker */
    char filter_name[128];
    int32_t required;
    int32_t valid; /* the current path was accepted */
    char kind[64]; /* "directory" or "folder" make it a folder */
} RecompLauncherCModResource;

/* One installed version of a package. */
typedef struct RecompLauncherCModVersion {
    char version[32];
    int32_t current;
    uint8_t reserved[4];
} RecompLauncherCModVersion;

/* One choice of a choice option: the stored value and the shown label. */
typedef struct RecompLauncherCModChoice {
    char value[128];
    char label[128];
} RecompLauncherCModChoice;

/* One validation entry of a feature, or one package file that could not
 * be loaded. */
typedef struct RecompLauncherCModDiagnostic {
    int32_t severity; /* 2 an error, anything else a note */
    char resource[192];
    char message[512];
    char related_a[96];
    char related_b[96];
} RecompLauncherCModDiagnostic;

/* The provider table. */
typedef struct RecompLauncherCModProvider {
    void *context;
    int (*package_count)(void *context);
    int (*get_package)(void *context, int index, RecompLauncherCModPackage *out);
    int (*get_package_option)(void *context, const char *package_id, int index,
                              RecompLauncherCModOption *out);
    int (*get_package_option_choice)(void *context, const char *package_id, const char *option_id,
                                     int index, RecompLauncherCModChoice *out);
    int (*package_version_count)(void *context, const char *package_id);
    int (*get_package_version)(void *context, const char *package_id, int index,
                               RecompLauncherCModVersion *out);
    int (*install_package)(void *context, const char *file_path);
    int (*remove_package)(void *context, const char *package_id, const char *version);
    int (*set_package_enabled)(void *context, const char *package_id, int enabled);
    int (*select_package_version)(void *context, const char *package_id, const char *version);
    int (*set_package_option)(void *context, const char *package_id, const char *option_id,
                              const char *value);
    /* Applies the mod choices for the game file before a launch. */
    int (*commit)(void *context, const char *game_path);
    /* Text of the last failure; may return null. */
    const char *(*last_error)(void *context);
    int (*feature_count)(void *context);
    int (*get_feature)(void *context, int index, RecompLauncherCModFeature *out);
    int (*get_feature_option)(void *context, const char *package_id, const char *feature_id,
                              int index, RecompLauncherCModOption *out);
    int (*get_feature_option_choice)(void *context, const char *package_id, const char *feature_id,
                                     const char *option_id, int index,
                                     RecompLauncherCModChoice *out);
    int (*set_feature_enabled)(void *context, const char *package_id, const char *feature_id,
                               int enabled);
    int (*set_feature_option)(void *context, const char *package_id, const char *feature_id,
                              const char *option_id, const char *value);
    int (*feature_diagnostic_count)(void *context, const char *package_id, const char *feature_id);
    int (*get_feature_diagnostic)(void *context, const char *package_id, const char *feature_id,
                                  int index, RecompLauncherCModDiagnostic *out);
    /* With its dot; null or empty means ".quipkg". */
    const char *package_extension;
    /* Null or empty means "Tessaly mod package (.quipkg)". */
    const char *package_filter_name;
    /* Applies a lobby's mods before a netplay start. */
    int (*prepare_netplay_launch)(void *context, const char *game_path);
    int (*resource_count)(void *context, const char *package_id, const char *feature_id);
    int (*get_resource)(void *context, const char *package_id, const char *feature_id, int index,
                        RecompLauncherCModResource *out);
    /* An empty path clears the resource. */
    int (*set_resource)(void *context, const char *package_id, const char *feature_id,
                        const char *resource_id, const char *path);
    int (*catalog_diagnostic_count)(void *context);
    int (*get_catalog_diagnostic)(void *context, int index, RecompLauncherCModDiagnostic *out);
    /* Nonzero: features flagged hidden are never listed. */
    int32_t conceal_hidden_features;
    /* Nonzero: the commit may run on a worker thread before a launch. */
    int32_t background_commit;
    /* 1 ready, 0 a commit is needed, any other value a failure. */
    int (*request_preparation)(void *context, const char *game_path);
    /* A stamp that changes whenever the provider's mod state changes. */
    uint64_t (*revision)(void *context);
} RecompLauncherCModProvider;

RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModAuthorLink) == 320, "author link layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModPackage) == 4148, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, links) == 352, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, link_count) == 2912, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, description) == 2916, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, source_url) == 3620, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, status) == 3876, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, enabled) == 4132, "package layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModPackage, problem) == 4144, "package layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModFeature) == 4412, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, name) == 352, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, links) == 576, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, link_count) == 3136, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, group) == 4036, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, status) == 4132, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, enabled) == 4388, "feature layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModFeature, channel) == 4408, "feature layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModOption) == 1128, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, value) == 832, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, kind) == 1088, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, minimum) == 1096, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, step) == 1112, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, choice_count) == 1120, "option layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModOption, read_only) == 1124, "option layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModResource) == 2344, "resource layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModResource, path) == 736, "resource layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModResource, status) == 1760, "resource layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModResource, required) == 2272, "resource layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModResource, kind) == 2280, "resource layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModVersion) == 40, "version layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModVersion, current) == 32, "version layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModChoice) == 256, "choice layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModChoice, label) == 128, "choice layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModDiagnostic) == 900, "diagnostic layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModDiagnostic, message) == 196, "diagnostic layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModDiagnostic, related_b) == 804, "diagnostic layout");
RECOMP_MODS_ASSERT(sizeof(RecompLauncherCModProvider) == 264, "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, package_count) == 8, "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, commit) == 96, "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, last_error) == 104, "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, feature_count) == 112, "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, package_extension) == 176,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, prepare_netplay_launch) == 192,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, get_catalog_diagnostic) == 232,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, conceal_hidden_features) == 240,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, background_commit) == 244,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, request_preparation) == 248,
                   "provider layout");
RECOMP_MODS_ASSERT(offsetof(RecompLauncherCModProvider, revision) == 256, "provider layout");

#ifdef __cplusplus
}
#endif
#undef RECOMP_MODS_ASSERT
