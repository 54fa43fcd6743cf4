#include "effects/parts/SceneSettings.h"

#include <utility>

#include "scene/Fog.h"

namespace kelmar {

namespace {

PropertyHandle declared(const EffectInstance& instance, std::string_view name) {
    return PropertyHandle(instance.properties().find(name));
}

}  // namespace

SceneSettings::SceneSettings(const EffectInstance& instance)
    : fileName_(declared(instance, "filename")), mipmaps_(declared(instance, "mipmaps")),
      useZBuffer_(declared(instance, "usezbuffer")), useLighting_(declared(instance, "uselighting")),
      useFrustum_(declared(instance, "usefrustum")), skyboxMipmaps_(declared(instance, "skyboxmipmaps")),
      skyboxFaces_{declared(instance, "skyboxleft"), declared(instance, "skyboxright"),
                   declared(instance, "skyboxup"),   declared(instance, "skyboxdown"),
                   declared(instance, "skyboxfront"), declared(instance, "skyboxback")},
      useFog_(declared(instance, "usefog")), fogColour_(declared(instance, "fogcolor")),
      fogMin_(declared(instance, "fogmin")), fogMax_(declared(instance, "fogmax")) {}

void SceneSettings::apply(Engine& engine, Scene& scene) const {
    scene.setSkybox(loadSkybox(engine, skyboxFaces_, skyboxMipmaps_.i()));
    scene.setUseZBuffer(useZBuffer_.on());
    scene.setUseLighting(useLighting_.on());
    scene.setUseFrustum(useFrustum_.on());
    if (useFog_.on()) {
        auto fog = makeRef<Fog>();
        setFog(*fog);
        scene.setFog(std::move(fog));
    }
}

void SceneSettings::updateFog(Scene& scene) const {
    if (scene.fog() && useFog_.on()) setFog(*scene.fog());
}

void SceneSettings::setFog(Fog& fog) const {
    fog.setColour(fogColour_.colour());
    fog.setStart(fogMin_.f());
    fog.setEnd(fogMax_.f());
}

}  // namespace kelmar
