// Reading and writing the saved preferences store from a component. Every read asks the store and
// every write goes straight to it; nothing is kept here. Without a store (a scene set up without
// one) reads give the default and writes go nowhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ml {
class Component;
}

namespace mindlark {

std::int32_t savedInt(const ml::Component& from, std::string_view key, std::int32_t fallback);
void saveInt(const ml::Component& from, std::string_view key, std::int32_t value);
std::string savedString(const ml::Component& from, std::string_view key, std::string_view fallback);
void saveString(const ml::Component& from, std::string_view key, std::string_view value);

}  // namespace mindlark
