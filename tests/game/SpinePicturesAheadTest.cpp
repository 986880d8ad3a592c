// The next puzzle's pictures are asked for while the one on screen waits and slides out, and
// let go once it is placed; nothing is asked for when there is no puzzle on screen to wait for.
#include "engine/assets/PicturesAhead.h"
#include "tests/game/SpineScreen.h"

using namespace spinetest;

namespace {

class SpinePicturesAhead : public SpineScreen {
protected:
    SpinePicturesAhead() { services.picturesAhead = &ahead; }
    ml::PicturesAhead ahead{*assets};
};

TEST_F(SpinePicturesAhead, TheNextPuzzleIsPreparedFromNextUntilItIsPlaced) {
    start();
    EXPECT_FALSE(ahead.preparing()) << "the first puzzle has nothing to wait behind";
    waitFor([this] { return !gm().isLoading(); });
    gm().OnCompletion();
    step();
    ml::Ref<ml::GameObject> old = gm().loadedPuzzle;
    gm().OnNext();
    EXPECT_TRUE(ahead.preparing());
    waitFor([&] { return !old; });
    EXPECT_FALSE(ahead.preparing());
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"});
}

}  // namespace
