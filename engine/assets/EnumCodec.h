// Enumerations in data are written by name. A type opts in by declaring, next to the enum,
//   inline std::span<const EnumName<E>> enumNames(E) { static const EnumName<E> n[] = {…}; return n; }
#pragma once

#include <span>

#include "engine/assets/Registry.h"

namespace ml {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

namespace detail {
template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        std::string names;
        for (auto& n : enumNames(E{})) {
            if (v.is_string() && v.get<std::string>() == n.name) return "";
            names += names.empty() ? "" : ", ";
            names += n.name;
        }
        return kindMismatch(v, ("one of " + names).c_str());
    }
    static std::string apply(E& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        for (auto& n : enumNames(E{}))
            if (v.get<std::string>() == n.name) f = n.value;
        return {};
    }
};
}  // namespace detail

}  // namespace ml
