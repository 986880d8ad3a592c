// Enumerations in data are written by name. A type opts in by declaring, next to the enum,
//   inline std::span<const EnumName<E>> enumNames(E) { static const EnumName<E> n[] = {…}; return n; }
#pragma once

#include <span>

namespace ml {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

}  // namespace ml
