#pragma once
// A fog the script sets through three properties: its colour (red, green,
// blue, alpha) and the distances where it starts and where it is whole.

#include "base/RefObject.h"
#include "effects/kit/PropertyHandle.h"
#include "scene/Fog.h"

namespace kelmar {

class Scene;

class FogProperties {
public:
    FogProperties(PropertyHandle colour, PropertyHandle start, PropertyHandle end)
        : colour_(colour), start_(start), end_(end) {}

    // The properties' values now, written into `fog`.
    void applyTo(Fog& fog) const;
    // A new fog of the properties' values.
    Ref<Fog> makeFog() const;
    // The scene's fog, if it has one, anew from the properties (which the
    // script may animate).
    void update(Scene& scene) const;

private:
    PropertyHandle colour_, start_, end_;
};

}  // namespace kelmar
