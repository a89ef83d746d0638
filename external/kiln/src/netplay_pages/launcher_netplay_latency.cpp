#include "launcher_netplay_latency.h"

#include "launcher_netplay_session.h"

namespace {

// Times beyond this are all "very far"; capping first keeps the delay-sync
// arithmetic inside 32 bits for any time a module reports.
constexpr int kRttCapMs = 60000;

int sane_rtt(int rtt_ms) {
    return rtt_ms < 0 ? 0 : rtt_ms > kRttCapMs ? kRttCapMs : rtt_ms;
}

} // namespace

int np_rb_delay_frames_from_rtt_ms(int rtt_ms) {
    const int rtt = sane_rtt(rtt_ms);
    // First match wins; the table goes from 5 straight to 7.
    struct Step {
        int below_ms;
        int frames;
    };
    static const Step kSteps[] = {{50, 4}, {80, 5}, {120, 7}, {160, 8}, {200, 9}};
    for (const Step &step : kSteps)
        if (rtt < step.below_ms) return step.frames;
    return 10;
}

int np_delay_frames_from_rtt_ms(int rtt_ms) {
    const int rtt = sane_rtt(rtt_ms);
    int frames = (rtt + 32) / 33; // whole 33 ms frames, rounded up
    if (frames < 1) frames = 1;
    frames += 3; // jitter pad
    return frames > 20 ? 20 : frames;
}

int np_rb_prediction_frames_from_rtt_ms(int, int delay_frames) {
    // Compared before adding, so that no delay can overflow the sum.
    if (delay_frames > 12) return 16;
    return (delay_frames < 2 ? 2 : delay_frames) + 4;
}

int np_lobby_max_peer_rtt_ms(const LauncherModel *, const RecompLauncherCNetplayCallbacks *cb) {
    if (!cb || !cb->member_count || !cb->member_at) return 0;
    const int count = np_member_count(cb);
    int highest = 0;
    for (int i = 0; i < count; ++i) {
        RecompLauncherCNetplayMember member;
        if (!np_fetch_member(cb, i, &member) || member.local) continue;
        if (member.rtt_ms > highest) highest = member.rtt_ms;
    }
    return highest;
}

void np_lobby_start(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb) {
    if (!model || !cb) return;
    void *context = cb->context;
    if (cb->set_rollback_enabled) cb->set_rollback_enabled(context, model->rollback ? 1 : 0);
    const bool rollback = model->rollback;
    const int rtt = np_lobby_max_peer_rtt_ms(model, cb);
    if (!model->manual_delay && cb->set_frame_delay) {
        model->input_delay =
            rollback ? np_rb_delay_frames_from_rtt_ms(rtt) : np_delay_frames_from_rtt_ms(rtt);
        cb->set_frame_delay(context, model->input_delay);
    }
    // Delay-sync predicts nothing: the window is neither computed nor sent.
    if (rollback && !model->manual_prediction && cb->set_prediction_frames) {
        model->input_prediction = np_rb_prediction_frames_from_rtt_ms(rtt, model->input_delay);
        cb->set_prediction_frames(context, model->input_prediction);
    }
    if (cb->set_start_option) {
        int flag = 1;
        if (cb->start_option_source) flag = cb->start_option_source(context) == 0 ? 1 : 0;
        cb->set_start_option(context, flag);
    }
    const int answer = cb->start_match ? cb->start_match(context, &model->settings) : -1;
    if (answer != 0) {
        copy_str(model->netplay_status, sizeof model->netplay_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
        return;
    }
    model->netplay_status[0] = '\0';
    if (cb->match_ready && cb->match_ready(context)) {
        np_try_launch(model);
        return;
    }
    // The launch follows when the netplay or the lobby page sees the match
    // ready.
    copy_str(model->netplay_status, sizeof model->netplay_status, "Starting match\xE2\x80\xA6");
}

void np_lobby_leave(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb) {
    if (!model) return;
    s_lobby_rom_dismissed = false;
    model->lan_lobby = false;
    model->lobby_settings_open = false;
    model->room_size = 0;
    if (cb && cb->leave_lobby) cb->leave_lobby(cb->context);
    launcher_model_set_view(model, LAUNCHER_VIEW_NETPLAY);
    model->lobby_list_requested = false;
}
