// Random play: seeded taps, drags, two-finger touches, wheel turns, typing and keys, at random
// points and at what is on screen (buttons, puzzle parts, input fields), all through the Driver
// as a player would play. Now and then it means to move on: it skips, earning the hints for it by
// watching rewarded videos to their end, or picks an unlocked puzzle in the gallery; back on an
// earlier puzzle it often returns to the one furthest on, as players do. After every
// event the game's promises (MonkeyChecks.h) are checked. The same seed on a fresh data folder
// plays the same game again, event for event.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <random>
#include <set>
#include <string>

#include "engine/core/Math.h"

namespace ml {
class GameObject;
}

namespace mindlark {

class Driver;
class GameApp;

struct MonkeyTally {
    long long events = 0;
    long long frames = 0;
    std::set<int> puzzlesSeen;  // current puzzles met between events
    // Digest of every event played and the state after it: equal digests, equal games.
    std::uint64_t digest = 0;
};

class Monkey {
public:
    Monkey(GameApp& app, Driver& driver, std::uint64_t seed);

    // Plays one event; returns what it did, as a line for a report.
    std::string playEvent();
    const MonkeyTally& tally() const { return tally_; }
    // Empty while moving on still works; else what stopped answering. Skip and the gallery
    // always lead somewhere, so a long run of attempts on the same puzzle means they are dead.
    std::string stuck() const;

private:
    struct Planned {
        enum Kind { TapNamed, TapGalleryEntry, TapFurthestEntry, Wait, MoveOn } kind;
        std::string name;
        double seconds = 0;
        int tries = 0;  // of TapFurthestEntry: swipes so far to bring it into view
    };

    std::string playPlanned(const Planned& step);
    std::string playRandom();
    void planMoveOn();
    void planSkip();
    enum class GalleryPick { Any, Furthest };
    void planGallery(GalleryPick pick);
    std::string tapFurthestEntry(int tries);

    std::string tapPoint(ml::Vec2 at, const std::string& what);
    std::string tapAnywhere();
    std::string pause();
    std::string tapButton();
    std::string tapPuzzlePart();
    std::string drag();
    std::string twoFingers();
    std::string typeText();
    std::string pressKey();
    std::string wait(double seconds);
    std::string wheel();

    ml::Vec2 anyPoint();
    // A point on something on screen: a puzzle part half of the time, else anywhere.
    ml::Vec2 somewhere();
    bool videoPlaying();
    int hintStock();
    // The highest unlocked puzzle.
    int furthestUnlocked();

    double unit() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
    bool chance(double p) { return unit() < p; }
    void mix(std::uint64_t value);

    GameApp& app_;
    Driver& driver_;
    std::mt19937_64 rng_;
    std::deque<Planned> plan_;
    int closesInARow_ = 0;  // panels closed while moving on: a few, then on regardless
    int movesOnInVain_ = 0;  // plans to move on since the current puzzle last changed
    int lastPuzzle_ = 0;
    MonkeyTally tally_;
};

// Plays `events` events from `seed`, checking after each. Prints a summary to `out` and returns
// 0; on the first broken promise prints the seed, the event number, what broke, the last events
// and how to replay it to `err`, and returns 1.
int runMonkey(GameApp& app, std::uint64_t seed, long long events, std::ostream& out, std::ostream& err);

}  // namespace mindlark
