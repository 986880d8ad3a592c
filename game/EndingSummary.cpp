/*
 * Compares the solved count with the catalogue's size on enabling, picks the matching pair of
 * texts and writes them, placeholders filled in, to whichever text components are set.
 */
#include "game/EndingSummary.h"

#include <string_view>

#include "game/Progress.h"
#include "puzzles/Catalogue.h"

namespace mindlark {

namespace {

std::string replaced(std::string text, std::string_view placeholder, int value) {
    const std::string number = std::to_string(value);
    // The search resumes after the inserted number, so that number is not scanned again and
    // repeated placeholders are filled in too.
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + number.size()))
        text.replace(at, placeholder.size(), number);
    return text;
}

std::string filledIn(const std::string& text, int solved) {
    return replaced(replaced(text, "{solved}", solved), "{count}", kPuzzleCount);
}

}  // namespace

void EndingSummary::onEnable() {
    const int solved = solvedPuzzles(*this);
    const bool all = solved == kPuzzleCount;
    if (Title) Title->text = filledIn(all ? AllSolvedTitle : SomeSolvedTitle, solved);
    if (Message) Message->text = filledIn(all ? AllSolvedMessage : SomeSolvedMessage, solved);
}

}  // namespace mindlark
