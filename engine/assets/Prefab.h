// A reference from data to another template, such as a marker a component pops up when asked.
#pragma once

#include <memory>
#include <string>

namespace ml {

class Template;

struct Prefab {
    std::string path;
    std::shared_ptr<const Template> tmpl;
    explicit operator bool() const { return tmpl != nullptr; }
};

}  // namespace ml
