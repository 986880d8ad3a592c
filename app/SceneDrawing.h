// Everything that turns the scene into pixels on the target: the fonts, the painter and the
// scene renderer, made once and kept for the run.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RgbaImage.h"

namespace ml {
class Fonts;
class Log;
class Painter;
class RenderTarget;
class Scene;
class SceneRenderer;
}  // namespace ml

namespace mindlark {

// Emoji pictures by name, as ml::decodeEmoji makes them.
using DecodedEmoji = std::vector<std::pair<std::string, ml::RgbaImage>>;

class SceneDrawing {
public:
    SceneDrawing(ml::RenderTarget& target, ml::Log& log);
    // With fonts opened already (null: the drawing opens its own) and emoji decoded with them.
    SceneDrawing(ml::RenderTarget& target, ml::Log& log, std::unique_ptr<ml::Fonts> fonts, DecodedEmoji emoji);
    ~SceneDrawing();
    SceneDrawing(const SceneDrawing&) = delete;
    SceneDrawing& operator=(const SceneDrawing&) = delete;

    // One frame, drawn but not presented.
    void draw(ml::Scene& scene);
    // When the last frame drawn changes with time alone, in scene time (infinity: never).
    double nextChange() const;

private:
    std::unique_ptr<ml::Fonts> fonts_;
    std::unique_ptr<ml::Painter> painter_;
    std::unique_ptr<ml::SceneRenderer> renderer_;
};

}  // namespace mindlark
