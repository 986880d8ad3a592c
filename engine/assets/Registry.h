// The registry maps names in data to C++: component types, their data fields and their bindable
// handlers. Types register once, by name (a second time throws); the template loader checks
// everything a template names against it when the template loads.
//
//   registry.add<Crate>("Crate")
//       .field("Heavy", &Crate::Heavy)
//       .field("Target", &Crate::Target);
//   registry.add<Lock>("RedLock", [] { return std::make_unique<Lock>(redSettings); })
//       .handler("CheckCode", &Lock::CheckCode);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"

namespace ml {

// What a reference in data resolves against: the objects of one instantiated template.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual GameObject* object(std::string_view path) const = 0;
};

// A value read from data that failed a check. The loader adds file and object path.
struct FieldError {
    std::string message;
};

class FieldInfo {
public:
    std::string name;
    // Checks a JSON value at load time; returns an error message or empty. `paths` collects the
    // object paths it refers to so the loader can check them against the template.
    std::function<std::string(const nlohmann::json&, std::vector<std::string>& paths, class Assets&)> check;
    // Writes the checked value into the component.
    // Writes the checked value into the component; returns an error message or empty.
    std::function<std::string(Component&, const nlohmann::json&, const RefResolver&, class Assets&)> apply;
};

// What a handler's argument is: nothing, an object, or a component of a given type on an object.
struct HandlerArg {
    enum class Kind { None, Object, Component } kind = Kind::None;
    std::function<Component*(GameObject&)> fetch;  // for Kind::Component
    std::string typeName;                           // for messages
};

class HandlerInfo {
public:
    std::string name;
    HandlerArg arg;
    std::function<void(Component& self, GameObject* argObject, Component* argComponent)> call;
};

class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::function<Component*(GameObject&)> find;  // the component of this type on an object
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    const FieldInfo* field(std::string_view n) const {
        auto it = fields.find(n);
        return it == fields.end() ? nullptr : &it->second;
    }
    const HandlerInfo* handler(std::string_view n) const {
        auto it = handlers.find(n);
        return it == handlers.end() ? nullptr : &it->second;
    }
};

class Registry;

