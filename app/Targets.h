// Finding the objects a script names. A name or path is looked for in the loaded puzzle first
// (the first child of the object named PuzzleHolder), then in the whole scene; it must match
// exactly one object there. A path "A/B/Name" matches an object named Name whose parent is B
// and grandparent A, at any depth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ml {
class GameObject;
class Scene;
}  // namespace ml

namespace mindlark {

// The puzzle on screen, or null when there is no PuzzleHolder or it holds nothing.
ml::GameObject* loadedPuzzle(ml::Scene& scene);

// Every object under `root` (itself included) that `path` matches, in hierarchy order.
std::vector<ml::GameObject*> matchingObjects(ml::GameObject& root, std::string_view path);

struct Found {
    ml::GameObject* object = nullptr;
    std::string error;  // why nothing was found: no match, or several
};
Found findObject(ml::Scene& scene, std::string_view path);

}  // namespace mindlark
