/*
 * Gives launcher-model tests a private working folder with file helpers, and forges data that has
 * a chosen CRC-32. SetUp creates the folder, makes it the process's current folder and points the
 * model's executable folder at its "exe" subfolder; TearDown undoes this and deletes the tree.
 * Relative names given to the file helpers therefore land in the temporary folder. The current
 * folder belongs to the whole process, so two of these tests cannot run side by side in one
 * process.
 */
#include "tests/kiln/model/model_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kilnkit_hash.h"
#include "launcher_i18n.h"

void ModelFolder::SetUp() {
    char buf[PATH_MAX];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_cwd_ = buf;
    char tmpl[] = "/tmp/kiln_model_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so tmpl must be a writable array and is copied to cwd_
    // only after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    cwd_ = tmpl;
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    ASSERT_EQ(mkdir("exe", 0755), 0);
    exe_dir_ = cwd_ + "/exe/";
    launcher_model_set_exe_dir_override(exe_dir_.c_str());
    launcher_i18n_set_language("");
}

void ModelFolder::TearDown() {
    launcher_model_set_exe_dir_override(nullptr);
    launcher_i18n_set_language("");
    launcher_i18n_set_host_table(nullptr, nullptr);
    // Step out before deleting; a failure here returns at once, so the tree is then left in place.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    std::string command = "rm -rf '" + cwd_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
}

std::string ModelFolder::write_file(const std::string &name, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(name.c_str(), "wb");
    EXPECT_NE(f, nullptr) << name;
    if (f) {
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return name;
}

std::string ModelFolder::write_text(const std::string &name, const std::string &text) {
    return write_file(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ModelFolder::read_text(const std::string &name) {
    FILE *f = fopen(name.c_str(), "rb");
    if (!f) return "<missing>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

bool ModelFolder::exists(const std::string &name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

// The CRC of data followed by four bytes b is an affine function of b over
// GF(2): solve it for the 32 bits of b by elimination.
std::vector<uint8_t> crc_forge(const std::vector<uint8_t> &data, uint32_t target) {
    auto crc_with = [&](uint32_t b) {
        std::vector<uint8_t> d = data;
        for (int i = 0; i < 4; ++i) d.push_back(uint8_t(b >> (8 * i)));
        return kilnkit_crc32_compute(d.data(), d.size());
    };
    // With the four bytes zero the CRC is base. XORing base out of a one-bit CRC leaves that bit's
    // own effect, so crc(b) is base XOR column[j] for the set bits j.
    uint32_t base = crc_with(0);
    uint32_t column[32];
    for (int j = 0; j < 32; ++j) column[j] = crc_with(1u << j) ^ base;
    // Rows: for each output bit r, the input bits that flip it.
    uint64_t rows[32]; // low 32 bits: coefficients, bit 32: right-hand side
    uint32_t want = target ^ base;
    for (int r = 0; r < 32; ++r) {
        uint64_t row = 0;
        for (int j = 0; j < 32; ++j)
            if ((column[j] >> r) & 1) row |= uint64_t(1) << j;
        if ((want >> r) & 1) row |= uint64_t(1) << 32;
        rows[r] = row;
    }
    for (int c = 0, r = 0; c < 32; ++c, ++r) {
        int p = r;
        while (p < 32 && !((rows[p] >> c) & 1)) ++p;
        // No pivot means the columns are dependent; the caller gets an empty vector.
        if (p == 32) return {};
        std::swap(rows[p], rows[r]);
        for (int k = 0; k < 32; ++k)
            if (k != r && ((rows[k] >> c) & 1)) rows[k] ^= rows[r];
    }
    uint32_t b = 0;
    // Each row r now holds just input bit r, so its right-hand side is that bit.
    for (int r = 0; r < 32; ++r)
        if ((rows[r] >> 32) & 1) b |= 1u << r;
    std::vector<uint8_t> out = data;
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(b >> (8 * i)));
    return out;
}
