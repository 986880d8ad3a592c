// The UI components: canvas, text, image, button, text input field and event trigger. They hold
// what is drawn and what a touch does; drawing is in render/, touch routing in ui/UiInput.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/text/TextStyle.h"

namespace ml {

class Texture;

// The canvas: the plane the UI lies in. Its rectangle is the logical screen.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Ref<GameObject> camera;  // the camera it is seen through; empty: the main camera
};

// FontFace, HAlign and VAlign are the text's own (text/TextStyle.h); data names only the faces
// meant for text.
inline std::span<const EnumName<FontFace>> enumNames(FontFace) {
    static const EnumName<FontFace> n[] = {{"Main", FontFace::Main}, {"Mono", FontFace::Mono}, {"Geo", FontFace::Geo}};
    return n;
}
inline std::span<const EnumName<HAlign>> enumNames(HAlign) {
    static const EnumName<HAlign> n[] = {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
    return n;
}
inline std::span<const EnumName<VAlign>> enumNames(VAlign) {
    static const EnumName<VAlign> n[] = {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}};
    return n;
}

// Something drawn in the object's rectangle. `raycast` marks it as catching touches; decoration
// and labels leave it off so they never swallow a press meant for what lies under them.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycast = false;
};

class Text : public Graphic {
public:
    Text() { color = {0.149f, 0.196f, 0.22f, 1}; }
    std::string text;
    float fontSize = 36;
    FontFace font = FontFace::Main;
    bool bold = true;
    bool italic = false;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    // A ring of this colour and width (in local units) around every letter, for a colour that
    // would not read on its own against what lies behind it. Width 0: none.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
};

enum class Shape { None, Rect, RoundedRect, Circle, Polygon, Line, Emoji, Picture };
inline std::span<const EnumName<Shape>> enumNames(Shape) {
    static const EnumName<Shape> n[] = {{"none", Shape::None},         {"rect", Shape::Rect},
                                        {"rounded", Shape::RoundedRect}, {"circle", Shape::Circle},
                                        {"polygon", Shape::Polygon},   {"line", Shape::Line},
                                        {"emoji", Shape::Emoji},       {"picture", Shape::Picture}};
    return n;
}

class Image : public Graphic {
public:
    Shape shape = Shape::Rect;
    float radius = 18;
    Color borderColor{0, 0, 0, 0};
    float borderWidth = 0;
    std::string emoji;          // for Shape::Emoji
    std::vector<Vec2> points;   // polygon or line, in the object's own units (centre at 0, 0)
    float lineWidth = 8;
    // A picture set at run time (a screenshot, the icon); drawn instead of the shape.
    std::shared_ptr<Texture> picture;
    void setPicture(std::shared_ptr<Texture> p) {
        picture = std::move(p);
        shape = Shape::Picture;
    }
};

// A pressable control. It catches touches in its rectangle (unless not raycast) and calls its
// click bindings on release over the same control.
class Button : public Component {
public:
    bool interactable = true;
    // Drawn at reduced opacity while not interactable, so a switched-off control reads as one.
    // A control that stays on show in full once used (a found object) turns this off.
    bool fadeWhenDisabled = true;
    bool raycast = true;
    Bindings onClick;
    // Click listeners added in code run after the bound ones.
    std::vector<std::function<void()>> listeners;
    bool pressed() const { return pressed_; }

private:
    friend class UiInput;
    bool pressed_ = false;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };
inline std::span<const EnumName<ContentType>> enumNames(ContentType) {
    static const EnumName<ContentType> n[] = {{"standard", ContentType::Standard},
                                              {"integer", ContentType::IntegerNumber},
                                              {"decimal", ContentType::DecimalNumber},
                                              {"alphanumeric", ContentType::Alphanumeric},
                                              {"name", ContentType::Name}};
    return n;
}

// A one-line text entry. A press focuses it; typing goes into the focused field.
class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    float fontSize = 44;
    Color textColor{0.149f, 0.196f, 0.22f, 1};
    Color placeholderColor{0.69f, 0.745f, 0.773f, 1};
    bool interactable = true;
    Bindings onSubmit;  // Return pressed while focused
    // Submit listeners added in code run after the bound ones.
    std::vector<std::function<void()>> submitListeners;
    Bindings onEndEdit;

    bool focused() const { return focused_; }
    // Typing, with the content type and length limit applied.
    void insert(std::string_view utf8);
    void backspace();

private:
    friend class UiInput;
    bool focused_ = false;
};

// Pointer events bound in data (pointer down/enter and up/exit, such as feedback on a piece being pressed).
class EventTrigger : public Component {
public:
    Bindings pointerDown, pointerUp, pointerEnter, pointerExit;
};

}  // namespace ml
