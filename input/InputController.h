// A per-frame summary of what the fingers are doing: a status, the object under the finger, the
// finger position in world units and, while two fingers are down, how far they zoomed and panned
// since the previous frame. Starting it asks for 120 frames per second for the whole game.
#pragma once

#include <cstdint>
#include <limits>

#include "base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace ml {
struct Touch;
}

namespace mindlark {

enum class CurrentStatus : std::int32_t {
    NoFinger = 0,
    DraggingStart = 1,
    Dragging = 2,
    DraggingEnd = 3,
    OneFingerUp = 4,  // no transition leads here
    Zooming = 5,
};

class InputController : public ml::Component {
public:
    // Where a finger is when there is none.
    static constexpr float kNowhere = std::numeric_limits<float>::infinity();

    static InputController* instance;
    // Callbacks others may join and leave.
    static mindlark::Event<> Event;

    ml::Ref<ml::Text> Display;
    CurrentStatus currentStatus = CurrentStatus::NoFinger;
    ml::Ref<ml::GameObject> underLyingObject;
    ml::Vec3 FingerMeanPosition{kNowhere, kNowhere, kNowhere};
    float ZoomingFactor = 0;
    ml::Vec3 PanningFactor{};

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void noTouch();
    void oneTouch(const ml::Touch& touch);
    void twoTouches(const ml::Touch& touch0, const ml::Touch& touch1);

    ml::Vec3 LastFinger0Position{};
    ml::Vec3 LastFinger1Position{};
};

}  // namespace mindlark
