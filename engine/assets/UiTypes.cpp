// The UI components as data knows them: field names are the members' names.
#include "engine/assets/Binding.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/EnumCodec.h"
#include "engine/assets/Registry.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {
// Registers G with two fields taken from Graphic, then returns the builder so the caller can chain
// the fields particular to G. G must derive from Graphic, or the static_assert in field stops the
// build.
template <class G>
TypeBuilder<G> addGraphic(Registry& registry, std::string name) {
    return registry.add<G>(std::move(name)).field("color", &Graphic::color).field("raycast", &Graphic::raycast);
}
}  // namespace

// Each quoted name is the key looked up in data, independent of the member beside it: renaming a
// member leaves templates valid, while renaming a string makes the old key unknown.
void registerUiTypes(Registry& registry) {
    registry.add<Canvas>("Canvas").field("sortingOrder", &Canvas::sortingOrder).field("camera", &Canvas::camera);
    addGraphic<Text>(registry, "Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("font", &Text::font)
        .field("bold", &Text::bold)
        .field("italic", &Text::italic)
        .field("align", &Text::align)
        .field("valign", &Text::valign)
        .field("wrap", &Text::wrap)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth);
    addGraphic<Image>(registry, "Image")
        .field("shape", &Image::shape)
        .field("radius", &Image::radius)
        .field("borderColor", &Image::borderColor)
        .field("borderWidth", &Image::borderWidth)
        .field("emoji", &Image::emoji)
        .field("points", &Image::points)
        .field("lineWidth", &Image::lineWidth);
    // Does not go through addGraphic, so data finds no "color" field on a Button, and raycast has
    // to be listed here.
    registry.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("fadeWhenDisabled", &Button::fadeWhenDisabled)
        .field("raycast", &Button::raycast)
        .field("onClick", &Button::onClick);
    // Field names need to be unique only within one type, so "text" and "fontSize" can appear here
    // as well as in Text. A repeat inside one chain would silently replace the earlier entry.
    registry.add<InputField>("InputField")
        .field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("contentType", &InputField::contentType)
        .field("characterLimit", &InputField::characterLimit)
        .field("fontSize", &InputField::fontSize)
        .field("textColor", &InputField::textColor)
        .field("placeholderColor", &InputField::placeholderColor)
        .field("interactable", &InputField::interactable)
        .field("onSubmit", &InputField::onSubmit)
        .field("onEndEdit", &InputField::onEndEdit);
    registry.add<EventTrigger>("EventTrigger")
        .field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit);
    // The call to add has already given this type, like the others, an "enabled" field, so the
    // chain lists only what comes on top of it.
    registry.add<ScrollView>("ScrollView").field("content", &ScrollView::content).field("wheelStep", &ScrollView::wheelStep);
}

}  // namespace ml
