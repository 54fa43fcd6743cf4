#pragma once
// A node without geometry that groups and moves its children.

#include "scene/SceneObject.h"

namespace kelmar {

class SceneNull : public SceneObject {
public:
    std::uint32_t kind() const override { return KIND_NULL; }
};

}  // namespace kelmar
