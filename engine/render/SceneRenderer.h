// Draws a scene with the painter, back to front in hierarchy order (children over parents,
// later siblings over earlier), active objects only. On each object: its Image, then its
// Text, then its InputField's text and caret, then its particles, all placed by the object's
// world transform. A pressed button's image is drawn a little darker and a button that cannot
// be pressed at half opacity with everything on it; a scroll view clips its content to its
// rectangle.
#pragma once

#include "engine/core/Math.h"

namespace ml {

class GameObject;
class Painter;
class Scene;

class SceneRenderer {
public:
    static constexpr float kPressedShade = 0.85f;
    static constexpr float kDisabledAlpha = 0.5f;
    static constexpr double kCaretBlink = 0.53;  // seconds shown, then as long hidden
    // A frame drawn at most this long after the last one follows it, as in an animation.
    static constexpr double kFollowing = 0.1;

    explicit SceneRenderer(Painter& painter) : painter_(&painter) {}

    // Draws between the painter's clear() and present(). The main camera learns this frame's
    // mapping of logical units to pixels, so touches map back through the same letterbox.
    void draw(Scene& scene);
    // After draw(): makes ahead, a frame's share at a time, the pictures `object` would draw
    // placed under `parentWorld` (it need not be in the scene; see Painter::beginRehearsal).
    // While some are left, another frame is asked for.
    void rehearse(GameObject& object, const Affine& parentWorld);
    // When the last picture drawn changes with time alone (a caret blinks, text drawn scaled
    // while it moved is made sharp), in scene time; infinity when it does not.
    double nextChange() const { return nextChange_; }

private:
    void drawObject(GameObject& object, const Affine& parentWorld, float alpha);

    Painter* painter_;
    double now_ = 0;
    double nextChange_ = 0;
    double lastDrawn_ = -1e300;
};

}  // namespace ml
