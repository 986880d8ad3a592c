// Pictures the game draws itself (the three gallery badges and the game's icon), named in data
// by what they show: "Locked": "locked-badge". Each is drawn once, the first time it is shown,
// saved or shared, and shared by every user.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/render/Texture.h"

namespace mindlark {

struct Sprite {
    std::string name;
    std::shared_ptr<ml::Texture> texture;  // null: no picture
    explicit operator bool() const { return texture != nullptr; }
};

// The drawing of that name; an empty sprite when the game draws nothing by that name.
Sprite drawnSprite(std::string_view name);
std::vector<std::string_view> spriteNames();

}  // namespace mindlark

namespace ml::detail {

template <>
struct FieldCodec<mindlark::Sprite> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&);
    static std::string apply(mindlark::Sprite& f, const nlohmann::json& v, const RefResolver&, Assets&);
};

}  // namespace ml::detail
