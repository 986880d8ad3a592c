/*
 * Words the first broken promise found in the running game; an empty string means a check held.
 * The current puzzle number comes from the game manager and goes to the checks that need it. The
 * stock, unlock and puzzle-area checks judge the moment alone, while the empty-layer check
 * remembers a layer between calls, so it can report only when called again later on the scene's
 * clock.
 */
#include "app/MonkeyChecks.h"

#include "app/GameApp.h"
#include "base/PrefKeys.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"

namespace mindlark {
namespace {

bool shown(const ml::Ref<ml::GameObject>& object) { return object && object->activeInHierarchy(); }

std::string checkStock(GameManager& manager) {
    const int stock = manager.HintKey();
    if (stock < 0) return "the hint stock is " + std::to_string(stock);
    // Without a display, or a text inside it, only the sign of the stock is checked. Strings are
    // compared, so "03" would not match a stock of 3.
    const ml::Text* display = manager.KeyDisplay ? manager.KeyDisplay->getComponentInChildren<ml::Text>(true) : nullptr;
    if (display && display->text != std::to_string(stock))
        return "the top bar shows " + display->text + " hints but the stock is " + std::to_string(stock);
    return {};
}

std::string checkUnlocked(GameApp& app, int puzzle) {
    if (puzzle < 1) return "the current puzzle is " + std::to_string(puzzle);
    // Numbers past the last puzzle mean the ending, so no unlock key is looked up for them.
    if (puzzle > GameManager::kPuzzleCount) return {};
    if (app.prefs().getInt(prefs::unlockedKey(puzzle), 0) == 0)
        return "the current puzzle " + std::to_string(puzzle) + " is not unlocked";
    return {};
}

// A load may hold nothing for a moment; once it is over, the puzzle area holds the current
// puzzle, or, in its place, the ending or the error card, and never two of these.
std::string checkPuzzleArea(GameManager& manager, int puzzle) {
    const std::size_t puzzles = manager.PuzzleHolder ? manager.PuzzleHolder->childCount() : 0;
    // Comes before the loading return: an empty area is accepted during a load, two puzzles are
    // not.
    if (puzzles > 1) return std::to_string(puzzles) + " puzzles are loaded at once";
    if (manager.isLoading()) return {};
    const bool ending = shown(manager.EndingScreen), errorCard = shown(manager.PuzzleErrorCard);
    const int onScreen = static_cast<int>(puzzles) + (ending ? 1 : 0) + (errorCard ? 1 : 0);
    const std::string where = "with puzzle " + std::to_string(puzzle) + " current and no load running, ";
    if (onScreen == 0) return where + "the puzzle area is empty";
    if (onScreen > 1)
        return where + "the puzzle area shows " + std::to_string(puzzles) + " puzzle(s)" +
               (ending ? ", the ending" : "") + (errorCard ? ", the error card" : "") + " together";
    // Exactly one thing is on screen here. An error card alone passes for a real puzzle, but not
    // past the last one.
    if (ending != (puzzle > GameManager::kPuzzleCount))
        return where + (ending ? "the ending shows" : "the ending does not show");
    return {};
}

// Stops at the first visible graphic. An inactive or zero-scaled object hides its whole subtree;
// an alpha of 0.01 or less, or an empty text, counts as invisible.
bool drawsNothing(const ml::GameObject& object) {
    if (!object.activeInHierarchy() || object.transform.localScale.x == 0 || object.transform.localScale.y == 0)
        return true;
    for (const auto& component : object.components()) {
        const auto* graphic = dynamic_cast<const ml::Graphic*>(component.get());
        if (!graphic || !component->alive()) continue;
        const auto* text = dynamic_cast<const ml::Text*>(graphic);
        if (graphic->color.a > 0.01f && !(text && text->text.empty())) return false;
    }
    for (const auto& child : object.children())
        if (!drawsNothing(*child)) return false;
    return true;
}

// An active, screen-wide object that catches touches with nothing on it: at most a veil.
const ml::GameObject* findEmptyLayer(const ml::GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    const ml::RectTransform* rect = object.rect();
    const auto* image = object.getComponent<ml::Image>();
    const auto empty = [&] {
        for (const auto& child : object.children())
            if (!drawsNothing(*child)) return false;
        return true;
    };
    // The child walk comes last, so it runs only for large images that catch touches.
    if (rect && image && image->raycast && rect->size.x >= 720 && rect->size.y >= 1280 && empty()) return &object;
    for (const auto& child : object.children())
        if (const ml::GameObject* found = findEmptyLayer(*child)) return found;
    return nullptr;
}

}  // namespace

std::string PromiseChecker::checkEmptyLayer() {
    const ml::GameObject* layer = findEmptyLayer(app_.scene().root());
    const double now = app_.scene().time();
    // A different layer, or none, restarts the timing. The stored pointer is only compared, never
    // followed. A layer first seen at 10 s passes at 14 s and is reported at 14.5 s.
    if (layer != emptyLayer_) {
        emptyLayer_ = layer;
        emptySince_ = now;
        return {};
    }
    if (layer && now - emptySince_ > kLongestEmptyLayer)
        return layer->path() + " has caught every touch for " + std::to_string(now - emptySince_) +
               " s with nothing on it to press: the player is stuck";
    return {};
}

std::string PromiseChecker::check() {
    GameManager* manager = GameManager::instance;
    if (!manager) return "the game manager is gone";
    const int puzzle = manager->PuzzleNumber();
    // The list is built before the loop, so the layer timing is updated even when an earlier check
    // fails.
    for (std::string broken : {checkStock(*manager), checkUnlocked(app_, puzzle), checkPuzzleArea(*manager, puzzle),
                               checkEmptyLayer()})
        if (!broken.empty()) return broken;
    return {};
}

}  // namespace mindlark
