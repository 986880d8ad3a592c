// An assets folder that is the game's own except for LEVELS, which holds the small stand-in
// puzzles of tests/fixtures/spine: the real screen, loading puzzles that are quick to play.
#pragma once

#include <filesystem>
#include <string>

namespace mindlark::test {

// Builds the folder at `into` out of links and returns its path.
inline std::string assetsWithStandInPuzzles(const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    const fs::path game = MINDLARK_ASSETS_DIR;
    fs::create_directories(into);
    for (auto& entry : fs::directory_iterator(game))
        if (entry.path().filename() != "LEVELS") fs::create_symlink(entry.path(), into / entry.path().filename());
    fs::create_directory_symlink(game / "../tests/fixtures/spine/LEVELS", into / "LEVELS");
    return into.string();
}

}  // namespace mindlark::test
