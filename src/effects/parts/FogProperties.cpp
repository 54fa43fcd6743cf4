/*
 * Copies the three fog properties (colour, start and end distance) into a fog, either a new one or
 * the scene's own on each update.
 */
#include "effects/parts/FogProperties.h"

#include "scene/Scene.h"

namespace kelmar {

void FogProperties::applyTo(Fog& fog) const {
    fog.setColour(colour_.colour());
    fog.setStart(start_.f());
    fog.setEnd(end_.f());
}

Ref<Fog> FogProperties::makeFog() const {
    Ref<Fog> fog = makeRef<Fog>();
    applyTo(*fog);
    return fog;
}

void FogProperties::update(Scene& scene) const {
    // A scene without a fog is left as it is.
    if (Fog* fog = scene.fog()) applyTo(*fog);
}

}  // namespace kelmar
