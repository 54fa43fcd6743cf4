/*
 * Turns the scene-file effects' property handles into scene settings. apply sets the sky box, the
 * switches and the optional fog, and updateFog refreshes the fog from the properties on later
 * frames.
 */
#include "effects/parts/SceneSettings.h"

#include <utility>

#include "scene/Fog.h"

namespace kelmar {

SceneSettings::SceneSettings(const EffectInstance& instance)
    : fileName_(declaredProperty(instance, "filename")), mipmaps_(declaredProperty(instance, "mipmaps")),
      useZBuffer_(declaredProperty(instance, "usezbuffer")), useLighting_(declaredProperty(instance, "uselighting")),
      useFrustum_(declaredProperty(instance, "usefrustum")), skyboxMipmaps_(declaredProperty(instance, "skyboxmipmaps")),
      skyboxFaces_{declaredProperty(instance, "skyboxleft"), declaredProperty(instance, "skyboxright"),
                   declaredProperty(instance, "skyboxup"),   declaredProperty(instance, "skyboxdown"),
                   declaredProperty(instance, "skyboxfront"), declaredProperty(instance, "skyboxback")},
      useFog_(declaredProperty(instance, "usefog")),
      fog_(declaredProperty(instance, "fogcolor"), declaredProperty(instance, "fogmin"),
           declaredProperty(instance, "fogmax")) {}

void SceneSettings::apply(EffectServices& services, Scene& scene) const {
    // The sky box is loaded anew on each apply; when loadSkybox gives none, the scene's sky box is
    // set to none.
    scene.setSkybox(loadSkybox(services, skyboxFaces_, skyboxMipmaps_.i()));
    scene.setUseZBuffer(useZBuffer_.on());
    scene.setUseLighting(useLighting_.on());
    scene.setUseFrustum(useFrustum_.on());
    // With "usefog" off the scene's fog is not touched, so a fog the scene already has stays.
    if (useFog_.on()) scene.setFog(fog_.makeFog());
}

void SceneSettings::updateFog(Scene& scene) const {
    if (useFog_.on()) fog_.update(scene);
}

}  // namespace kelmar
