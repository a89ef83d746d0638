// The page router: one whole launcher frame around the page of the current
// view, with the header, the divider, the footer and the modals. The only
// place that maps views to pages. UI thread only.
#include <imgui.h>

#include <algorithm>

#include "launcher_model.h"
#include "launcher_mods_ui.h"
#include "launcher_netplay_pages.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"


namespace {


// Draws the body for the view set at this moment. draw_ui calls it after the online sync and the
// header buttons, so a view they change is drawn in the same frame. A new view needs a case here,
// and router_back_target decides where its back button leads.
void draw_page(LauncherModel *model, const LauncherTheme &theme, int logical_width) {
    switch (model->view) {
    case LAUNCHER_VIEW_DASHBOARD:
        draw_dashboard(model, theme, logical_width);
        break;
    case LAUNCHER_VIEW_SETTINGS:
        draw_settings(model, theme);
        break;
    case LAUNCHER_VIEW_CONTROLLER:
        draw_controller(model, theme);
        break;
    case LAUNCHER_VIEW_NETPLAY:
        draw_netplay(model, theme);
        break;
    case LAUNCHER_VIEW_MODS:
        draw_mods(model, theme);
        break;
    case LAUNCHER_VIEW_ASSIST:
        draw_assist_tools(model, theme);
        break;
    case LAUNCHER_VIEW_CREDITS:
        draw_credits(model, theme);
        break;
    case LAUNCHER_VIEW_LOBBY:
        draw_lobby(model, theme);
        break;
    case LAUNCHER_VIEW_NETPLAY_MODE:
        draw_netplay_mode_page(model, theme);
        break;
    case LAUNCHER_VIEW_SIGN_IN:
        draw_netplay_signin_page(model, theme);
        break;
    case LAUNCHER_VIEW_MANUAL:
        draw_manual(model, theme);
        break;
    default:
        break; // an unknown view has an empty body
    }
}

// A seated player belongs on the lobby page; one who left it goes back to
// the lobby list, which is asked for afresh.
void sync_online_view(LauncherModel *model) {
    // Offline views are left alone. Online, each branch sets the view that makes its own test
    // false, so the two do not switch back and forth while the seat stays the same.
    if (!model->netplay_on) return;
    (void)np_cb(model);
    const bool seated = np_lobby_seated(model);
    if (seated && model->view != LAUNCHER_VIEW_LOBBY) {
        launcher_model_set_view(model, LAUNCHER_VIEW_LOBBY);
        // Marked as not synced on entering and on leaving, so settings taken from one lobby do not
        // count as current in the next.
        g_lobby_settings_synced = false;
    } else if (!seated && model->view == LAUNCHER_VIEW_LOBBY) {
        model->lan_lobby = false;
        model->lobby_settings_open = false;
        g_lobby_settings_synced = false;
        launcher_model_set_view(model, LAUNCHER_VIEW_NETPLAY);
        model->lobby_list_requested = false;
    }
}

// Draws the brand picture centred on the height of the title block and leaves the cursor to its
// right, at the header's top. Without a usable picture the cursor does not move and the title
// starts at the left edge.
void draw_brand(const LauncherModel *model, float header_top) {
    if (g_brand.id == 0 || g_brand.width <= 0) return;
    float box_w = px(44), box_h = px(33);
    const bool named = model->profile && has_text(model->profile->brand_image);
    if (named && g_brand.height > 0) {
        // A picture named by the profile is 32 high and at most 130 wide. At scale 1, 400 by 100
        // gives a width of 128, while 500 by 100 would give 160 and is held at 130.
        box_h = px(32);
        box_w = std::min(px(32) * static_cast<float>(g_brand.width) / g_brand.height, px(130));
    }
    const float line = ImGui::GetTextLineHeight();
    // Predicts the height of the block that draw_title draws afterwards: a line at 1.55 scale, the
    // spacing and a normal line. The factor must match the font scale there, or the picture sits
    // off centre.
    const float header_h = line * 1.55f + ImGui::GetStyle().ItemSpacing.y + line;
    float drawn_h = box_h;
    if (g_brand.height != 0) {
        // The tighter side sets the scale. For the 500 by 100 picture in a box of 130 by 32 it is
        // 0.26, so the drawn height is 26 and not 32.
        const float s = std::min(box_w / g_brand.width, box_h / g_brand.height);
        drawn_h = g_brand.height * s;
    }
    ImGui::SetCursorPosY(header_top + (header_h - drawn_h) * 0.5f);
    image_fit(g_brand, box_w, box_h);
    ImGui::SameLine(0, px(12));
    // The vertical offset was for the picture only; the title has to start at the top of the
    // header.
    ImGui::SetCursorPosY(header_top);
}

// The group makes the title and the line under it one block, so both stay to the right of the
// brand picture instead of the second line returning to the left edge.
void draw_title(const LauncherModel *model, const LauncherTheme &theme) {
    ImGui::BeginGroup();
    ImGui::SetWindowFontScale(1.55f);
    ImGui::TextUnformatted(model->host.title ? model->host.title : "(null)");
    // The font scale belongs to the window, so it is set back before other text is drawn.
    ImGui::SetWindowFontScale(1.0f);
    // A loaded wordmark takes the place of the console name.
    if (g_wordmark.id != 0 && g_wordmark.width > 0) {
        ImGui::Dummy(ImVec2(0, px(2)));
        image_fit(g_wordmark, px(240), px(20));
    } else if (has_text(model->host.console_name)) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
        ImGui::TextUnformatted(model->host.console_name);
        ImGui::PopStyleColor();
    }
    ImGui::EndGroup();
}

