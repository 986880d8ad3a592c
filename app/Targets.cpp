/*
 * Resolves the names and paths in scripts to scene objects. collect walks a subtree and tests each
 * live object with pathMatches, and findObject runs that search on the loaded puzzle, then on the
 * whole scene if the puzzle had no match, and insists on a single result.
 */
#include "app/Targets.h"

#include "engine/core/Scene.h"

namespace mindlark {
namespace {

bool pathMatches(const ml::GameObject& object, std::string_view path) {
    // Compares from the right. For A/B/Door the object must be called Door, its parent B and the
    // next parent A. The climb may go above the object where the search began, so a path can name
    // parents outside the puzzle.
    const ml::GameObject* at = &object;
    while (!path.empty()) {
        const auto slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || !at->parent() || at->name != last) return false;  // the invisible root has no name to match
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        at = at->parent();
    }
    return true;
}

void collect(ml::GameObject& object, std::string_view path, std::vector<ml::GameObject*>& out) {
    // An object that is no longer alive is skipped together with everything below it.
    if (!object.alive()) return;
    if (pathMatches(object, path)) out.push_back(&object);
    for (auto& child : object.children()) collect(*child, path, out);
}

std::string listPaths(const std::vector<ml::GameObject*>& objects) {
    constexpr std::size_t kShown = 4;
    std::string text;
    // At most four paths are written out; a fifth match shows up as the closing ellipsis.
    for (std::size_t i = 0; i < objects.size() && i < kShown; ++i) text += (i ? ", " : "") + objects[i]->path();
    if (objects.size() > kShown) text += ", …";
    return text;
}

}  // namespace

ml::GameObject* loadedPuzzle(ml::Scene& scene) {
    ml::GameObject* holder = scene.root().findDescendant("PuzzleHolder");
    return holder && holder->childCount() > 0 ? holder->child(0) : nullptr;
}

std::vector<ml::GameObject*> matchingObjects(ml::GameObject& root, std::string_view path) {
    std::vector<ml::GameObject*> found;
    collect(root, path, found);
    return found;
}

Found findObject(ml::Scene& scene, std::string_view path) {
    std::vector<ml::GameObject*> found;
    if (ml::GameObject* puzzle = loadedPuzzle(scene)) found = matchingObjects(*puzzle, path);
    // The whole scene is searched only when the puzzle has no match, so one Door in the puzzle
    // wins over others outside it. Two in the puzzle are ambiguous at once.
    if (found.empty()) found = matchingObjects(scene.root(), path);
    const std::string name = "@" + std::string(path);
    if (found.empty()) return {nullptr, "no object matches " + name};
    if (found.size() > 1)
        return {nullptr, name + " is ambiguous: " + std::to_string(found.size()) + " objects match (" +
                             listPaths(found) + ")"};
    return {found.front(), {}};
}

}  // namespace mindlark
