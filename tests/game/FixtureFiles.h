// The templates under tests/fixtures that tests are made of, and the two ways a puzzle test takes
// them in: as a prefab a field holds, and as template text with its placeholders filled in.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"

namespace mindlark::test {

inline std::filesystem::path fixtureFolder() { return std::filesystem::path(MINDLARK_ASSETS_DIR) / ".." / "tests" / "fixtures"; }

// The template at `path` as a field would hold it; a template that does not load fails the test.
inline ml::Prefab loadPrefab(ml::Assets& assets, const std::string& path) {
    std::string error;
    auto tmpl = assets.load(path, error);
    EXPECT_TRUE(tmpl) << error;
    return {path, tmpl};
}

// The text of fixtureFolder()/`file` with every occurrence of each placeholder replaced.
inline std::string fixtureText(const std::string& file, const std::vector<std::pair<std::string, std::string>>& fill) {
    std::ifstream in(fixtureFolder() / file);
    EXPECT_TRUE(in) << "no fixture " << file;
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    for (const auto& [placeholder, value] : fill)
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace mindlark::test
