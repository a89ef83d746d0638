/* The in-game overlay menu: a small settings menu a host opens over its
 * running game. The host describes its settings as items and answers the
 * callbacks that read and write the real values; the menu keeps the
 * navigation state, turns abstract input codes into value changes, asks
 * twice before dangerous actions, and shows a status line and a toast.
 * Two renderers draw the same menu: one into a 32-bit frame, one into the
 * host's current Dear ImGui frame.
 *
 * Calling rules:
 * - The description is copied at creation; the host may free its own copy
 *   afterwards. The item array and every text it points at stay the
 *   host's and must outlive the menu (the standard menu owns its items).
 * - Every callback may be null and takes the host context first; a
 *   missing get value or set value leaves value items inert.
 * - Every function accepts a null menu and does nothing (or answers 0).
 * - There are no locks: one thread renders the menu and drives it.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of item. */
enum {
    RECOMP_RUNTIME_UI_TOGGLE = 0,
    RECOMP_RUNTIME_UI_RANGE = 1,
    RECOMP_RUNTIME_UI_CHOICE = 2,
    RECOMP_RUNTIME_UI_ACTION = 3,
    RECOMP_RUNTIME_UI_TEXT = 4,
};

/* Input codes of recomp_runtime_ui_handle_input. */
enum {
    RECOMP_RUNTIME_UI_INPUT_MENU = 0, /* open or close */
    RECOMP_RUNTIME_UI_INPUT_BACK = 1,
    RECOMP_RUNTIME_UI_INPUT_UP = 2,
    RECOMP_RUNTIME_UI_INPUT_DOWN = 3,
    RECOMP_RUNTIME_UI_INPUT_LEFT = 4,
    RECOMP_RUNTIME_UI_INPUT_RIGHT = 5,
    RECOMP_RUNTIME_UI_INPUT_ACCEPT = 6,
};

/* Bit 0 of the description's flags: the Dear ImGui renderer's touch layout. */
#define RECOMP_RUNTIME_UI_FLAG_TOUCH 1

/* One setting. */
typedef struct RecompRuntimeUiItem {
    const char *id;      /* the host's key; confirmations match on it (may be null) */
    const char *section; /* null or empty: "Settings" */
    const char *label;
    const char *help;   /* one line, may be null or empty */
    int kind;           /* RECOMP_RUNTIME_UI_TOGGLE.. */
    int min, max, step; /* step below 1 counts as 1; a choice without values: min..max */
    const char *const *choice_labels; /* may be null */
    size_t choice_count;
    const int *choice_values; /* may be null: choice i has the value min + i */
} RecompRuntimeUiItem;

typedef struct RecompRuntimeUiDesc {
    const char *title; /* null: "Settings" */
    const char *subtitle;
    const RecompRuntimeUiItem *items;
    size_t item_count;
    void *context;
    /* nonzero: *out holds the value */
    int (*get_value)(void *context, const RecompRuntimeUiItem *item, int *out);
    /* nonzero: accepted */
    int (*set_value)(void *context, const RecompRuntimeUiItem *item, int value);
    /* nonzero: done */
    int (*activate)(void *context, const RecompRuntimeUiItem *item);
    /* nonzero: enabled; a null callback enables every item */
    int (*enabled)(void *context, const RecompRuntimeUiItem *item);
    /* after every accepted change */
    void (*after_change)(void *context);
    void (*visibility_changed)(void *context, int open);
    /* zero: no text */
    int (*get_text)(void *context, const RecompRuntimeUiItem *item, char *buffer, size_t size);
    /* nonzero: accepted */
    int (*commit_text)(void *context, const RecompRuntimeUiItem *item, const char *text);
    const char *theme_id;    /* console id whose launcher theme the renderers use */
    const char *accept_name; /* footer button names; null: "Select" */
    const char *back_name;   /* null: "Back" */
    int flags;               /* RECOMP_RUNTIME_UI_FLAG_TOUCH */
} RecompRuntimeUiDesc;

/* Features of the standard menu, one item each ($80000 makes two). */
#define RECOMP_RUNTIME_UI_STD_FULLSCREEN 0x1ull
#define RECOMP_RUNTIME_UI_STD_WINDOW_SCALE 0x2ull
#define RECOMP_RUNTIME_UI_STD_VIEW_MODE 0x4ull
#define RECOMP_RUNTIME_UI_STD_WIDESCREEN_HUD 0x8ull
#define RECOMP_RUNTIME_UI_STD_INTEGER_SCALE 0x10ull
#define RECOMP_RUNTIME_UI_STD_LINEAR_FILTER 0x20ull
#define RECOMP_RUNTIME_UI_STD_TEXTURE_FILTER 0x40ull
#define RECOMP_RUNTIME_UI_STD_RESOLUTION_SCALE 0x80ull
#define RECOMP_RUNTIME_UI_STD_COLOR_CORRECTION 0x100ull
#define RECOMP_RUNTIME_UI_STD_LCD_GHOSTING 0x200ull
#define RECOMP_RUNTIME_UI_STD_AUDIO 0x400ull
#define RECOMP_RUNTIME_UI_STD_VOLUME 0x800ull
#define RECOMP_RUNTIME_UI_STD_RESUME 0x1000ull
#define RECOMP_RUNTIME_UI_STD_SAVE_STATE 0x2000ull
#define RECOMP_RUNTIME_UI_STD_LOAD_STATE 0x4000ull
#define RECOMP_RUNTIME_UI_STD_RESET 0x8000ull
#define RECOMP_RUNTIME_UI_STD_FMV_FILTER 0x10000ull
#define RECOMP_RUNTIME_UI_STD_RETURN_TO_LAUNCHER 0x20000ull
#define RECOMP_RUNTIME_UI_STD_QUIT 0x40000ull
#define RECOMP_RUNTIME_UI_STD_MENU_BACKDROP 0x80000ull
#define RECOMP_RUNTIME_UI_STD_PAUSE_IN_MENU 0x100000ull
#define RECOMP_RUNTIME_UI_STD_STATE_SLOT 0x200000ull

