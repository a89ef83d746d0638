// The in-game overlay menu's model: sections built from the host's items,
// navigation by abstract input codes, value changes through the host's
// callbacks, two-press confirmation, status line and toast, and the
// standard menu built from a feature mask. Plain C memory throughout: the
// host may be C, and a failed allocation answers null instead of throwing
// out of the library.
#include "launcher_overlay_model.h"

#include <cstdlib>
#include <cstring>

#include "launcher_model.h"

namespace {

// Groups items whose section is null or empty, and those that name "Settings" themselves.
const char kDefaultSection[] = "Settings";

// Null counts as the empty string, so two null texts are equal and strcmp never sees a null
// pointer.
bool same_text(const char *a, const char *b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Null is copied as an empty string, so a null result can only mean that the allocation failed.
// The caller frees the copy with std::free.
char *dup_text(const char *text) {
    const char *src = text ? text : "";
    size_t n = std::strlen(src) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy) std::memcpy(copy, src, n);
    return copy;
}

float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f; // NaN as well
    return v > 1.0f ? 1.0f : v;
}

// Moves one place and wraps at both ends: with count 3, index 2 going down gives 0 and index 0
// going up gives 2. Only the sign of delta matters, not its size. An index past the end is first
// pulled back to the last entry, and an empty list answers 0.
size_t wrap_index(size_t index, int delta, size_t count) {
    if (count == 0) return 0;
    if (index >= count) index = count - 1;
    if (delta < 0) return index == 0 ? count - 1 : index - 1;
    return index + 1 >= count ? 0 : index + 1;
}

// Every new message cancels a waiting confirmation, because the prompt that asked for the second
// press is no longer on show. An empty text sets the timer to 0 instead of running a blank
// message.
void show_status(RecompRuntimeUi *menu, const char *text, int frames) {
    copy_str(menu->status, sizeof menu->status, text);
    menu->status_timer = menu->status[0] ? frames : 0;
    menu->pending_confirm = nullptr;
}

// "Saved" is set before the host is told, so a status the host sets from inside after_change
// replaces it and stays visible.
void accepted_change(RecompRuntimeUi *menu) {
    show_status(menu, "Saved", 90);
    if (menu->desc.after_change) menu->desc.after_change(menu->desc.context);
}

// Actions change no stored value, so after_change is not called here.
void accepted_action(RecompRuntimeUi *menu) {
    show_status(menu, "Done", 90);
}

// The host hears only real changes: opening an open menu or closing a closed one is silent. The
// flag is set before the callback, so a host that asks recomp_runtime_ui_is_open from inside it
// gets the new state.
void visibility(RecompRuntimeUi *menu, int open) {
    if (menu->open == open) return;
    menu->open = open;
    if (menu->desc.visibility_changed) menu->desc.visibility_changed(menu->desc.context, open);
}

// The standard menu's prompt for an item of its own array, or null.
const char *owned_confirm_prompt(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item) {
    // The prompts run parallel to the items, so the item's offset in its array is also its
    // prompt's index. A menu built by recomp_runtime_ui_create alone has no prompt array and
    // always answers null here.
    if (!menu->confirm_prompts || !menu->desc.items) return nullptr;
    if (item < menu->desc.items || item >= menu->desc.items + menu->desc.item_count) return nullptr;
    return menu->confirm_prompts[item - menu->desc.items];
}

// Also serves a half-built menu: section_count covers only names already copied, and fields not
// yet set are null, which std::free accepts. The menu struct itself is left for the caller to
// free.
void free_owned(RecompRuntimeUi *menu) {
    for (size_t i = 0; i < menu->section_count; ++i)
        std::free(menu->sections[i]);
    std::free(menu->sections);
    for (size_t i = 0; i < menu->view_count; ++i)
        std::free(menu->view_labels[i]);
    std::free(menu->view_labels);
    std::free(menu->view_values);
    std::free(menu->owned_items);
    std::free(menu->confirm_prompts);
}

