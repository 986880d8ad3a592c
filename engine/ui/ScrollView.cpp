#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace ml {

void ScrollView::scrollBy(float dy) {
    GameObject* c = content.get();
    if (!c || !c->parent()) return;
    const Affine viewWorld = gameObject().worldMatrix();
    if (viewWorld.determinant() == 0) return;
    const Affine toView = viewWorld.inverse();
    // The content's vertical extent in viewport units, whatever lies between the two.
    const Affine contentInView = toView * c->worldMatrix();
    const GameObject::Box cb = c->localBox();
    float top = 0, bottom = 0;
    bool first = true;
    for (Vec2 corner : {Vec2{cb.x, cb.y}, Vec2{cb.x + cb.w, cb.y}, Vec2{cb.x, cb.y + cb.h}, Vec2{cb.x + cb.w, cb.y + cb.h}}) {
        const float y = contentInView.apply(corner).y;
        top = first ? y : std::min(top, y);
        bottom = first ? y : std::max(bottom, y);
        first = false;
    }
    const GameObject::Box vb = gameObject().localBox();
    const float viewTop = vb.y, viewBottom = vb.y + vb.h;
    const float shift = bottom - top <= vb.h ? viewTop - top
                                             : std::clamp(dy, viewBottom - bottom, viewTop - top);
    if (shift == 0) return;
    // The shift is along the viewport's y axis; the content moves in its parent's units.
    const Affine parentWorld = c->parent()->worldMatrix();
    if (parentWorld.determinant() == 0) return;
    const Vec2 move = (parentWorld.inverse() * viewWorld).applyVector({0, shift});
    c->transform.localPosition.x += move.x;
    c->transform.localPosition.y += move.y;
}

}  // namespace ml
