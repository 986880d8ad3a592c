// What must hold in the running game whatever a player does, checked by the monkey after every
// event: one puzzle (or one stand-in card) on screen once a load settles, a hint stock that is
// never negative and is what the top bar shows, a current puzzle that is unlocked, and no
// screen-wide layer that swallows every touch with nothing on it to press, which would leave
// the player stuck for good.
#pragma once

#include <string>

namespace ml {
class GameObject;
}

namespace mindlark {

class GameApp;

class PromiseChecker {
public:
    // A layer may be empty for a moment (the completion panel's content pops in 3.2 s after
    // its backdrop); longer than this it is stuck.
    static constexpr double kLongestEmptyLayer = 4;

    explicit PromiseChecker(GameApp& app) : app_(app) {}

    // The first promise that does not hold, in words; empty when all hold.
    std::string check();

private:
    std::string checkEmptyLayer();

    GameApp& app_;
    const ml::GameObject* emptyLayer_ = nullptr;
    double emptySince_ = 0;
};

}  // namespace mindlark
