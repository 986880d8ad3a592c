// What the game-level benchmarks share: which puzzle templates are on disk, a data folder that
// cleans up after itself, and the whole game started headless on one puzzle and settled.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/time/Clock.h"

namespace benchrig {

inline constexpr int kPuzzleCount = 58;
// Long enough for the game screen to start and the puzzle to squeeze in and settle.
inline constexpr int kSettleFrames = 120;

inline std::string puzzlePath(int n) {
    std::string path = "LEVELS/LEVEL";
    return path += std::to_string(n);
}
// "BM_Something/12": one benchmark per puzzle, named so reports can pick the number back out.
inline std::string perPuzzle(const char* benchmark, int n) {
    std::string name = benchmark;
    return name += "/" + std::to_string(n);
}

// The puzzles whose templates exist now: the benchmarks cover what is there.
inline std::vector<int> shippedPuzzles() {
    std::vector<int> found;
    for (int n = 1; n <= kPuzzleCount; ++n)
        if (std::filesystem::exists(std::filesystem::path(MINDLARK_ASSETS_DIR) / (puzzlePath(n) + ".json")))
            found.push_back(n);
    return found;
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mindlark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// The game as the program runs it headless, on a fresh data folder, started on `puzzle`.
class Game {
public:
    explicit Game(int puzzle) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        mindlark::Options options;
        options.headless = true;
        options.dataDir = data_.path.string();
        options.startPuzzle = puzzle;
        std::string error;
        app_ = mindlark::GameApp::create(options, error, false);
        if (!app_) throw std::runtime_error("the game did not start: " + error);
        for (int i = 0; i < kSettleFrames; ++i) step();
    }

    mindlark::GameApp& app() { return *app_; }
    void step() { app_->step(ml::kFixedStep); }

private:
    TempFolder data_;
    std::unique_ptr<mindlark::GameApp> app_;
};

}  // namespace benchrig
