// A temporary current folder with its own "executable folder", and a model
// on the heap, for the launcher model's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher_model.h"

class ModelFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to name (relative to the current folder, or absolute).
    std::string write_file(const std::string &name, const std::vector<uint8_t> &bytes);
    std::string write_text(const std::string &name, const std::string &text);
    static std::string read_text(const std::string &name);
    static bool exists(const std::string &name);

    std::string cwd_;     // the temporary current folder
    std::string exe_dir_; // its "exe" subfolder, with a trailing "/"
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    LauncherModel *m = model_.get();

private:
    std::string old_cwd_;
};

// data followed by four bytes chosen so that its CRC-32 equals target.
std::vector<uint8_t> crc_forge(const std::vector<uint8_t> &data, uint32_t target);
