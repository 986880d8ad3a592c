// A control event bound in data to a handler on a component, with an optional argument. What a
// binding is made from and how it is checked lives with the template loader (assets/Binding.h);
// a widget only holds and invokes it.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"

namespace ml {

class TypeInfo;
class HandlerInfo;

struct Binding {
    Ref<GameObject> target;
    const TypeInfo* type = nullptr;
    const HandlerInfo* handler = nullptr;
    Ref<GameObject> argObject;

    // Calls the handler; quietly does nothing once its target is gone.
    void invoke() const;
};
using Bindings = std::vector<Binding>;

}  // namespace ml