// The position of the current value among a choice's n entries.
size_t choice_position(const RecompRuntimeUiItem *item, int current, size_t n) {
    // With a values table the position comes from a search, since the values need not be
    // consecutive. A value missing from the table counts as position 0, so a step to the right
    // then picks entry 1.
    if (item->choice_values) {
        for (size_t i = 0; i < n; ++i)
            if (item->choice_values[i] == current) return i;
        return 0;
    }
    // A value outside min..max (no table): taken modulo the count, so the
    // next step lands on a real choice.
    long long pos = static_cast<long long>(current) - item->min;
    // The remainder keeps the sign of pos in C++, hence the second addition and modulo. With min 0
    // and n 3, a current value of -1 gives position 2, and so does 5.
    long long m = static_cast<long long>(n);
    return static_cast<size_t>(((pos % m) + m) % m);
}

} // namespace

const char *overlay_item_section(const RecompRuntimeUiItem *item) {
    if (!item || !item->section || !item->section[0]) return kDefaultSection;
    return item->section;
}

size_t overlay_section_count(const RecompRuntimeUi *menu) {
    return menu ? menu->section_count : 0;
}

// The name belongs to the menu and is valid until the menu is destroyed.
const char *overlay_section_name(const RecompRuntimeUi *menu, size_t section) {
    if (!menu || section >= menu->section_count) return nullptr;
    return menu->sections[section];
}

// Answers from the indices alone, whether or not the player has entered the section. At the
// section list this is the first item after opening or leaving a section.
const RecompRuntimeUiItem *overlay_current_item(const RecompRuntimeUi *menu) {
    if (!menu) return nullptr;
    return recomp_runtime_ui_section_item(menu, menu->section_index, menu->item_index);
}

// Selecting the section that is already current keeps the item position, unlike
// recomp_runtime_ui_enter_section, which starts again at the first item. It does not change
// whether the player is inside the section.
void overlay_select_section(RecompRuntimeUi *menu, size_t section) {
    if (!menu || section >= menu->section_count) return;
    if (menu->section_index != section) menu->item_index = 0;
    menu->section_index = section;
}

// n counts within the current section, not in the whole item array, so the section has to be
// selected first.
void overlay_select_item(RecompRuntimeUi *menu, size_t n) {
    if (!menu || n >= recomp_runtime_ui_section_item_count(menu, menu->section_index)) return;
    menu->in_section = 1;
    menu->item_index = n;
}

// The timer counts calls, so the status lasts as many ticks as show_status was given. It also
// limits the confirmation: recomp_runtime_ui_confirm takes a second press only while the timer is
// not 0.
void overlay_status_tick(RecompRuntimeUi *menu) {
    if (menu && menu->status_timer > 0) --menu->status_timer;
}

