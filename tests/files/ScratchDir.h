// A fresh folder per test, removed afterwards whatever its permissions.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace truth::test {

/// The whole content of a file (empty when it cannot be read).
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/tabl-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(dir_, fs::perms::all, ec);
        for (auto& entry : fs::recursive_directory_iterator(dir_, ec)) fs::permissions(entry, fs::perms::all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    /// The names in the folder, or in a folder inside it, sorted.
    std::vector<std::string> Listing(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(sub.empty() ? dir_ : Path(sub)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

}  // namespace truth::test
