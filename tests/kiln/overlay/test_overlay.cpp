// The in-game overlay menu: the model driven by input codes against a host
// double that keeps real values, the standard menu, the software renderer
// over a pixel buffer, and the Dear ImGui renderer in headless frames.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_overlay_model.h"
#include "launcher_theme.h"
#include "recomp_runtime_ui.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// The host: values by item id, answers it can be told to refuse, and a log
// of what the menu told it.
struct Host {
    // An id missing here means the item has no current value: get_value then returns 0.
    // InertAndRefusedItemsChangeNothing erases an entry to reach that case.
    std::map<std::string, int> values;
    std::map<std::string, std::string> texts;
    // An id that was never entered counts as enabled, because operator[] creates it as false.
    std::map<std::string, bool> disabled;
    // Checked by set_value before it writes, so a refused change leaves values as it was.
    bool refuse_set = false;
    std::vector<std::string> activated;
    int after_changes = 0;
    // One entry per call of visibility_changed, in order: an open followed by a close reads {1,
    // 0}.
    std::vector<int> visibility;
};

// The context is the address host_desc stored, so the Host must neither move nor die while a menu
// still holds it.
Host *host_of(void *context) {
    return static_cast<Host *>(context);
}
// A null id becomes the empty string, since a std::string must not be built from a null pointer.
std::string key(const RecompRuntimeUiItem *item) {
    return item->id ? item->id : "";
}

// Returning 0 leaves *out untouched, so the caller may use the number only after a 1.
int get_value(void *c, const RecompRuntimeUiItem *item, int *out) {
    auto it = host_of(c)->values.find(key(item));
    if (it == host_of(c)->values.end()) return 0;
    *out = it->second;
    return 1;
}
int set_value(void *c, const RecompRuntimeUiItem *item, int value) {
    if (host_of(c)->refuse_set) return 0;
    host_of(c)->values[key(item)] = value;
    return 1;
}
int activate(void *c, const RecompRuntimeUiItem *item) {
    host_of(c)->activated.push_back(key(item));
    return 1;
}
// Asked afresh by the menu, so a test can disable an item between two presses or two renders and
// see the effect at once.
int enabled(void *c, const RecompRuntimeUiItem *item) {
    return host_of(c)->disabled[key(item)] ? 0 : 1;
}
// Counts calls only. Tests compare the count to tell an accepted change from one that was refused
// or changed nothing.
void after_change(void *c) {
    ++host_of(c)->after_changes;
}
void visibility_changed(void *c, int open) {
    host_of(c)->visibility.push_back(open);
}
// strncpy writes no terminator when the text has size or more characters, so the caller has to
// terminate the buffer itself. CurrentTextIsClearedAndTerminated depends on this with a 4-byte
// buffer.
int get_text(void *c, const RecompRuntimeUiItem *item, char *buffer, size_t size) {
    auto it = host_of(c)->texts.find(key(item));
    if (it == host_of(c)->texts.end()) return 0;
    std::strncpy(buffer, it->second.c_str(), size);
    return 1;
}
int commit_text(void *c, const RecompRuntimeUiItem *item, const char *text) {
    host_of(c)->texts[key(item)] = text;
    return 1;
}

// The fields not set here, theme_id and flags among them, stay zero from the braces; tests that
// need them write to ui->desc later. Both the host and the items are passed by address, so they
// must outlive the menu.
RecompRuntimeUiDesc host_desc(Host &host, const RecompRuntimeUiItem *items, size_t count) {
    RecompRuntimeUiDesc d{};
    d.title = "Game settings";
    d.items = items;
    d.item_count = count;
    d.context = &host;
    d.get_value = get_value;
    d.set_value = set_value;
    d.activate = activate;
    d.enabled = enabled;
    d.after_change = after_change;
    d.visibility_changed = visibility_changed;
    d.get_text = get_text;
    d.commit_text = commit_text;
    return d;
}

// The braces fill the item by position, so this order must match the field order of
// RecompRuntimeUiItem. A choice made without tables, such as "mode", takes its values straight
// from min to max.
RecompRuntimeUiItem make_item(const char *id, const char *section, const char *label,
                              const char *help, int kind, int min, int max, int step,
                              const char *const *labels = nullptr, size_t count = 0,
                              const int *values = nullptr) {
    return {id, section, label, help, kind, min, max, step, labels, count, values};
}

// Parallel to kSpeedValues: position i names value i, so 20 shows as "Normal".
const char *const kSpeedLabels[] = {"Slow", "Normal", "Fast"};
// Deliberately unequal to their positions, so a test notices if a position is stored where a value
// belongs.
const int kSpeedValues[] = {10, 20, 40};

// Two sections, one of them the default "Settings" gathered from a null and
// an explicit section.
const RecompRuntimeUiItem kItems[] = {
    make_item("sound", nullptr, "Sound", "Turn sound on or off", RECOMP_RUNTIME_UI_TOGGLE, 0, 1, 1),
    make_item("volume", "Audio", "Volume", nullptr, RECOMP_RUNTIME_UI_RANGE, 0, 10, 4),
    make_item("speed", "Audio", "Speed", nullptr, RECOMP_RUNTIME_UI_CHOICE, 0, 2, 1, kSpeedLabels,
              3, kSpeedValues),
    make_item("mode", "", "Mode", nullptr, RECOMP_RUNTIME_UI_CHOICE, 3, 5, 1),
    make_item("name", "Settings", "Name", nullptr, RECOMP_RUNTIME_UI_TEXT, 0, 0, 1),
    make_item("quit", "Audio", "Quit", nullptr, RECOMP_RUNTIME_UI_ACTION, 0, 0, 1),
};

// Owns both the host and the menu under test. The destructor body runs before the members go, so
// the host is still alive when destroying an open menu reports the close to it.
struct Menu {
    Host host;
    RecompRuntimeUi *ui = nullptr;
    // The count must equal the length of kItems. Tests also address that table by position: 0 is
    // "sound", 4 is "name" and 5 is "quit".
    explicit Menu(const RecompRuntimeUiItem *items = kItems, size_t count = 6) {
        // "speed" starts at the value 20, not at a position. "name" and "quit" get no number, as
        // text lives in texts and an action has no value.
        host.values = {{"sound", 0}, {"volume", 5}, {"speed", 20}, {"mode", 3}};
        RecompRuntimeUiDesc d = host_desc(host, items, count);
        ui = recomp_runtime_ui_create(&d);
    }
    ~Menu() { recomp_runtime_ui_destroy(ui); }
    // The fixed 1 marks a press; tests that need a release call the input function directly with
    // 0.
    int press(int code, int repeat = 0) {
        return recomp_runtime_ui_handle_input(ui, code, 1, repeat);
    }
    // Opens the menu and enters the section with that index, then moves
    // down to the n-th item.
    void go(size_t section, size_t n) {
        // Opening only when closed lets a test call go twice. Entering a section puts the
        // selection back on item 0, so n counts from the top: after go(0, 7), go(0, 2) lands on
        // item 2, not 9.
        if (!ui->open) recomp_runtime_ui_open(ui);
        recomp_runtime_ui_enter_section(ui, section);
        for (size_t i = 0; i < n; ++i)
            press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    }
};

} // namespace

// ---- Model -------------------------------------------------------------------

TEST(OverlayModel, SectionsInOrderOfFirstAppearanceWithTheDefaultName) {
    // "sound" has a null section, "mode" an empty one and "name" an explicit "Settings"; all three
    // land in section 0. "volume" opens Audio as section 1, which "speed" and "quit" join.
    Menu m;
    ASSERT_NE(m.ui, nullptr);
    ASSERT_EQ(overlay_section_count(m.ui), 2u);
    EXPECT_STREQ(overlay_section_name(m.ui, 0), "Settings");
    EXPECT_STREQ(overlay_section_name(m.ui, 1), "Audio");
    ASSERT_EQ(recomp_runtime_ui_section_item_count(m.ui, 0), 3u);
    EXPECT_STREQ(recomp_runtime_ui_section_item(m.ui, 0, 0)->id, "sound");
    EXPECT_STREQ(recomp_runtime_ui_section_item(m.ui, 0, 1)->id, "mode");
    EXPECT_STREQ(recomp_runtime_ui_section_item(m.ui, 0, 2)->id, "name");
    // Index 3 is one past the last of three items. Lookups out of range answer null, and counts
    // answer 0, instead of reading beyond the tables.
    EXPECT_EQ(recomp_runtime_ui_section_item(m.ui, 0, 3), nullptr);
    EXPECT_EQ(recomp_runtime_ui_section_item_count(m.ui, 2), 0u);
    EXPECT_EQ(recomp_runtime_ui_section_item(m.ui, 5, 0), nullptr);
}

