// A template: a tree of named objects with placement, rectangle, components and their field
// values, read from a JSON file under assets/ and checked against the registry when it loads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace ml {

class TypeInfo;
class FieldInfo;

struct TemplateNode {
    std::string name;
    std::string path;  // from the template root, "" for the root
    bool active = true;
    Transform transform;
    std::optional<RectTransform> rect;
    struct ComponentEntry {
        const TypeInfo* type = nullptr;
        std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
    };
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;
};

class Template {
public:
    std::string file;          // for messages: relative to the assets folder
    std::string resourcePath;  // e.g. "rooms/Hall"
    TemplateNode root;
};

}  // namespace ml