// Places the buttons from the right edge by absolute positions, which moves the cursor away from
// the title. draw_ui saves the cursor before this call and restores it afterwards.
void draw_header_buttons(LauncherModel *model, const LauncherTheme &theme, float top) {
    const float right = ImGui::GetWindowContentRegionMax().x;
    const float gap = px(kRouterGap);
    const ImVec2 size(px(kRouterButtonWidth), px(kRouterButtonHeight));
    // A copy, so a click that changes the view does not add buttons of the new view in the middle
    // of this frame.
    const int view = model->view;
    if (view == LAUNCHER_VIEW_DASHBOARD) {
        RouterButton row[kRouterMaxButtons];
        const int n = router_dashboard_buttons(model, row);
        // A caption wider than the standard button (a translation can be)
        // widens its own button; the row still ends at the right edge.
        float widths[kRouterMaxButtons];
        for (int i = 0; i < n; ++i)
            widths[i] = ui_button_width(ui_text(row[i].label), size.x);
        // The start of the row depends on the sum of the widths, so all of them are measured
        // before the first button is drawn.
        ImGui::SetCursorPos(ImVec2(right - router_row_width(widths, n), top));
        for (int i = 0; i < n; ++i) {
            if (i > 0) ImGui::SameLine(0, gap);
            if (ui_button(ui_text(row[i].label), ImVec2(widths[i], size.y)))
                launcher_model_set_view(model, row[i].view);
        }
    }
    if ((view == LAUNCHER_VIEW_NETPLAY || view == LAUNCHER_VIEW_NETPLAY_MODE) &&
        model->netplay_on) {
        // Leaves room on the right for a back button of standard width and the gap before it.
        ImGui::SetCursorPos(ImVec2(right - size.x - px(170) - gap, top));
        const char *name = np_effective_name(model);
        char caption[96];
        emoji_display(has_text(name) ? name : ui_text("Set player name"), caption, sizeof caption);
        if (ui_button(caption, ImVec2(px(170), size.y))) np_open_name_modal(model);
    }
    if (view == LAUNCHER_VIEW_LOBBY) {
        char summary[192];
        // The mods summary is shown when there is one, otherwise the plain lobby caption. This
        // view has no back target, so the text can use the right edge.
        const char *text =
            np_lobby_mods_summary(model, summary, sizeof summary) ? summary : ui_text("LOBBY");
        const float w = ImGui::CalcTextSize(text).x;
        ImGui::SetCursorPos(ImVec2(right - w, top + (size.y - ImGui::GetTextLineHeight()) * 0.5f));
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.accent_alt));
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    }
    // A negative value means that the view has no back button.
    const int back = router_back_target(view);
    if (back >= 0) {
        const char *label = ui_text("< Back");
        // A longer translated caption widens the button to the left, so its right edge stays in
        // place.
        const float w = ui_button_width(label, size.x);
        ImGui::SetCursorPos(ImVec2(right - w, top));
        if (ui_button(label, ImVec2(w, size.y))) launcher_model_set_view(model, back);
    }
}

void draw_divider(const LauncherTheme &theme) {
    ImDrawList *dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImU32 left = imcol(theme.accent_alt, 0.9f), right = imcol(theme.accent_alt, 0.15f);
    // ImGui takes the corner colours clockwise from the top left, so this order makes the bar fade
    // from left to right.
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + px(2)), left, right, right, left);
    glow_rect(dl, p, ImVec2(p.x + w * 0.5f, p.y + px(2)), 0.0f, theme.accent_alt, 0.5f, 3);
    // Drawing through the draw list does not move the cursor, so this reserves the height of the
    // bar and the space below it.
    ImGui::Dummy(ImVec2(0, px(12)));
}

} // namespace

