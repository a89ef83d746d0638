/*
 * Appends each recorded text and its pen position to the one live RowLog, whose queries match the
 * English exactly.
 */
#include "tests/kiln/ui/row_log.h"

#include "launcher_ui.h"

namespace {

// The callback takes no context argument, so it finds its log here.
RowLog *g_rows = nullptr;

void record(const char *english, const char *shown) {
    if (!g_rows) return;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The available width counts from the pen: x 100 with 300 left gives 400.
    const float right = at.x + ImGui::GetContentRegionAvail().x;
    g_rows->texts.push_back({english ? english : "", shown ? shown : "", at, right});
}

} // namespace

RowLog::RowLog() {
    g_rows = this;
    ui_text_set_recorder(record);
}

RowLog::~RowLog() {
    ui_text_set_recorder(nullptr);
    g_rows = nullptr;
}

std::vector<std::string> RowLog::among(const std::vector<std::string> &names) const {
    std::vector<std::string> out;
    for (const RowText &t : texts)
        for (const std::string &n : names)
            if (t.english == n) {
                out.push_back(n);
                // A name listed twice still counts once per record.
                break;
            }
    return out;
}

bool RowLog::asked(const std::string &english) const {
    return find(english) != nullptr;
}

const RowText *RowLog::find(const std::string &english) const {
    // Newest first; the returned pointer holds only until texts grows or is cleared.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (it->english == english) return &*it;
    return nullptr;
}
