/*
 * Builds object trees from JSON text through the engine's type registry and checks that component
 * fields arrive with the values written, or that a bad value stops the load. The fixture registers
 * the engine types and a small listener component before a test body runs. Its loader parses the
 * text into a template and then instantiates that under the scene root, with both stages reporting
 * through one error string. One test reads a single large tree and inspects it component by
 * component; the other feeds in one broken component at a time and expects a null result with a
 * telling message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

using namespace ml;

namespace {

// Target for the event lists in the data: an entry "Listener.Heard" binds to this method, and the
// count shows whether invoking a parsed entry really reaches the instance on the root object.
struct Listener : Component {
    int calls = 0;
    void Heard() { ++calls; }
};

// Members are built in declaration order, before the constructor body runs, so `assets` receives
// the registry while it is still empty. The tests therefore depend on registrations made
// afterwards being visible when a template is read.
struct UiTypesTest : ::testing::Test {
    UiTypesTest() {
        registerEngineTypes(registry);
        registry.add<Listener>("Listener").handler("Heard", &Listener::Heard);
    }
    // Null means that parsing or instantiating failed, and `error` then holds the reason; after a
    // failed parse nothing is instantiated. A returned object hangs under the scene root, so the
    // pointer is good while the fixture's scene lives.
    GameObject* load(const std::string& text, std::string& error) {
        auto t = assets.parse(text, "test.json", error);
        return t ? assets.instantiate(*t, scene.root(), error) : nullptr;
    }

    Registry registry;
    RecordingLog log;
    Services services;
    Scene scene{services};
    // Templates here come from text, so the asset folder does not need to exist.
    Assets assets{"/nonexistent", registry, &log};
};

TEST_F(UiTypesTest, EveryEngineFieldReadsFromDataUnderItsMemberName) {
    std::string error;
    // References to other objects are spelled as seen from Root: the canvas names its sibling
    // "Eye", and the scroll view gives "List/Rows" although it sits on "List" itself.
    GameObject* root = load(R"({
      "name": "Root",
      "components": [{"type": "Listener"}],
      "children": [
        {"name": "Eye", "components": [{"type": "Camera", "isMain": false}]},
        {"name": "Ui", "size": [720, 1280], "components": [{"type": "Canvas", "sortingOrder": 3, "camera": "Eye"}]},
        {"name": "Label", "size": [10, 10], "components": [{"type": "Text", "text": "Hi", "fontSize": 50, "font": "Mono",
          "bold": false, "italic": true, "align": "left", "valign": "bottom", "wrap": false, "color": "#FF0000", "raycast": true}]},
        {"name": "Pic", "components": [{"type": "Image", "shape": "polygon", "radius": 4, "borderColor": "#00FF00",
          "borderWidth": 3, "emoji": "🙂", "points": [[0, 0], [10, 0], [0, 10]], "lineWidth": 2, "color": [0, 0, 1, 0.5],
          "raycast": true}]},
        {"name": "Go", "components": [{"type": "Button", "interactable": false, "raycast": false, "onClick": ["Listener.Heard"]}]},
        {"name": "Field", "components": [{"type": "InputField", "text": "1", "placeholder": "?", "contentType": "decimal",
          "characterLimit": 4, "fontSize": 30, "textColor": "#000000", "placeholderColor": "#FFFFFF", "interactable": false,
          "onSubmit": ["Listener.Heard"], "onEndEdit": ["Listener.Heard", "Listener.Heard"]}]},
        {"name": "Piece", "components": [{"type": "EventTrigger", "pointerDown": ["Listener.Heard"], "pointerUp": [],
          "pointerEnter": ["Listener.Heard"], "pointerExit": ["Listener.Heard"]}]},
        {"name": "List", "components": [{"type": "ScrollView", "content": "List/Rows", "wheelStep": 40}],
          "children": [{"name": "Rows"}]},
        {"name": "Hit", "components": [{"type": "BoxCollider2D", "size": [30, 40], "offset": [1, 2], "enabled": false}]},
        {"name": "Fx", "components": [{"type": "ParticleEffect", "count": 5, "seed": 7, "repeatEvery": 0.5, "playOnAwake": true}]}
      ]})",
                            error);
    // Everything below dereferences `root`, so a failed load has to end the test here with its
    // message.
    ASSERT_NE(root, nullptr) << error;

    EXPECT_FALSE(root->find("Eye")->getComponent<Camera>()->isMain);
    auto* canvas = root->find("Ui")->getComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 3);
    // The reference leads to the object called Eye, not to the Camera component on it.
    EXPECT_EQ(canvas->camera.get(), root->find("Eye"));

    auto* text = root->find("Label")->getComponent<Text>();
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(text->fontSize, 50);
    EXPECT_EQ(text->font, FontFace::Mono);
    EXPECT_FALSE(text->bold);
    EXPECT_TRUE(text->italic);
    EXPECT_EQ(text->align, HAlign::Left);
    EXPECT_EQ(text->valign, VAlign::Bottom);
    EXPECT_FALSE(text->wrap);
    // Six hex digits carry no alpha, which then becomes 1; FF is 255 and scales to 1.
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(text->raycast);

    auto* image = root->find("Pic")->getComponent<Image>();
    EXPECT_EQ(image->shape, Shape::Polygon);
    EXPECT_EQ(image->radius, 4);
    EXPECT_EQ(image->borderColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(image->borderWidth, 3);
    EXPECT_EQ(image->emoji, "🙂");
    EXPECT_EQ(image->points, (std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(image->lineWidth, 2);
    // Colours may also be number arrays, where the fourth entry is the alpha. 0.5 has an exact
    // float form, so plain equality holds.
    EXPECT_EQ(image->color, (Color{0, 0, 1, 0.5f}));

    auto* button = root->find("Go")->getComponent<Button>();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(button->raycast);
    ASSERT_EQ(button->onClick.size(), 1u);
    button->onClick[0].invoke();
    // The entry was written on "Go" while the listener sits on Root, so a count of 1 proves the
    // handler was bound across objects.
    EXPECT_EQ(root->getComponent<Listener>()->calls, 1);

    auto* field = root->find("Field")->getComponent<InputField>();
    EXPECT_EQ(field->text, "1");
    EXPECT_EQ(field->placeholder, "?");
    // The word in the data, "decimal", differs from the enumerator's name.
    EXPECT_EQ(field->contentType, ContentType::DecimalNumber);
    EXPECT_EQ(field->characterLimit, 4);
    EXPECT_EQ(field->fontSize, 30);
    EXPECT_EQ(field->textColor, (Color{0, 0, 0, 1}));
    EXPECT_EQ(field->placeholderColor, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(field->interactable);
    EXPECT_EQ(field->onSubmit.size(), 1u);
    // The same handler listed twice stays twice; duplicates are not merged.
    EXPECT_EQ(field->onEndEdit.size(), 2u);

    auto* trigger = root->find("Piece")->getComponent<EventTrigger>();
    EXPECT_EQ(trigger->pointerDown.size(), 1u);
    // An explicit empty list is valid and gives no listeners.
    EXPECT_EQ(trigger->pointerUp.size(), 0u);
    EXPECT_EQ(trigger->pointerEnter.size(), 1u);
    EXPECT_EQ(trigger->pointerExit.size(), 1u);

    auto* list = root->find("List")->getComponent<ScrollView>();
    EXPECT_EQ(list->content.get(), root->find("List/Rows"));
    EXPECT_EQ(list->wheelStep, 40);

    auto* collider = root->find("Hit")->getComponent<BoxCollider2D>();
    EXPECT_EQ(collider->size, (Vec2{30, 40}));
    EXPECT_EQ(collider->offset, (Vec2{1, 2}));
    EXPECT_FALSE(collider->enabled());

    auto* fx = root->find("Fx")->getComponent<ParticleEffect>();
    EXPECT_EQ(fx->count, 5);
    EXPECT_EQ(fx->seed, 7);
    EXPECT_EQ(fx->repeatEvery, 0.5f);
    EXPECT_TRUE(fx->isPlaying()) << "played when it woke, after its fields were filled";
    // As many pieces as `count`, so the burst used the number from the data.
    EXPECT_EQ(fx->burst()->pieces().size(), 5u);
}

// `message` is looked for as a part of the error. A bad value is reported as Type.field, even when
// the fault lies deeper, as with the one-number point [3] inside Image.points; an unknown key is
// quoted instead.
TEST_F(UiTypesTest, BadValuesAreLoadErrorsThatNameTheField) {
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Text", "align": "middle"})", "Text.align"},
        {R"({"type": "Text", "font": "Emoji"})", "Text.font"},  // a painter face, not one for text
        {R"({"type": "Image", "shape": "star"})", "Image.shape"},
        {R"({"type": "Image", "points": [[1, 2], [3]]})", "Image.points"},
        {R"({"type": "InputField", "contentType": "email"})", "InputField.contentType"},
        {R"({"type": "Button", "onClick": ["Listener.Nope"]})", "Button.onClick"},
        {R"({"type": "Button", "onPress": []})", "no field \"onPress\""},
        {R"({"type": "BoxCollider2D", "size": 3})", "BoxCollider2D.size"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy a later check.
        std::string error;
        EXPECT_EQ(load(std::string(R"({"name": "Root", "components": [)") + c.component + "]}", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
