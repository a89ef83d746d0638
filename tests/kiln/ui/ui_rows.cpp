/*
 * Drives a settings card through headless ImGui frames and turns the label positions it logged
 * into points to click. Drawing and clicking both empty the log first, so a lookup sees rows from
 * the latest pass and needs a draw before it.
 */
#include "tests/kiln/ui/ui_rows.h"

#include "launcher_ui.h"
#include "launcher_i18n.h"

void CardTest::SetUp() {
    ModelFolder::SetUp();
    compat_reset();
    ui_ = std::make_unique<UiHeadless>(700, 2400);
    log_ = std::make_unique<RowLog>();
}

void CardTest::TearDown() {
    log_.reset();
    ui_.reset();
    ModelFolder::TearDown();
}

void CardTest::start() {
    launcher_model_init(m, &settings_, &config_, nullptr);
}

void CardTest::draw(void (*body)(LauncherModel *, const LauncherTheme &)) {
    log_->clear();
    ui_->frame_in_window([&] { body(m, ui_->theme()); });
}

void CardTest::click(void (*body)(LauncherModel *, const LauncherTheme &), ImVec2 at) {
    log_->clear();
    ui_click(
        *ui_, [&] { body(m, ui_->theme()); }, at);
}

ImVec2 CardTest::right_control(const std::string &label, float w) const {
    const RowText *t = log_->find(label);
    EXPECT_NE(t, nullptr) << label;
    // EXPECT_NE has already failed the test; the off-screen point just keeps the null row from
    // being read.
    if (!t) return ImVec2(-1, -1);
    return ImVec2(t->right - w * 0.5f, t->at.y + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 CardTest::after_label(const std::string &label, float x, float w) const {
    const RowText *t = log_->find(label);
    EXPECT_NE(t, nullptr) << label;
    if (!t) return ImVec2(-1, -1);
    return ImVec2(t->at.x + x + w * 0.5f, t->at.y + ImGui::GetFrameHeight() * 0.5f);
}

ImVec2 CardTest::combo_item(int i) {
    ImGuiWindow *popup = ImGui::FindWindowByName("##Combo_00");
    EXPECT_NE(popup, nullptr);
    if (!popup) return ImVec2(-1, -1);
    const float font = ImGui::GetFontSize();
    // Items lie one font height plus the vertical spacing apart: with 13 and 4, item 2 is centred
    // 2 * 17 + 6.5 = 40.5 below the list's start.
    const float step = font + ImGui::GetStyle().ItemSpacing.y;
    return ImVec2(popup->Pos.x + popup->Size.x * 0.5f,
                  popup->DC.CursorStartPos.y + static_cast<float>(i) * step + font * 0.5f);
}
