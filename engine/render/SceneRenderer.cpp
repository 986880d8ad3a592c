/*
 * Walks the object tree depth first and turns each object's components into painter calls.
 * Matrices multiply and alpha accumulates on the way down, so an object's place and opacity depend
 * on the ancestors it was reached through. The drawing helpers keep nothing between calls; the
 * renderer holds the scene time and the earliest moment the picture will change by itself. draw()
 * resets that moment and the walk can only bring it nearer. rehearse() sends an object through the
 * same walk, using the time the last draw() left.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

// Borrowed pointers, gathered afresh on each visit to an object and not kept after it; null where
// the object has no such component alive and enabled.
struct Parts {
    Image* image = nullptr;
    Text* text = nullptr;
    InputField* field = nullptr;
    ParticleEffect* particles = nullptr;
    Button* button = nullptr;
    ScrollView* scroll = nullptr;
};

template <class C>
void take(C*& slot, Component* c) {
    // A filled slot is not overwritten, so of two Texts on one object the earlier in components()
    // is drawn.
    if (!slot) slot = dynamic_cast<C*>(c);
}

Parts partsOf(const GameObject& o) {
    Parts p;
    for (auto& owned : o.components()) {
        Component* c = owned.get();
        // Skipped before the slots are filled, so a disabled Image does not hide an enabled one
        // after it.
        if (!c->alive() || !c->enabled()) continue;
        take(p.image, c);
        take(p.text, c);
        take(p.field, c);
        take(p.particles, c);
        take(p.button, c);
        take(p.scroll, c);
    }
    return p;
}

// Works on a copy, so the component keeps its own colour. Pressing scales the three colour
// channels only; opacity comes from alpha alone.
Color shaded(Color c, float alpha, bool pressed) {
    if (pressed) {
        c.r *= SceneRenderer::kPressedShade;
        c.g *= SceneRenderer::kPressedShade;
        c.b *= SceneRenderer::kPressedShade;
    }
    c.a *= alpha;
    return c;
}

void drawImage(Painter& painter, const Image& image, const Affine& world, Rect box, float alpha, bool pressed) {
    const Color fill = shaded(image.color, alpha, pressed);
    const Color border = shaded(image.borderColor, alpha, pressed);
    // Tested on the shaded colour, so a border under an alpha of 0 is not stroked at all.
    const bool bordered = image.borderWidth > 0 && border.a > 0;
    // Points are counted from the rectangle's centre.
    const Vec2 centre = box.center();
    // The shift stands on the right, so it is in local units and happens before the object's own
    // turn and scale. For a box from x = 10 with a width of 40, point x = 0 lands at local x = 30.
    const Affine around = world * Affine{1, 0, 0, 1, centre.x, centre.y};
    switch (image.shape) {
        case Shape::None: break;
        case Shape::Rect:
            painter.fillRect(world, box, fill);
            if (bordered) painter.strokeRoundedRect(world, box, 0, image.borderWidth, border);
            break;
        case Shape::RoundedRect:
            painter.fillRoundedRect(world, box, image.radius, fill);
            if (bordered) painter.strokeRoundedRect(world, box, image.radius, image.borderWidth, border);
            break;
        case Shape::Circle:
            painter.fillEllipse(world, box, fill);
            if (bordered) painter.strokeEllipse(world, box, image.borderWidth, border);
            break;
        case Shape::Polygon:
            painter.fillPolygon(around, image.points, fill);
            if (bordered) painter.strokePolyline(around, image.points, image.borderWidth, border, true);
            break;
        // An open path has no inside: the image's main colour goes to the stroke, and the border
        // settings are not used.
        case Shape::Line: painter.strokePolyline(around, image.points, image.lineWidth, fill, false); break;
        case Shape::Emoji: painter.drawEmoji(world, box, image.emoji, fill); break;
        case Shape::Picture:
            if (image.picture) painter.drawTexture(world, box, *image.picture, fill);
            break;
    }
}

void drawText(Painter& painter, const Text& text, const Affine& world, Rect box, float alpha) {
    if (text.text.empty()) return;
    const TextStyle style{.face = text.font,
                          .size = text.fontSize,
                          .color = shaded(text.color, alpha, false),
                          .hAlign = text.align,
                          .vAlign = text.valign,
                          .wrap = text.wrap,
                          .bold = text.bold,
                          .italic = text.italic};
    const Color ring = shaded(text.outlineColor, alpha, false);
    if (text.outlineWidth > 0 && ring.a > 0) {
        // The same letters in the ring's colour, shifted round a circle, make the outline.
        constexpr int kSteps = 16;
        TextStyle ringStyle = style;
        ringStyle.color = ring;
        for (int i = 0; i < kSteps; ++i) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            // The shift is in local units too, so the outline turns and scales with the letters.
            // Step 4 of 16 is a quarter turn and moves the copy by outlineWidth along y.
            const Affine shifted = world * Affine{1, 0, 0, 1, text.outlineWidth * std::cos(angle), text.outlineWidth * std::sin(angle)};
            painter.drawText(shifted, box, ringStyle, text.text);
        }
    }
    // Drawn last, over the ring copies, so the ring shows only where it sticks out from the
    // letters.
    painter.drawText(world, box, style, text.text);
}

// Text keeps clear of the field's border. Text too long for the field shows its end, where the
// caret is and the typing goes on, and is cut at the start instead.
void drawField(Painter& painter, const InputField& field, const Affine& world, Rect box, float alpha, bool caretOn) {
    const bool empty = field.text.empty();
    const bool focused = field.focused();
    TextStyle style{.face = FontFace::Main,
                    .size = field.fontSize,
                    .color = shaded(empty ? field.placeholderColor : field.textColor, alpha, false),
                    .hAlign = HAlign::Center,
                    .vAlign = VAlign::Middle};
    // The cap of a quarter of the width leaves at least half the box for text: size 20 asks for 7
    // a side, but a box 16 wide gives 4 and keeps 8.
    const float pad = std::min(field.fontSize * 0.35f, box.w / 4);
    const Rect inner{box.x + pad, box.y, box.w - 2 * pad, box.h};
    const float caretWidth = std::max(2.0f, field.fontSize / 14);
    const float textWidth = empty ? 0 : painter.measureText(style, field.text).x;
    // Centred text has its caret one caret width after it, so it needs two widths on the right
    // and, being centred, two on the left. With a caret of 2 and an inner width of 200, text of
    // 192 puts the caret at 198 to 200, just inside.
    const bool overflows = textWidth + 4 * caretWidth > inner.w;
    // Room for the caret after the last letter.
    const Rect textBox = overflows ? Rect{inner.x, inner.y, inner.w - 2 * caretWidth, inner.h} : inner;
    if (overflows) style.hAlign = HAlign::Right;

    painter.pushClip(world, inner);
    // The placeholder makes way for the caret once the field is focused.
    if (!empty) painter.drawText(world, textBox, style, field.text);
    else if (!focused) painter.drawText(world, inner, style, field.placeholder);
    if (focused && caretOn) {
        const float height = field.fontSize * 1.15f;
        const Vec2 c = inner.center();
        const float x = overflows ? textBox.x + textBox.w : c.x + textWidth / 2 + caretWidth;
        painter.fillRect(world, {x, c.y - height / 2, caretWidth, height}, shaded(field.textColor, alpha, false));
    }
    painter.popClip();
}

}  // namespace

void SceneRenderer::draw(Scene& scene) {
    now_ = scene.time();
    nextChange_ = Scene::kNever;
    // Must come before lastDrawn_ is updated, or the gap would be 0 on each frame. The hugely
    // negative starting value keeps the first frame from counting as a follower.
    painter_->setFollowsLastFrame(now_ - lastDrawn_ <= kFollowing);
    lastDrawn_ = now_;
    if (Camera* camera = mainCamera(scene)) camera->viewToPixels = painter_->letterbox().logicalToPixels();
    GameObject& root = scene.root();
    // The root lends only its matrix: its own components are not drawn and its active flag is not
    // looked at.
    const Affine world = root.localMatrix();
    for (auto& child : root.children()) drawObject(*child, world, 1);
    // Text or emoji drawn scaled while they moved are made sharp in the next frame.
    if (painter_->drewStandIns()) nextChange_ = now_;
}

// Has to follow draw(), which resets nextChange_ and would wipe out the request made here.
void SceneRenderer::rehearse(GameObject& object, const Affine& parentWorld) {
    painter_->beginRehearsal();
    drawObject(object, parentWorld, 1);
    if (painter_->endRehearsal()) nextChange_ = now_;
}

void SceneRenderer::drawObject(GameObject& o, const Affine& parentWorld, float alpha) {
    // Leaves out the whole subtree, since children are reached only through their parent.
    if (!o.activeSelf() || !o.alive()) return;
    const Affine world = parentWorld * o.localMatrix();
    const Parts p = partsOf(o);
    // alpha is this call's own copy, so the fade reaches the children but not the siblings. A
    // disabled button inside another ends at 0.25.
    if (p.button && !p.button->interactable && p.button->fadeWhenDisabled) alpha *= kDisabledAlpha;
    const GameObject::Box b = o.localBox();
    const Rect box{b.x, b.y, b.w, b.h};

    if (p.image) drawImage(*painter_, *p.image, world, box, alpha, p.button && p.button->pressed());
    if (p.text) drawText(*painter_, *p.text, world, box, alpha);
    if (p.field) {
        drawField(*painter_, *p.field, world, box, alpha, std::fmod(now_, 2 * kCaretBlink) < kCaretBlink);
        // The next multiple of the blink time is when the caret flips. At 1.2 s the phase is 0.14,
        // so it shows, and the next flip is at 3 * 0.53 = 1.59 s.
        if (p.field->focused()) nextChange_ = std::min(nextChange_, (std::floor(now_ / kCaretBlink) + 1) * kCaretBlink);
    }
    if (p.particles) p.particles->draw(*painter_, {world.tx, world.ty});

    if (o.childCount() == 0) return;
    // Pushed after the object's own parts are drawn, so only the children are clipped; the early
    // return above comes before the push, which keeps push and pop paired.
    if (p.scroll) painter_->pushClip(world, box);
    for (auto& child : o.children()) drawObject(*child, world, alpha);
    if (p.scroll) painter_->popClip();
}

}  // namespace ml
