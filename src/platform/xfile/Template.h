#pragma once
// Templates: the declared layouts of .x data objects. The standard set is
// built in; templates a file declares are added for that file (binary files
// carry them so their data can be read without outside knowledge).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xfile/Guid.h"

namespace kelmar::xfile {

struct TemplateMember {
    std::string type;  // a primitive ("DWORD", "FLOAT", "STRING", ...) or a template name
    std::string name;
    // For arrays: each dimension, a number or the name of an earlier member.
    std::vector<std::string> dimensions;
    bool isArray() const { return !dimensions.empty(); }
};

struct Template {
    enum class Children { None, Any, Listed };
    std::string name;
    Guid guid;
    std::vector<TemplateMember> members;
    Children children = Children::None;
    std::vector<std::string> allowedChildren;  // with Children::Listed
};

// Templates by name, ignoring case as the files do ("TextureFileName").
class TemplateSet {
public:
    // A later template of the same name replaces the earlier one.
    void add(Template t);
    const Template* find(std::string_view name) const;
    std::size_t size() const { return byName_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<Template>> byName_;
};

// The standard templates (the retained-mode set and the skinning and
// animation additions), read once from their text declarations.
const TemplateSet& standardTemplates();

}  // namespace kelmar::xfile
