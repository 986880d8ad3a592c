// Draws a scene with the painter, back to front in hierarchy order (children over parents,
// later siblings over earlier), active objects only. On each object: its Image, then its
// Text, then its InputField's text and caret, then its particles, all placed by the object's
// world transform. A pressed button's image is drawn a little darker and a button that cannot
// be pressed at half opacity with everything on it; a scroll view clips its content to its
// rectangle.
//
// Behind a dialog lies a see-through rectangle over the whole screen. Once it holds still, the
// frame as drawn up to it is kept as one picture, and later frames copy it where the calls that
// drew it are the same as then, drawing again only the parts that something changed (a piece of
// confetti fell, a caret blinked).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DamageGrid.h"
#include "engine/render/FrameCanvas.h"
#include "engine/render/KeptPicture.h"
#include "engine/render/Texture.h"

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

    explicit SceneRenderer(Painter& painter);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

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
    // The bytes of the kept picture, none when there is none.
    std::size_t keptBytes() const { return kept_.bytes(); }

private:
    // Beyond this share of the screen to draw again, the whole frame is drawn.
    static constexpr double kMostRepaired = 0.6;

    // Goes over the scene in drawing order with the canvas in `pass`.
    void walk(Scene& scene, FrameCanvas::Pass pass);
    void drawObject(GameObject& object, const Affine& parentWorld, float alpha);
    // After a pass that took note: whether the kept picture serves under this frame's last
    // veil; then it is shown where it still holds, and `parts_` are the rest.
    bool planRepair();
    void atVeil();
    // What the kept picture shows, if `taken`.
    void keep(bool taken);
    void forgetKept();

    Painter* painter_;
    FrameCanvas canvas_;
    double now_ = 0;
    double nextChange_ = 0;
    double lastDrawn_ = -1e300;
    int clipDepth_ = 0;
    std::vector<std::size_t> veils_;  // this pass's, as the number of calls up to each
    std::uint64_t lastVeil_ = 0;      // the last frame's last veil, as drawn
    bool tookWhole_ = false, tookLast_ = false;  // a whole picture this frame, and the last
    KeptPicture kept_;
    // The calls it shows, how the frame looked besides, and its pictures kept alive (FrameCanvas).
    std::vector<FrameCanvas::Call> keptCalls_;
    std::uint64_t keptLooks_ = 0;
    std::vector<Texture> keptTextures_;
    DamageGrid damage_;
    std::size_t upTo_ = 0;            // the calls a repair covers
    std::vector<PixelBox> parts_;     // and the parts of the screen it draws them in
};

}  // namespace ml
