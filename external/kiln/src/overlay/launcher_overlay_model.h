// The overlay menu's record, shared by the model and its two renderers.
// Hosts see RecompRuntimeUi only as an opaque handle (recomp_runtime_ui.h);
// the renderers read the navigation state here and change it through the
// model's operations and the few setters below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recomp_runtime_ui.h"

struct RecompRuntimeUi {
    RecompRuntimeUiDesc desc; // the host's description, copied
    // Distinct section names in order of first appearance, owned copies.
    char **sections;
    size_t section_count;
    size_t section_index, item_index;
    int open, in_section;
    char status[48];
    int status_timer; // rendered frames left; each renderer lowers it
    // The item whose second press is awaited, or null.
    const RecompRuntimeUiItem *pending_confirm;
    int text_edit;
    char edit[128];
    float dim, opacity;
    char toast_title[96];
    char toast_body[320];
    // Owned by a standard menu only (null otherwise): its items, the
    // view-mode choice tables and one confirmation prompt per item.
    RecompRuntimeUiItem *owned_items;
    char **view_labels;
    int *view_values;
    size_t view_count;
    const char **confirm_prompts;
};

// The section name of an item: null or empty is "Settings".
const char *overlay_item_section(const RecompRuntimeUiItem *item);
size_t overlay_section_count(const RecompRuntimeUi *menu);
const char *overlay_section_name(const RecompRuntimeUi *menu, size_t section);
// The item under the cursor of the current section, or null.
const RecompRuntimeUiItem *overlay_current_item(const RecompRuntimeUi *menu);
// Mouse and touch: make a section current (without entering it), or an
// item current inside its section.
void overlay_select_section(RecompRuntimeUi *menu, size_t section);
void overlay_select_item(RecompRuntimeUi *menu, size_t n);
// The status timer after one rendered frame.
void overlay_status_tick(RecompRuntimeUi *menu);

// The software renderer's text, for hosts' layout checks and tests: the
// 5 x 7 glyph of a character (row r in bits 5r..5r+4, leftmost column in
// the highest of the five) and the width of a text at a unit.
namespace overlay_soft {
uint64_t glyph_bits(unsigned char c);
int text_width(const char *text, int unit);
} // namespace overlay_soft
