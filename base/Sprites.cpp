/*
 * Turns a picture name from JSON into a shared texture through one table of names, drawing
 * functions and sizes. The codec's check accepts just the names in that table, and its apply
 * stores what drawnSprite finds there. drawnSprite keeps one texture per requested name for the
 * rest of the program, while the drawing itself waits until the texture is first used. A new table
 * row is enough to make a name both drawable and accepted in data.
 */
#include "base/Sprites.h"

#include <map>

#include "base/SpriteArt.h"

namespace mindlark {

namespace {

struct Drawing {
    std::string_view name;
    ml::RgbaImage (*draw)(int size);
    int size;  // pixels: a little more than the picture is ever shown at on a large window
};

constexpr Drawing kDrawings[] = {
    {"locked-badge", art::lockedBadge, 128},
    {"underway-badge", art::underwayBadge, 128},
    {"completed-badge", art::completedBadge, 128},
    {"game-icon", art::gameIcon, 512},
};

}  // namespace

Sprite drawnSprite(std::string_view name) {
    static std::map<std::string_view, std::shared_ptr<ml::Texture>> drawn;
    for (const Drawing& d : kDrawings) {
        if (d.name != name) continue;
        auto& texture = drawn[d.name];
        // The lambda may run long after this call returns; its reference stays valid because it
        // refers to an element of the static table.
        if (!texture)
            texture = std::make_shared<ml::Texture>(ml::Texture::drawnOnFirstUse([&d] { return d.draw(d.size); }));
        return {std::string(d.name), texture};
    }
    return {};
}

std::vector<std::string_view> spriteNames() {
    std::vector<std::string_view> names;
    for (const Drawing& d : kDrawings) names.push_back(d.name);
    return names;
}

}  // namespace mindlark

namespace ml::detail {

std::string FieldCodec<mindlark::Sprite>::check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
    if (!v.is_string()) return kindMismatch(v, "the name of a picture the game draws");
    const std::string name = v.get<std::string>();
    for (std::string_view known : mindlark::spriteNames())
        if (known == name) return "";
    std::string list;
    for (std::string_view known : mindlark::spriteNames()) list += (list.empty() ? "" : ", ") + std::string(known);
    return "names \"" + name + "\", which is not a picture the game draws (" + list + ")";
}

std::string FieldCodec<mindlark::Sprite>::apply(mindlark::Sprite& f, const nlohmann::json& v, const RefResolver&, Assets&) {
    // A value that is not a string would make get throw, and an unknown name would leave an empty
    // sprite, so check has to come first.
    f = mindlark::drawnSprite(v.get<std::string>());
    return {};
}

}  // namespace ml::detail
