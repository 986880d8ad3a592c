/*
 * Turns the store's list of unsaved keys into one sentence and shows it on a card beside the
 * reason saving failed. Each update compares the store's status version with the last one handled
 * and stops there if they match; otherwise it rewrites both texts and decides whether the card is
 * up. Dismissing hides the card at once and remembers a reason, which later updates compare with
 * the current one.
 */
#include "game/SaveNotice.h"

#include <cctype>
#include <charconv>
#include <set>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/storage/Preferences.h"
#include "base/PrefKeys.h"

namespace mindlark {
namespace {

// Puzzle numbers beyond this many are counted rather than listed, so the line stays one line.
constexpr std::size_t kListedPuzzles = 4;

// The puzzle number of a per-puzzle key with `suffix`, or 0.
int puzzleOf(std::string_view key, std::string_view suffix) {
    if (!key.starts_with(prefs::kPuzzleNumber) || !key.ends_with(suffix)) return 0;
    const std::string_view digits =
        key.substr(prefs::kPuzzleNumber.size(), key.size() - prefs::kPuzzleNumber.size() - suffix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The number must fill the whole gap between prefix and suffix: 12 gives 12, while 12x or an
    // empty gap gives 0, which callers read as "no such key".
    return ec == std::errc{} && end == digits.data() + digits.size() && !digits.empty() ? n : 0;
}

std::string puzzles(const std::set<int>& numbers, const char* what) {
    if (numbers.size() > kListedPuzzles) return std::to_string(numbers.size()) + " puzzles " + what;
    std::string list;
    std::size_t i = 0;
    for (const int n : numbers) {
        // From the second number on, i is the position of the one being added, so the last gets
        // "and": 6, 7 and 9.
        list += i == 0 ? "" : (++i == numbers.size() ? " and " : ", ");
        if (i == 0) ++i;
        list += std::to_string(n);
    }
    return (numbers.size() == 1 ? "puzzle " : "puzzles ") + list + " " + what;
}

}  // namespace

std::string describeUnsaved(const std::vector<std::string>& keys) {
    // Sets drop repeats and sort, so the puzzles are named in rising order whatever the order of
    // the keys.
    std::set<int> solved, unlocked;
    bool current = false, hints = false, settings = false, rating = false;
    for (const std::string& key : keys) {
        // Per-puzzle keys are tried first; a key that matches nothing in this chain is counted as
        // a setting.
        if (const int n = puzzleOf(key, "IsCompleted")) solved.insert(n);
        else if (const int m = puzzleOf(key, "IsUnlocked")) unlocked.insert(m);
        else if (key == prefs::kPuzzleNumber) current = true;
        else if (key == prefs::kHintKey) hints = true;
        else if (key == prefs::kRateUsPressed) rating = true;
        else settings = true;
    }
    std::vector<std::string> parts;
    if (!solved.empty()) parts.push_back(puzzles(solved, "solved"));
    if (!unlocked.empty()) parts.push_back(puzzles(unlocked, "unlocked"));
    if (current) parts.emplace_back("where you are");
    if (hints) parts.emplace_back("hints");
    if (settings) parts.emplace_back("settings");
    if (rating) parts.emplace_back("your rating");
    if (parts.empty()) return {};
    std::string text = "Not saved yet: ";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
    return text + ".";
}

void SaveNotice::update() {
    const ml::Preferences* store = scene().services().prefs;
    if (!store || store->saveStatusVersion() == shownVersion_) return;
    shownVersion_ = store->saveStatusVersion();
    const std::string unsaved = describeUnsaved(store->unsavedKeys());
    const std::string& why = store->saveProblem();
    const bool problem = !why.empty() || !unsaved.empty();
    // With nothing left to report the dismissal is forgotten, so the same reason can bring the
    // card back later.
    if (!problem) dismissedFor_.clear();
    const bool show = problem && (dismissedFor_.empty() || dismissedFor_ != why);
    if (Reason) {
        std::string said = why.empty() ? std::string("writing failed") : why;
        // The text is never empty here, and the cast is needed because toupper is undefined for
        // negative char values.
        said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
        Reason->text = said + ".";
    }
    if (Unsaved) Unsaved->text = unsaved.empty() ? "New progress is kept while the game runs." : unsaved;
    if (Card && Card->activeSelf() != show) Card->setActive(show);
}

void SaveNotice::Dismiss() {
    const ml::Preferences* store = scene().services().prefs;
    dismissedFor_ = store && !store->saveProblem().empty() ? store->saveProblem() : "writing failed";
    if (Card) Card->setActive(false);
}

}  // namespace mindlark