extern "C" {

// Copies the description struct but not the items it points to, so the item array and its strings
// must outlive the menu. Zeroed memory gives a closed menu with no status, toast or pending
// confirmation. Returns null for an empty item list or a failed allocation.
RecompRuntimeUi *recomp_runtime_ui_create(const RecompRuntimeUiDesc *desc) {
    if (!desc || !desc->items || desc->item_count == 0) return nullptr;
    auto *menu = static_cast<RecompRuntimeUi *>(std::calloc(1, sizeof(RecompRuntimeUi)));
    if (!menu) return nullptr;
    menu->desc = *desc;
    menu->dim = 150.0f / 255.0f;
    menu->opacity = 1.0f;
    // There can be no more sections than items, so this array never has to grow.
    menu->sections = static_cast<char **>(std::calloc(desc->item_count, sizeof(char *)));
    if (!menu->sections) {
        std::free(menu);
        return nullptr;
    }
    // Sections are listed in the order they first appear. Items in "Display", "Audio", "Display"
    // and null give the three sections Display, Audio and Settings.
    for (size_t i = 0; i < desc->item_count; ++i) {
        const char *name = overlay_item_section(&desc->items[i]);
        bool listed = false;
        for (size_t s = 0; s < menu->section_count && !listed; ++s)
            listed = same_text(menu->sections[s], name);
        if (listed) continue;
        char *copy = dup_text(name);
        if (!copy) {
            free_owned(menu);
            std::free(menu);
            return nullptr;
        }
        menu->sections[menu->section_count++] = copy;
    }
    return menu;
}

// An open menu reports its closing first, so a host that was told 1 also gets the matching 0, for
// example to resume a paused game.
void recomp_runtime_ui_destroy(RecompRuntimeUi *menu) {
    if (!menu) return;
    if (menu->open && menu->desc.visibility_changed)
        menu->desc.visibility_changed(menu->desc.context, 0);
    free_owned(menu);
    std::free(menu);
}

// Starts at the section list but leaves section_index alone, so the menu reopens on the section
// used last.
void recomp_runtime_ui_open(RecompRuntimeUi *menu) {
    if (!menu) return;
    menu->in_section = 0;
    menu->item_index = 0;
    visibility(menu, 1);
}

void recomp_runtime_ui_close(RecompRuntimeUi *menu) {
    if (!menu) return;
    // Ends a text edit without committing it; the host's value stays as it was.
    menu->text_edit = 0;
    // The status goes with the menu: a prompt or "Saved" left over would
    // otherwise greet the player at the next opening.
    menu->pending_confirm = nullptr;
    menu->status[0] = 0;
    menu->status_timer = 0;
    menu->in_section = 0;
    visibility(menu, 0);
}

int recomp_runtime_ui_is_open(const RecompRuntimeUi *menu) {
    return menu && menu->open ? 1 : 0;
}

// Matches through overlay_item_section, as the section list was built, so items without a section
// are counted under the default name.
size_t recomp_runtime_ui_section_item_count(const RecompRuntimeUi *menu, size_t section) {
    if (!menu || section >= menu->section_count) return 0;
    size_t n = 0;
    for (size_t i = 0; i < menu->desc.item_count; ++i)
        if (same_text(overlay_item_section(&menu->desc.items[i]), menu->sections[section])) ++n;
    return n;
}

// Items of one section need not be neighbours in the array. With sections A, B, A, asking for n =
// 1 in section A skips B and returns the third item. The pointer leads into the description's own
// array, which owned_confirm_prompt relies on.
const RecompRuntimeUiItem *recomp_runtime_ui_section_item(const RecompRuntimeUi *menu,
                                                          size_t section, size_t n) {
    if (!menu || section >= menu->section_count) return nullptr;
    for (size_t i = 0; i < menu->desc.item_count; ++i) {
        const RecompRuntimeUiItem *item = &menu->desc.items[i];
        if (!same_text(overlay_item_section(item), menu->sections[section])) continue;
        if (n == 0) return item;
        --n;
    }
    return nullptr;
}

// Without an enabled callback every item counts as enabled.
int recomp_runtime_ui_item_enabled(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item) {
    if (!menu || !item) return 0;
    if (!menu->desc.enabled) return 1;
    return menu->desc.enabled(menu->desc.context, item) ? 1 : 0;
}

// A result of 0 means there is no value to use, and callers must then ignore out.
int recomp_runtime_ui_current_value(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                    int *out) {
    if (!menu || !item || !out || !menu->desc.get_value) return 0;
    return menu->desc.get_value(menu->desc.context, item, out) ? 1 : 0;
}

// Leaves a terminated string in any buffer with room for one byte: it is zeroed first, emptied
// when the host reports failure, and its last byte is cleared in case the host filled it
// completely.
void recomp_runtime_ui_current_text(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                    char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    std::memset(buffer, 0, size);
    if (!menu || !item || !menu->desc.get_text) return;
    if (!menu->desc.get_text(menu->desc.context, item, buffer, size)) buffer[0] = 0;
    buffer[size - 1] = 0;
}

// Applies one input to the current item. The sign of direction picks the way to step; activate is
// set for the accept input and is what actions and text items require, so left and right cannot
// trigger them. A held key keeps stepping choices and ranges, but is ignored by toggles, actions
// and text items.
void recomp_runtime_ui_adjust_current(RecompRuntimeUi *menu, int direction, int activate,
                                      int repeat) {
    if (!menu) return;
    const RecompRuntimeUiItem *item = overlay_current_item(menu);
    if (!item || !recomp_runtime_ui_item_enabled(menu, item)) return;
    if (item->kind == RECOMP_RUNTIME_UI_ACTION) {
        if (!activate || repeat || !menu->desc.activate) return;
        const char *prompt = owned_confirm_prompt(menu, item);
        // The first press only puts up the prompt and ends here; the second one, while the prompt
        // still runs, goes on to the host's callback.
        if (prompt && !recomp_runtime_ui_confirm(menu, item, prompt)) return;
        if (menu->desc.activate(menu->desc.context, item)) accepted_action(menu);
        return;
    }
    if (item->kind == RECOMP_RUNTIME_UI_TEXT) {
        if (!activate || repeat) return;
        // The edit buffer starts with the host's current text, or empty if there is none.
        recomp_runtime_ui_current_text(menu, item, menu->edit, sizeof menu->edit);
        menu->text_edit = 1;
        return;
    }
    int current = 0;
    // A step is relative to the present value, so an item whose value can't be read is left alone.
    if (!menu->desc.set_value || !recomp_runtime_ui_current_value(menu, item, &current)) return;
    int value = current;
    if (item->kind == RECOMP_RUNTIME_UI_TOGGLE) {
        if (repeat) return;
        // Any nonzero value counts as on and turns to 0.
        value = current == 0 ? 1 : 0;
    } else if (item->kind == RECOMP_RUNTIME_UI_CHOICE) {
        // Computed in 64 bits, since min 0 with the largest int as max would overflow an int when
        // 1 is added.
        long long span = static_cast<long long>(item->max) - item->min + 1;
        // Labels decide the number of entries when present; otherwise it is the span, so min 0 and
        // max 2 give 3. A max below min gives 0 entries.
        size_t n =
            item->choice_labels ? item->choice_count : (span > 0 ? static_cast<size_t>(span) : 0);
        // A values table is read no further than its own length.
        if (item->choice_values && item->choice_count < n) n = item->choice_count;
        // Also keeps the modulo operations below from dividing by zero.
        if (n < 1) return;
        size_t pos = choice_position(item, current, n);
        // Adding n before subtracting keeps the unsigned position from going below zero: position
        // 0 of 3 steps left to (0 + 3 - 1) % 3 = 2.
        pos = direction < 0 ? (pos + n - 1) % n : (pos + 1) % n;
        value = item->choice_values ? item->choice_values[pos] : item->min + static_cast<int>(pos);
    } else {
        // Steps below 1 count as 1, and the sum is made in 64 bits so that it can't overflow
        // before it is clamped. With limits 0 to 100 and step 5, 98 goes up to 103 and is held at
        // 100; the next step down gives 95.
        long long s = item->step < 1 ? 1 : item->step;
        long long v = direction < 0 ? static_cast<long long>(current) - s
                                    : static_cast<long long>(current) + s;
        if (v < item->min) v = item->min;
        if (v > item->max) v = item->max;
        value = static_cast<int>(v);
    }
    // At the end of a range, or with a single choice, nothing is written and no "Saved" appears.
    if (value == current) return;
    if (menu->desc.set_value(menu->desc.context, item, value)) accepted_change(menu);
}

// Answers 0 on the first press and 1 on a second press for the same item id within 180 ticks. The
// prompt must hold text: an empty one leaves the timer at 0, and the next press would count as a
// first one again.
int recomp_runtime_ui_confirm(RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                              const char *prompt) {
    if (!menu || !item) return 0;
    if (menu->pending_confirm && menu->status_timer != 0 &&
        same_text(menu->pending_confirm->id, item->id)) {
        // Used up by this press, so a third press has to ask again.
        menu->pending_confirm = nullptr;
        return 1;
    }
    show_status(menu, prompt ? prompt : "Press again to confirm", 180);
    // Must follow show_status, which clears pending_confirm.
    menu->pending_confirm = item;
    return 0;
}

// Returns 1 only if the host accepts the text; a refusal leaves the status unchanged. Null is
// passed on as an empty string.
int recomp_runtime_ui_commit_text(RecompRuntimeUi *menu, const RecompRuntimeUiItem *item,
                                  const char *text) {
    if (!menu || !item || !menu->desc.commit_text) return 0;
    if (!menu->desc.commit_text(menu->desc.context, item, text ? text : "")) return 0;
    accepted_change(menu);
    return 1;
}

// The edit flag alone is not enough; the menu must be open too.
int recomp_runtime_ui_wants_text_input(const RecompRuntimeUi *menu) {
    return menu && menu->open && menu->text_edit ? 1 : 0;
}

// Values outside 0 to 1 are clamped, and NaN becomes 0.
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi *menu, float dim, float opacity) {
    if (!menu) return;
    menu->dim = clamp01(dim);
    menu->opacity = clamp01(opacity);
}

