#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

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
    if (!slot) slot = dynamic_cast<C*>(c);
}

Parts partsOf(const GameObject& o) {
    Parts p;
    for (auto& owned : o.components()) {
        Component* c = owned.get();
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

Color shaded(Color c, float alpha, bool pressed) {
    if (pressed) {
        c.r *= SceneRenderer::kPressedShade;
        c.g *= SceneRenderer::kPressedShade;
        c.b *= SceneRenderer::kPressedShade;
    }
    c.a *= alpha;
    return c;
}

void drawImage(FrameCanvas& canvas, const Image& image, const Affine& world, Rect box, float alpha, bool pressed) {
    const Color fill = shaded(image.color, alpha, pressed);
    const Color border = shaded(image.borderColor, alpha, pressed);
    const bool bordered = image.borderWidth > 0 && border.a > 0;
    // Points are counted from the rectangle's centre.
    const Vec2 centre = box.center();
    const Affine around = world * Affine{1, 0, 0, 1, centre.x, centre.y};
    switch (image.shape) {
        case Shape::None: break;
        case Shape::Rect:
            canvas.fillRect(world, box, fill);
            if (bordered) canvas.strokeRoundedRect(world, box, 0, image.borderWidth, border);
            break;
        case Shape::RoundedRect:
            canvas.fillRoundedRect(world, box, image.radius, fill);
            if (bordered) canvas.strokeRoundedRect(world, box, image.radius, image.borderWidth, border);
            break;
        case Shape::Circle:
            canvas.fillEllipse(world, box, fill);
            if (bordered) canvas.strokeEllipse(world, box, image.borderWidth, border);
            break;
        case Shape::Polygon:
            canvas.fillPolygon(around, image.points, fill);
            if (bordered) canvas.strokePolyline(around, image.points, image.borderWidth, border, true);
            break;
        case Shape::Line: canvas.strokePolyline(around, image.points, image.lineWidth, fill, false); break;
        case Shape::Emoji: canvas.drawEmoji(world, box, image.emoji, fill); break;
        case Shape::Picture:
            if (image.picture) canvas.drawTexture(world, box, *image.picture, fill);
            break;
    }
}

void drawText(FrameCanvas& canvas, const Text& text, const Affine& world, Rect box, float alpha) {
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
            const Affine shifted = world * Affine{1, 0, 0, 1, text.outlineWidth * std::cos(angle), text.outlineWidth * std::sin(angle)};
            canvas.drawText(shifted, box, ringStyle, text.text);
        }
    }
    canvas.drawText(world, box, style, text.text);
}

// Text keeps clear of the field's border. Text too long for the field shows its end, where the
// caret is and the typing goes on, and is cut at the start instead.
void drawField(FrameCanvas& canvas, const InputField& field, const Affine& world, Rect box, float alpha, bool caretOn) {
    const bool empty = field.text.empty();
    const bool focused = field.focused();
    TextStyle style{.face = FontFace::Main,
                    .size = field.fontSize,
                    .color = shaded(empty ? field.placeholderColor : field.textColor, alpha, false),
                    .hAlign = HAlign::Center,
                    .vAlign = VAlign::Middle};
    const float pad = std::min(field.fontSize * 0.35f, box.w / 4);
    const Rect inner{box.x + pad, box.y, box.w - 2 * pad, box.h};
    const float caretWidth = std::max(2.0f, field.fontSize / 14);
    const float textWidth = empty ? 0 : canvas.measureText(style, field.text).x;
    const bool overflows = textWidth + 4 * caretWidth > inner.w;
    // Room for the caret after the last letter.
    const Rect textBox = overflows ? Rect{inner.x, inner.y, inner.w - 2 * caretWidth, inner.h} : inner;
    if (overflows) style.hAlign = HAlign::Right;

    canvas.pushClip(world, inner);
    // The placeholder makes way for the caret once the field is focused.
    if (!empty) canvas.drawText(world, textBox, style, field.text);
    else if (!focused) canvas.drawText(world, inner, style, field.placeholder);
    if (focused && caretOn) {
        const float height = field.fontSize * 1.15f;
        const Vec2 c = inner.center();
        const float x = overflows ? textBox.x + textBox.w : c.x + textWidth / 2 + caretWidth;
        canvas.fillRect(world, {x, c.y - height / 2, caretWidth, height}, shaded(field.textColor, alpha, false));
    }
    canvas.popClip();
}

// A see-through plain rectangle over the whole screen, as behind a dialog.
bool isVeil(const Image& image, const Affine& world, Rect box, float alpha) {
    const float a = image.color.a * alpha;
    if (image.shape != Shape::Rect || !(a > 0 && a < 1) || world.b != 0 || world.c != 0) return false;
    const Vec2 p = world.apply({box.x, box.y}), q = world.apply({box.right(), box.bottom()});
    return std::min(p.x, q.x) <= 0 && std::min(p.y, q.y) <= 0 && std::max(p.x, q.x) >= kLogicalScreen.x &&
           std::max(p.y, q.y) >= kLogicalScreen.y;
}

}  // namespace