// Fills the dashboard row from left to right and returns the number of entries. Settings is
// present even for a null model; the others depend on what the host provides. Up to five entries
// are written, so the array size must allow for that.
int router_dashboard_buttons(const LauncherModel *model, RouterButton out[kRouterMaxButtons]) {
    int n = 0;
    out[n++] = {"Settings", LAUNCHER_VIEW_SETTINGS};
    if (!model) return n;
    if (model->mod_provider) out[n++] = {"Mods", LAUNCHER_VIEW_MODS};
    if (model->host.offers_assist) out[n++] = {"Assist Tools", LAUNCHER_VIEW_ASSIST};
    if (model->host.manual) out[n++] = {"Manual", LAUNCHER_VIEW_MANUAL};
    if (has_text(model->host.about_text)) out[n++] = {"Credits", LAUNCHER_VIEW_CREDITS};
    return n;
}

// Adds the widths and one gap between neighbours: 100, 120 and 100 give 320 plus two gaps. A null
// array or a count below 1 gives 0.
float router_row_width(const float *widths, int count) {
    if (!widths || count < 1) return 0.0f;
    float total = px(kRouterGap) * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
        total += widths[i];
    return total;
}

// Gives the view one step back, or -1 for none. The netplay list and the sign-in page go back to
// the mode page, and the mode page goes to the dashboard, as do views not named here.
int router_back_target(int view) {
    if (view == LAUNCHER_VIEW_DASHBOARD || view == LAUNCHER_VIEW_LOBBY) return -1;
    if (view == LAUNCHER_VIEW_NETPLAY || view == LAUNCHER_VIEW_SIGN_IN)
        return LAUNCHER_VIEW_NETPLAY_MODE;
    return LAUNCHER_VIEW_DASHBOARD;
}

// Leaves the footer its height at the bottom, but keeps at least 80 units for the page, so a very
// low window still gives the container a positive height.
float router_body_height(float available_height) {
    return std::max(available_height - px(kRouterFooterHeight), px(80));
}

void draw_ui(LauncherModel *model, const LauncherTheme &theme, int logical_width,
             int logical_height) {
    (void)logical_height;
    if (!model) return;
    // Comes before any caption is drawn, so the whole frame uses one language.
    launcher_model_apply_ui_language(model);

    const ImGuiViewport *vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos, ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(vp->Size);
    draw_crt_background(vp->Pos, vp->Size);
    // The window background is made transparent so that it does not cover the backdrop. Begin uses
    // the colour, so it can be popped right after that call.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();

    // Runs before the header, so the header buttons and the page below start from the same view.
    sync_online_view(model);

    const float header_top = ImGui::GetCursorPosY();
    draw_brand(model, header_top);
    draw_title(model, theme);
    const ImVec2 after = ImGui::GetCursorPos();
    draw_header_buttons(model, theme, header_top + px(kRouterGap));
    // Back under the title, since the header buttons left the cursor near the right edge.
    ImGui::SetCursorPos(after);
    ImGui::Dummy(ImVec2(0, px(8)));

    draw_divider(theme);

    // Measured after the header and the divider, so the body gets just what they left, less the
    // footer.
    const float body_h = router_body_height(ImGui::GetContentRegionAvail().y);
    begin_container("body", ImVec2(0, body_h), 0, 0);
    draw_page(model, theme, logical_width);
    end_container();

    draw_footer(model, theme, px(kRouterFooterHeight));

    // While a launch commit is pending none of the modals are drawn, though the page and the
    // footer still are.
    if (!launch_commit_pending()) {
        draw_setup_wizard_modal(model, theme);
        draw_bios_confirm_modal(model, theme);
        draw_bios_play_modal(model, theme);
        draw_pgo_confirm_modal(model, theme);
        draw_fmv_timing_confirm_modal(model, theme);
        draw_standalone_builtin_rom_picker(model, theme);
        draw_skip_modal(model);
        draw_netplay_player_modal(model, theme);
        draw_netplay_network_modal(model, theme);
        draw_netplay_host_modal(model, theme);
        draw_netplay_password_modal(model, theme);
        draw_netplay_direct_modal(model, theme);
        draw_netplay_automatch_modal(model, theme);
        draw_netplay_moderation_modal(model, theme);
        draw_netplay_report_modal(model, theme);
        draw_restore_defaults_modal(model);
    }
    ImGui::End();
}