// Goes through show_status, so a status from the host also cancels a waiting confirmation.
void recomp_runtime_ui_set_status(RecompRuntimeUi *menu, const char *text) {
    if (menu) show_status(menu, text, 180);
}

// Unlike the status, the toast has no timer here: it stays until it is set again, and setting both
// texts empty hides it.
void recomp_runtime_ui_set_toast(RecompRuntimeUi *menu, const char *title, const char *body) {
    if (!menu) return;
    copy_str(menu->toast_title, sizeof menu->toast_title, title);
    copy_str(menu->toast_body, sizeof menu->toast_body, body);
}

int recomp_runtime_ui_toast_visible(const RecompRuntimeUi *menu) {
    return menu && (menu->toast_title[0] || menu->toast_body[0]) ? 1 : 0;
}

// Always starts at the first item, even when this section was already current.
void recomp_runtime_ui_enter_section(RecompRuntimeUi *menu, size_t section) {
    if (!menu || section >= menu->section_count) return;
    menu->section_index = section;
    menu->item_index = 0;
    menu->in_section = 1;
}

void recomp_runtime_ui_leave_section(RecompRuntimeUi *menu) {
    if (!menu) return;
    menu->in_section = 0;
    menu->item_index = 0;
}

// Returns 1 when the menu has used the input and the host should not pass it on. A closed menu
// takes only a fresh press of the menu input; an open one takes everything, including codes it
// does not know.
int recomp_runtime_ui_handle_input(RecompRuntimeUi *menu, int code, int pressed, int repeat) {
    if (!menu) return 0;
    if (!menu->open) {
        if (code == RECOMP_RUNTIME_UI_INPUT_MENU && pressed && !repeat) {
            recomp_runtime_ui_open(menu);
            return 1;
        }
        return 0;
    }
    // Releases do nothing but are still consumed while the menu is open.
    if (!pressed) return 1;
    switch (code) {
    case RECOMP_RUNTIME_UI_INPUT_MENU:
        // Repeats are ignored so that holding the input that opened the menu does not close it
        // again.
        if (!repeat) recomp_runtime_ui_close(menu);
        break;
    case RECOMP_RUNTIME_UI_INPUT_BACK:
        // One press goes back one level: from the items to the section list, and from there out of
        // the menu. Without this check a held key would run through both.
        if (repeat) break;
        if (menu->in_section)
            recomp_runtime_ui_leave_section(menu);
        else
            recomp_runtime_ui_close(menu);
        break;
    case RECOMP_RUNTIME_UI_INPUT_UP:
    case RECOMP_RUNTIME_UI_INPUT_DOWN: {
        // Repeats are allowed here, so holding the key scrolls through items or sections.
        int delta = code == RECOMP_RUNTIME_UI_INPUT_UP ? -1 : 1;
        if (menu->in_section)
            menu->item_index =
                wrap_index(menu->item_index, delta,
                           recomp_runtime_ui_section_item_count(menu, menu->section_index));
        else
            menu->section_index = wrap_index(menu->section_index, delta, menu->section_count);
        break;
    }
    case RECOMP_RUNTIME_UI_INPUT_LEFT:
    case RECOMP_RUNTIME_UI_INPUT_RIGHT:
        if (menu->in_section)
            recomp_runtime_ui_adjust_current(menu, code == RECOMP_RUNTIME_UI_INPUT_LEFT ? -1 : 1, 0,
                                             repeat);
        break;
    case RECOMP_RUNTIME_UI_INPUT_ACCEPT:
        // Accept steps forward: it flips a toggle, picks the next choice, raises a range, or
        // triggers an action or text item. The repeat flag is passed on because the item kinds
        // treat it differently.
        if (menu->in_section)
            recomp_runtime_ui_adjust_current(menu, 1, 1, repeat);
        else if (!repeat)
            recomp_runtime_ui_enter_section(menu, menu->section_index);
        break;
    default:
        break;
    }
    return 1;
}

} // extern "C"