SceneRenderer::SceneRenderer(Painter& painter) : painter_(&painter), canvas_(painter) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::draw(Scene& scene) {
    now_ = scene.time();
    nextChange_ = Scene::kNever;
    painter_->setFollowsLastFrame(now_ - lastDrawn_ <= kFollowing);
    lastDrawn_ = now_;
    if (Camera* camera = mainCamera(scene)) camera->viewToPixels = painter_->letterbox().logicalToPixels();
    // With a picture kept from under the last frame's veil, a pass that only takes note finds
    // what changed under it before anything is drawn; only that is drawn again.
    FrameCanvas::Pass pass = FrameCanvas::Pass::Draw;
    if (!keptCalls_.empty() && kept_.fits(painter_->target())) {
        walk(scene, FrameCanvas::Pass::Note);
        if (planRepair()) pass = FrameCanvas::Pass::Repair;
    }
    if (pass == FrameCanvas::Pass::Draw) forgetKept();
    tookLast_ = std::exchange(tookWhole_, false);
    walk(scene, pass);
    lastVeil_ = veils_.empty() ? 0 : canvas_.calls()[veils_.back() - 1].digest;
    // Text or emoji drawn scaled while they moved are made sharp in the next frame.
    if (painter_->drewStandIns()) nextChange_ = now_;
}

void SceneRenderer::walk(Scene& scene, FrameCanvas::Pass pass) {
    canvas_.begin(pass, upTo_, pass == FrameCanvas::Pass::Repair ? std::move(parts_) : std::vector<PixelBox>{});
    veils_.clear();
    GameObject& root = scene.root();
    const Affine world = root.localMatrix();
    for (auto& child : root.children()) drawObject(*child, world, 1);
}

bool SceneRenderer::planRepair() {
    if (veils_.empty() || canvas_.looks() != keptLooks_) return false;
    upTo_ = veils_.back();
    const std::span<const FrameCanvas::Call> now(canvas_.calls().data(), upTo_), before(keptCalls_);
    // The calls alike at the start and at the end of both frames draw alike, wherever none of
    // those between reach.
    std::size_t head = 0, tail = 0;
    while (head < now.size() && head < before.size() && now[head] == before[head]) ++head;
    while (tail < now.size() - head && tail < before.size() - head &&
           now[now.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    const PixelSize size = painter_->target().pixelSize();
    damage_.reset(size.width, size.height);
    for (const auto& calls : {now, before})
        for (std::size_t i = head; i < calls.size() - tail; ++i) damage_.mark(calls[i].bounds);
    // Pictures that the parts reach are drawn again whole, which may reach further parts.
    for (bool grown = true; grown && damage_.share() <= kMostRepaired;) {
        grown = false;
        for (const FrameCanvas::Call& call : now)
            if (call.whole && damage_.touches(call.bounds) && !damage_.covers(call.bounds)) {
                damage_.mark(call.bounds);
                grown = true;
            }
    }
    if (damage_.share() > kMostRepaired) return false;
    kept_.show(painter_->target(), damage_.rects(false));
    parts_ = damage_.rects(true);
    return true;
}

void SceneRenderer::atVeil() {
    const std::size_t at = canvas_.calls().size();
    veils_.push_back(at);
    RenderTarget& target = painter_->target();
    switch (canvas_.pass()) {
        case FrameCanvas::Pass::Note: return;
        case FrameCanvas::Pass::Repair:
            if (at == upTo_) keep(kept_.update(target, canvas_.parts()));
            return;
        case FrameCanvas::Pass::Draw:
            // A whole picture once the veil itself holds still (while it fades, all of it
            // changes), and not two frames running: too much changed under it for the last one.
            if (canvas_.calls().back().digest == lastVeil_ && !tookLast_) {
                keep(kept_.take(target));
                tookWhole_ = true;
            }
            return;
    }
}

void SceneRenderer::keep(bool taken) {
    // Not while a stand-in shows: the next frame draws the same calls sharp.
    if (!taken || painter_->drewStandIns()) return forgetKept();
    keptCalls_ = canvas_.calls();
    keptLooks_ = canvas_.looks();
    keptTextures_ = canvas_.textures();
}

void SceneRenderer::forgetKept() {
    keptCalls_.clear();
    keptTextures_.clear();
}

void SceneRenderer::rehearse(GameObject& object, const Affine& parentWorld) {
    painter_->beginRehearsal();
    drawObject(object, parentWorld, 1);
    if (painter_->endRehearsal()) nextChange_ = now_;
}

void SceneRenderer::drawObject(GameObject& o, const Affine& parentWorld, float alpha) {
    if (!o.activeSelf() || !o.alive()) return;
    const Affine world = parentWorld * o.localMatrix();
    const Parts p = partsOf(o);
    if (p.button && !p.button->interactable && p.button->fadeWhenDisabled) alpha *= kDisabledAlpha;
    const GameObject::Box b = o.localBox();
    const Rect box{b.x, b.y, b.w, b.h};

    if (p.image) {
        drawImage(canvas_, *p.image, world, box, alpha, p.button && p.button->pressed());
        if (clipDepth_ == 0 && isVeil(*p.image, world, box, alpha)) atVeil();
    }
    if (p.text) drawText(canvas_, *p.text, world, box, alpha);
    if (p.field) {
        drawField(canvas_, *p.field, world, box, alpha, std::fmod(now_, 2 * kCaretBlink) < kCaretBlink);
        if (p.field->focused()) nextChange_ = std::min(nextChange_, (std::floor(now_ / kCaretBlink) + 1) * kCaretBlink);
    }
    if (p.particles && p.particles->burst()) canvas_.drawConfetti(*p.particles->burst(), {1, 0, 0, 1, world.tx, world.ty});

    if (o.childCount() == 0) return;
    if (p.scroll) {
        canvas_.pushClip(world, box);
        ++clipDepth_;
    }
    for (auto& child : o.children()) drawObject(*child, world, alpha);
    if (p.scroll) {
        canvas_.popClip();
        --clipDepth_;
    }
}

}  // namespace ml
