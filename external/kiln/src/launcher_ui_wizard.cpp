// The first-run setup wizard. UI thread only.
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

// Stand-in: the wizard's screens are not drawn yet. While it is open it
// still keeps the model's background job moving on a pass in which the
// frame loop has not done so, so a job begun from the setup never stalls.
void draw_setup_wizard_modal(LauncherModel *model, const LauncherTheme &theme) {
    (void)theme;
    if (!model || !model->setup_open) return;
    if (model->job_running && !launcher_job_polled_this_frame())
        launcher_model_poll_prepare_disc(model);
}