// ---- The standard menu -----------------------------------------------------

namespace {

// These tables are used without a values table and with min 0, so the order is the meaning: value
// 0 is "Windowed", 2 is "Exclusive". Reordering the labels would change what a stored value
// selects.
const char *const kFullscreenLabels[] = {"Windowed", "Borderless", "Exclusive"};
const char *const kTextureLabels[] = {"Nearest", "Linear"};
const char *const kFmvLabels[] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

// Working state while the item array is filled. prompts[i] belongs to items[i], count is the next
// free index of both, and prompts stays null when no item needs one.
struct StandardBuild {
    RecompRuntimeUiItem *items;
    const char **prompts;
    size_t count;
    uint64_t mask;
};

bool has(const StandardBuild &b, uint64_t bit) {
    return (b.mask & bit) != 0;
}

// Does no bounds check: the capacity counted in recomp_runtime_ui_create_standard must cover every
// call. Strings are kept by pointer, not copied. The returned reference stays valid because the
// array is never reallocated.
RecompRuntimeUiItem &add_item(StandardBuild &b, const char *id, const char *section,
                              const char *label, const char *help, int kind, int min, int max,
                              int step) {
    RecompRuntimeUiItem &item = b.items[b.count++];
    std::memset(&item, 0, sizeof item);
    item.id = id;
    item.section = section;
    item.label = label;
    item.help = help;
    item.kind = kind;
    item.min = min;
    item.max = max;
    item.step = step;
    return item;
}

// With null values, an entry's value is the item's min plus its position.
void set_choices(RecompRuntimeUiItem &item, const char *const *labels, size_t count,
                 const int *values) {
    item.choice_labels = labels;
    item.choice_count = count;
    item.choice_values = values;
}

} // namespace