/* View modes of the standard menu's view-mode mask. */
#define RECOMP_RUNTIME_UI_VIEW_NATIVE 0x1u /* always present */
#define RECOMP_RUNTIME_UI_VIEW_WIDE_FIXED 0x2u
#define RECOMP_RUNTIME_UI_VIEW_ADAPTIVE 0x4u

typedef struct RecompRuntimeUiStandardDesc {
    RecompRuntimeUiDesc desc; /* its items are ignored */
    uint64_t features;
    uint32_t view_modes;
    const char *native_label;               /* null: "Native" */
    const char *wide_label;                 /* null: "16:9 fixed" */
    const char *adaptive_label;             /* null: "Adaptive" */
    int window_scale_max;                   /* below 1: 8 */
    int resolution_scale_max;               /* below 1: 8 */
    const RecompRuntimeUiItem *extra_items; /* appended after the standard ones */
    size_t extra_count;
    int state_slots; /* below 1: 10 */
} RecompRuntimeUiStandardDesc;

typedef struct RecompRuntimeUi RecompRuntimeUi;

/* A new closed menu; null when the description, its items or its item
 * count is missing, or memory runs out. */
RecompRuntimeUi *recomp_runtime_ui_create(const RecompRuntimeUiDesc *desc);
/* A menu over the standard items chosen by the feature mask, then the
 * extra items; null when nothing results. */
RecompRuntimeUi *recomp_runtime_ui_create_standard(const RecompRuntimeUiStandardDesc *desc);
/* Tells the host the menu closes when it is open, then frees it. */
void recomp_runtime_ui_destroy(RecompRuntimeUi *menu);

void recomp_runtime_ui_open(RecompRuntimeUi *menu);
void recomp_runtime_ui_close(RecompRuntimeUi *menu);
int recomp_runtime_ui_is_open(const RecompRuntimeUi *menu);

/* Sections are the distinct section names in order of first appearance. */
size_t recomp_runtime_ui_section_item_count(const RecompRuntimeUi *menu, size_t section);
const RecompRuntimeUiItem *recomp_runtime_ui_section_item(const RecompRuntimeUi *menu,
                                                          size_t section, size_t n);
int recomp_runtime_ui_item_enabled(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item);
int recomp_runtime_ui_current_value(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                    int *out);
/* Always terminates the buffer; empty when there is no text. */
void recomp_runtime_ui_current_text(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                    char *buffer, size_t size);
void recomp_runtime_ui_adjust_current(RecompRuntimeUi *menu, int direction, int activate,
                                      int repeat);
/* 1 on the second press on the same item while its prompt still shows. */
int recomp_runtime_ui_confirm(RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                              const char *prompt);
/* 1 when the host accepted the text; the text-edit flag is the caller's. */
int recomp_runtime_ui_commit_text(RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                  const char *text);
int recomp_runtime_ui_wants_text_input(const RecompRuntimeUi *menu);
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi *menu, float dim, float opacity);
void recomp_runtime_ui_set_status(RecompRuntimeUi *menu, const char *text);
/* Empty title and body hide the toast. */
void recomp_runtime_ui_set_toast(RecompRuntimeUi *menu, const char *title, const char *body);
int recomp_runtime_ui_toast_visible(const RecompRuntimeUi *menu);
void recomp_runtime_ui_enter_section(RecompRuntimeUi *menu, size_t section);
void recomp_runtime_ui_leave_section(RecompRuntimeUi *menu);
/* Nonzero when the menu consumed the input. */
int recomp_runtime_ui_handle_input(RecompRuntimeUi *menu, int code, int pressed, int repeat);

/* Draws the open menu and the toast into a frame of 0xAARRGGBB words. */
void recomp_runtime_ui_render_argb8888(RecompRuntimeUi *menu, uint32_t *pixels, int width,
                                       int height, int stride);
/* Draws the open menu and the toast inside the host's current Dear ImGui
 * frame; nothing without a Dear ImGui context. */
void recomp_runtime_ui_render_imgui(RecompRuntimeUi *menu);

#ifdef __cplusplus
}
#endif
