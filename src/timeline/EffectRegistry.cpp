/*
 * Keeps effect types in registration order and looks them up by name with a linear scan that
 * ignores ASCII case.
 */
#include "timeline/EffectRegistry.h"

#include "base/Text.h"

namespace kelmar {

void EffectRegistry::add(Ref<EffectType> type) {
    if (type) types_.push_back(std::move(type));
}

EffectType* EffectRegistry::find(std::string_view name) const {
    for (const auto& type : types_)
        if (equalsIgnoreCase(type->name(), name)) return type.get();
    return nullptr;
}

}  // namespace kelmar
