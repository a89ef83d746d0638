// The setup wizard's two companions: the progress window that stands in
// for the wizard while the model's background job runs, and the game-file
// step of a game that ships on several discs. Neither keeps state of its
// own: the job, the disc slots and the messages are the model's. No text
// here goes through the translation table (the wizard is English only).
// UI thread only.
#include <cstdio>
#include <cstring>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// Draws the modal shown while a setup job runs and the disc list of a multi-disc game, with their
// text helpers. The progress window opens itself, reads title, status, progress and error from the
// model on every call, and squeezes the status into two lines. In the disc list, Browse sends a
// pick request whose callback stores the path in the model, and the search button asks the model
// to fill the remaining slots. That search reports through job_status, the same field the progress
// window shows.
const char kProgPopup[] = "Setup progress";
const char kEllipsis[] = "\xE2\x80\xA6";


void wrapped_in(const RurColor &colour, const char *text, float wrap) {
    ImGui::PushTextWrapPos(wrap);
    text_coloured(colour, text);
    ImGui::PopTextWrapPos();
}

// UTF-8 continuation bytes are 0x80 to 0xBF. ASCII and lead bytes fall outside, so a cut just
// before a matching byte would split a character.
bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

float wrapped_height(const char *text, float width) {
    return ImGui::CalcTextSize(text, nullptr, false, width).y;
}

} // namespace

// Matching is case-sensitive. WARNING counts only at the very start, the other two phrases
// anywhere: "Step 2: Do not close" warns, "Step 2: WARNING" does not.
bool setup_status_is_warning(const char *text) {
    if (!text) return false;
    return strncmp(text, "WARNING", 7) == 0 || strstr(text, "Do not close") ||
           strstr(text, "DO NOT");
}

