// Loading templates by resource path ("rooms/Hall" is assets/rooms/Hall.json), cached,
// and instantiating them under a parent. A resource path may not leave the assets folder.
//
// Template file format (JSON; comments allowed):
//   { "name": "Hall", "origin": [360, 630],             // origin: where the root sits on screen
//     "pos": [0, 0] | "at": [x, y],                       // local position, or screen centre
//     "rot": 0, "scale": [1, 1, 1], "active": true,
//     "rect": { "size": [w, h], "pivot": [0.5, 0.5], "anchor": [0.5, 0.5] },  // or "size": [w, h]
//     "components": [ { "type": "Text", "text": "…", … } ],
//     "children": [ … ] }
// A child may instead place a part, another template, under a name and placement of its own:
//   { "part": "parts/AnswerRow", "name": "Row", "at": [360, 1000], "with": { "limit": 6 } }
// (the parameters a part takes, and how, are described beside the loader).
// "at" places an object by its centre in screen units, counted from the origin of the template
// through its (unrotated, unscaled) parents, as screen designs give positions.
// Colours: "#RRGGBB", "#RRGGBBAA", [r, g, b, a] in 0–1, or a name from assets/palette.json.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Math.h"

namespace ml {

class Registry;
class Log;

class Assets {
public:
    Assets(std::string rootFolder, Registry& registry, Log* log);

    Registry& registry() { return *registry_; }
    const std::string& rootFolder() const { return root_; }

    // The template, or null with one log line that names the file (and object and field).
    std::shared_ptr<const Template> load(std::string_view resourcePath);
    // Like load, but hands back the message instead of logging it.
    std::shared_ptr<const Template> load(std::string_view resourcePath, std::string& error);
    // Parses a template from text, for tests and tools; `file` names it in messages.
    std::shared_ptr<const Template> parse(std::string_view text, std::string file, std::string& error);

    // Makes the objects under `parent` keeping the template's local placement. Returns null
    // (and logs) when a reference cannot be resolved; nothing is left behind then.
    GameObject* instantiate(const Template& t, GameObject& parent);
    GameObject* instantiate(const Template& t, GameObject& parent, std::string& error);

    // The text of a part placed by other templates, read once; null with a message when missing.
    const nlohmann::json* partDocument(std::string_view resourcePath, std::string& error);

    bool paletteColor(std::string_view name, Color& out) const;
    static bool safeResourcePath(std::string_view path);

private:
    bool readTemplateFile(std::string_view resourcePath, std::string& file, std::string& text, std::string& error) const;

    std::string root_;
    Registry* registry_;
    Log* log_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
    std::map<std::string, nlohmann::json, std::less<>> parts_;
    std::map<std::string, Color, std::less<>> palette_;
    std::vector<std::string> loading_;  // the templates being read, outermost first
};

}  // namespace ml
