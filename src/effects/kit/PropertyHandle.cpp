/*
 * Looks a property up by name in an effect instance's table and wraps it in a handle; a name the
 * table lacks prints the effect's and the property's names to stderr and aborts.
 */
#include "effects/kit/PropertyHandle.h"

#include <cstdio>
#include <cstdlib>

#include "timeline/EffectInstance.h"

namespace kelmar {

PropertyHandle declaredProperty(const EffectInstance& instance, std::string_view name) {
    if (const Property* property = instance.properties().find(name)) return PropertyHandle(property);
    // The name is a string_view, which need not end in a null, so it is printed with an explicit
    // length.
    std::fprintf(stderr, "effect \"%s\" has no property \"%.*s\" in its table\n", instance.effectType().name(),
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace kelmar
