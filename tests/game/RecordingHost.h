// A puzzle host for tests: it lends the shared references it is given and counts what the
// puzzle tells it. It is the current host while it exists.
#pragma once

#include <string>

#include "puzzles/PuzzleHost.h"

namespace mindlark::test {

struct RecordingHost : PuzzleHost {
    std::string hint, completion;
    SharedReferences shared;
    int solved = 0, completed = 0;

    RecordingHost() { current = this; }
    ~RecordingHost() override {
        if (current == this) current = nullptr;
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    void setPuzzleTexts(std::string hintText, std::string completionText) override {
        hint = std::move(hintText);
        completion = std::move(completionText);
    }
    SharedReferences sharedReferences() const override { return shared; }
    void puzzleSolved() override { ++solved; }
    void puzzleCompleted() override { ++completed; }
};

}  // namespace mindlark::test
