/*
 * Turns the JSON values of fields into colours, object references, templates and bindings. A codec
 * works in two steps: check runs while a template loads and returns a message, or an empty text
 * when the value will do, and apply runs on instantiation and reads the same JSON again to set the
 * field. Object paths found by check are collected for the loader, which tests that they exist.
 * Binding::invoke later uses what apply stored and looks the component up anew for each call.
 */
#include <cstdio>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/assets/Binding.h"
#include "engine/assets/Registry.h"

namespace ml {

namespace detail {

std::string kindMismatch(const nlohmann::json& v, const char* wanted) {
    std::string shown = v.dump();
    // Long values are cut to 37 characters and three dots, 40 in all, so that a large object does
    // not flood the message.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    return std::string("should be ") + wanted + ", not " + shown;
}

// An empty path is allowed and means the template's root. Otherwise each name between slashes must
// be non-empty and not "." or "..": "Doors/Left" passes, "../Doors" and "Doors//Left" do not.
static bool validObjectPath(std::string_view p) {
    if (p.empty()) return true;
    if (p.front() == '/' || p.back() == '/') return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        const auto slash = p.find('/', start);
        const auto part = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Null means no reference and adds no path. Existence is not tested here, as the tree is still
// being read.
std::string checkPath(const nlohmann::json& v, std::vector<std::string>& paths) {
    if (v.is_null()) return "";
    if (!v.is_string()) return kindMismatch(v, "an object path");
    const auto p = v.get<std::string>();
    if (!validObjectPath(p)) return "names \"" + p + "\", which points outside this template";
    paths.push_back(p);
    return "";
}

GameObject* resolve(const nlohmann::json& v, const RefResolver& r) {
    return v.is_string() ? r.object(v.get<std::string>()) : nullptr;
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes '#' with 6 or 8 digits. For "#FF8000" the pairs at i = 0, 2 and 4 give 255, 128 and 0, and
// alpha keeps its 255. `out` is written after the last pair, so a bad digit leaves it alone.
static bool parseHex(std::string_view s, Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    int ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = hi * 16 + lo;
    }
    out = Color::from8(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

bool readColor(const nlohmann::json& v, Color& out, const Assets& assets) {
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        // Hex is tried first; what is not hex is looked up as a palette name.
        return parseHex(s, out) || assets.paletteColor(s, out);
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& e : v)
            if (!e.is_number()) return false;
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        return true;
    }
    return false;
}

std::string checkColor(const nlohmann::json& v, const Assets& assets) {
    Color c;
    return readColor(v, c, assets) ? "" : kindMismatch(v, "a colour (\"#RRGGBB\", [r, g, b, a] or a palette name)");
}

// Loads the named template in full, so its errors come up while the outer one loads, and two
// templates that name each other are caught as a circle. The result stays in the cache for apply.
std::string FieldCodec<Prefab>::check(const nlohmann::json& v, std::vector<std::string>&, Assets& a) {
    if (v.is_null()) return "";
    if (!v.is_string()) return kindMismatch(v, "a template path");
    std::string error;
    if (!a.load(v.get<std::string>(), error)) return "names template \"" + v.get<std::string>() + "\": " + error;
    return "";
}

std::string FieldCodec<Prefab>::apply(Prefab& f, const nlohmann::json& v, const RefResolver&, Assets& a) {
    if (v.is_null()) return {};
    f.path = v.get<std::string>();
    std::string error;
    f.tmpl = a.load(f.path, error);
    return error;
}

// Splits in a fixed order: target up to the colon, argument in the parentheses, then type and
// handler at the dot. With target and argument cut off first, a dot in either path is not taken
// for the separator. "Doors:DoorPanel.OnOpen" gives "Doors", "DoorPanel" and "OnOpen".
std::string parseBinding(const nlohmann::json& v, BindingNames& out) {
    if (v.is_object()) {
        for (auto& [k, val] : v.items())
            if (k != "target" && k != "component" && k != "handler" && k != "arg") return "has an unknown key \"" + k + "\"";
        // A value that is not a string counts as missing, so a numeric "component" ends in the
        // message below.
        auto text = [&](const char* key) { return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : ""; };
        out.target = text("target");
        out.component = text("component");
        out.handler = text("handler");
        // Kept apart from the text, because an empty argument is still one: it names the root, as
        // in "Type.Handler()".
        out.hasArg = v.contains("arg");
        out.arg = text("arg");
        if (out.component.empty() || out.handler.empty()) return "needs \"component\" and \"handler\"";
        return "";
    }
    if (!v.is_string()) return kindMismatch(v, "a binding (\"Type.Handler(arg)\" or an object)");
    std::string s = v.get<std::string>();
    if (auto colon = s.find(':'); colon != std::string::npos) {
        out.target = s.substr(0, colon);
        s = s.substr(colon + 1);
    }
    if (auto open = s.find('('); open != std::string::npos) {
        if (s.back() != ')') return "has an unclosed argument in \"" + v.get<std::string>() + "\"";
        out.hasArg = true;
        // For "Lock.CheckCode(CodeField)" the parenthesis is at 14 and the length is 25, so 25 -
        // 14 - 2 = 9 characters are taken: "CodeField".
        out.arg = s.substr(open + 1, s.size() - open - 2);
        s = s.substr(0, open);
    }
    const auto dot = s.find('.');
    if (dot == std::string::npos) return "should read Type.Handler, not \"" + v.get<std::string>() + "\"";
    out.component = s.substr(0, dot);
    out.handler = s.substr(dot + 1);
    return "";
}

// Tests the names against the registry and the argument against what the handler wants. Whether
// the target has the component is left to apply, which has live objects to ask.
std::string FieldCodec<Binding>::check(const nlohmann::json& v, std::vector<std::string>& paths, Assets& a) {
    BindingNames names;
    if (auto e = parseBinding(v, names); !e.empty()) return e;
    const TypeInfo* type = a.registry().type(names.component);
    if (!type) return "names an unknown component type \"" + names.component + "\"";
    const HandlerInfo* h = type->handler(names.handler);
    if (!h) return "names an unknown handler \"" + names.handler + "\" of " + names.component;
    const bool wantsArg = h->arg.kind != HandlerArg::Kind::None;
    if (wantsArg && !names.hasArg) return names.component + "." + names.handler + " needs an argument (" + h->arg.typeName + ")";
    if (!wantsArg && names.hasArg) return names.component + "." + names.handler + " takes no argument";
    if (auto e = checkPath(nlohmann::json(names.target), paths); !e.empty()) return e;
    if (wantsArg)
        if (auto e = checkPath(nlohmann::json(names.arg), paths); !e.empty()) return e;
    return "";
}

std::string FieldCodec<Binding>::apply(Binding& f, const nlohmann::json& v, const RefResolver& r, Assets& a) {
    BindingNames names;
    // The message is not looked at, since the loader has put the same value through check; names
    // that are not found are caught below.
    parseBinding(v, names);
    f.type = a.registry().type(names.component);
    f.handler = f.type ? f.type->handler(names.handler) : nullptr;
    f.target = r.object(names.target);
    if (!f.target || !f.type || !f.handler) return "cannot be resolved";
    // Relies on all components having been made before the first field is applied; otherwise a
    // target further down the tree would seem to lack its component.
    if (!f.type->find(*f.target))
        return "binds " + names.component + "." + names.handler + " on \"" + names.target + "\", which has no " + names.component;
    if (f.handler->arg.kind != HandlerArg::Kind::None) {
        f.argObject = r.object(names.arg);
        if (!f.argObject) return "has an argument \"" + names.arg + "\" that cannot be found";
        if (f.handler->arg.kind == HandlerArg::Kind::Component && !f.handler->arg.fetch(*f.argObject))
            return "has an argument \"" + names.arg + "\" with no " + f.handler->arg.typeName;
    }
    return {};
}

}  // namespace detail

// Does nothing when the target, its component or a needed argument is not there at the time of the
// call. The component is fetched each time and not stored, as objects can change after apply.
// `argComp` stays null for handlers that take an object.
void Binding::invoke() const {
    GameObject* t = target.get();
    if (!t || !type || !handler) return;
    Component* self = type->find(*t);
    if (!self) return;
    GameObject* argObj = argObject.get();
    Component* argComp = nullptr;
    if (handler->arg.kind != HandlerArg::Kind::None) {
        if (!argObj) return;
        if (handler->arg.kind == HandlerArg::Kind::Component && !(argComp = handler->arg.fetch(*argObj))) return;
    }
    handler->call(*self, argObj, argComp);
}

}  // namespace ml
