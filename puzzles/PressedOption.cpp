#include <algorithm>

#include "engine/core/Contrast.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiInput.h"
#include "puzzles/Frame.h"

namespace mindlark {

void tintOptionText(ml::GameObject& option, ml::Color colour) {
    // A tint too light to read on the cream ground (the pure green of a chosen option) gets an
    // ink outline; the outline also tells chosen from unchosen to eyes that mix red and green.
    constexpr ml::Color kCream{1, 0.973f, 0.906f, 1}, kInk{0.149f, 0.196f, 0.22f, 1};
    constexpr float kLargeTextContrast = 3, kOutlineShareOfSize = 0.045f, kThinnestOutline = 2;
    ml::Text* text = option.getComponent<ml::Text>();
    if (!text) text = option.getComponentInChildren<ml::Text>(true);
    if (!text) return;
    text->color = colour;
    const bool outlined = ml::contrastRatio(colour, kCream) < kLargeTextContrast;
    text->outlineColor = outlined ? kInk : ml::Color{0, 0, 0, 0};
    text->outlineWidth = outlined ? std::max(kThinnestOutline, text->fontSize * kOutlineShareOfSize) : 0;
}

void PuzzleFrame::judgePressedOption(const std::optional<ml::Color>& rightTextColour) {
    ml::GameObject* option = ml::currentSelection(scene());
    if (!option) {
        complain("an option was pressed but the UI holds no selection");
        return;
    }
    const Properties* props = option->getComponent<Properties>();
    if (!props) {
        complain("the option \"" + option->name + "\" has no Properties to say whether it is right");
        return;
    }
    if (props->NeedsToBeSelected) {
        if (rightTextColour) tintOptionText(*option, *rightTextColour);
        rightAnswer(option);
    } else {
        wrongAnswer(option);
    }
}

}  // namespace mindlark
