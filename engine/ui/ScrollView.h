// A vertical scrolling area: its rectangle is the viewport, `content` the object that moves.
// The wheel scrolls the view under the pointer; a finger that presses in it and then moves
// farther than a tap drags the content (UiInput). The content never leaves a gap: its top stays
// at or above the viewport's top and its bottom at or below the viewport's bottom; content
// shorter than the viewport sits at the top.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace ml {

class ScrollView : public Component {
public:
    Ref<GameObject> content;
    float wheelStep = 90;  // units the content moves per wheel notch

    // Moves the content down by `dy` units of the viewport (negative: up), within its limits.
    void scrollBy(float dy);
    // Pulls the content back within its limits (after its size or position changed).
    void clamp() { scrollBy(0); }
};

}  // namespace ml
