// Every text in the shipped templates reads against what is drawn behind it (4.5:1, or 3:1 from
// 36 units up), and the edge of every control stands out 3:1 from its ground. What lies behind a
// thing is the last opaque shape drawn before it whose rectangle holds its centre; the screen's
// cream when there is none. Emoji and pictures have no single colour and are looked through.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Contrast.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Widgets.h"
#include "game/Registration.h"
#include "puzzles/DragLoop.h"

namespace {

constexpr float kTextContrast = 4.5f, kLargeTextContrast = 3, kLargeText = 36, kEdgeContrast = 3;
constexpr float kThinnestEdge = 2;

struct Area {
    ml::Vec2 min, max;
    bool holds(ml::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// One object as drawn, in drawing order.
struct Drawn {
    const ml::GameObject* object;
    Area area;
    ml::Vec2 centre;
    std::optional<ml::Color> fill;  // an opaque single-coloured shape
};

Area areaOf(const ml::GameObject& o) {
    const ml::GameObject::Box b = o.localBox();
    const ml::Affine m = o.worldMatrix();
    Area area{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (ml::Vec2 corner : {ml::Vec2{b.x, b.y}, {b.x + b.w, b.y}, {b.x, b.y + b.h}, {b.x + b.w, b.y + b.h}}) {
        const ml::Vec2 p = m.apply(corner);
        area.min = {std::min(area.min.x, p.x), std::min(area.min.y, p.y)};
        area.max = {std::max(area.max.x, p.x), std::max(area.max.y, p.y)};
    }
    return area;
}

// A single-coloured shape that covers what lies under it, wholly or in part.
std::optional<ml::Color> fillOf(const ml::GameObject& o) {
    const auto* image = o.getComponent<ml::Image>();
    constexpr float kUnseen = 0.05f;
    if (!image || image->color.a < kUnseen) return std::nullopt;
    switch (image->shape) {
        case ml::Shape::Rect:
        case ml::Shape::RoundedRect:
        case ml::Shape::Circle:
        case ml::Shape::Polygon: return image->color;
        default: return std::nullopt;
    }
}

ml::Color over(ml::Color top, ml::Color below) {
    auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

// Templates grow in from nothing and some parts wait at scale 0 to be revealed: measure them all
// at the size they are shown at.
void showAtFullSize(ml::GameObject& o) {
    o.transform.localScale = {1, 1, 1};
    for (auto& child : o.children()) showAtFullSize(*child);
}

void listInDrawingOrder(const ml::GameObject& o, std::vector<Drawn>& out) {
    out.push_back({&o, areaOf(o), o.worldCenter(), fillOf(o)});
    for (auto& child : o.children()) listInDrawingOrder(*child, out);
}

bool isWithin(const ml::GameObject* o, const ml::GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Whether something inactive keeps `o` off the screen while `shown` is on it: a closed panel,
// or one of two groups of a panel that take turns.
bool hiddenApartFrom(const ml::GameObject* o, const ml::GameObject* shown) {
    for (; o; o = o->parent())
        if (!o->activeSelf() && !isWithin(shown, o)) return true;
    return false;
}

class Screen {
public:
    explicit Screen(const std::string& path) : path_(path) {
        ml::registerEngineTypes(registry_);
        mindlark::registerGameTypes(registry_);
        services_.log = &log_;
        services_.assets = &assets_;
        std::string error;
        auto tmpl = assets_.load(path, error);
        if (!tmpl) {
            ADD_FAILURE() << path << ": " << error;
            return;
        }
        ml::GameObject* root = assets_.instantiate(*tmpl, scene_.root(), error);
        if (!root) {
            ADD_FAILURE() << path << ": " << error;
            return;
        }
        showAtFullSize(*root);
        listInDrawingOrder(*root, drawn_);
        ml::Color cream;
        EXPECT_TRUE(assets_.paletteColor("Cream", cream));
        cream_ = cream;
    }

    const std::vector<Drawn>& drawn() const { return drawn_; }

    // The colour behind the thing at `index`, from what is drawn before it and not hidden apart
    // from it (a closed panel is no ground for what is open): the nearest opaque shape, seen
    // through the see-through ones over it.
    ml::Color groundBehind(std::size_t index) const {
        const Drawn& thing = drawn_[index];
        std::vector<ml::Color> seeThrough;
        ml::Color ground = cream_;
        for (std::size_t i = index; i-- > 0;) {
            const Drawn& d = drawn_[i];
            if (!d.fill || !d.area.holds(thing.centre)) continue;
            if (hiddenApartFrom(d.object, thing.object)) continue;
            if (d.fill->a < 0.99f) {
                seeThrough.push_back(*d.fill);
                continue;
            }
            ground = *d.fill;
            break;
        }
        for (auto it = seeThrough.rbegin(); it != seeThrough.rend(); ++it) ground = over(*it, ground);
        return ground;
    }

    std::string where(const ml::GameObject& o) const {
        std::string path = o.name;
        for (const ml::GameObject* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name + "/" + path;
        return path_ + " " + path;
    }

private:
    std::string path_;
    ml::Registry registry_;
    ml::RecordingLog log_;
    ml::Services services_;
    ml::Scene scene_{services_};
    ml::Assets assets_{MINDLARK_ASSETS_DIR, registry_, &log_};
    std::vector<Drawn> drawn_;
    ml::Color cream_{1, 1, 1, 1};
};

std::vector<std::string> everyTemplate() {
    std::vector<std::string> paths = {"scenes/Game",      "scenes/GalleryEntry",   "Ads/Banner",
                                      "Ads/RewardedVideo", "Dialogs/DialogBox",     "Indications/Right",
                                      "Indications/Wrong"};
    for (int n = 1; n <= 58; ++n) paths.push_back("LEVELS/LEVEL" + std::to_string(n));
    return paths;
}

std::string describe(ml::Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

// A text reads if its letters do, or, where it is outlined, if the outline does.
void expectReadable(const Screen& screen, const Drawn& d, ml::Color ground) {
    const auto* text = d.object->getComponent<ml::Text>();
    if (!text || text->text.empty()) return;
    const float needed = text->fontSize >= kLargeText ? kLargeTextContrast : kTextContrast;
    const bool outlined = text->outlineWidth > 0 && text->outlineColor.a > 0;
    const float ratio = ml::contrastRatio(outlined ? text->outlineColor : text->color, ground);
    EXPECT_GE(ratio, needed) << screen.where(*d.object) << ": \"" << text->text << "\" " << describe(text->color)
                             << " on " << describe(ground) << " at " << text->fontSize << " units";
}

void expectFieldReadable(const Screen& screen, const Drawn& d) {
    const auto* field = d.object->getComponent<ml::InputField>();
    const auto* image = d.object->getComponent<ml::Image>();
    if (!field || !image) return;
    const float needed = field->fontSize >= kLargeText ? kLargeTextContrast : kTextContrast;
    for (ml::Color c : {field->textColor, field->placeholderColor})
        EXPECT_GE(ml::contrastRatio(c, image->color), needed) << screen.where(*d.object) << ": " << describe(c);
}

bool hasLabel(const ml::GameObject& o) {
    if (o.getComponent<ml::Text>()) return true;
    for (auto& child : o.children())
        if (hasLabel(*child)) return true;
    return false;
}

// A control's edge is its fill where that stands out from the ground, else its border. Controls
// are the labelled buttons and the text fields; a picture that can be tapped is drawn as what it is.
void expectControlEdge(const Screen& screen, const Drawn& d, ml::Color ground) {
    const bool control = (d.object->getComponent<ml::Button>() && hasLabel(*d.object)) || d.object->getComponent<ml::InputField>();
    const auto* image = d.object->getComponent<ml::Image>();
    if (!control || !image || !d.fill) return;
    float edge = ml::contrastRatio(over(*d.fill, ground), ground);
    if (image->borderWidth >= kThinnestEdge) edge = std::max(edge, ml::contrastRatio(over(image->borderColor, ground), ground));
    EXPECT_GE(edge, kEdgeContrast) << screen.where(*d.object) << ": " << describe(*d.fill) << " on " << describe(ground);
}

}  // namespace

TEST(ReadableColours, EveryTextAndControlEdgeStandsOutFromWhatLiesBehindIt) {
    for (const std::string& path : everyTemplate()) {
        const Screen screen(path);
        for (std::size_t i = 0; i < screen.drawn().size(); ++i) {
            const Drawn& d = screen.drawn()[i];
            const ml::Color ground = screen.groundBehind(i);
            // A text on its own shape sits on that shape.
            expectReadable(screen, d, d.fill ? over(*d.fill, ground) : ground);
            expectFieldReadable(screen, d);
            expectControlEdge(screen, d, ground);
        }
    }
}

// The colours code gives option texts: the pure green of a right or chosen option does not read on
// cream by itself, so it is outlined; the outline is what tells chosen from unchosen apart when
// red and green look alike.
TEST(ReadableColours, TintedOptionTextsReadOnCreamAndTheChosenOnesAreOutlined) {
    const ml::Color cream{1, 0.973f, 0.906f, 1};
    struct Case {
        ml::Color tint;
        bool outlined;
    };
    for (const Case c : {Case{{0, 1, 0, 1}, true}, Case{{1, 0, 0, 1}, false}}) {
        ml::Services services;
        ml::Scene scene(services);
        ml::GameObject& option = scene.createObject("Option");
        auto& text = option.addComponent<ml::Text>();
        text.text = "8";
        text.fontSize = 110;
        mindlark::tintOptionText(option, c.tint);
        EXPECT_EQ(text.color, c.tint);
        EXPECT_EQ(text.outlineWidth > 0, c.outlined) << describe(c.tint);
        const ml::Color shown = c.outlined ? text.outlineColor : text.color;
        EXPECT_GE(ml::contrastRatio(shown, cream), kLargeTextContrast) << describe(c.tint);
        if (c.outlined) {
            EXPECT_GE(ml::contrastRatio(text.color, text.outlineColor), kLargeTextContrast);
        }
    }
}
