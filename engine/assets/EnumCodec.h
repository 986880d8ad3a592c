// Reading an enumeration from data by the names it declares (core/EnumNames.h).
#pragma once

#include "engine/assets/Registry.h"
#include "engine/core/EnumNames.h"

namespace ml {

namespace detail {
template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        // Gathers the names passed over, so a value that matches none is answered with the full
        // list, such as "one of A, B".
        std::string names;
        for (auto& n : enumNames(E{})) {
            if (v.is_string() && v.get<std::string>() == n.name) return "";
            names += names.empty() ? "" : ", ";
            names += n.name;
        }
        return kindMismatch(v, ("one of " + names).c_str());
    }
    static std::string apply(E& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        // Relies on check having passed: a value that is not a string would throw here, and an
        // unknown name would leave f as it was.
        for (auto& n : enumNames(E{}))
            if (v.get<std::string>() == n.name) f = n.value;
        return {};
    }
};
}  // namespace detail

}  // namespace ml
