// Settings cards in windowless frames: a model made from a host
// description, every text the card asks ui_text for with where the pen
// stood at that moment (RowLog, so a row's control can be found from its
// label), and points to click on a row's control or on an item of the
// open combo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/ui/row_log.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

// A model over a host description of the test's own, with a windowless
// frame tall enough for the deepest card.
class CardTest : public ModelFolder {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the model over config_ (and settings_ as the saved settings).
    void start();
    // One frame drawing body; the log is cleared first.
    void draw(void (*body)(LauncherModel *, const LauncherTheme &));
    // A click at a point, the card drawn in each frame.
    void click(void (*body)(LauncherModel *, const LauncherTheme &), ImVec2 at);
    // The centre of the control of width w placed at the right edge of the
    // row whose label was recorded last (row_label_right rows).
    ImVec2 right_control(const std::string &label, float w) const;
    // The centre of the control of width w that starts x after the label
    // (row_label rows with a label width).
    ImVec2 after_label(const std::string &label, float x, float w) const;
    // The centre of item i of the open combo list.
    static ImVec2 combo_item(int i);

    RecompLauncherCConfig config_{};
    RecompLauncherCSettings settings_{};
    RecompLauncherCSettings defaults_{};
    std::unique_ptr<UiHeadless> ui_;
    std::unique_ptr<RowLog> log_;
};
