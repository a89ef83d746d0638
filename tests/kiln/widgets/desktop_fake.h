// A desktop dialog layer for the pickers, installed with
// g_pick_platform = fake_platform(): it answers as g_fake says and records
// what the last call was asked, so that no real dialog ever opens.
#pragma once

#include <string>
#include <vector>

#include "launcher_ui_pickers.h"

struct FakeDesktop {
    bool available = true;
    int answer = 1;
    std::string chosen = "/chosen/Game.lha";
    int file_calls = 0, save_calls = 0, folder_calls = 0;
    bool title_null = false;
    std::string title;
    bool patterns_null = false;
    std::vector<std::string> patterns;
    int count = -1;
    bool description_null = false;
    std::string description;
};
// What the layer answers and saw; a test resets it with FakeDesktop{}.
extern FakeDesktop g_fake;

PickPlatform fake_platform();
