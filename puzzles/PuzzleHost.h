// What a puzzle controller asks of the game around it, and all it may: the game manager is the
// host in the game, a recording host in tests. The host points `current` at itself while it
// exists; without one a controller says so in the log and its puzzle goes nowhere.
#pragma once

#include <string>

#include "engine/assets/Prefab.h"
#include "engine/life/Handle.h"

namespace ml {
class Canvas;
class GameObject;
class ParticleEffect;
}  // namespace ml

namespace mindlark {

// The scene objects every puzzle borrows from its host.
struct SharedReferences {
    ml::Ref<ml::GameObject> panel;  // the completion panel
    ml::Ref<ml::ParticleEffect> particles;
    ml::Prefab rightIndication, wrongIndication;  // the tick and the cross
    ml::Ref<ml::Canvas> canvas;                   // the plane that dragged objects move in
};

class PuzzleHost {
public:
    static PuzzleHost* current;

    virtual ~PuzzleHost() = default;
    // The hint and completion texts of the puzzle on screen.
    virtual void setPuzzleTexts(std::string hint, std::string completion) = 0;
    virtual SharedReferences sharedReferences() const = 0;
    // The answer is in and the closing reveal runs towards puzzleCompleted: leaving the puzzle
    // now would lose the solve.
    virtual void puzzleSolved() = 0;
    virtual void puzzleCompleted() = 0;
};

}  // namespace mindlark
