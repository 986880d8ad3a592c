/*
 * Draws a scene in layers: the background is cleared, the scene goes over it, and pictures wanted
 * later are rehearsed last, through the same renderer. The renderer is built on the painter and
 * the painter on the fonts, so one set serves all frames.
 */
#include "app/SceneDrawing.h"

#include <utility>

#include "engine/assets/PicturesAhead.h"
#include "engine/core/Scene.h"
#include "engine/render/Fonts.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"

namespace mindlark {
namespace {
// The game screen paints its own backdrop; this shows only where it leaves gaps.
constexpr ml::Color kBackground{1, 1, 1, 1};
constexpr ml::Color kBars{0.08f, 0.09f, 0.1f, 1};
}  // namespace

SceneDrawing::SceneDrawing(ml::RenderTarget& target, ml::Log& log) : SceneDrawing(target, log, nullptr, {}) {}

// Each initializer dereferences the member before it, so the header must keep declaring fonts,
// painter and renderer in this order.
SceneDrawing::SceneDrawing(ml::RenderTarget& target, ml::Log& log, std::unique_ptr<ml::Fonts> fonts, DecodedEmoji emoji)
    : fonts_(fonts ? std::move(fonts) : std::make_unique<ml::Fonts>(log)),
      painter_(std::make_unique<ml::Painter>(target, *fonts_, log)),
      renderer_(std::make_unique<ml::SceneRenderer>(*painter_)) {
    painter_->setBarColor(kBars);
    painter_->keepEmoji(std::move(emoji));
}

// Defaulted here because unique_ptr needs the complete types, which the header only
// forward-declares.
SceneDrawing::~SceneDrawing() = default;

double SceneDrawing::nextChange() const { return renderer_->nextChange(); }

void SceneDrawing::draw(ml::Scene& scene) {
    painter_->clear(kBackground);
    renderer_->draw(scene);
    if (ml::PicturesAhead* ahead = scene.services().picturesAhead) ahead->rehearse(*renderer_);
}

}  // namespace mindlark
