#include "engine/assets/PicturesAhead.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/assets/Registry.h"
#include "engine/assets/Template.h"
#include "engine/render/SceneRenderer.h"

namespace ml {

namespace {

// The components that draw, by the names data knows them by; the rest are left out.
constexpr std::array<std::string_view, 3> kDrawing = {"Text", "Image", "InputField"};

class NoObjects : public RefResolver {
public:
    GameObject* object(std::string_view) const override { return nullptr; }
};

void copyNode(const TemplateNode& n, GameObject& o, Assets& assets) {
    o.transform = n.transform;
    if (n.rect) o.addRect() = *n.rect;
    o.setActive(n.active);
    const NoObjects none;
    for (const auto& entry : n.components) {
        if (std::find(kDrawing.begin(), kDrawing.end(), entry.type->name) == kDrawing.end()) continue;
        Component& c = o.addComponent(entry.type->make());
        // A field that cannot be filled here (a binding) has nothing to do with what is drawn.
        for (const auto& [field, value] : entry.fields) field->apply(c, value, none, assets);
    }
    for (const TemplateNode& child : n.children) copyNode(child, o.createChild(child.name), assets);
}

}  // namespace

PicturesAhead::PicturesAhead(Assets& assets) : assets_(&assets) {}

PicturesAhead::~PicturesAhead() = default;

void PicturesAhead::prepare(const Template& t, const GameObject& parent) {
    copy_ = std::make_unique<GameObject>(scene_, t.root.name);
    copyNode(t.root, *copy_, *assets_);
    parentWorld_ = parent.worldMatrix();
}

void PicturesAhead::forget() { copy_.reset(); }

void PicturesAhead::rehearse(SceneRenderer& renderer) {
    if (copy_) renderer.rehearse(*copy_, parentWorld_);
}

}  // namespace ml