TEST(OverlayModel, CreationRefusesMissingParts) {
    Host host;
    // Each of the three calls lacks one thing: a count of zero with real items, then a count of 3
    // with null items, then no description at all.
    RecompRuntimeUiDesc d = host_desc(host, kItems, 0);
    EXPECT_EQ(recomp_runtime_ui_create(&d), nullptr);
    d = host_desc(host, nullptr, 3);
    EXPECT_EQ(recomp_runtime_ui_create(&d), nullptr);
    EXPECT_EQ(recomp_runtime_ui_create(nullptr), nullptr);
}

TEST(OverlayModel, DescriptionIsCopiedAndStartValuesAreSet) {
    Host host;
    // On the heap so that it can be wiped and freed before the menu is looked at. The items are
    // the static kItems and stay in place, so only the copy of the description itself is tested.
    auto *d = new RecompRuntimeUiDesc(host_desc(host, kItems, 6));
    RecompRuntimeUi *ui = recomp_runtime_ui_create(d);
    // Zeroing before the delete makes a kept pointer show up as a null title instead of finding
    // the old contents by luck.
    std::memset(d, 0, sizeof *d);
    delete d;
    ASSERT_NE(ui, nullptr);
    EXPECT_STREQ(ui->desc.title, "Game settings");
    EXPECT_FLOAT_EQ(ui->dim, 150.0f / 255.0f);
    EXPECT_FLOAT_EQ(ui->opacity, 1.0f);
    EXPECT_FALSE(recomp_runtime_ui_is_open(ui));
    recomp_runtime_ui_open(ui);
    recomp_runtime_ui_destroy(ui); // tells the host it closes
    // Read after the menu is gone, which works because the log lives in the local host.
    EXPECT_EQ(host.visibility, (std::vector<int>{1, 0}));
}

TEST(OverlayModel, ClosedMenuConsumesOnlyAPressOfMenu) {
    Menu m;
    // These codes must pass through to the game while the menu is closed. A 1 from any of them
    // would mean the overlay swallowed game input.
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(m.press(code), 0) << code;
    EXPECT_EQ(recomp_runtime_ui_handle_input(m.ui, RECOMP_RUNTIME_UI_INPUT_MENU, 0, 0), 0);
    // The repeat is ignored so that holding the menu key cannot open the menu again by itself.
    EXPECT_EQ(m.press(RECOMP_RUNTIME_UI_INPUT_MENU, 1), 0) << "a repeat does not open";
    EXPECT_FALSE(recomp_runtime_ui_is_open(m.ui));
    EXPECT_EQ(m.press(RECOMP_RUNTIME_UI_INPUT_MENU), 1);
    EXPECT_TRUE(recomp_runtime_ui_is_open(m.ui));
    EXPECT_EQ(m.host.visibility, std::vector<int>{1});
    // Open: everything is consumed, releases too.
    EXPECT_EQ(recomp_runtime_ui_handle_input(m.ui, RECOMP_RUNTIME_UI_INPUT_LEFT, 0, 0), 1);
    // Code 99 does nothing in the menu, yet an open menu still consumes it, so no stray input
    // reaches the game behind it.
    EXPECT_EQ(recomp_runtime_ui_handle_input(m.ui, 99, 1, 0), 1);
    EXPECT_EQ(recomp_runtime_ui_handle_input(nullptr, 0, 1, 0), 0);
}

TEST(OverlayModel, BackLeavesTheSectionThenClosesAndTheSectionSurvives) {
    Menu m;
    m.press(RECOMP_RUNTIME_UI_INPUT_MENU);
    // Outside a section, up and down move through the section list, here from 0 to 1; after accept
    // they move through that section's items.
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN); // section Audio
    m.press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(m.ui->in_section);
    EXPECT_EQ(m.ui->section_index, 1u);
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(m.ui->item_index, 1u);
    // If repeats counted, one held key would leave the section and then close the whole menu.
    m.press(RECOMP_RUNTIME_UI_INPUT_BACK, 1); // repeat: nothing
    EXPECT_TRUE(m.ui->in_section);
    m.press(RECOMP_RUNTIME_UI_INPUT_BACK);
    EXPECT_FALSE(m.ui->in_section);
    // Leaving a section drops the item selection to 0 but keeps section_index, which is what lets
    // the menu reopen on Audio below.
    EXPECT_EQ(m.ui->item_index, 0u);
    EXPECT_TRUE(recomp_runtime_ui_is_open(m.ui));
    m.press(RECOMP_RUNTIME_UI_INPUT_BACK);
    EXPECT_FALSE(recomp_runtime_ui_is_open(m.ui));
    EXPECT_EQ(m.host.visibility, (std::vector<int>{1, 0}));
    m.press(RECOMP_RUNTIME_UI_INPUT_MENU);
    EXPECT_EQ(m.ui->section_index, 1u) << "reopens on the last section";
    EXPECT_FALSE(m.ui->in_section);
}

TEST(OverlayModel, UpAndDownWrapAroundAndAnEmptyListStaysAtZero) {
    Menu m;
    // Audio has three items, so up from 0 goes to 2 and down from 2 returns to 0.
    m.go(1, 0); // Audio: volume, speed, quit
    m.press(RECOMP_RUNTIME_UI_INPUT_UP);
    EXPECT_EQ(m.ui->item_index, 2u);
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(m.ui->item_index, 0u);
    // Leaves the section, so the moves that follow act on the section list.
    m.press(RECOMP_RUNTIME_UI_INPUT_BACK);
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(m.ui->section_index, 1u) << "two sections: down twice from 1 wraps to 1";
    m.press(RECOMP_RUNTIME_UI_INPUT_UP);
    EXPECT_EQ(m.ui->section_index, 0u);
    // A section with no items (entered by index out of the items' reach
    // cannot happen, so point inside one whose items are gone).
    m.ui->in_section = 1;
    // Section 5 does not exist and so counts 0 items. A wrap done by modulo would divide by zero
    // here, so the move has to treat an empty list on its own.
    m.ui->section_index = 5;
    m.press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    EXPECT_EQ(m.ui->item_index, 0u);
    m.press(RECOMP_RUNTIME_UI_INPUT_UP);
    EXPECT_EQ(m.ui->item_index, 0u);
}

TEST(OverlayModel, TogglesFlipOnAcceptOrEitherDirectionButNotOnRepeat) {
    Menu m;
    m.go(0, 0);
    // Left takes sound from 0 to 1 and accept takes it back to 0: for a toggle, the direction
    // makes no difference.
    m.press(RECOMP_RUNTIME_UI_INPUT_LEFT);
    EXPECT_EQ(m.host.values["sound"], 1);
    m.press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(m.host.values["sound"], 0);
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT, 1);
    EXPECT_EQ(m.host.values["sound"], 0) << "a held key does not flip a toggle";
    // Two accepted flips; the ignored repeat adds nothing.
    EXPECT_EQ(m.host.after_changes, 2);
    EXPECT_STREQ(m.ui->status, "Saved");
    // Nothing is rendered in this test, so the timer still holds its full starting value.
    EXPECT_EQ(m.ui->status_timer, 90);
}

TEST(OverlayModel, RangesStepClampAndKeepSteppingOnRepeat) {
    Menu m;
    m.go(1, 0); // volume 5, 0..10 step 4
    // Unlike a toggle, a range accepts repeats: 5 + 4 = 9.
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT, 1);
    EXPECT_EQ(m.host.values["volume"], 9);
    // 9 + 4 = 13 is cut to the maximum of 10, so the last step may be shorter than 4.
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT, 1);
    EXPECT_EQ(m.host.values["volume"], 10);
    // Reset so that the check below counts only the press made at the limit.
    m.host.after_changes = 0;
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT, 1);
    EXPECT_EQ(m.host.values["volume"], 10);
    EXPECT_EQ(m.host.after_changes, 0) << "no change, no acceptance";
    // Three steps down run 10, 6, 2 and then -2, which is cut to the minimum of 0.
    m.press(RECOMP_RUNTIME_UI_INPUT_LEFT);
    m.press(RECOMP_RUNTIME_UI_INPUT_LEFT);
    m.press(RECOMP_RUNTIME_UI_INPUT_LEFT);
    EXPECT_EQ(m.host.values["volume"], 0);
}

