/*
 * Turns JSON templates into shared Template trees and makes live objects from them. A load takes
 * the text through parse, where parseNode walks the document, checks each value and notes the
 * object paths that fields refer to; those are looked up once the tree is whole. Parts are
 * expanded on the JSON itself, before parseNode reads the result as a plain object. Finished
 * templates and raw part documents stay in caches, while loading_ and ParseContext::parts hold the
 * chains now being read, so that circles are found. Instantiating first builds the objects with
 * their components and then applies the field values, because a field may refer to an object made
 * later.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace ml {

namespace {

using nlohmann::json;

// Deeper than any screen needs; deep enough trees would overflow the stack while they are read,
// made or destroyed. Object paths, kept per object, stay this many names long at most.
constexpr int kMaxNesting = 64;
// Each object takes two levels of a document ("children" and the object), its values a few more.
constexpr int kMaxDocumentDepth = 2 * kMaxNesting + 16;
// Templates naming templates, or parts placed in parts: a chain this long is a mistake, but not a circle.
constexpr std::size_t kMaxChain = 32;

// True when objects and lists in `doc` go deeper than kMaxDocumentDepth; looked at without
// recursion, so no depth can overflow the stack here.
bool tooDeep(const json& doc) {
    // A stack of values still to look at, each with its depth; the document itself is at depth 1.
    // With a limit of 144, a list at depth 145 is refused, while a number there passes, since
    // plain values are skipped before the depth is compared.
    std::vector<std::pair<const json*, int>> open{{&doc, 1}};
    while (!open.empty()) {
        const auto [at, depth] = open.back();
        open.pop_back();
        if (!at->is_structured()) continue;
        if (depth > kMaxDocumentDepth) return true;
        for (const json& item : *at) open.emplace_back(&item, depth + 1);
    }
    return false;
}

std::string tooDeepMessage(const std::string& file) {
    return file + ": objects and lists are nested more than " + std::to_string(kMaxDocumentDepth) + " deep";
}

// "A → B → A", from where `path` first appears in `chain`.
std::string circleOf(const std::vector<std::string>& chain, const std::string& path) {
    // Names in the chain before the repeated one are left out: for the chain A, B, C and the path
    // B the result is "B → C → B".
    std::string circle;
    for (auto it = std::find(chain.begin(), chain.end(), path); it != chain.end(); ++it) circle += *it + " → ";
    return circle + path;
}

// What one call of parse shares with the functions below it. `file` is a reference, so the string
// it is made from has to outlive the context.
struct ParseContext {
    const std::string& file;
    Assets& assets;
    std::vector<std::pair<std::string, std::string>> refs;  // (path referred to, where: for messages)
    std::string error;
    std::vector<std::string> parts;  // the parts being expanded, outermost first
    // Keeps the first message and ignores later ones, so the innermost cause is what gets
    // reported. It returns false so that a caller can fail and leave in one statement.
    bool fail(const std::string& where, const std::string& message) {
        if (error.empty()) error = file + ": " + where + message;
        return false;
    }
    // The root has an empty path and is shown by its name instead. Inside a part the innermost
    // part is added, because the object's path alone does not tell which file to look in.
    std::string where(const TemplateNode& n) const {
        std::string w = "object \"" + (n.path.empty() ? n.name : n.path) + "\"";
        if (!parts.empty()) w += " (from part \"" + parts.back() + "\")";
        return w + ": ";
    }
};

// Reads a list of minSize to 3 numbers. Entries the list lacks are left as they were in `out`, so
// callers put their defaults there first; after a failure `out` may be partly written.
bool readVec(const json& v, int minSize, float out[3]) {
    if (!v.is_array() || static_cast<int>(v.size()) < minSize || v.size() > 3) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Collects into a local rect and stores it at the end, so a faulty rect leaves the node's own as
// it was. Keys not given keep the defaults of RectTransform.
bool parseRect(const json& v, TemplateNode& n, ParseContext& ctx) {
    RectTransform r;
    float t[3] = {0, 0, 0};
    if (!v.is_object()) return ctx.fail(ctx.where(n), "\"rect\" should be an object");
    for (auto& [k, val] : v.items()) {
        t[0] = t[1] = 0;
        if (!readVec(val, 2, t)) return ctx.fail(ctx.where(n), "rect." + k + " should be [x, y]");
        if (k == "size") r.size = {t[0], t[1]};
        else if (k == "pivot") r.pivot = {t[0], t[1]};
        else if (k == "anchor") r.anchor = {t[0], t[1]};
        else return ctx.fail(ctx.where(n), "rect has an unknown key \"" + k + "\"");
    }
    n.rect = r;
    return true;
}

// Looks up the type and the fields by name and checks the values while loading, so that a wrong
// name is reported with its place in the file. The entry keeps the field descriptions beside their
// JSON values; nothing is applied until the template is instantiated.
bool parseComponent(const json& v, TemplateNode& n, ParseContext& ctx) {
    if (!v.is_object() || !v.contains("type") || !v["type"].is_string())
        return ctx.fail(ctx.where(n), "every component needs a \"type\"");
    const std::string typeName = v["type"].get<std::string>();
    const TypeInfo* type = ctx.assets.registry().type(typeName);
    if (!type) return ctx.fail(ctx.where(n), "unknown component type \"" + typeName + "\"");
    TemplateNode::ComponentEntry entry{type, {}};
    for (auto& [key, value] : v.items()) {
        if (key == "type") continue;
        const FieldInfo* f = type->field(key);
        if (!f) return ctx.fail(ctx.where(n), typeName + " has no field \"" + key + "\"");
        std::vector<std::string> paths;
        // Besides judging the value, check hands back the object paths found in it. They cannot be
        // looked up yet, since the object may stand further down the document, so they go to
        // ctx.refs with a description of the place for parse to test at the end.
        if (auto e = f->check(value, paths, ctx.assets); !e.empty()) return ctx.fail(ctx.where(n), typeName + "." + key + " " + e);
        for (auto& p : paths) ctx.refs.emplace_back(p, ctx.where(n) + typeName + "." + key);
        entry.fields.emplace_back(f, value);
    }
    n.components.push_back(std::move(entry));
    return true;
}

// `depth` counts objects from the template's root, through any parts placed on the way.
bool parseNode(const json& v, TemplateNode& n, const std::string& parentPath, Vec2 parentAbs, bool isRoot, int depth,
               ParseContext& ctx, std::optional<Vec2> childFrame = std::nullopt);
// Declared ahead because the two functions call each other: a child may be a part, and a part's
// root is read as a node.
bool parsePartReference(const json& v, TemplateNode& n, const std::string& parentPath, Vec2 parentAbs, int depth,
                        ParseContext& ctx);

// Fills `n` from one object and then from its children, depth first. `parentAbs` is the parent's
// place in the template's design units, needed to turn "at" into a local position. `childFrame`,
// given for the root of a part, replaces the place that this node passes on to its own children.
bool parseNode(const json& v, TemplateNode& n, const std::string& parentPath, Vec2 parentAbs, bool isRoot, int depth,
               ParseContext& ctx, std::optional<Vec2> childFrame) {
    if (depth > kMaxNesting)
        return ctx.fail("object under \"" + parentPath + "\": ",
                        "objects are nested more than " + std::to_string(kMaxNesting) + " deep");
    if (!v.is_object()) return ctx.fail("object under \"" + parentPath + "\": ", "should be an object");
    // Tested before the name, because a part reference may leave out its name and take the part's
    // own.
    if (v.contains("part")) {
        if (isRoot) return ctx.fail("", "the root of a template cannot be a part; make it an object holding the part");
        return parsePartReference(v, n, parentPath, parentAbs, depth, ctx);
    }
    if (!v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty())
        return ctx.fail("object under \"" + (parentPath.empty() ? "<root>" : parentPath) + "\": ", "needs a \"name\"");
    n.name = v["name"].get<std::string>();
    // findNode splits paths at '/', so an object with a slash in its name could never be reached
    // by its path.
    if (n.name.find('/') != std::string::npos) return ctx.fail("object \"" + n.name + "\": ", "a name may not hold '/'");
    // Paths count from the root, whose own path is empty. A child "Doors" of the root has the path
    // "Doors", and its child "Left" has "Doors/Left".
    n.path = isRoot ? "" : (parentPath.empty() ? n.name : parentPath + "/" + n.name);
    Vec2 abs = parentAbs;
    float t[3] = {0, 0, 0};
    for (auto& [key, value] : v.items()) {
        // Reset for every key, because readVec leaves missing entries alone: without this a "pos"
        // of two numbers could take its z from the key read before it.
        t[0] = t[1] = t[2] = 0;
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "origin") {
            // The root's origin moves no object; it is the point that the "at" of its children is
            // counted from.
            if (!isRoot || !readVec(value, 2, t)) return ctx.fail(ctx.where(n), "\"origin\" is [x, y] on the root only");
            abs = {t[0], t[1]};
        } else if (key == "pos") {
            if (!readVec(value, 2, t)) return ctx.fail(ctx.where(n), "\"pos\" should be [x, y] or [x, y, z]");
            n.transform.localPosition = {t[0], t[1], t[2]};
            // The root's "pos" leaves `abs` alone, so its children's "at" still counts from the
            // origin wherever the root is moved. JSON keys come in alphabetical order, so when a
            // child has both "at" and "pos", "pos" is read later and wins.
            if (!isRoot) abs = parentAbs + Vec2{t[0], t[1]};
        } else if (key == "at") {
            if (isRoot || !readVec(value, 2, t)) return ctx.fail(ctx.where(n), "\"at\" should be [x, y] on a child");
            // With the parent at (360, 630), an "at" of [110, 460] gives the local position (-250,
            // -170). A child of this object with "at" [110, 480] then gets (0, 20), as `abs` is
            // now (110, 460).
            n.transform.localPosition = {t[0] - parentAbs.x, t[1] - parentAbs.y, t[2]};
            abs = {t[0], t[1]};
        } else if (key == "rot") {
            if (!value.is_number()) return ctx.fail(ctx.where(n), "\"rot\" should be degrees clockwise");
            n.transform.localEuler = {0, 0, value.get<float>()};
        } else if (key == "scale") {
            // The z scale is 1 unless given; the 0 from the reset above would flatten the object
            // when "scale" has two numbers.
            t[2] = 1;
            if (!readVec(value, 2, t)) return ctx.fail(ctx.where(n), "\"scale\" should be [x, y] or [x, y, z]");
            n.transform.localScale = {t[0], t[1], t[2]};
        } else if (key == "active") {
            if (!value.is_boolean()) return ctx.fail(ctx.where(n), "\"active\" should be true or false");
            n.active = value.get<bool>();
        } else if (key == "rect") {
            if (!parseRect(value, n, ctx)) return false;
        } else if (key == "size") {
            if (!readVec(value, 2, t)) return ctx.fail(ctx.where(n), "\"size\" should be [w, h]");
            // "rect" sorts before "size", so it has been read by now: with both present, this
            // changes the size and keeps the rect's pivot and anchor.
            if (!n.rect) n.rect = RectTransform{};
            n.rect->size = {t[0], t[1]};
        } else {
            return ctx.fail(ctx.where(n), "unknown key \"" + key + "\"");
        }
    }
    // Comes after the loop, which sets `abs` from the placement. This node keeps its local
    // position; what changes is the point its children count from.
    if (childFrame) abs = *childFrame;
    if (v.contains("components")) {
        if (!v["components"].is_array()) return ctx.fail(ctx.where(n), "\"components\" should be a list");
        for (auto& c : v["components"])
            if (!parseComponent(c, n, ctx)) return false;
    }
    // Children wait until all keys are read, since "origin" and "pos" sort after "children" and
    // may still change `abs`.
    if (v.contains("children")) {
        if (!v["children"].is_array()) return ctx.fail(ctx.where(n), "\"children\" should be a list");
        for (auto& c : v["children"]) {
            // The child is read in place. The reference to it holds during the recursion, because
            // deeper calls add to the child's own list and not to this one.
            n.children.emplace_back();
            if (!parseNode(c, n.children.back(), n.path, abs, false, depth + 1, ctx)) return false;
        }
    }
    return true;
}

// ---- Parts ----
// A child node may stand for a part: another template placed here under a name of its own, with
// its root's placement replaced by the reference's and its declared parameters given values:
//   { "part": "parts/Matchstick", "name": "D1_a", "at": [110, 460], "with": { "length": 80 } }
// In the part, "params" declares each parameter with its default, and "needs" lists those every
// reference must give. A string that is just "$key" becomes the value itself, of any kind; "$key" inside a longer
// string becomes its text. "$name" and "$path" are the name and path the part is placed under, as
// object paths in a part count from the root of the template it is placed in.

using Values = std::map<std::string, json, std::less<>>;

// The cast matters: text may hold bytes above 127, which are negative where char is signed, and
// isalpha has undefined behaviour for negative values other than EOF.
bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns the first "$word" the values do not know, or empty.
std::string substitute(json& v, const Values& values) {
    // Goes through the values of objects and lists; keys are left as they are. The "with" of a
    // part placed inside this one is filled here too, before that part is read, which lets a part
    // hand its own parameters on.
    if (v.is_object() || v.is_array()) {
        for (auto& item : v)
            if (auto unknown = substitute(item, values); !unknown.empty()) return unknown;
        return {};
    }
    if (!v.is_string()) return {};
    const std::string text = v.get<std::string>();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '$' that starts no word stays as it is, so "$5" and a '$' at the end of a text need no
        // escape.
        if (text[i] != '$' || i + 1 >= text.size() || !isWordStart(text[i + 1])) {
            out += text[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && isWordChar(text[end])) ++end;
        const std::string key = text.substr(i + 1, end - i - 1);
        const auto found = values.find(key);
        if (found == values.end()) return "$" + key;
        // With length = 80, the text "$length" becomes the number 80, while "L$length" becomes
        // "L80". The first case has to return at once, as the end of the function would write
        // `out` over the value. Values put in are not searched for further "$words".
        if (i == 0 && end == text.size()) {
            v = found->second;
            return {};
        }
        // dump would put quotes around a string, so strings are taken as they are; other kinds are
        // written as JSON text.
        out += found->second.is_string() ? found->second.get<std::string>() : found->second.dump();
        // One less than the end of the word, because the loop adds one.
        i = end - 1;
    }
    v = out;
    return {};
}

// Fills a part's parameters from its declared defaults and the values given, then puts them in.
bool applyParams(json& doc, const json& given, const std::string& name, const std::string& path,
                 const std::string& where, ParseContext& ctx) {
    // Filled in a fixed order: the declared defaults, then the values given over them, and "name"
    // and "path" last. As those two are added after the checks, "with" cannot set them.
    Values values;
    if (doc.contains("params")) {
        const json& params = doc["params"];
        if (!params.is_object()) return ctx.fail(where, "\"params\" should be an object of names and defaults");
        for (auto& [key, value] : params.items()) {
            if (key == "name" || key == "path") return ctx.fail(where, "\"$" + key + "\" is given by the loader, not a parameter");
            values[key] = value;
        }
        // Removed because parseNode refuses keys it does not know. It also keeps the defaults
        // themselves out of the substitution, so a default of "$other" goes in as that text.
        doc.erase("params");
    }
    if (!given.is_null() && !given.is_object()) return ctx.fail(where, "\"with\" should be an object of parameter values");
    if (given.is_object())
        for (auto& [key, value] : given.items()) {
            auto it = values.find(key);
            // A misspelled parameter ends here with a message; otherwise the default would be used
            // without a word.
            if (it == values.end()) return ctx.fail(where, "the part has no parameter \"" + key + "\"");
            it->second = value;
        }
    if (doc.contains("needs")) {
        const json& needs = doc["needs"];
        if (!needs.is_array()) return ctx.fail(where, "\"needs\" should be a list of parameter names");
        for (auto& key : needs) {
            // A needed parameter must be declared in "params" as well, but its default does not
            // count as a value: the reference itself has to give one.
            if (!key.is_string() || !values.contains(key.get<std::string>()))
                return ctx.fail(where, "\"needs\" should name parameters declared in \"params\"");
            if (!given.is_object() || !given.contains(key.get<std::string>()))
                return ctx.fail(where, "the part needs a value for \"" + key.get<std::string>() + "\" in \"with\"");
        }
        doc.erase("needs");
    }
    values["name"] = name;
    values["path"] = path;
    if (auto unknown = substitute(doc, values); !unknown.empty())
        return ctx.fail(where, "uses \"" + unknown + "\", which is not one of its parameters");
    return true;
}

// Works on the JSON: copies the part's document, fills in the parameters, lays the reference's own
// keys over the part's root and has parseNode read the result. `n` then looks like an object
// written out in place.
bool parsePartReference(const json& v, TemplateNode& n, const std::string& parentPath, Vec2 parentAbs, int depth,
                        ParseContext& ctx) {
    const std::string under = "object under \"" + (parentPath.empty() ? "<root>" : parentPath) + "\": ";
    if (!v["part"].is_string()) return ctx.fail(under, "\"part\" should be the resource path of a template");
    const std::string partPath = v["part"].get<std::string>();
    for (auto& key : {"components", "children", "origin"})
        if (v.contains(key))
            return ctx.fail(under, "a part reference takes a name, placement and \"with\"; \"" + std::string(key) +
                                       "\" belongs in the part \"" + partPath + "\"");
    // ctx.parts holds the parts that enclose this reference, not those already finished, so the
    // same part may be placed many times side by side.
    if (std::find(ctx.parts.begin(), ctx.parts.end(), partPath) != ctx.parts.end())
        return ctx.fail(under, "part \"" + partPath + "\" is placed inside itself: " + circleOf(ctx.parts, partPath));
    if (ctx.parts.size() >= kMaxChain)
        return ctx.fail(under, "parts are placed inside parts more than " + std::to_string(kMaxChain) + " deep");
    std::string error;
    const json* source = ctx.assets.partDocument(partPath, error);
    if (!source) return ctx.fail(under, error);
    if (!source->is_object()) return ctx.fail(under, "part \"" + partPath + "\" should be an object");
    // A copy, because filling the parameters changes the document, while the cached one must keep
    // its "$words" for the next reference.
    json merged = *source;
    // The part's own name serves when the reference gives none. If neither has one the name stays
    // empty, and parseNode reports it.
    std::string name = merged.contains("name") && merged["name"].is_string() ? merged["name"].get<std::string>() : "";
    if (v.contains("name")) {
        if (!v["name"].is_string()) return ctx.fail(under, "\"name\" should be a text");
        name = v["name"].get<std::string>();
    }
    // Built the same way as in parseNode, since "$path" has to be known before the node is read.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = "object \"" + path + "\" (part \"" + partPath + "\"): ";
    if (!applyParams(merged, v.contains("with") ? v["with"] : json(), name, path, where, ctx)) return false;

    // The part's children keep their places around its root wherever the root is put.
    float frame[3] = {0, 0, 0};
    if (merged.contains("origin") && !readVec(merged["origin"], 2, frame))
        return ctx.fail(where, "\"origin\" should be [x, y]");
    // Taken out once read, as parseNode accepts "origin" on the root of a template and this object
    // is a child.
    merged.erase("origin");
    // Either key in the reference removes both from the part. Otherwise a "pos" left over from the
    // part would be read after the reference's "at" and win over it.
    if (v.contains("at") || v.contains("pos")) {
        merged.erase("at");
        merged.erase("pos");
    }
    // The reference wins for every key it has. "part" must not be copied, or parseNode would take
    // the merged object for another reference.
    for (auto& [key, value] : v.items())
        if (key != "part" && key != "with") merged[key] = value;
    merged["name"] = name;

    ctx.parts.push_back(partPath);
    // The depth is not raised, because the part's root takes the place of the reference. With an
    // origin of [100, 50], a child of the part with "at" [110, 80] gets the local position (10,
    // 30) wherever the part is put.
    const bool ok = parseNode(merged, n, parentPath, parentAbs, false, depth, ctx, Vec2{frame[0], frame[1]});
    ctx.parts.pop_back();
    return ok;
}

// Follows one name per step: "Doors/Left" looks for "Doors" under the root, then for "Left" under
// that. An empty path is the root itself, and of two siblings with one name the first is taken.
const TemplateNode* findNode(const TemplateNode& root, std::string_view path) {
    const TemplateNode* at = &root;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const TemplateNode* next = nullptr;
        for (auto& c : at->children)
            if (c.name == part) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

// Looks up live objects by their path in the template. build fills the map while it makes the
// objects, so lookups are complete once build has returned.
class MapResolver : public RefResolver {
public:
    std::unordered_map<std::string, GameObject*> byPath;
    GameObject* object(std::string_view path) const override {
        auto it = byPath.find(std::string(path));
        return it == byPath.end() ? nullptr : it->second;
    }
};

// Makes the objects and their components without setting fields. `made` pairs each component with
// its entry, a pointer into the template, in the order parent before children, so that the caller
// can apply the values afterwards.
GameObject& build(const TemplateNode& n, GameObject& parent, MapResolver& map,
                  std::vector<std::pair<Component*, const TemplateNode::ComponentEntry*>>& made) {
    GameObject& o = parent.createChild(n.name);
    o.transform = n.transform;
    if (n.rect) o.addRect() = *n.rect;
    o.setActive(n.active);
    // emplace keeps the first object when siblings share a name, the same choice that findNode
    // makes at load.
    map.byPath.emplace(n.path, &o);
    for (auto& entry : n.components) {
        auto c = entry.type->make();
        c->setTypeName(entry.type->name);
        made.emplace_back(&o.addComponent(std::move(c)), &entry);
    }
    for (auto& ch : n.children) build(ch, o, map, made);
    return o;
}

std::string nodeWhere(const TemplateNode::ComponentEntry& entry, const FieldInfo& f, GameObject& o) {
    return "object \"" + o.path() + "\": " + entry.type->name + "." + f.name + " ";
}

}  // namespace

// Reads the palette once. A missing file leaves it empty without a message, and a bad colour costs
// just that entry. Entries come in alphabetical order and are looked up in the palette so far, so
// "button" may name "accent", but not the other way round.
Assets::Assets(std::string rootFolder, Registry& registry, Log* log)
    : root_(std::move(rootFolder)), registry_(&registry), log_(log) {
    std::ifstream in(root_ + "/palette.json");
    if (!in) return;
    try {
        const json p = json::parse(in, nullptr, true, true);
        for (auto& [name, value] : p.items()) {
            Color c;
            if (value.is_string() && detail::readColor(value, c, *this)) palette_[name] = c;
            else if (log_) log_->line(root_ + "/palette.json: colour \"" + name + "\" is not \"#RRGGBB\"");
        }
    } catch (const std::exception& e) {
        if (log_) log_->line(root_ + "/palette.json: " + e.what());
    }
}

// `out` is left alone when the name is not known.
bool Assets::paletteColor(std::string_view name, Color& out) const {
    auto it = palette_.find(name);
    if (it == palette_.end()) return false;
    out = it->second;
    return true;
}

// Goes through the path name by name: "rooms/Hall" passes, while "rooms//Hall", "rooms/../Hall"
// and a slash at either end do not. Since names may hold just letters, digits, '_', '-' and '.',
// backslashes and drive colons are refused as well.
bool Assets::safeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::shared_ptr<const Template> Assets::load(std::string_view resourcePath) {
    std::string error;
    auto t = load(resourcePath, error);
    if (!t && log_) log_->line(error);
    return t;
}

// The path is tested before it is joined to the folder. `file` is set even when the file cannot be
// opened.
bool Assets::readTemplateFile(std::string_view resourcePath, std::string& file, std::string& text, std::string& error) const {
    if (!safeResourcePath(resourcePath)) {
        error = "resource path \"" + std::string(resourcePath) + "\" is not allowed: it must stay inside assets/";
        return false;
    }
    // Messages name the file as it lies in the assets folder: the same on every machine.
    file = std::string(resourcePath) + ".json";
    std::ifstream in(root_ + "/" + file, std::ios::binary);
    if (!in) {
        error = "no template \"" + std::string(resourcePath) + "\": " + file + " is not in the assets folder";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// The pointer leads into parts_. Entries of a std::map do not move when others are added, so it
// stays good while further parts are read. Failures are not kept, and a later call tries the file
// again.
const nlohmann::json* Assets::partDocument(std::string_view resourcePath, std::string& error) {
    if (auto it = parts_.find(resourcePath); it != parts_.end()) return &it->second;
    std::string file, text;
    if (!readTemplateFile(resourcePath, file, text, error)) return nullptr;
    try {
        json doc = json::parse(text, nullptr, true, true);
        // Tested before the document is stored, because substitute and parseNode go through it by
        // recursion.
        if (tooDeep(doc)) {
            error = tooDeepMessage(file);
            return nullptr;
        }
        auto [it, added] = parts_.emplace(std::string(resourcePath), std::move(doc));
        return &it->second;
    } catch (const json::exception& e) {
        error = file + ": not valid JSON: " + e.what();
        return nullptr;
    }
}

// Can be entered again while it runs: a field that names a template loads it during its check,
// inside parse. A template gets into the cache after it has parsed, so one that is still being
// read is not found there and reaches the test for circles instead.
std::shared_ptr<const Template> Assets::load(std::string_view resourcePath, std::string& error) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) return it->second;
    std::string file, text;
    if (!readTemplateFile(resourcePath, file, text, error)) return nullptr;
    const std::string path(resourcePath);
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        error = file + ": templates refer to each other in a circle: " + circleOf(loading_, path);
        return nullptr;
    }
    if (loading_.size() >= kMaxChain) {
        error = file + ": templates name templates more than " + std::to_string(kMaxChain) + " deep, from " +
                loading_.front();
        return nullptr;
    }
    loading_.push_back(path);
    auto t = parse(text, file, error);
    // Removed whether or not parse succeeded; a name left behind would make the next load of this
    // template look like a circle.
    loading_.pop_back();
    if (!t) return nullptr;
    // parse made the object non-const, so writing through the cast is allowed. It happens before
    // the template is cached or handed out.
    auto mutableT = std::const_pointer_cast<Template>(t);
    mutableT->resourcePath = std::string(resourcePath);
    cache_.emplace(std::string(resourcePath), t);
    return t;
}

std::shared_ptr<const Template> Assets::parse(std::string_view text, std::string file, std::string& error) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const json::exception& e) {
        // Also a number too large for a double, which the parser reports as out of range.
        error = file + ": not valid JSON: " + e.what();
        return nullptr;
    }
    if (tooDeep(doc)) {
        error = tooDeepMessage(file);
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->file = file;
    ParseContext ctx{file, *this, {}, {}, {}};
    // A part read on its own takes its parameters' defaults.
    if (doc.is_object() && (doc.contains("params") || doc.contains("needs"))) {
        const std::string name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "";
        if (!applyParams(doc, json(), name, "", "", ctx)) {
            error = ctx.error;
            return nullptr;
        }
    }
    // The root counts as depth 1, so the limit of 64 includes it.
    if (!parseNode(doc, t->root, "", {0, 0}, true, 1, ctx)) {
        error = ctx.error;
        return nullptr;
    }
    // Runs after the whole tree is read, so a field may name objects that stand before or after
    // its own.
    for (auto& [path, from] : ctx.refs)
        if (!findNode(t->root, path)) {
            error = file + ": " + from + " names \"" + path + "\", which is not in this template";
            return nullptr;
        }
    return t;
}

GameObject* Assets::instantiate(const Template& t, GameObject& parent) {
    std::string error;
    GameObject* o = instantiate(t, parent, error);
    if (!o && log_) log_->line(error);
    return o;
}

// Two passes: build makes the objects and components, then the fields are applied with the full
// map at hand. The first field that fails undoes the whole attempt.
GameObject* Assets::instantiate(const Template& t, GameObject& parent, std::string& error) {
    Scene& scene = parent.scene();
    MapResolver map;
    std::vector<std::pair<Component*, const TemplateNode::ComponentEntry*>> made;
    scene.beginActivationBatch();
    GameObject& root = build(t.root, parent, map, made);
    for (auto& [component, entry] : made)
        for (auto& [field, value] : entry->fields)
            if (auto e = field->apply(*component, value, map, *this); !e.empty()) {
                // The message is put together before the destroy call, as it reads the path of the
                // object the component sits on.
                error = t.file + ": " + nodeWhere(*entry, *field, component->gameObject()) + e;
                scene.destroy(root);
                // The batch has to be closed on this way out too. It is given the parent here,
                // because the new root has just been destroyed.
                scene.endActivationBatch(parent);
                return nullptr;
            }
    scene.endActivationBatch(root);
    return &root;
}

}  // namespace ml
