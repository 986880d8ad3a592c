// The one game-flow component of the game screen: loads puzzles, records progress, and drives
// the completion, hint, skip, gallery and menu panels.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace ml {
class ParticleEffect;
}

namespace mindlark {

class GameManager : public ml::Component {
public:
    static GameManager* instance;

    ml::Ref<ml::GameObject> PuzzleHolder;
    ml::Ref<ml::Canvas> canvas;
    ml::Ref<ml::GameObject> Panel;
    ml::Ref<ml::ParticleEffect> PS;
    ml::Prefab RightIndication, WrongIndication;

    // Hint and completion texts of the current puzzle; setting writes them into their panels.
    const std::string& HintText() const { return hintText; }
    void setHintText(std::string text);
    const std::string& CompletionText() const { return completionText; }
    void setCompletionText(std::string text);

    // Called by a puzzle's controller once its puzzle is solved.
    void OnCompletion();

protected:
    std::string hintText, completionText;
};

}  // namespace mindlark
