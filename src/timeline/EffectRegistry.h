#pragma once
// The kinds of effect a script can place, in registration order, found by
// name ignoring ASCII case.

#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "timeline/EffectType.h"

namespace kelmar {

class EffectRegistry {
public:
    // Null is ignored.
    void add(Ref<EffectType> type);
    // The first registered type whose name equals `name` ignoring ASCII case.
    EffectType* find(std::string_view name) const;
    const std::vector<Ref<EffectType>>& types() const { return types_; }

private:
    std::vector<Ref<EffectType>> types_;
};

}  // namespace kelmar
