// How data names a binding (core/Binding.h), in one of these forms:
//   "Lock.CheckCode(CodeField)"                            handler on the template root
//   "Doors:DoorPanel.OnOpen"                               handler on the object at a path
//   {"target": "Doors", "component": "DoorPanel", "handler": "OnOpen"}
// Everything is checked when the template loads and resolved when it is instantiated.
#pragma once

#include <string>

#include "engine/assets/Registry.h"
#include "engine/core/Binding.h"

namespace ml {

namespace detail {
struct BindingNames {
    std::string target, component, handler, arg;
    bool hasArg = false;
};
// Reads either form; returns an error message or empty.
std::string parseBinding(const nlohmann::json& v, BindingNames& out);

template <>
struct FieldCodec<Binding> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>& paths, Assets& a);
    static std::string apply(Binding& f, const nlohmann::json& v, const RefResolver& r, Assets& a);
};
}  // namespace detail

}  // namespace ml