TEST(OverlayModel, ChoicesWrapThroughTheirValues) {
    // For "speed" the step moves the position in the table: 40 is position 2, so +1 wraps to
    // position 0, value 10, and -1 from 10 wraps back to 40. For "mode" it moves the number itself
    // within 3..5.
    const struct {
        const char *id;
        int start;
        int direction;
        int expected;
    } cases[] = {
        {"speed", 20, 1, 40}, {"speed", 40, 1, 10}, {"speed", 10, -1, 40},
        {"speed", 99, 1, 20}, // not in the table: steps from position 0
        {"mode", 3, -1, 5},   {"mode", 5, 1, 3},    {"mode", 4, 1, 5},
    };
    for (const auto &c : cases) {
        // A new menu and host per case, so no value or selection carries over.
        Menu m;
        m.host.values[c.id] = c.start;
        // Both items are second in their section: "speed" in Audio (1), "mode" in Settings (0).
        if (std::strcmp(c.id, "speed") == 0)
            m.go(1, 1);
        else
            m.go(0, 1);
        m.press(c.direction < 0 ? RECOMP_RUNTIME_UI_INPUT_LEFT : RECOMP_RUNTIME_UI_INPUT_RIGHT);
        EXPECT_EQ(m.host.values[c.id], c.expected) << c.id << " from " << c.start;
    }
}

TEST(OverlayModel, InertAndRefusedItemsChangeNothing) {
    Menu m;
    m.go(1, 0);
    // The host refuses the step from 5 to 9. The timer staying at 0 shows that no "Saved" is
    // claimed for a change the host did not take.
    m.host.refuse_set = true;
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT);
    EXPECT_EQ(m.host.values["volume"], 5);
    EXPECT_EQ(m.ui->status_timer, 0);
    // Lifted before the next case, so that being disabled is the only reason left for the press to
    // fail.
    m.host.refuse_set = false;
    m.host.disabled["volume"] = true;
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT);
    EXPECT_EQ(m.host.values["volume"], 5);
    m.host.disabled["volume"] = false;
    m.host.values.erase("volume"); // no current value
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT);
    // Looked up with count, because operator[] would insert the very entry whose absence is being
    // checked.
    EXPECT_EQ(m.host.values.count("volume"), 0u);
    EXPECT_EQ(m.host.after_changes, 0);
}

TEST(OverlayModel, ActionsRunOnAcceptOnly) {
    Menu m;
    m.go(1, 2); // quit, a host item without an owned prompt: runs at once
    // Neither a direction nor a held accept may run an action; the empty log below covers both
    // presses.
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT);
    m.press(RECOMP_RUNTIME_UI_INPUT_ACCEPT, 1);
    EXPECT_TRUE(m.host.activated.empty());
    m.press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(m.host.activated, std::vector<std::string>{"quit"});
    EXPECT_STREQ(m.ui->status, "Done");
    EXPECT_EQ(m.ui->status_timer, 90);
    // An action changes no value, so the host gets activate but no after_change, unlike a toggle
    // or a range.
    EXPECT_EQ(m.host.after_changes, 0);
}

TEST(OverlayModel, ConfirmNeedsTwoPressesOnTheSameItemWhileThePromptShows) {
    Menu m;
    const RecompRuntimeUiItem *quit = &kItems[5], *sound = &kItems[0];
    // The first call never confirms: it returns 0, remembers the item and shows the prompt. A null
    // prompt selects the default text.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
    EXPECT_STREQ(m.ui->status, "Press again to confirm");
    EXPECT_EQ(m.ui->status_timer, 180);
    // The item decides, not the wording: the different prompt "x" still confirms. Success also
    // uses up the pending request, so the next call has to ask again.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, "x"), 1);
    // Another item in between starts over.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, "Sure?"), 0);
    EXPECT_STREQ(m.ui->status, "Sure?");
    // Now "sound" is pending instead of "quit", so the next call for "quit" is a first press once
    // more.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, sound, nullptr), 0);
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
    // Any other status message cancels.
    recomp_runtime_ui_set_status(m.ui, "Hello");
    // Returns 0 although "quit" was pending, because "Hello" had replaced its prompt. The call
    // leaves a fresh prompt behind for the expiry case that follows.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
    // An expired prompt cancels.
    m.ui->status_timer = 0;
    // The remembered item alone is not enough; its prompt must still be running. This call asks
    // again, which is why the next one returns 1.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 1);
    // Closing drops a pending confirmation with its prompt.
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
    // The menu was never opened in this test, yet close still clears the status, its timer and the
    // pending item.
    recomp_runtime_ui_close(m.ui);
    EXPECT_EQ(m.ui->status_timer, 0);
    EXPECT_STREQ(m.ui->status, "");
    EXPECT_EQ(recomp_runtime_ui_confirm(m.ui, quit, nullptr), 0);
}

TEST(OverlayModel, TextItemsEditThroughTheBufferAndCommit) {
    Menu m;
    m.host.texts["name"] = "Amy";
    m.go(0, 2);
    EXPECT_FALSE(recomp_runtime_ui_wants_text_input(m.ui));
    // Settings row 2 is selected, but only accept starts an edit; a direction leaves a text item
    // alone.
    m.press(RECOMP_RUNTIME_UI_INPUT_RIGHT); // not an activation
    EXPECT_FALSE(m.ui->text_edit);
    m.press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(recomp_runtime_ui_wants_text_input(m.ui));
    // Accept loads the host's text into the edit buffer, so editing starts from the current name
    // instead of an empty field.
    EXPECT_STREQ(m.ui->edit, "Amy");
    // Commits the text passed in, not the contents of the edit buffer, and then reports it like
    // any accepted change: a status and one after_change.
    EXPECT_EQ(recomp_runtime_ui_commit_text(m.ui, &kItems[4], "Bob"), 1);
    EXPECT_EQ(m.host.texts["name"], "Bob");
    EXPECT_STREQ(m.ui->status, "Saved");
    EXPECT_EQ(m.host.after_changes, 1);
    EXPECT_TRUE(m.ui->text_edit) << "the edit flag is the caller's";
    recomp_runtime_ui_close(m.ui);
    // Closing ends the edit too; otherwise the menu would go on asking for text input while
    // hidden.
    EXPECT_FALSE(m.ui->text_edit);
    EXPECT_FALSE(recomp_runtime_ui_wants_text_input(m.ui));
}

TEST(OverlayModel, CurrentTextIsClearedAndTerminated) {
    Menu m;
    // Filled with characters and no terminator, so a buffer that is left alone cannot pass for an
    // empty string.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The host has no text for "name" yet and get_text writes nothing, so the clearing must come
    // from the menu.
    recomp_runtime_ui_current_text(m.ui, &kItems[4], buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    m.host.texts["name"] = "Longer than four";
    recomp_runtime_ui_current_text(m.ui, &kItems[4], buffer, sizeof buffer);
    // Four bytes hold three characters and the terminator, which get_text does not add for a text
    // this long.
    EXPECT_STREQ(buffer, "Lon");
    // A null buffer must be ignored even though the size given with it is not zero.
    recomp_runtime_ui_current_text(m.ui, &kItems[4], nullptr, 4);
}

TEST(OverlayModel, BackdropClampsAndToastIsCut) {
    Menu m;
    // Each value is cut to 0..1 separately: -1 becomes 0 and 3 becomes 1.
    recomp_runtime_ui_set_backdrop(m.ui, -1.0f, 3.0f);
    EXPECT_EQ(m.ui->dim, 0.0f);
    EXPECT_EQ(m.ui->opacity, 1.0f);
    // 0.25 and 0.5 are exact in binary, so plain equality is enough here.
    recomp_runtime_ui_set_backdrop(m.ui, 0.25f, 0.5f);
    EXPECT_EQ(m.ui->dim, 0.25f);
    EXPECT_EQ(m.ui->opacity, 0.5f);
    EXPECT_FALSE(recomp_runtime_ui_toast_visible(m.ui));
    std::string long_body(400, 'b');
    // A null title is allowed when there is a body. The 400 characters are cut to 319 and still
    // end in a terminator, as strlen relies on.
    recomp_runtime_ui_set_toast(m.ui, nullptr, long_body.c_str());
    EXPECT_TRUE(recomp_runtime_ui_toast_visible(m.ui));
    EXPECT_EQ(std::strlen(m.ui->toast_body), 319u);
    // An empty title and a null body both count as nothing to show, which hides the toast.
    recomp_runtime_ui_set_toast(m.ui, "", nullptr);
    EXPECT_FALSE(recomp_runtime_ui_toast_visible(m.ui));
    recomp_runtime_ui_set_status(m.ui, nullptr);
    EXPECT_EQ(m.ui->status_timer, 0);
}

// ---- Standard menu -------------------------------------------------------------

namespace {

// Like Menu, but the menu builds its item list from feature bits. The ui may be null when nothing
// was selected, so tests must check it before calling ids or find.
struct Standard {
    Host host;
    RecompRuntimeUi *ui = nullptr;
    explicit Standard(uint64_t features, uint32_t views = 0,
                      const RecompRuntimeUiItem *extra = nullptr, size_t extra_count = 0) {
        RecompRuntimeUiStandardDesc d{};
        // No items are passed in the description: the standard ones come from the features and the
        // host's own go in extra_items.
        d.desc = host_desc(host, nullptr, 0);
        d.features = features;
        d.view_modes = views;
        d.extra_items = extra;
        d.extra_count = extra_count;
        ui = recomp_runtime_ui_create_standard(&d);
    }
    ~Standard() { recomp_runtime_ui_destroy(ui); }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < ui->desc.item_count; ++i)
            out.push_back(ui->desc.items[i].id);
        return out;
    }
    // The pointer refers to the menu's own item list and is good only while this fixture lives. An
    // unknown id gives null.
    const RecompRuntimeUiItem *find(const char *id) const {
        for (size_t i = 0; i < ui->desc.item_count; ++i)
            if (std::strcmp(ui->desc.items[i].id, id) == 0) return &ui->desc.items[i];
        return nullptr;
    }
};

} // namespace

