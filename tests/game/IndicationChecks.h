// Where the tick and the cross appear, checked the same way by every family's tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"

namespace indications {

// A tick or cross shown for a pressed control hangs on the control's bottom-right corner, clear of
// its middle, where the answer is.
inline void expectCornerBadge(const ml::GameObject& badge, const ml::GameObject& control) {
    const ml::GameObject::Box box = control.localBox();
    const ml::Vec2 corner = control.worldMatrix().apply({box.x + box.w, box.y + box.h});
    const ml::Vec2 middle = control.worldCenter();
    const ml::Vec3 at = badge.worldPosition();
    EXPECT_GT(at.x, middle.x) << control.name;
    EXPECT_GT(at.y, middle.y) << control.name;
    EXPECT_LT(std::hypot(at.x - corner.x, at.y - corner.y), badge.localBox().w / 2) << control.name;
}

}  // namespace indications
