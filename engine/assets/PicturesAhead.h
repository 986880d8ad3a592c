// The pictures a template will draw, made before it is placed, while something else is on
// screen: its text, emoji and shapes as they will show at rest under a given parent, a small
// share each frame, and kept until it is placed. Nothing of the template is made in the scene,
// and none of its components but what draws (text, images, input fields) is made at all: none
// wakes or starts any earlier for it.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

namespace ml {

class Assets;
class GameObject;
class SceneRenderer;
class Template;

class PicturesAhead {
public:
    explicit PicturesAhead(Assets& assets);
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // From now until forget(), or another prepare(): `t`'s pictures as it will show once
    // instantiated under `parent`, placed as it is now.
    void prepare(const Template& t, const GameObject& parent);
    void forget();
    bool preparing() const { return copy_ != nullptr; }
    // For whoever draws the scene: each frame, after drawing it.
    void rehearse(SceneRenderer& renderer);

private:
    Assets* assets_;
    Services none_;
    Scene scene_{none_};  // the copy's objects need one; it never runs
    std::unique_ptr<GameObject> copy_;
    Affine parentWorld_;
};

}  // namespace ml