TEST(OverlayStandard, BackdropBitAloneMakesOneDisplaySectionWithTwoRanges) {
    // One feature bit yields two items here, so the number of bits and the number of items need
    // not agree.
    Standard s(RECOMP_RUNTIME_UI_STD_MENU_BACKDROP);
    ASSERT_NE(s.ui, nullptr);
    ASSERT_EQ(overlay_section_count(s.ui), 1u);
    EXPECT_STREQ(overlay_section_name(s.ui, 0), "Display");
    EXPECT_EQ(s.ids(), (std::vector<std::string>{"display.menu_dim", "display.menu_opacity"}));
    for (const char *id : {"display.menu_dim", "display.menu_opacity"}) {
        const RecompRuntimeUiItem *item = s.find(id);
        EXPECT_EQ(item->kind, RECOMP_RUNTIME_UI_RANGE);
        EXPECT_EQ(item->min, 0);
        EXPECT_EQ(item->max, 100);
        EXPECT_EQ(item->step, 10);
    }
}

TEST(OverlayStandard, ItemsComeInTableOrderThenTheExtras) {
    // Declared before the menu and therefore destroyed after it, so the menu never refers to a
    // dead table.
    const RecompRuntimeUiItem extra[] = {
        make_item("host.thing", "Host", "Thing", nullptr, RECOMP_RUNTIME_UI_TOGGLE, 0, 1, 1)};
    // 0x3FFFFF sets the low 22 bits. They give 23 standard items, the backdrop bit alone
    // accounting for two, and the extra makes 24. Bit 40 selects nothing and must not disturb the
    // rest.
    Standard s(0x3FFFFF | (1ull << 40), 0, extra, 1); // every feature, and one unknown bit
    ASSERT_NE(s.ui, nullptr);
    const std::vector<std::string> expected = {"display.fullscreen",
                                               "display.window_scale",
                                               "display.view_mode",
                                               "display.widescreen_hud",
                                               "display.menu_dim",
                                               "display.menu_opacity",
                                               "graphics.integer_scale",
                                               "graphics.linear_filter",
                                               "graphics.texture_filter",
                                               "graphics.fmv_filter",
                                               "graphics.resolution_scale",
                                               "graphics.color_correction",
                                               "graphics.lcd_ghosting",
                                               "audio.enabled",
                                               "audio.volume",
                                               "system.resume",
                                               "system.state_slot",
                                               "system.save_state",
                                               "system.load_state",
                                               "system.pause_in_menu",
                                               "system.reset",
                                               "system.return_to_launcher",
                                               "system.quit",
                                               "host.thing"};
    EXPECT_EQ(s.ids(), expected);
    // Four standard sections, with the host's own section after them at index 4.
    EXPECT_EQ(overlay_section_count(s.ui), 5u);
    EXPECT_STREQ(overlay_section_name(s.ui, 4), "Host");
    EXPECT_EQ(s.find("display.window_scale")->max, 8);
    EXPECT_EQ(s.find("graphics.resolution_scale")->max, 8);
    EXPECT_EQ(s.find("system.state_slot")->max, 10);
    EXPECT_EQ(s.find("audio.volume")->step, 5);
    const RecompRuntimeUiItem *fmv = s.find("graphics.fmv_filter");
    ASSERT_EQ(fmv->choice_count, 4u);
    EXPECT_STREQ(fmv->choice_labels[3], "Bicubic");
    EXPECT_STREQ(s.find("system.quit")->help, "Close the game. Press twice.");
}

TEST(OverlayStandard, ViewModesFollowTheirMaskWithNativeAlwaysFirst) {
    // A value names a mode and not its place in the list: with only the adaptive bit set,
    // "Adaptive" is second but keeps the value 2. A mask of 0 still offers "Native".
    const struct {
        uint32_t mask;
        std::vector<std::string> labels;
        std::vector<int> values;
    } cases[] = {
        {0, {"Native"}, {0}},
        {RECOMP_RUNTIME_UI_VIEW_ADAPTIVE, {"Native", "Adaptive"}, {0, 2}},
        {7, {"Native", "16:9 fixed", "Adaptive"}, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        Standard s(RECOMP_RUNTIME_UI_STD_VIEW_MODE, c.mask);
        const RecompRuntimeUiItem *item = s.find("display.view_mode");
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->choice_count, c.labels.size()) << c.mask;
        for (size_t i = 0; i < c.labels.size(); ++i) {
            // One side is a std::string, so this compares the characters and not two pointers.
            EXPECT_EQ(item->choice_labels[i], c.labels[i]);
            EXPECT_EQ(item->choice_values[i], c.values[i]);
        }
    }
}

TEST(OverlayStandard, QuitAndReturnAskTwiceWithTheirOwnPrompts) {
    Standard s(RECOMP_RUNTIME_UI_STD_QUIT | RECOMP_RUNTIME_UI_STD_RETURN_TO_LAUNCHER |
               RECOMP_RUNTIME_UI_STD_AUDIO);
    // Without a current value the toggle would be inert, and the "Saved" needed further down would
    // never appear.
    s.host.values["audio.enabled"] = 1;
    recomp_runtime_ui_open(s.ui);
    // Audio comes first, so System is section 1. Its rows are return to launcher at 0 and quit at
    // 1.
    recomp_runtime_ui_enter_section(s.ui, 1); // System
    auto press = [&](int code) { recomp_runtime_ui_handle_input(s.ui, code, 1, 0); };
    press(RECOMP_RUNTIME_UI_INPUT_DOWN); // quit
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_TRUE(s.host.activated.empty());
    EXPECT_STREQ(s.ui->status, "Press again to quit");
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(s.host.activated, std::vector<std::string>{"system.quit"});
    // A "Saved" from another item in between starts over.
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    // Goes back while the quit prompt is still pending; the toggle that follows replaces that
    // prompt with "Saved".
    press(RECOMP_RUNTIME_UI_INPUT_BACK);
    recomp_runtime_ui_enter_section(s.ui, 0);
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT); // audio toggled: "Saved"
    EXPECT_STREQ(s.ui->status, "Saved");
    recomp_runtime_ui_enter_section(s.ui, 1);
    // Entering the section has put the selection on row 0 again, so quit needs another step down.
    press(RECOMP_RUNTIME_UI_INPUT_DOWN);
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    // Still the single activation from before: this accept only brought the prompt back.
    EXPECT_EQ(s.host.activated.size(), 1u);
    // Return to launcher, its own prompt.
    press(RECOMP_RUNTIME_UI_INPUT_UP);
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_STREQ(s.ui->status, "Press again for the launcher");
    press(RECOMP_RUNTIME_UI_INPUT_ACCEPT);
    EXPECT_EQ(s.host.activated.back(), "system.return_to_launcher");
}

TEST(OverlayStandard, NothingToShowMeansNoMenu) {
    EXPECT_EQ(recomp_runtime_ui_create_standard(nullptr), nullptr);
    // The fixture's destructor passes the null menu to the destroy function, so this also relies
    // on that call accepting null.
    Standard none(0);
    EXPECT_EQ(none.ui, nullptr);
    Standard unknown(1ull << 50); // a bit no item answers
    EXPECT_EQ(unknown.ui, nullptr);
}

// ---- Software renderer ---------------------------------------------------------

