// Sets the snap distance of every piece from two markers placed in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace mindlark {

class OffsetSetter : public ml::Component {
public:
    ml::Ref<ml::GameObject> Point1;
    ml::Ref<ml::GameObject> Point2;

protected:
    void start() override;
};

}  // namespace mindlark