// Counts the items needed, allocates the arrays, fills them in menu order and hands them to
// recomp_runtime_ui_create. The new menu takes ownership only at the end, so each earlier failure
// has to free them here.
extern "C" RecompRuntimeUi *
recomp_runtime_ui_create_standard(const RecompRuntimeUiStandardDesc *desc) {
    if (!desc) return nullptr;
    const uint64_t mask = desc->features;
    size_t capacity = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (mask & (1ull << bit)) ++capacity;
    // The backdrop bit adds two items, dimming and opacity. Fullscreen plus backdrop is two bits
    // but needs room for three items. Any new bit that adds more than one item needs the same
    // correction.
    if (mask & RECOMP_RUNTIME_UI_STD_MENU_BACKDROP) ++capacity;
    if (desc->extra_items) capacity += desc->extra_count;
    if (capacity == 0) return nullptr;

    StandardBuild b{};
    b.mask = mask;
    b.items =
        static_cast<RecompRuntimeUiItem *>(std::calloc(capacity, sizeof(RecompRuntimeUiItem)));
    bool want_prompts =
        has(b, RECOMP_RUNTIME_UI_STD_RETURN_TO_LAUNCHER) || has(b, RECOMP_RUNTIME_UI_STD_QUIT);
    // Zeroed, so items without a prompt, the host's extra ones included, run on the first press.
    if (want_prompts)
        b.prompts = static_cast<const char **>(std::calloc(capacity, sizeof(const char *)));
    char **view_labels = nullptr;
    int *view_values = nullptr;
    size_t view_count = 0;
    bool failed = !b.items || (want_prompts && !b.prompts);
    if (!failed && has(b, RECOMP_RUNTIME_UI_STD_VIEW_MODE)) {
        // Three is the number of entries in modes below; a further mode needs larger arrays.
        view_labels = static_cast<char **>(std::calloc(3, sizeof(char *)));
        view_values = static_cast<int *>(std::calloc(3, sizeof(int)));
        failed = !view_labels || !view_values;
        const struct {
            uint32_t bit;
            const char *label;
            const char *fallback;
            int value;
        } modes[] = {
            {RECOMP_RUNTIME_UI_VIEW_NATIVE, desc->native_label, "Native", 0},
            {RECOMP_RUNTIME_UI_VIEW_WIDE_FIXED, desc->wide_label, "16:9 fixed", 1},
            {RECOMP_RUNTIME_UI_VIEW_ADAPTIVE, desc->adaptive_label, "Adaptive", 2},
        };
        // Native is offered whatever the host asks for, so the choice is never empty.
        const uint32_t view_mask = desc->view_modes | RECOMP_RUNTIME_UI_VIEW_NATIVE;
        // Only offered modes are packed into the arrays, so position and value can differ. With
        // native and adaptive the values are 0 and 2, and one step right from native gives 2, not
        // 1. That is why this item needs a values table.
        for (const auto &m : modes) {
            if (failed) break;
            if (!(view_mask & m.bit)) continue;
            view_labels[view_count] = dup_text(m.label ? m.label : m.fallback);
            if (!view_labels[view_count]) {
                failed = true;
                break;
            }
            // Raised only after the label was copied, so the cleanup below frees exactly the
            // labels that exist.
            view_values[view_count++] = m.value;
        }
    }
    if (failed) {
        for (size_t i = 0; i < view_count; ++i)
            std::free(view_labels[i]);
        std::free(view_labels);
        std::free(view_values);
        std::free(b.items);
        std::free(b.prompts);
        return nullptr;
    }

    // Limits below 1 count as not given and fall back to 8, 8 and 10.
    const int window_max = desc->window_scale_max < 1 ? 8 : desc->window_scale_max;
    const int res_max = desc->resolution_scale_max < 1 ? 8 : desc->resolution_scale_max;
    const int slots = desc->state_slots < 1 ? 10 : desc->state_slots;
    using K = int;
    const K toggle = RECOMP_RUNTIME_UI_TOGGLE, range = RECOMP_RUNTIME_UI_RANGE,
            choice = RECOMP_RUNTIME_UI_CHOICE, action = RECOMP_RUNTIME_UI_ACTION;

    if (has(b, RECOMP_RUNTIME_UI_STD_FULLSCREEN))
        set_choices(add_item(b, "display.fullscreen", "Display", "Fullscreen",
                             "Choose windowed or fullscreen output.", choice, 0, 2, 1),
                    kFullscreenLabels, 3, nullptr);
    if (has(b, RECOMP_RUNTIME_UI_STD_WINDOW_SCALE))
        add_item(b, "display.window_scale", "Display", "Window scale",
                 "Resize the window in native-size steps.", range, 1, window_max, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_VIEW_MODE))
        set_choices(add_item(b, "display.view_mode", "Display", "View mode",
                             "Native, fixed widescreen, or live window aspect.", choice, 0, 2, 1),
                    view_labels, view_count, view_values);
    if (has(b, RECOMP_RUNTIME_UI_STD_WIDESCREEN_HUD))
        add_item(b, "display.widescreen_hud", "Display", "Edge HUD",
                 "Anchor status groups to widescreen edges.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_MENU_BACKDROP)) {
        add_item(b, "display.menu_dim", "Display", "Game dimming",
                 "How dark the game gets behind a menu.", range, 0, 100, 10);
        add_item(b, "display.menu_opacity", "Display", "Menu opacity",
                 "How solid the menus' backgrounds are.", range, 0, 100, 10);
    }
    if (has(b, RECOMP_RUNTIME_UI_STD_INTEGER_SCALE))
        add_item(b, "graphics.integer_scale", "Graphics", "Integer scaling",
                 "Snap output to whole native-pixel multiples.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_LINEAR_FILTER))
        add_item(b, "graphics.linear_filter", "Graphics", "Linear filter",
                 "Smooth the final game image.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_TEXTURE_FILTER))
        set_choices(add_item(b, "graphics.texture_filter", "Graphics", "Texture filtering",
                             "Choose nearest or linear sampling.", choice, 0, 1, 1),
                    kTextureLabels, 2, nullptr);
    if (has(b, RECOMP_RUNTIME_UI_STD_FMV_FILTER))
        set_choices(add_item(b, "graphics.fmv_filter", "Graphics", "FMV filtering",
                             "Choose how full-motion video is scaled up.", choice, 0, 3, 1),
                    kFmvLabels, 4, nullptr);
    if (has(b, RECOMP_RUNTIME_UI_STD_RESOLUTION_SCALE))
        add_item(b, "graphics.resolution_scale", "Graphics", "Resolution scale",
                 "Set the internal rendering resolution.", range, 1, res_max, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_COLOR_CORRECTION))
        add_item(b, "graphics.color_correction", "Graphics", "Color correction",
                 "Use display-aware handheld color correction.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_LCD_GHOSTING))
        add_item(b, "graphics.lcd_ghosting", "Graphics", "LCD ghosting",
                 "Simulate the original LCD response.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_AUDIO))
        add_item(b, "audio.enabled", "Audio", "Audio", "Enable or mute game audio output.", toggle,
                 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_VOLUME))
        add_item(b, "audio.volume", "Audio", "Volume", "Set the in-game mixer volume.", range, 0,
                 100, 5);
    if (has(b, RECOMP_RUNTIME_UI_STD_RESUME))
        add_item(b, "system.resume", "System", "Resume game",
                 "Close settings and return to the game.", action, 0, 0, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_STATE_SLOT))
        add_item(b, "system.state_slot", "System", "State slot",
                 "The slot Save state and Load state use.", range, 1, slots, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_SAVE_STATE))
        add_item(b, "system.save_state", "System", "Save state", "Save the current state.", action,
                 0, 0, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_LOAD_STATE))
        add_item(b, "system.load_state", "System", "Load state", "Load the current state slot.",
                 action, 0, 0, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_PAUSE_IN_MENU))
        add_item(b, "system.pause_in_menu", "System", "Pause in menu",
                 "Hold the game while a menu is open.", toggle, 0, 1, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_RESET))
        add_item(b, "system.reset", "System", "Reset game", "Reset the emulated machine.", action,
                 0, 0, 1);
    if (has(b, RECOMP_RUNTIME_UI_STD_RETURN_TO_LAUNCHER)) {
        // Must come before add_item, which raises b.count; afterwards the prompt would land on the
        // next item.
        b.prompts[b.count] = "Press again for the launcher";
        add_item(b, "system.return_to_launcher", "System", "Return to launcher",
                 "Close the game, open the launcher. Press twice.", action, 0, 0, 1);
    }
    if (has(b, RECOMP_RUNTIME_UI_STD_QUIT)) {
        b.prompts[b.count] = "Press again to quit";
        add_item(b, "system.quit", "System", "Quit game", "Close the game. Press twice.", action, 0,
                 0, 1);
    }
    // Extra items are copied by value, so the host may drop its array, but the strings and choice
    // tables they point to must outlive the menu. An extra item naming an existing section joins
    // it.
    if (desc->extra_items)
        for (size_t i = 0; i < desc->extra_count; ++i)
            b.items[b.count++] = desc->extra_items[i];

    RecompRuntimeUi *menu = nullptr;
    // Stays 0 when the mask holds only bits that match no item above; the result is then null.
    if (b.count > 0) {
        RecompRuntimeUiDesc copy = desc->desc;
        // Replaces any items in the host's own description; its callbacks and context are kept.
        copy.items = b.items;
        copy.item_count = b.count;
        menu = recomp_runtime_ui_create(&copy);
    }
    // A failed recomp_runtime_ui_create has not freed these arrays, as the menu did not own them
    // yet.
    if (!menu) {
        for (size_t i = 0; i < view_count; ++i)
            std::free(view_labels[i]);
        std::free(view_labels);
        std::free(view_values);
        std::free(b.items);
        std::free(b.prompts);
        return nullptr;
    }
    // From here free_owned releases all of this when the menu is destroyed.
    menu->owned_items = b.items;
    menu->confirm_prompts = b.prompts;
    menu->view_labels = view_labels;
    menu->view_values = view_values;
    menu->view_count = view_count;
    return menu;
}
