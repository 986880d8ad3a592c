/*
 * Plays the game with events drawn from a seed and checks it after each one, until the count is
 * reached or something breaks. An event is either a weighted random choice or the next step of
 * plan_, a queue for things that take several events, such as earning a hint and skipping. Both
 * act through Driver and return a description, which is kept for the failure report and hashed
 * with the frame count and the game's state into a digest. The order of random draws is part of
 * what a seed means, so adding or moving one changes every later event.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/MonkeyChecks.h"
#include "app/Targets.h"
#include "base/PrefKeys.h"
#include "devices/AdsLocal.h"
#include "devices/DesktopDevices.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"

#if defined(__SANITIZE_ADDRESS__)
// Clang is asked through __has_feature below, in a nested #if because a compiler without it could
// not parse the expression.
#define MINDLARK_MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MINDLARK_MONKEY_SANITIZED 1
#endif
#endif
#ifdef MINDLARK_MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace mindlark {
namespace {

constexpr float kScreenWidth = 720, kScreenHeight = 1280;
// With fewer hints than this, planMoveOn() goes by way of the video instead of skipping.
constexpr int kSkipCost = 2;
// A rewarded video counts once its countdown is over; a little more lets the reward land.
constexpr double kWatchWholeVideo = 5.3;

// Texts a player, a paste or a broken keyboard might send: answers, near misses, other
// scripts, emoji, control characters, bytes that are not UTF-8, and something far too long.
const std::array<std::string, 18> kTexts = {
    "0", "7", "42", "-1", "3.14", "1e9", "99999999999999999999", "abc", "ABC", " ", "é", "١٢٣", "🙂",
    "🧐👍🏽", "\t\n", std::string("\xff\xfe\xc3", 3), std::string("a\0b", 3), std::string(400, '9'),
};

// Panels slide off screen rather than going inactive: what lies out there is out of reach.
bool onScreen(const ml::GameObject& object) {
    // Only the centre counts, since that is where taps are aimed: an object half over the edge is
    // in while its centre is.
    const ml::Vec2 at = object.worldCenter();
    return at.x >= 0 && at.x <= kScreenWidth && at.y >= 0 && at.y <= kScreenHeight;
}

// Objects active on screen under `root` that carry T (any rectangle, for GameObject), in
// hierarchy order.
template <class T>
void collect(ml::GameObject& root, std::vector<ml::GameObject*>& out) {
    // An inactive object hides its whole subtree. One that is merely off screen does not: its
    // children are still visited, as their centres may lie elsewhere.
    if (!root.activeInHierarchy()) return;
    bool wanted = false;
    if constexpr (std::is_same_v<T, ml::GameObject>) wanted = root.rect() != nullptr;
    else wanted = root.getComponent<T>() != nullptr;
    if (wanted && onScreen(root)) out.push_back(&root);
    for (auto& child : root.children()) collect<T>(*child, out);
}

// Whatever closes an open panel or dialog, in the order a player would reach for them.
constexpr std::array<const char*, 10> kCloseButtons = {
    "CloseVideo",           "negativeButton",       "positiveButton",       "CloseShare",
    "OnHintShowPanelClose", "OnHintFailPanelClose", "OnSkipFailPanelClose", "OnMenuPanelClose",
    "OnGalleryPanelClose",  "OnNext",
};

// Searches depth first, a parent before its children. An object with the right name but off screen
// is passed over and the search goes on, so a panel that has slid away does not hide a visible
// namesake.
ml::GameObject* firstActiveNamed(ml::GameObject& root, std::string_view name) {
    if (!root.activeInHierarchy()) return nullptr;
    if (root.name == name && onScreen(root)) return &root;
    for (auto& child : root.children())
        if (ml::GameObject* found = firstActiveNamed(*child, name)) return found;
    return nullptr;
}

// The gallery's list and the part of it its scroll view shows; empty while the gallery is away.
struct GalleryView {
    ml::GameObject* list = nullptr;
    float top = 0, bottom = 0, middleX = 0;
    explicit operator bool() const { return list != nullptr; }
    // Entries outside the view are out of a finger's reach.
    bool shows(const ml::GameObject& entry) const {
        // Both edges are excluded, so an entry centred exactly on one counts as hidden.
        const float y = entry.worldCenter().y;
        return y > top && y < bottom;
    }
};

GalleryView galleryView(ml::GameObject& root) {
    ml::GameObject* scroll = firstActiveNamed(root, "GalleryScroll");
    ml::GameObject* list = firstActiveNamed(root, "GalleryList");
    if (!scroll || !list || !scroll->rect()) return {};
    // y grows downwards, so the top is the smaller number: a centre at 700 and a height of 1000
    // give a view from 200 to 1200.
    const float top = scroll->worldCenter().y - scroll->rect()->size.y / 2;
    return {list, top, top + scroll->rect()->size.y, scroll->worldCenter().x};
}

// Having a Button is not enough: a disabled one, or one that ignores raycasts, would waste the
// tap.
bool pressable(const ml::GameObject& object) {
    const auto* button = object.getComponent<ml::Button>();
    return button && button->interactable && button->raycast;
}

std::string describe(ml::Vec2 at) {
    // Rounded to whole units, so 359.6 and 12.2 read "360,12". The digest hashes this text and so
    // does not see the fractions.
    char text[48];
    std::snprintf(text, sizeof text, "%.0f,%.0f", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

std::string printable(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, because a negative char would print as \xffffffff. Escaping keeps an event
    // on one line of the report: a tab and a newline come out as \x09\x0a.
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

}  // namespace

// Seed 61 fixes the clock at {13, 2}: 61 % 24 is 13, and 61 / 24 % 60 is 2.
Monkey::Monkey(GameApp& app, Driver& driver, std::uint64_t seed) : app_(app), driver_(driver), rng_(seed) {
    // The local clock is the one input from outside the virtual clock: fixed, so a seed replays.
    app_.localClock().fix({static_cast<int>(seed % 24), static_cast<int>(seed / 24 % 60)});
    // The seed stands in for FNV's usual starting value. Each mixing step can be undone, so the
    // same events under two different seeds still end in different digests.
    tally_.digest = seed;
}

void Monkey::mix(std::uint64_t value) {
    // FNV-1a, a byte at a time.
    for (int i = 0; i < 8; ++i) {
        // Takes the lowest byte first by shifting, so the result does not depend on the machine's
        // byte order. Small values still go through all eight rounds, one character of text
        // included.
        tally_.digest ^= (value >> (8 * i)) & 0xff;
        tally_.digest *= 0x100000001b3ULL;
    }
}

std::string Monkey::playEvent() {
    std::string what;
    // Moving on is planned in parts, each once the game has answered the one before.
    while (!plan_.empty() && plan_.front().kind == Planned::MoveOn) {
        // What planMoveOn() queues begins with a tap, so this same event goes on to play that tap.
        plan_.pop_front();
        planMoveOn();
    }
    if (!plan_.empty()) {
        // Copied and taken off the queue before it is played, because playPlanned() may clear the
        // plan or push new steps in front.
        const Planned step = plan_.front();
        plan_.pop_front();
        what = playPlanned(step);
    } else {
        what = playRandom();
    }
    ++tally_.events;
    tally_.frames = driver_.framesStepped();
    // The wording itself is hashed, so rephrasing a description changes the digest of every seed
    // that meets it.
    for (const unsigned char c : what) mix(c);
    mix(static_cast<std::uint64_t>(tally_.frames));
    if (GameManager* manager = GameManager::instance) {
        // The exchange stores the current number and yields the previous one. Any change counts as
        // progress, even back to an earlier puzzle, and restarts the count that stuck() looks at.
        if (manager->PuzzleNumber() != std::exchange(lastPuzzle_, manager->PuzzleNumber())) movesOnInVain_ = 0;
        tally_.puzzlesSeen.insert(manager->PuzzleNumber());
        mix(static_cast<std::uint64_t>(manager->PuzzleNumber()));
        mix(static_cast<std::uint64_t>(manager->HintKey()));
    }
    return what;
}

// Gives an empty string while all is well. A plan is counted once, when playRandom() starts it,
// however often it queues MoveOn again; only a new puzzle number sets the count back.
std::string Monkey::stuck() const {
    constexpr int kMostInVain = 100;
    if (movesOnInVain_ < kMostInVain) return {};
    return "moving on failed " + std::to_string(movesOnInVain_) + " times in a row on puzzle " +
           std::to_string(lastPuzzle_) + ": Skip and the gallery no longer lead anywhere";
}

// ---- Choosing ----

std::string Monkey::playRandom() {
    // A player watches a video they asked for, mostly; sometimes they close it early.
    if (videoPlaying() && chance(0.85)) return wait(1);
    struct Choice {
        int weight;
        std::string (Monkey::*play)();
    };
    // Changing a weight or the order of the entries makes old seeds play differently.
    static constexpr std::array<Choice, 9> kChoices = {{
        {24, &Monkey::tapButton},
        {16, &Monkey::tapPuzzlePart},
        {12, &Monkey::drag},
        {4, &Monkey::twoFingers},
        {9, &Monkey::typeText},
        {5, &Monkey::pressKey},
        {2, &Monkey::wheel},
        {10, &Monkey::tapAnywhere},
        {8, &Monkey::pause},
    }};
    constexpr int kMoveOn = 1, kGallery = 1;
    // The table adds up to 90, so the draw is out of 92 and a plan to move on comes up about once
    // in 92 draws.
    int total = kMoveOn + kGallery;
    for (const Choice& c : kChoices) total += c.weight;
    // The weights are taken off one after another until the pick goes below zero. Pick 0 moves on,
    // 1 visits the gallery, 2 to 25 tap a button and 26 to 41 tap a puzzle part.
    int pick = static_cast<int>(below(static_cast<std::size_t>(total)));
    if ((pick -= kMoveOn) < 0) {
        // Only the plan is made here; no frame passes until the next event plays its first step.
        ++movesOnInVain_;
        planMoveOn();
        return "plans to move on";
    }
    if ((pick -= kGallery) < 0) {
        planGallery(chance(0.5) ? GalleryPick::Furthest : GalleryPick::Any);
        return "plans a visit to the gallery";
    }
    for (const Choice& c : kChoices)
        if ((pick -= c.weight) < 0) return (this->*c.play)();
    return wait(0.1);
}

void Monkey::planMoveOn() {
    // Panels are closed one per pass, with MoveOn queued again to look for the next. The limit
    // keeps a button that stays on screen after its tap from holding the plan forever: after three
    // closes it goes on regardless.
    constexpr int kMostCloses = 3;
    for (const char* close : kCloseButtons)
        if (closesInARow_ < kMostCloses && firstActiveNamed(app_.scene().root(), close)) {
            ++closesInARow_;
            plan_.push_back({Planned::TapNamed, close});
            plan_.push_back({Planned::Wait, "", 0.7});
            plan_.push_back({Planned::MoveOn});
            return;
        }
    // Reached when nothing is left to close or the tries are used up; the next round of closing
    // starts with three again.
    closesInARow_ = 0;
    // Skipping forward from a replayed puzzle alone would seldom get past the furthest one, and
    // past the last there is nothing to skip.
    if (GameManager::instance && GameManager::instance->PuzzleNumber() != furthestUnlocked() && chance(0.5))
        return planGallery(GalleryPick::Furthest);
    if (hintStock() >= kSkipCost) return planSkip();
    // Earn a hint the way a player does: the skip fails, its panel offers a video, watch it all.
    plan_.push_back({Planned::TapNamed, "OnSkip"});
    // The waits give each panel time to arrive before the next name is looked up. A name that is
    // not on screen drops everything queued after it, the final MoveOn included.
    plan_.push_back({Planned::Wait, "", 0.7});
    plan_.push_back({Planned::TapNamed, "WatchVideoForSkip"});
    plan_.push_back({Planned::Wait, "", kWatchWholeVideo});
    plan_.push_back({Planned::TapNamed, "positiveButton"});
    plan_.push_back({Planned::Wait, "", 0.4});
    plan_.push_back({Planned::TapNamed, "OnSkipFailPanelClose"});
    plan_.push_back({Planned::Wait, "", 0.7});
    // The hint stock is read afresh at that point, so if it is still below kSkipCost another video
    // is planned.
    plan_.push_back({Planned::MoveOn});
}

// Queues no MoveOn, so the plan ends here whether or not the skip worked; playEvent() sees a new
// puzzle number by itself.
void Monkey::planSkip() {
    plan_.push_back({Planned::TapNamed, "OnSkip"});
    plan_.push_back({Planned::Wait, "", 1.2});
}

void Monkey::planGallery(GalleryPick pick) {
    plan_.push_back({Planned::TapNamed, "OnGallery"});
    plan_.push_back({Planned::Wait, "", 0.5});
    // The entry is chosen only when this step is played, since the list need not be on screen
    // while planning.
    plan_.push_back({pick == GalleryPick::Furthest ? Planned::TapFurthestEntry : Planned::TapGalleryEntry});
    plan_.push_back({Planned::Wait, "", 1.5});
}

std::string Monkey::playPlanned(const Planned& step) {
    switch (step.kind) {
        case Planned::Wait:
            return wait(step.seconds);
        case Planned::MoveOn:
            break;
        case Planned::TapNamed:
            if (ml::GameObject* object = firstActiveNamed(app_.scene().root(), step.name))
                return tapPoint(object->worldCenter(), "@" + step.name);
            // The game went another way than planned: the rest of the plan is moot.
            plan_.clear();
            // One frame still runs, so a failed search takes game time like a tap does.
            driver_.step();
            return "looks for @" + step.name + " in vain";
        case Planned::TapGalleryEntry: {
            std::vector<ml::GameObject*> entries;
            if (const GalleryView view = galleryView(app_.scene().root()))
                for (auto& entry : view.list->children())
                    if (entry->activeInHierarchy() && pressable(*entry) && view.shows(*entry))
                        entries.push_back(entry.get());
            // With no entry within reach the list is scrolled instead and this visit picks
            // nothing; the wait queued behind it still runs.
            if (entries.empty()) return wheel();
            ml::GameObject* entry = entries[below(entries.size())];
            return tapPoint(entry->worldCenter(), "gallery entry @" + entry->path());
        }
        case Planned::TapFurthestEntry:
            return tapFurthestEntry(step.tries);
    }
    return wait(0.1);
}

std::string Monkey::tapFurthestEntry(int tries) {
    // The number of swipes travels in the queued step itself. Once it reaches the limit, the entry
    // is tapped where it is, even outside the view, so the search ends.
    constexpr int kMostSwipes = 12;
    const GalleryView view = galleryView(app_.scene().root());
    // The last pressable entry in list order wins, whether or not it is in view; a swipe can bring
    // it there.
    ml::GameObject* furthest = nullptr;
    if (view)
        for (auto& entry : view.list->children())
            if (entry->activeInHierarchy() && pressable(*entry)) furthest = entry.get();
    if (!furthest) {
        plan_.clear();
        return wheel();
    }
    if (view.shows(*furthest) || tries >= kMostSwipes)
        return tapPoint(furthest->worldCenter(), "furthest gallery entry @" + furthest->path());
    // Swipe the list towards it and look again once the list has come to rest.
    const float middle = (view.top + view.bottom) / 2, reach = (view.bottom - view.top) / 3;
    // The finger moves opposite to where the entry lies, pulling the list along. In a view from
    // 200 to 1200 the middle is 700 and the reach 333, so for an entry at 2000 the drag runs from
    // 1033 up to 367.
    const bool below = furthest->worldCenter().y > middle;
    const ml::Vec2 from{view.middleX, middle + (below ? reach : -reach)};
    const ml::Vec2 to{view.middleX, middle + (below ? -reach : reach)};
    driver_.drag(from, to, 0.25);
    // Both go to the front, so the one pushed last plays first: the wait, then another look, then
    // whatever the plan held before.
    plan_.push_front({Planned::TapFurthestEntry, "", 0, tries + 1});
    plan_.push_front({Planned::Wait, "", 0.5});
    return "swipe " + describe(from) + " " + describe(to) + " towards @" + furthest->path();
}

// ---- Events ----

std::string Monkey::tapPoint(ml::Vec2 at, const std::string& what) {
    driver_.tap(at);
    return "tap " + (what.empty() ? describe(at) : what + " (" + describe(at) + ")");
}

std::string Monkey::tapAnywhere() { return tapPoint(anyPoint(), ""); }

// Mostly short: a player rarely sits still for long.
std::string Monkey::pause() { return wait(0.02 + unit() * unit() * 1.2); }

std::string Monkey::tapButton() {
    std::vector<ml::GameObject*> buttons;
    collect<ml::Button>(app_.scene().root(), buttons);
    std::erase_if(buttons, [](ml::GameObject* b) { return !pressable(*b); });
    // An empty list must not reach below(), so the tap goes to any point instead.
    if (buttons.empty()) return tapPoint(anyPoint(), "");
    ml::GameObject* button = buttons[below(buttons.size())];
    return tapPoint(button->worldCenter(), "@" + button->path());
}

std::string Monkey::tapPuzzlePart() {
    std::vector<ml::GameObject*> parts;
    // No puzzle loaded leaves the list empty, which is handled like a puzzle with nothing on
    // screen. Any rectangle qualifies, whether it reacts to taps or not.
    if (ml::GameObject* puzzle = loadedPuzzle(app_.scene())) collect<ml::GameObject>(*puzzle, parts);
    if (parts.empty()) return tapPoint(anyPoint(), "");
    ml::GameObject* part = parts[below(parts.size())];
    return tapPoint(part->worldCenter(), "@" + part->path());
}

std::string Monkey::drag() {
    // Separate declarators are evaluated in order. Drawn as arguments of one call, the points
    // could come in a different order with another compiler, and a seed would no longer replay.
    const ml::Vec2 from = somewhere(), to = chance(0.5) ? somewhere() : anyPoint();
    // Between 0.05 and 0.5 s, or 6 to 60 frames; Driver raises the shortest to its minimum.
    const double seconds = 0.05 + unit() * 0.45;
    driver_.drag(from, to, seconds);
    return "drag " + describe(from) + " " + describe(to) + " over " + std::to_string(seconds) + " s";
}

std::string Monkey::twoFingers() {
    // Half the time the second finger ends where it began, so it rests while the first one moves.
    const ml::Vec2 a = somewhere(), b = somewhere(), a2 = anyPoint(), b2 = chance(0.5) ? b : anyPoint();
    const double seconds = 0.05 + unit() * 0.3;
    driver_.twoFingerDrag(a, a2, b, b2, seconds);
    return "two fingers " + describe(a) + "->" + describe(a2) + " and " + describe(b) + "->" + describe(b2);
}

std::string Monkey::typeText() {
    std::string prefix;
    // Otherwise the text goes to whatever has the focus, or to nothing, which the game must
    // survive too.
    if (chance(0.5)) {
        std::vector<ml::GameObject*> fields;
        collect<ml::InputField>(app_.scene().root(), fields);
        if (!fields.empty()) prefix = tapPoint(fields[below(fields.size())]->worldCenter(), "a field") + ", then ";
    }
    std::string text;
    if (chance(0.6)) {
        text = kTexts[below(kTexts.size())];
    } else {
        // One to four digits, with leading zeros possible, such as "007".
        const std::size_t length = 1 + below(4);
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + below(10));
    }
    driver_.type(text);
    return prefix + "type " + printable(text);
}

std::string Monkey::pressKey() {
    static constexpr std::array<std::pair<ml::Input::Key, const char*>, 4> kKeys = {{
        {ml::Input::Key::Return, "Return"},
        {ml::Input::Key::BackSpace, "BackSpace"},
        {ml::Input::Key::Escape, "Escape"},
        {ml::Input::Key::F11, "F11"},
    }};
    const auto& [key, name] = kKeys[below(kKeys.size())];
    driver_.key(key);
    return std::string("key ") + name;
}

std::string Monkey::wait(double seconds) {
    driver_.wait(seconds);
    return "wait " + std::to_string(seconds) + " s";
}

std::string Monkey::wheel() {
    // The range is -10 to 10. The cast comes before the subtraction because an unsigned draw under
    // 10 would wrap round. A draw of 0 still steps a frame.
    const float notches = static_cast<float>(static_cast<int>(below(21)) - 10);
    driver_.wheel(notches);
    return "wheel " + std::to_string(static_cast<int>(notches));
}

// ---- Looking ----

ml::Vec2 Monkey::anyPoint() {
    // A little past the edges too: fingers slide off screens.
    return {static_cast<float>(unit() * (kScreenWidth + 40) - 20), static_cast<float>(unit() * (kScreenHeight + 40) - 20)};
}

ml::Vec2 Monkey::somewhere() {
    // Half the points aim at a part of the puzzle; the rest, and all of them when no part is on
    // screen, come from anyPoint().
    if (chance(0.5)) {
        std::vector<ml::GameObject*> parts;
        if (ml::GameObject* puzzle = loadedPuzzle(app_.scene())) collect<ml::GameObject>(*puzzle, parts);
        if (!parts.empty()) return parts[below(parts.size())]->worldCenter();
    }
    return anyPoint();
}

bool Monkey::videoPlaying() {
    return firstActiveNamed(app_.scene().root(), ml::LocalAdService::kVideoName) != nullptr;
}

// Without a manager the stock counts as empty, which sends planMoveOn() to the video.
int Monkey::hintStock() { return GameManager::instance ? GameManager::instance->HintKey() : 0; }

// Searches from the top down, so gaps do not matter: with 7 unlocked and 2 to 6 locked the answer
// is 7. Puzzle 1 needs no stored value, as it is the answer when nothing else is found.
int Monkey::furthestUnlocked() {
    for (int puzzle = GameManager::kPuzzleCount; puzzle > 1; --puzzle)
        if (app_.prefs().getInt(prefs::unlockedKey(puzzle), 0) != 0) return puzzle;
    return 1;
}

// ---- The run ----

namespace {

// Where a sanitizer that stops the program finds the seed and event to report.
struct RunState {
    std::uint64_t seed = 0;
    long long event = 0;
};
// The sanitizer's callback takes no arguments, so the state has to be reachable from here. Null
// outside a run, and then the callback prints nothing.
RunState* runningMonkey = nullptr;

#ifdef MINDLARK_MONKEY_SANITIZED
void reportSanitizerDeath() {
    if (runningMonkey)
        std::fprintf(stderr, "monkey: seed %llu stopped by the sanitizer report above at event %lld\n",
                     static_cast<unsigned long long>(runningMonkey->seed), runningMonkey->event);
}
#endif

}  // namespace

int runMonkey(GameApp& app, std::uint64_t seed, long long events, std::ostream& out, std::ostream& err) {
    Driver driver(app);
    Monkey monkey(app, driver, seed);
    RunState state{seed, 0};
    runningMonkey = &state;
#ifdef MINDLARK_MONKEY_SANITIZED
    __sanitizer_set_death_callback(reportSanitizerDeath);
#endif
    // Clears the pointer on every way out of the function. Declared after state, it is destroyed
    // first, so the pointer never outlives what it points to.
    struct Unregister {
        ~Unregister() { runningMonkey = nullptr; }
    } unregister;

    constexpr std::size_t kRecent = 8;
    std::deque<std::string> recent;
    // The game starts its first load before the first event; let it settle like a player would.
    driver.wait(1);
    PromiseChecker checker(app);
    // Checked once before any event: a promise already broken at the start skips the loop and is
    // reported as event 0 with no events listed.
    std::string broken = checker.check();
    for (long long n = 1; n <= events && broken.empty(); ++n) {
        // Set before the event is played, so a sanitizer stop in the middle of it names the right
        // one.
        state.event = n;
        recent.push_back(std::to_string(n) + ": " + monkey.playEvent());
        if (recent.size() > kRecent) recent.pop_front();
        broken = checker.check();
        // Asked only when the checks hold, so a broken promise is the one reported if both happen
        // at once.
        if (broken.empty()) broken = monkey.stuck();
    }
    const MonkeyTally& tally = monkey.tally();
    if (!broken.empty()) {
        err << "monkey: seed " << seed << ", event " << state.event << ": " << broken << "\n";
        err << "monkey: the last events were:\n";
        for (const std::string& line : recent) err << "  " << line << "\n";
        // Playing as many events as it took is enough to get back here. The folder must be fresh
        // because saved progress would change what the same draws meet.
        err << "monkey: replay with mindlark --headless --monkey " << seed << " --events " << state.event
            << " on a fresh --data-dir\n";
        return 1;
    }
    char digest[24];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(tally.digest));
    // A number above kPuzzleCount stands for the ending and is left out of the count. If there
    // were 100 puzzles, having seen 1, 2 and 101 would report 2 puzzles and the ending.
    const auto puzzlesMet = std::count_if(tally.puzzlesSeen.begin(), tally.puzzlesSeen.end(),
                                          [](int puzzle) { return puzzle <= GameManager::kPuzzleCount; });
    const bool endingMet = !tally.puzzlesSeen.empty() && *tally.puzzlesSeen.rbegin() > GameManager::kPuzzleCount;
    out << "monkey: seed " << seed << ", " << tally.events << " events, " << tally.frames << " frames ("
        << static_cast<double>(tally.frames) / 120 << " s of game time), " << puzzlesMet << " of "
        << GameManager::kPuzzleCount << " puzzles current" << (endingMet ? " and the ending" : "")
        << ", every check held; digest " << digest << "\n";
    return 0;
}

}  // namespace mindlark