namespace detail {
std::string kindMismatch(const nlohmann::json& v, const char* wanted);
std::string checkPath(const nlohmann::json& v, std::vector<std::string>& paths);
bool readColor(const nlohmann::json& v, Color& out, const class Assets& assets);
std::string checkColor(const nlohmann::json& v, const Assets& assets);
GameObject* resolve(const nlohmann::json& v, const RefResolver& r);

template <class T>
struct FieldCodec;  // how a C++ field type is read from data

template <>
struct FieldCodec<bool> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        return v.is_boolean() ? "" : kindMismatch(v, "a flag (true or false)");
    }
    static std::string apply(bool& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = v.get<bool>();
        return {};
    }
};
template <>
struct FieldCodec<int> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        if (!v.is_number_integer()) return kindMismatch(v, "a whole number");
        const auto n = v.get<long long>();
        return n >= INT32_MIN && n <= INT32_MAX ? "" : "is outside the 32-bit range";
    }
    static std::string apply(int& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = v.get<int>();
        return {};
    }
};
template <>
struct FieldCodec<float> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        return v.is_number() ? "" : kindMismatch(v, "a number");
    }
    static std::string apply(float& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = v.get<float>();
        return {};
    }
};
template <>
struct FieldCodec<std::string> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        return v.is_string() ? "" : kindMismatch(v, "a text");
    }
    static std::string apply(std::string& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = v.get<std::string>();
        return {};
    }
};
template <>
struct FieldCodec<Color> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets& a) { return checkColor(v, a); }
    static std::string apply(Color& f, const nlohmann::json& v, const RefResolver&, Assets& a) {
        readColor(v, f, a);
        return {};
    }
};
template <>
struct FieldCodec<Vec2> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() ? "" : kindMismatch(v, "[x, y]");
    }
    static std::string apply(Vec2& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = {v[0].get<float>(), v[1].get<float>()};
        return {};
    }
};
template <>
struct FieldCodec<Vec3> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets&) {
        const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
        if (ok)
            for (auto& e : v)
                if (!e.is_number()) return kindMismatch(v, "[x, y, z]");
        return ok ? "" : kindMismatch(v, "[x, y, z]");
    }
    static std::string apply(Vec3& f, const nlohmann::json& v, const RefResolver&, Assets&) {
        f = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
        return {};
    }
};
template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>& paths, Assets&) { return checkPath(v, paths); }
    static std::string apply(Ref<GameObject>& f, const nlohmann::json& v, const RefResolver& r, Assets&) {
        f = resolve(v, r);
        return {};
    }
};
template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldCodec<Ref<C>> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>& paths, Assets&) {
        // The component is looked for when the template is instantiated; see ComponentRefCheck.
        return checkPath(v, paths);
    }
    static std::string apply(Ref<C>& f, const nlohmann::json& v, const RefResolver& r, Assets&) {
        if (v.is_null()) return {};
        GameObject* o = resolve(v, r);
        f = o ? o->getComponent<C>() : nullptr;
        return f ? "" : "names \"" + v.get<std::string>() + "\", which has no component of the kind this field needs";
    }
};
template <>
struct FieldCodec<Prefab> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>&, Assets& a);
    static std::string apply(Prefab& f, const nlohmann::json& v, const RefResolver&, Assets& a);
};
template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string check(const nlohmann::json& v, std::vector<std::string>& paths, Assets& a) {
        if (!v.is_array()) return kindMismatch(v, "a list");
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = FieldCodec<E>::check(v[i], paths, a); !e.empty()) return "item " + std::to_string(i) + " " + e;
        return "";
    }
    static std::string apply(std::vector<E>& f, const nlohmann::json& v, const RefResolver& r, Assets& a) {
        f.assign(v.size(), E{});
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = FieldCodec<E>::apply(f[i], v[i], r, a); !e.empty()) return "item " + std::to_string(i) + " " + e;
        return {};
    }
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    template <class M, class Owner>
    TypeBuilder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = name;
        f.check = [](const nlohmann::json& v, std::vector<std::string>& paths, Assets& a) {
            return detail::FieldCodec<M>::check(v, paths, a);
        };
        f.apply = [member](Component& c, const nlohmann::json& v, const RefResolver& r, Assets& a) {
            return detail::FieldCodec<M>::apply(static_cast<T&>(c).*member, v, r, a);
        };
        info_->fields[name] = std::move(f);
        return *this;
    }
    // A field with a custom setter, for data that needs more than a plain member.
    template <class M>
    TypeBuilder& setter(std::string name, void (T::*set)(const M&)) {
        FieldInfo f;
        f.name = name;
        f.check = [](const nlohmann::json& v, std::vector<std::string>& paths, Assets& a) {
            return detail::FieldCodec<M>::check(v, paths, a);
        };
        f.apply = [set](Component& c, const nlohmann::json& v, const RefResolver& r, Assets& a) {
            M value{};
            auto error = detail::FieldCodec<M>::apply(value, v, r, a);
            (static_cast<T&>(c).*set)(value);
            return error;
        };
        info_->fields[name] = std::move(f);
        return *this;
    }

    template <class Owner>
    TypeBuilder& handler(std::string name, void (Owner::*fn)()) {
        HandlerInfo h;
        h.name = name;
        h.call = [fn](Component& self, GameObject*, Component*) { (static_cast<T&>(self).*fn)(); };
        info_->handlers[name] = std::move(h);
        return *this;
    }
    template <class Owner>
    TypeBuilder& handler(std::string name, void (Owner::*fn)(GameObject*)) {
        HandlerInfo h;
        h.name = name;
        h.arg.kind = HandlerArg::Kind::Object;
        h.arg.typeName = "object";
        h.call = [fn](Component& self, GameObject* o, Component*) { (static_cast<T&>(self).*fn)(o); };
        info_->handlers[name] = std::move(h);
        return *this;
    }
    template <class Owner, class C>
        requires std::is_base_of_v<Component, C>
    TypeBuilder& handler(std::string name, void (Owner::*fn)(C*), std::string argTypeName) {
        HandlerInfo h;
        h.name = name;
        h.arg.kind = HandlerArg::Kind::Component;
        h.arg.typeName = std::move(argTypeName);
        h.arg.fetch = [](GameObject& o) -> Component* { return o.getComponent<C>(); };
        h.call = [fn](Component& self, GameObject*, Component* c) { (static_cast<T&>(self).*fn)(static_cast<C*>(c)); };
        info_->handlers[name] = std::move(h);
        return *this;
    }

private:
    TypeInfo* info_;
};

class Registry {
public:
    template <class T>
    TypeBuilder<T> add(std::string name, std::function<std::unique_ptr<T>()> make = [] { return std::make_unique<T>(); }) {
        // Two types under one name would leave templates to whichever came last.
        if (types_.contains(name)) throw std::logic_error("the component type \"" + name + "\" is registered twice");
        TypeInfo& info = types_[name];
        info.name = name;
        info.make = [make] { return std::unique_ptr<Component>(make()); };
        // Several registered names may share one C++ class, each made with settings of its own;
        // an instance remembers the name it was made under so data finds the right one.
        const std::string registered = name;
        info.find = [registered](GameObject& o) -> Component* {
            for (auto& c : o.components())
                if (c->alive() && dynamic_cast<T*>(c.get()) && (c->typeName() == registered || c->typeName().empty()))
                    return c.get();
            return nullptr;
        };
        // Every component can start disabled from data.
        FieldInfo enabled;
        enabled.name = "enabled";
        enabled.check = [](const nlohmann::json& v, std::vector<std::string>&, Assets&) {
            return v.is_boolean() ? std::string() : detail::kindMismatch(v, "a flag (true or false)");
        };
        enabled.apply = [](Component& c, const nlohmann::json& v, const RefResolver&, Assets&) {
            c.setEnabled(v.get<bool>());
            return std::string();
        };
        info.fields["enabled"] = std::move(enabled);
        return TypeBuilder<T>(info);
    }
    const TypeInfo* type(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, TypeInfo, std::less<>> types_;
};

}  // namespace ml