namespace {

uint32_t pack(const RurColor &c) {
    return uint32_t(int(c.r * 255)) << 16 | uint32_t(int(c.g * 255)) << 8 |
           uint32_t(int(c.b * 255));
}

// A frame in memory. The pitch is kept in pixels and turned into bytes only for the renderer. It
// must stay declared before px, because members are initialised in that order and the size of px
// uses it.
struct Pixels {
    int w, h, pitch;
    std::vector<uint32_t> px;
    Pixels(int width, int height, uint32_t fill, int pad = 0)
        : w(width), h(height), pitch(width + pad), px(size_t(pitch) * height, fill) {}
    // No bounds check: the caller must keep x and y inside the frame.
    uint32_t at(int x, int y) const { return px[size_t(y) * pitch + x]; }
    void render(RecompRuntimeUi *ui) {
        recomp_runtime_ui_render_argb8888(ui, px.data(), w, h, pitch * 4);
    }
    // Pixels of a colour (RGB, any alpha) inside a rectangle.
    int count(uint32_t rgb, int x0, int y0, int x1, int y1) const {
        // x1 and y1 are exclusive, so (x, y, x + 6, y + 7) covers one glyph cell of 6 by 7 pixels.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (at(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
    // The first row at or below y0 in column x with that colour, or -1.
    int first_row(uint32_t rgb, int x, int y0) const {
        for (int y = y0; y < h; ++y)
            if ((at(x, y) & 0xFFFFFF) == rgb) return y;
        return -1;
    }
};

// Mixes colour c over d channel by channel with a out of 255, rounding down, and forces the result
// opaque. For a channel of 128 under black at a = 130: 128 * 125 / 255 = 62.
uint32_t blended(uint32_t d, uint32_t c, int a) {
    uint32_t out = 0xFF000000u;
    for (int s = 0; s <= 16; s += 8)
        out |= ((((c >> s) & 0xFF) * a + ((d >> s) & 0xFF) * (255 - a)) / 255) << s;
    return out;
}

} // namespace

TEST(OverlaySoft, GlyphTableFoldsCaseAndFallsBackToTheQuestionMark) {
    using overlay_soft::glyph_bits;
    // The shape given for characters without one of their own. The set below leaves '?' out, since
    // it would equal itself.
    const uint64_t question = glyph_bits('?');
    EXPECT_NE(question, 0u);
    for (const char *set : {"!#%'()+,-./0123456789:<=>ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_"})
        for (const char *c = set; *c; ++c) {
            EXPECT_NE(glyph_bits(static_cast<unsigned char>(*c)), question) << *c;
            // A glyph is 5 columns by 7 rows, 35 bits, so no bit may be set at 35 or above.
            EXPECT_LT(glyph_bits(static_cast<unsigned char>(*c)), 1ull << 35) << *c;
        }
    // A space is a real, empty glyph and must not fall back to the question mark.
    EXPECT_EQ(glyph_bits(' '), 0u);
    EXPECT_EQ(glyph_bits('q'), glyph_bits('Q'));
    EXPECT_EQ(glyph_bits('@'), question);
    // '{' is '[' plus 32, the same distance as between lower and upper case. Folding must
    // therefore stop at 'z', or '{' would be drawn as '['.
    EXPECT_EQ(glyph_bits('{'), question);
    // Distinct shapes for letters that look alike.
    EXPECT_NE(glyph_bits('O'), glyph_bits('0'));
    EXPECT_NE(glyph_bits('I'), glyph_bits('1'));
    // Layout: '_' is the bottom row filled, '-' the middle one.
    EXPECT_EQ(glyph_bits('_'), 0x1Full << 30);
    EXPECT_EQ(glyph_bits('-'), 0x1Full << 15);
    // Three visible letters at 6 pixels each and scale 2 make 36. Counting all five bytes would
    // give 60.
    EXPECT_EQ(overlay_soft::text_width("Caf\xC3\xA9", 2), 36) << "UTF-8 bytes take no room";
    EXPECT_EQ(overlay_soft::text_width(nullptr, 2), 0);
}

TEST(OverlaySoft, Utf8LeavesNoGapAndLowerCaseShowsInCapitals) {
    // Each call draws one title on a new menu and a black frame, so two results differ only
    // through their titles.
    auto render_title = [](const char *title) {
        Menu m;
        m.ui->desc.title = title;
        recomp_runtime_ui_open(m.ui);
        Pixels f(320, 256, 0xFF000000u);
        f.render(m.ui);
        return f.px;
    };
    const std::vector<uint32_t> plain = render_title("CAFES");
    // The two bytes of the accented letter are skipped whole, so the S moves up to follow the F.
    // The hex escape ends at 's' because that is no hex digit; a letter from a to f there would be
    // read as part of it.
    EXPECT_EQ(render_title("Caf\xC3\xA9s"), render_title("CAFS"));
    EXPECT_EQ(render_title("cafes"), plain);
    // Guards the comparisons above: one changed letter must change the pixels, so equal frames do
    // mean equal text.
    EXPECT_NE(render_title("CAF?S"), plain);
}

TEST(OverlaySoft, NothingIsDrawnForBadArgumentsOrAClosedMenu) {
    Menu m;
    Pixels f(320, 256, 0xFF123456u);
    f.render(m.ui); // closed, no toast
    EXPECT_EQ(f.count(0x123456, 0, 0, 320, 256), 320 * 256);
    recomp_runtime_ui_open(m.ui);
    // A row needs 320 * 4 = 1280 bytes and the pitch given is 1279. A refusal has to happen before
    // any pixel is written, as the count at the end checks the whole frame.
    recomp_runtime_ui_render_argb8888(m.ui, f.px.data(), 320, 256, 320 * 4 - 1);
    recomp_runtime_ui_render_argb8888(m.ui, f.px.data(), 0, 256, 320 * 4);
    recomp_runtime_ui_render_argb8888(nullptr, f.px.data(), 320, 256, 320 * 4);
    recomp_runtime_ui_render_argb8888(m.ui, nullptr, 320, 256, 320 * 4);
    EXPECT_EQ(f.count(0x123456, 0, 0, 320, 256), 320 * 256);
}

TEST(OverlaySoft, BackdropAlphaFollowsTheDim) {
    const uint32_t game = 0xFF8040C0u;
    // Alpha stops at 220 even at full dim, so the game stays faintly visible: a channel of 128
    // comes out as 128 * 35 / 255 = 17.
    const struct {
        float dim;
        int alpha;
    } cases[] = {{150.0f / 255.0f, 130}, {0.0f, 0}, {1.0f, 220}, {0.3f, 66}};
    for (const auto &c : cases) {
        Menu m;
        recomp_runtime_ui_open(m.ui);
        recomp_runtime_ui_set_backdrop(m.ui, c.dim, 1.0f);
        Pixels f(320, 256, game);
        f.render(m.ui);
        // (0, 0) lies outside the panel (it starts at 6u).
        EXPECT_EQ(f.at(0, 0), blended(game, 0, c.alpha)) << c.dim;
        EXPECT_EQ(f.at(319, 255), blended(game, 0, c.alpha)) << c.dim;
    }
}

TEST(OverlaySoft, PanelGeometryScalesWithTheFrameHeight) {
    const LauncherTheme theme = launcher_theme_default();
    const uint32_t accent = pack(theme.accent_alt);
    // The panel is 256u - 12u = 244u wide if the frame allows it. At 200 pixels it does not, so
    // the width becomes 200 - 12 = 188.
    const struct {
        int width, height, unit, pw;
    } cases[] = {
        {320, 256, 1, 244}, // unit 1
        {640, 448, 2, 488}, // unit 2 doubles every measure
        {200, 256, 1, 188}, // narrower than 256u: width - 12u
    };
    for (const auto &c : cases) {
        Menu m;
        recomp_runtime_ui_open(m.ui);
        Pixels f(c.width, c.height, 0xFF000000u);
        f.render(m.ui);
        // For 320 x 256 this gives px = 38, py = 6, ph = 244 and mid = 128; for 640 x 448 it gives
        // 76, 12, 424 and 224.
        const int px = (c.width - c.pw) / 2, py = 6 * c.unit, ph = c.height - 12 * c.unit;
        const int mid = py + ph / 2;
        // The accent outline is u thick on the panel's edges.
        for (int t = 0; t < c.unit; ++t) {
            EXPECT_EQ(f.at(px + t, mid) & 0xFFFFFF, accent) << c.width << "x" << c.height;
            EXPECT_EQ(f.at(px + c.pw - 1 - t, mid) & 0xFFFFFF, accent);
            EXPECT_EQ(f.at(px + c.pw / 2 + 3, py + t) & 0xFFFFFF, accent);
            EXPECT_EQ(f.at(px + c.pw / 2 + 3, py + ph - 1 - t) & 0xFFFFFF, accent);
        }
        // One unit inside and one pixel outside the edge must not be accent, which pins the
        // outline to exactly u pixels.
        EXPECT_NE(f.at(px + c.unit, mid) & 0xFFFFFF, accent);
        EXPECT_NE(f.at(px - 1, mid) & 0xFFFFFF, accent);
        // The rule under the title: (px + 8u, py + 24u), u high, in the rules colour.
        const uint32_t rules = pack(theme.border);
        // The search starts below the outline and must first meet the colour at py + 24u, row 30
        // at unit 1.
        EXPECT_EQ(f.first_row(rules, px + c.pw / 2, py + c.unit), py + 24 * c.unit);
        EXPECT_NE(f.at(px + c.pw / 2, py + 25 * c.unit) & 0xFFFFFF, rules);
        // The footer rule: 4u above the footer line's bottom, py + ph - 28u.
        const int footer = py + ph - 28 * c.unit - 4 * c.unit;
        // Starts at 25u, just past the title rule, which has the same colour and would otherwise
        // be found first.
        EXPECT_EQ(f.first_row(rules, px + c.pw / 2, py + 25 * c.unit), footer);
        EXPECT_NE(f.at(px + c.pw / 2, footer + c.unit) & 0xFFFFFF, rules);
        // Every written pixel is opaque.
        EXPECT_EQ(f.at(px + c.pw / 2, mid) >> 24, 0xFFu);
    }
}

TEST(OverlaySoft, ThemeIsTakenFromTheThemeIdOnEveryCall) {
    Menu m;
    recomp_runtime_ui_open(m.ui);
    // Column 38 is the left outline, so reading it halfway down gives the theme's accent colour
    // directly.
    const int px = (320 - 244) / 2, mid = 6 + 244 / 2;
    // The N64 and DS looks have their own second accent; the default's differs.
    ASSERT_NE(pack(launcher_theme_by_name("n64").accent_alt),
              pack(launcher_theme_default().accent_alt));
    // The same menu is drawn under each id in turn. Null comes right after "n64" to show that the
    // default returns and nothing is kept from the earlier call. The cast is needed because a
    // braced list deduces one element type, and a bare nullptr has its own.
    for (const char *id : {"n64", static_cast<const char *>(nullptr), "nds", "psx"}) {
        m.ui->desc.theme_id = id;
        Pixels f(320, 256, 0xFF000000u);
        f.render(m.ui);
        EXPECT_EQ(f.at(px, mid) & 0xFFFFFF, pack(launcher_theme_by_name(id).accent_alt))
            << (id ? id : "(null)");
    }
}

TEST(OverlaySoft, PanelAlphaFollowsTheOpacity) {
    const LauncherTheme theme = launcher_theme_default();
    Menu m;
    recomp_runtime_ui_open(m.ui);
    // A dim of 0 keeps the backdrop out of the result, leaving the panel's own blend to be
    // measured.
    recomp_runtime_ui_set_backdrop(m.ui, 0.0f, 0.5f);
    const uint32_t game = 0xFF20A060u;
    Pixels f(320, 256, game);
    f.render(m.ui);
    // A point of the panel with nothing drawn on it: right of the rows,
    // between the title rule and the list.
    const int px = (320 - 244) / 2;
    // The inner blend with alpha 0 gives back the game colour; the panel then covers it with 119
    // of 255 at half opacity.
    const uint32_t expected = blended(blended(game, 0, 0), pack(theme.panel), 119);
    EXPECT_EQ(f.at(px + 2, 6 + 28), expected);
}

TEST(OverlaySoft, ScrollingKeepsTheSelectionOnTheLastVisibleRow) {
    // Ten items in one section; at 320 x 256 (u = 1) the list runs from
    // y = 38 to 222: (222 - 38) / 15 = 12 rows. At 320 x 160 (still u = 1):
    // ph = 148, list 38..126, 5 rows.
    static const char *const ids[10] = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9"};
    static RecompRuntimeUiItem items[10];
    // Each item serves its id as its label, so every row looks different and a wrong scroll offset
    // shows in the pixels.
    for (int i = 0; i < 10; ++i)
        items[i] = make_item(ids[i], "Many", ids[i], nullptr, RECOMP_RUNTIME_UI_ACTION, 0, 0, 1);
    const LauncherTheme theme = launcher_theme_default();
    const uint32_t bar = pack(theme.control_hover);
    Menu m(items, 10);
    m.go(0, 7);
    ASSERT_EQ(m.ui->item_index, 7u);
    Pixels f(320, 160, 0xFF000000u);
    f.render(m.ui);
    const int px = (320 - 244) / 2;
    // The bar sits at the fifth row: y - 3 = 38 + 4 * 15 - 3.
    EXPECT_EQ(f.first_row(bar, px + 5, 30), 38 + 4 * 15 - 3);
    // One column wide, so the count is the bar's height: 15, the same as the distance between
    // rows.
    EXPECT_EQ(f.count(bar, px + 4, 30, px + 5, 160), 15);
    // Rows 3..7 are shown: the label column of the first row spells "I3".
    // Compare the first row's cells with a render where item 3 is first.
    Menu other(items + 3, 7);
    // Item 4 of the shortened list is "i7" again, and it fits on the fifth row without scrolling.
    // Both frames should therefore show the same five labels.
    other.go(0, 4);
    Pixels g(320, 160, 0xFF000000u);
    g.render(other.ui);
    for (int y = 38; y < 38 + 5 * 15; ++y)
        for (int x = px + 8; x < px + 60; ++x)
            ASSERT_EQ(f.at(x, y), g.at(x, y)) << x << "," << y;
    // With the selection at 2 nothing scrolls: the bar is on the third row.
    m.go(0, 2);
    Pixels h(320, 160, 0xFF000000u);
    h.render(m.ui);
    EXPECT_EQ(h.first_row(bar, px + 5, 30), 38 + 2 * 15 - 3);
}

TEST(OverlaySoft, ItemColoursFollowSelectionAndEnabled) {
    const LauncherTheme theme = launcher_theme_default();
    const uint32_t accent = pack(theme.accent_alt), text = pack(theme.text),
                   muted = pack(theme.text_dim);
    Menu m;
    m.go(1, 0); // Audio: volume (selected), speed, quit
    Pixels f(320, 256, 0xFF000000u);
    f.render(m.ui);
    // The text area ends 8 pixels inside the panel's right edge: 38 + 244 - 8 = 274. Values are
    // drawn up to that column.
    const int px = (320 - 244) / 2, right = px + 244 - 8;
    // Selected and enabled: label in text, value "5" in accent at the right.
    const int y0 = 38;
    EXPECT_GT(f.count(text, px + 8, y0, px + 60, y0 + 7), 0);
    // The value "5" is one 6-pixel cell set against the right edge, so only that cell is searched.
    EXPECT_GT(f.count(accent, right - 6, y0, right, y0 + 7), 0);
    // Unselected row: all muted.
    const int y1 = y0 + 15;
    EXPECT_GT(f.count(muted, px + 8, y1, right, y1 + 7), 0);
    EXPECT_EQ(f.count(text, px + 8, y1, right, y1 + 7), 0);
    EXPECT_EQ(f.count(accent, px + 8, y1, right, y1 + 7), 0);
    // Disabled and selected: muted, with no accent on its value.
    m.host.disabled["volume"] = true;
    Pixels g(320, 256, 0xFF000000u);
    g.render(m.ui);
    EXPECT_EQ(g.count(accent, px + 8, y0, right, y0 + 7), 0);
    EXPECT_EQ(g.count(text, px + 8, y0, right, y0 + 7), 0);
    EXPECT_GT(g.count(muted, px + 8, y0, right, y0 + 7), 0);
}

TEST(OverlaySoft, StatusShowsWhileItsTimerRunsAndCountsDown) {
    const LauncherTheme theme = launcher_theme_default();
    const uint32_t accent = pack(theme.accent_alt);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    recomp_runtime_ui_set_status(m.ui, "OK");
    // Shortened by hand from its normal length, so that three frames reach the end.
    m.ui->status_timer = 2;
    const int px = (320 - 244) / 2, right = px + 244 - 8, y = 6 + 244 - 12;
    for (int frame = 0; frame < 3; ++frame) {
        Pixels f(320, 256, 0xFF000000u);
        f.render(m.ui);
        // The message is drawn with the timer at 2 and at 1. The third frame finds it at 0 and
        // leaves the spot empty.
        const int lit = f.count(accent, right - 12, y, right, y + 7);
        if (frame < 2)
            EXPECT_GT(lit, 0) << frame;
        else
            EXPECT_EQ(lit, 0);
    }
    // After three renders from 2 the timer rests at 0 and has not gone negative.
    EXPECT_EQ(m.ui->status_timer, 0);
}

TEST(OverlaySoft, ToastAloneWhileClosedAndStopsAtAnEmptyLine) {
    const LauncherTheme theme = launcher_theme_default();
    const uint32_t accent = pack(theme.accent_alt), text = pack(theme.text);
    Menu m;
    // "AB" title, body "C" then an empty line then "DDDDDDDD": two lines.
    recomp_runtime_ui_set_toast(m.ui, "AB", "C\n\nDDDDDDDD");
    Pixels f(320, 256, 0xFF000000u);
    f.render(m.ui);
    // Box: width 12 + 8 = 20, height 2 * 9 + 6 = 24, x = 150, y = 4.
    EXPECT_EQ(f.at(150, 4) & 0xFFFFFF, accent);
    EXPECT_EQ(f.at(169, 27) & 0xFFFFFF, accent);
    // The box covers columns 150 to 169 and rows 4 to 27, so column 170 and row 28 are the first
    // ones outside it.
    EXPECT_EQ(f.at(170, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(f.at(150, 28) & 0xFFFFFF, 0u);
    EXPECT_GT(f.count(accent, 154, 8, 166, 15), 0) << "the title";
    // The second line starts 9 pixels below the title's, at 8 + 9 = 17.
    EXPECT_GT(f.count(text, 154, 17, 166, 24), 0) << "the body's first line";
    // Nothing else: the backdrop did not darken the game (all else black).
    Pixels g(320, 256, 0xFF404040u);
    g.render(m.ui);
    EXPECT_EQ(g.at(0, 100), 0xFF404040u);
}

// ---- Dear ImGui renderer -------------------------------------------------------

// The host draws the overlay straight into its frame, not inside a window
// of its own: the probes here move the pointer and click over bare frames.
namespace {

// Null until a window of that name has been submitted in some frame, so tests render before they
// look it up.
ImGuiWindow *window_named(const char *name) {
    return ImGui::FindWindowByName(name);
}

} // namespace

TEST(OverlayImgui, NonTouchWindowAt1280x720HasTwoPanes) {
    UiHeadless ui(1280, 720);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    // Two frames, so the sizes below come from a window that already existed when the last frame
    // began.
    for (int i = 0; i < 2; ++i)
        ui.frame([&] { recomp_runtime_ui_render_imgui(m.ui); });
    ImGuiWindow *w = window_named("##recomp-runtime-ui");
    ASSERT_NE(w, nullptr);
    // The width stops at 780 although the display has room for more. The height is the display
    // less 24 at the top and bottom: 720 - 48 = 672.
    EXPECT_FLOAT_EQ(w->Size.x, 780.0f);
    EXPECT_FLOAT_EQ(w->Size.y, 672.0f);
    EXPECT_FLOAT_EQ(w->Pos.x, (1280 - 780) / 2.0f);
    EXPECT_FLOAT_EQ(w->Pos.y, 24.0f);
    ui.frame([&] {
        recomp_runtime_ui_render_imgui(m.ui);
        ImGuiWindow *sections = ui_child("##sections");
        // A fatal assertion inside a lambda leaves only the lambda; it protects the lines after it
        // there, but the test itself goes on.
        ASSERT_NE(sections, nullptr);
        EXPECT_FLOAT_EQ(sections->Size.x, 190.0f);
        EXPECT_NE(ui_child("##items"), nullptr);
        // "##content" is the single pane of the narrow layout and must not appear next to the
        // two-pane children.
        EXPECT_EQ(ui_child("##content"), nullptr);
    });
}

TEST(OverlayImgui, TouchLayoutAt1920x1080ScalesRowsAndPanes) {
    UiHeadless ui(1920, 1080);
    Menu m;
    // Set on the menu's own copy of the description, which the renderer reads when it draws.
    m.ui->desc.flags = RECOMP_RUNTIME_UI_FLAG_TOUCH;
    recomp_runtime_ui_open(m.ui);
    for (int i = 0; i < 2; ++i)
        ui.frame([&] { recomp_runtime_ui_render_imgui(m.ui); });
    ImGuiWindow *w = window_named("##recomp-runtime-ui");
    ASSERT_NE(w, nullptr);
    // The touch layout drops the 780 limit and keeps a margin of 27 on every side: 1920 - 54 =
    // 1866 and 1080 - 54 = 1026.
    EXPECT_FLOAT_EQ(w->Size.x, 1866.0f);
    EXPECT_FLOAT_EQ(w->Size.y, 1026.0f);
    EXPECT_FLOAT_EQ(w->Pos.x, 27.0f);
    // Window padding: the 4th metric (24) x 92 / 44.
    EXPECT_NEAR(w->WindowPadding.x, 24.0f * 92.0f / 44.0f, 0.01f);
    ui.frame([&] {
        recomp_runtime_ui_render_imgui(m.ui);
        ImGuiWindow *sections = ui_child("##sections");
        ASSERT_NE(sections, nullptr);
        // 0.2 x 1866 = 373.2, which Dear ImGui floors for a child.
        EXPECT_FLOAT_EQ(sections->Size.x, 373.0f);
        // Rows are 92 high: the first section's selectable.
        ImGuiWindow *items = ui_child("##items");
        ASSERT_NE(items, nullptr);
    });
    // The section rows: two selectables 92 high, one under the other.
    m.ui->section_index = 0;
    float first_top = 0, second_top = 0;
    ui.frame([&] {
        recomp_runtime_ui_render_imgui(m.ui);
        ImGuiWindow *sections = ui_child("##sections");
        ASSERT_NE(sections, nullptr);
        // The start position is the top of the first row and the maximum is the lowest point
        // reached by the pane's contents, so the difference spans both rows and the gap between
        // them.
        first_top = sections->DC.CursorStartPos.y;
        second_top = sections->DC.CursorMaxPos.y;
    });
    // Two rows and the scaled item spacing between them; Dear ImGui floors
    // the cursor after each row, which may take up to a pixel.
    const float spacing = 8.0f * 92.0f / 44.0f;
    // 184 + 16.73 - 1 = 199.73, give or take one pixel for the flooring.
    EXPECT_NEAR(second_top - first_top, 2 * 92.0f + spacing - 1.0f, 1.0f);
}

TEST(OverlayImgui, NarrowWindowSharesOnePaneAndBackReturnsToTheList) {
    UiHeadless ui(600, 500);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    auto body = [&] { recomp_runtime_ui_render_imgui(m.ui); };
    for (int i = 0; i < 2; ++i)
        ui.frame(body);
    ImGuiWindow *w = window_named("##recomp-runtime-ui");
    ASSERT_NE(w, nullptr);
    // 600 less a margin of 24 on both sides, too narrow for two panes.
    EXPECT_FLOAT_EQ(w->Size.x, 552.0f);
    ui.frame([&] {
        body();
        EXPECT_NE(ui_child("##content"), nullptr);
        EXPECT_EQ(ui_child("##sections"), nullptr);
    });
    // Inside a section, the shared pane shows that section's items with a "< Back" button in place
    // of the list.
    recomp_runtime_ui_enter_section(m.ui, 1);
    ui.frame(body);
    ImGuiWindow *content = nullptr;
    ui.frame([&] {
        body();
        content = ui_child("##content");
    });
    ASSERT_NE(content, nullptr);
    ImGuiID back = ui_item_id(content, "< Back");
    ImVec2 at;
    // Probes the pane with the pointer in steps of 6 pixels until the item with that id answers,
    // and stores the point in at. The bare frame adds no window around the overlay.
    ASSERT_TRUE(ui_find_item(ui, body, back, content->Rect(), 6.0f, &at, UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    // The button goes one level up only, so the menu has to remain open.
    EXPECT_FALSE(m.ui->in_section);
    EXPECT_TRUE(recomp_runtime_ui_is_open(m.ui));
}

TEST(OverlayImgui, ClickingAToggleFlipsItAndARangeOnlySelectsIt) {
    UiHeadless ui(1280, 720);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    auto body = [&] { recomp_runtime_ui_render_imgui(m.ui); };
    ui.frame(body);
    ImGuiWindow *items = nullptr;
    ui.frame([&] {
        body();
        items = ui_child("##items");
    });
    ASSERT_NE(items, nullptr);
    // Section 0 shows: sound, mode, name. Each row's selectable id sits
    // under PushID(n).
    auto row_id = [&](int n) {
        ImGuiID seed = ImHashData(&n, sizeof n, items->ID);
        return ImHashStr("##setting", 0, seed);
    };
    ImVec2 at;
    ASSERT_TRUE(ui_find_item(ui, body, row_id(0), items->Rect(), 8.0f, &at, UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    EXPECT_EQ(m.host.values["sound"], 1);
    // Clicking a row also enters the section, so the keyboard continues from the row that was
    // clicked.
    EXPECT_TRUE(m.ui->in_section);
    // Into the Audio section: a click on the volume row selects it only.
    recomp_runtime_ui_enter_section(m.ui, 1);
    // Cleared by hand so that the check after the next click proves the click itself set it.
    m.ui->in_section = 0;
    // Draws the Audio section before the pane is searched; until then its layout is still that of
    // Settings.
    ui.frame(body);
    ui.frame([&] {
        body();
        items = ui_child("##items");
    });
    ASSERT_TRUE(
        ui_find_item(ui, body, row_id(0),
                     ImRect(items->Pos, ImVec2(items->Pos.x + 200, items->Pos.y + items->Size.y)),
                     8.0f, &at, UiFrame::bare));
    // Row 0 is now volume, with the same id that sound had, since the id depends on the row number
    // alone. The search kept to the left 200 pixels of the pane, so this click lands on the row's
    // own selectable.
    ui_click(ui, body, at, UiFrame::bare);
    EXPECT_EQ(m.host.values["volume"], 5);
    EXPECT_TRUE(m.ui->in_section);
    EXPECT_EQ(m.ui->item_index, 0u);
    // The "+" stepper changes it.
    ImGuiID plus_seed = 0;
    {
        int n = 0;
        // The stepper sits under the same PushID(0) as its row, so its id starts from the same
        // seed.
        plus_seed = ImHashData(&n, sizeof n, items->ID);
    }
    ImGuiID plus = ImHashStr("+", 0, plus_seed);
    ASSERT_TRUE(ui_find_item(ui, body, plus, items->Rect(), 4.0f, &at, UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    // 5 + 4 = 9, the same step that a press of right makes.
    EXPECT_EQ(m.host.values["volume"], 9);
}

TEST(OverlayImgui, ResumeClosesAndTheToastShowsWithoutTheMenu) {
    UiHeadless ui(1280, 720);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    auto body = [&] { recomp_runtime_ui_render_imgui(m.ui); };
    ui.frame(body);
    ImGuiWindow *w = window_named("##recomp-runtime-ui");
    ASSERT_NE(w, nullptr);
    ImVec2 at;
    ASSERT_TRUE(
        ui_find_item(ui, body, ui_item_id(w, "Resume"), w->Rect(), 6.0f, &at, UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    EXPECT_FALSE(recomp_runtime_ui_is_open(m.ui));
    // Resume goes through the normal close, so the host hears of it as it does for the back key.
    EXPECT_EQ(m.host.visibility, (std::vector<int>{1, 0}));
    // Closed: only the toast is drawn, centred at the top.
    recomp_runtime_ui_set_toast(m.ui, nullptr, "Saved to slot 1");
    // Dear ImGui measures an auto-sized window in one frame and applies the size in the next, so
    // the centring holds only after the second.
    ui.frame(body);
    ui.frame(body);
    ImGuiWindow *toast = window_named("##recomp-runtime-ui-toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->Active);
    EXPECT_NEAR(toast->Pos.x + toast->Size.x * 0.5f, 640.0f, 1.0f);
    EXPECT_FLOAT_EQ(toast->Pos.y, 24.0f);
    // Dear ImGui keeps the menu's window in its list after closing, so the lookup still succeeds;
    // Active tells that it was not drawn in this frame.
    EXPECT_FALSE(window_named("##recomp-runtime-ui")->Active);
}

TEST(OverlayImgui, TextFieldCommitsOnEnterAndEscapeKeepsTheOldText) {
    UiHeadless ui(1280, 720);
    Menu m;
    m.host.texts["name"] = "Amy";
    recomp_runtime_ui_open(m.ui);
    auto body = [&] { recomp_runtime_ui_render_imgui(m.ui); };
    ui.frame(body);
    ImGuiWindow *items = nullptr;
    ui.frame([&] {
        body();
        items = ui_child("##items");
    });
    ASSERT_NE(items, nullptr);
    const int row = 2; // "name" in the section Settings
    const ImGuiID seed = ImHashData(&row, sizeof row, items->ID);
    const ImGuiID row_id = ImHashStr("##setting", 0, seed);
    // The field and the row's selectable share one seed and differ only in the label.
    const ImGuiID edit_id = ImHashStr("##edit", 0, seed);
    ImVec2 at;
    ASSERT_TRUE(ui_find_item(ui, body, row_id, items->Rect(), 8.0f, &at, UiFrame::bare));
    ImGuiIO &io = ImGui::GetIO();
    // Down for one frame and up for the next, so Dear ImGui sees a single press and the key is
    // free to be used again.
    auto key = [&](SDL_Scancode code) {
        io.KeysDown[code] = true;
        ui.frame(body);
        io.KeysDown[code] = false;
        ui.frame(body);
    };
    auto start_edit = [&] {
        ui_click(ui, body, at, UiFrame::bare);
        ASSERT_TRUE(m.ui->text_edit);
        // The click only starts the edit; the field needs further frames before it is drawn and
        // holds the keyboard focus.
        ui.frame(body);
        ui.frame(body);
        EXPECT_EQ(GImGui->ActiveId, edit_id) << "the field takes the keyboard";
        // Dear ImGui's own navigation is allowed while the field edits.
        EXPECT_EQ(window_named("##recomp-runtime-ui")->Flags & ImGuiWindowFlags_NoNav, 0);
    };
    start_edit();
    EXPECT_STREQ(m.ui->edit, "Amy");
    io.AddInputCharacter('Z'); // replaces the text, selected on focus
    ui.frame(body);
    // Enter commits the field's text through the host's commit_text.
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(m.host.texts["name"], "Z");
    // The renderer clears the flag after its commit, which the commit function alone does not do.
    EXPECT_FALSE(m.ui->text_edit);
    EXPECT_STREQ(m.ui->status, "Saved");
    // With the edit over, Dear ImGui's navigation is off again, so it does not compete with the
    // menu's own selection.
    EXPECT_NE(window_named("##recomp-runtime-ui")->Flags & ImGuiWindowFlags_NoNav, 0);

    start_edit();
    io.AddInputCharacter('Q');
    ui.frame(body);
    // Escape ends the edit without a commit, so the typed Q is dropped and the host keeps "Z".
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(m.ui->text_edit);
    EXPECT_EQ(m.host.texts["name"], "Z");
}

TEST(OverlayImgui, ToastWithOnlyABodyHasNoSeparator) {
    UiHeadless ui(1280, 720);
    Menu m;
    auto height_of = [&](const char *title, const char *body_text) {
        recomp_runtime_ui_set_toast(m.ui, title, body_text);
        // Three frames let the auto-sized toast settle on its new text; measured sooner, it could
        // still have the previous toast's height.
        for (int i = 0; i < 3; ++i)
            ui.frame([&] { recomp_runtime_ui_render_imgui(m.ui); });
        return window_named("##recomp-runtime-ui-toast")->Size.y;
    };
    const float body_only = height_of(nullptr, "Body");
    const float title_only = height_of("Title", nullptr);
    const float both = height_of("Title", "Body");
    // One line of the built-in 13-pixel font inside (24, 16) padding.
    EXPECT_FLOAT_EQ(body_only, 13.0f + 2 * 16.0f);
    EXPECT_FLOAT_EQ(title_only, body_only);
    // A second line alone would add 13, so the height has to exceed 45 + 13 = 58.
    EXPECT_GT(both, body_only + 13.0f) << "two lines and a separator";
}

TEST(OverlayImgui, TouchFontScaleAndBackdrop) {
    UiHeadless ui(1920, 1080);
    Menu m;
    m.ui->desc.flags = RECOMP_RUNTIME_UI_FLAG_TOUCH;
    recomp_runtime_ui_set_backdrop(m.ui, 0.5f, 1.0f);
    recomp_runtime_ui_open(m.ui);
    ImU32 backdrop = 0;
    ui.frame([&] {
        recomp_runtime_ui_render_imgui(m.ui);
        ImDrawList *bg = ImGui::GetBackgroundDrawList();
        ASSERT_GE(bg->VtxBuffer.Size, 4);
        // The backdrop is the first rectangle in the background list, so vertex 0 carries its
        // colour and vertex 2, the corner opposite, shows that it reaches the display's full size.
        backdrop = bg->VtxBuffer[0].col;
        EXPECT_EQ(bg->VtxBuffer[2].pos.x, 1920.0f);
        EXPECT_EQ(bg->VtxBuffer[2].pos.y, 1080.0f);
    });
    EXPECT_EQ(backdrop, IM_COL32(0, 0, 0, 128)); // 0.5 x 255 + 0.5, truncated
    // 1080 x 0.036 = 38.88 pixels, over the 13-pixel built-in font.
    EXPECT_NEAR(window_named("##recomp-runtime-ui")->FontWindowScale, 38.88f / 13.0f, 0.001f);
    // Nothing at all for a zero-sized display.
    ui.set_display(0, 0);
    recomp_runtime_ui_render_imgui(nullptr);
}

TEST(OverlayImgui, OwnTextsAreTranslatedAndHostTextsAreNot) {
    UiHeadless ui(1280, 720);
    Menu m;
    recomp_runtime_ui_open(m.ui);
    recomp_runtime_ui_enter_section(m.ui, 1); // Audio: volume, speed, quit
    // Created before the frame it has to observe, and asked afterwards which texts were passed for
    // translation.
    UiTextLog log;
    ui.frame([&] { recomp_runtime_ui_render_imgui(m.ui); });
    EXPECT_TRUE(log.asked("Resume"));
    EXPECT_TRUE(log.asked("OPEN"));
    EXPECT_TRUE(log.asked("Select"));
    // One of each kind the host supplies: the title, a section name, item labels and "Normal", the
    // choice label for the starting speed of 20.
    for (const char *host_text : {"Game settings", "Audio", "Volume", "Normal", "Quit"})
        EXPECT_FALSE(log.asked(host_text)) << host_text;
}
