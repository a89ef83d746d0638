// Every text the pages ask ui_text for while a RowLog lives, with where
// the pen stood at that moment, so that a row's control can be found from
// its label. Apart from the windowless card fixture (ui_rows.h), so that
// the window tests can take it without the windowless frames.
#pragma once

#include <string>
#include <vector>

#include <imgui.h>

// One ui_text call: the English text, what it gave, the pen's screen point
// and the right edge of the content region there.
struct RowText {
    std::string english, shown;
    ImVec2 at;
    float right;
};

// Records while it lives.
class RowLog {
  public:
    RowLog();
    ~RowLog();
    void clear() { texts.clear(); }
    // The texts of names, in the order asked (each time asked).
    std::vector<std::string> among(const std::vector<std::string> &names) const;
    bool asked(const std::string &english) const;
    // The last record of a text; null when never asked.
    const RowText *find(const std::string &english) const;
    std::vector<RowText> texts;
};