// The status line of the progress window keeps to two wrapped lines: the
// longest head of the text that fits with an ellipsis after it, never cut
// inside a UTF-8 sequence. A text that fits is returned whole.
void setup_status_two_lines(const char *text, float width, char *out, size_t size) {
    if (!out || size == 0) return;
    snprintf(out, size, "%s", text ? text : "");
    // One pixel of slack absorbs rounding: with 16-pixel lines the limit is 33, so two lines (32)
    // pass and three (48) fail.
    const float limit = 2.0f * ImGui::GetTextLineHeight() + 1.0f;
    if (wrapped_height(out, width) <= limit) return;
    const size_t len = strlen(out);
    // Binary search over byte counts: lo is the longest head known to fit, hi the longest still
    // possible. A head of zero bytes is taken to fit without a test.
    size_t lo = 0, hi = len;
    char trial[264 + sizeof kEllipsis];
    while (lo < hi) {
        // Rounding up lets lo advance: lo 4 and hi 5 try 5, where rounding down would try 4
        // forever.
        size_t mid = (lo + hi + 1) / 2;
        while (mid > 0 && mid < hi && is_continuation(static_cast<unsigned char>(out[mid]))) --mid;
        // The step back to a character start may land on lo again. Testing it would change nothing
        // and the loop would not end, so the search settles for lo.
        if (lo >= mid) {
            hi = lo;
            break;
        }
        snprintf(trial, sizeof trial, "%.*s%s", int(mid), out, kEllipsis);
        if (wrapped_height(trial, width) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The head is copied out first because out cannot be both source and destination of one
    // snprintf.
    char head[264];
    snprintf(head, sizeof head, "%.*s", int(lo), out);
    snprintf(out, size, "%s%s", head, kEllipsis);
}

void setup_help_marker(const LauncherTheme &theme, const char *text) {
    text_coloured(theme.text_dim, "(?)");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
        ImGui::TextUnformatted(text ? text : "");
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

void draw_setup_progress_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!ImGui::IsPopupOpen(kProgPopup)) ImGui::OpenPopup(kProgPopup);
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    // Forced each frame because the height follows the content; the 0.5 pivot keeps the centre in
    // place when an error line appears.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(px(480), 0), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    // The null argument leaves out the close button. EndPopup may be called only after this
    // returns true, hence the early return.
    if (!ImGui::BeginPopupModal(kProgPopup, nullptr, flags)) return;

    // Wrap positions are window-local x coordinates, not widths, so the cursor's x is added to the
    // room left.
    const float wrap = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    const char *prepare_label = model->host.disc_step_button;
    const char *heading = model->job_title[0]                   ? model->job_title
                          : prepare_label && prepare_label[0] ? prepare_label
                                                                : "Setup";
    text_coloured(theme.accent, heading);
    const char *game = model->host.title && model->host.title[0] ? model->host.title : "this game";
    char note[320];
    snprintf(note, sizeof note, "Please wait \xE2\x80\x94 %s is working. Do not close this window.",
             game);
    wrapped_in(theme.text_dim, note, wrap);
    ImGui::Dummy(ImVec2(0, px(14)));

    const char *status = model->job_status[0] ? model->job_status : "Working\xE2\x80\xA6";
    const bool warning = setup_status_is_warning(status);
    const float limit = 2.0f * ImGui::GetTextLineHeight() + 1.0f;
    char shown[260 + sizeof kEllipsis];
    setup_status_two_lines(status, ImGui::GetContentRegionAvail().x, shown, sizeof shown);
    const ImVec2 start = ImGui::GetCursorPos();
    wrapped_in(warning ? theme.warn : theme.accent, shown, wrap);
    // The block always takes two lines, so the bar does not jump as the
    // status grows and shrinks.
    ImGui::SetCursorPos(ImVec2(start.x, start.y + limit));

    ImGui::Dummy(ImVec2(0, px(8)));
    // A negative job_progress makes the bar fall back to job_phase: -1 with a phase of 0.4 draws
    // 40 percent.
    const float fraction = model->job_progress >= 0.0f ? model->job_progress : model->job_phase;
    // The empty overlay suppresses the percentage ImGui prints by default.
    ImGui::ProgressBar(fraction, ImVec2(-1.0f, px(14)), "");
    if (model->job_error[0]) {
        ImGui::Dummy(ImVec2(0, px(8)));
        wrapped_in(theme.warn, model->job_error, wrap);
    }
    ImGui::EndPopup();
    // A modal closed while the job still runs is reopened at once. The check sits after EndPopup
    // because popup ids depend on the current window, which must be the one that opened it.
    if (model->job_running && !ImGui::IsPopupOpen(kProgPopup)) ImGui::OpenPopup(kProgPopup);
}

void request_disc_slot_picker(LauncherModel *model, int slot, const char *title,
                              const char *const *patterns, int count, const char *description,
                              bool inside_setup) {
    PickRequest request =
        rom_pick_request(model, title, patterns, count, description, inside_setup);
    // Model and slot are captured by value since the local arguments may be gone when the picker
    // answers; the model itself must outlive the request. A null path leaves the slot as it was.
    request.completion = [model, slot](const char *path) {
        if (path) launcher_model_set_disc_path(model, slot, path);
    };
    ui_pick(model, std::move(request));
}

void draw_setup_disc_frame(LauncherModel *model, const LauncherTheme &theme,
                           const char *const *patterns, int count, const char *description,
                           const char *help) {
    if (!model) return;
    const int discs = launcher_model_disc_count(model);
    const int ready = launcher_model_discs_ready_count(model);
    ImGui::AlignTextToFramePadding();
    char located[48];
    snprintf(located, sizeof located, "%d of %d located", ready, discs);
    text_coloured(ready >= discs ? theme.ok : theme.warn, located);
    ImGui::SameLine();
    text_coloured(theme.text_dim, "- all discs are required.");
    ImGui::SameLine();
    setup_help_marker(theme, help);

    const ImGuiStyle &style = ImGui::GetStyle();
    // One framed row per disc plus the padding above and below, so the list fits without the
    // scrollbar that the flag turns off.
    const float height = float(discs) * ImGui::GetFrameHeightWithSpacing() + 2.0f * style.WindowPadding.y;
    ImGui::BeginChild("##setup_discs", ImVec2(0, height), true, ImGuiWindowFlags_NoScrollbar);
    for (int i = 0; i < discs; ++i) {
        ImGui::PushID(i);
        ImGui::AlignTextToFramePadding();
        text_coloured(theme.text, launcher_model_disc_label(model, i));
        ImGui::SameLine(px(72));
        // Leaves 88 for Browse and a gap of 12: with 400 left at scale 1, the text gets 300.
        const float room = ImGui::GetContentRegionAvail().x - px(88) - px(12);
        char shown[260];
        if (launcher_model_disc_ready(model, i)) {
            const char *path = launcher_model_disc_path(model, i);
            text_coloured(theme.text, elide_left(path, room, shown, sizeof shown));
            if (ImGui::IsItemHovered()) compat_tooltip(path);
        } else if (const char *name = launcher_model_disc_suggested_name(model, i); name[0]) {
            text_coloured(theme.text_dim, elide_left(name, room, shown, sizeof shown));
            if (ImGui::IsItemHovered()) {
                char tip[320];
                snprintf(tip, sizeof tip, "Look for a file named:\n%s", name);
                compat_tooltip(tip);
            }
        } else {
            text_coloured(theme.text_dim, "(not selected)");
        }
        ImGui::SameLine();
        const float left = ImGui::GetContentRegionAvail().x;
        // Moves Browse to the right edge: with 200 left at scale 1, the cursor goes 112 further.
        // With too little room it stays behind the text.
        if (left > px(88)) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + left - px(88));
        if (ImGui::Button("Browse", ImVec2(px(88), 0))) {
            char title[96];
            snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)",
                     launcher_model_disc_label(model, i));
            request_disc_slot_picker(model, i, title, patterns, count, description, true);
        }
        ImGui::PopID();
    }
    ImGui::EndChild();

    // The search needs one located disc to start from and one still missing: of 4 discs, 1 to 3
    // ready enable it.
    const bool can_find = ready >= 1 && ready < discs;
    ImGui::BeginDisabled(!can_find);
    if (ImGui::Button("Find other discs", ImVec2(px(150), px(28)))) {
        const int found = launcher_model_autofill_sibling_discs(model);
        if (found > 0)
            snprintf(model->job_status, sizeof model->job_status, "Located %d more disc image(s).",
                     found);
        else
            snprintf(model->job_status, sizeof model->job_status, "%s",
                     "No sibling disc images found next to the one you picked -- browse for "
                     "them.");
    }
    ImGui::EndDisabled();
    if (ready == 0 && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        compat_tooltip("Pick one disc first, then this looks for the rest.");
}
