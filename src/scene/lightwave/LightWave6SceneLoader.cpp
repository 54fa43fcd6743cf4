#include "scene/lightwave/LightWave6SceneLoader.h"

#include <cstdio>

#include "scene/AmbientLight.h"
#include "scene/Fog.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/SceneNull.h"
#include "scene/lightwave/EnvelopeChannels.h"
#include "base/LoadProblems.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/SceneObjectFiles.h"

namespace kelmar {
namespace {

ColorF colourOf(const Float3& rgb) { return ColorF::fromRgba(rgb[0], rgb[1], rgb[2], 1.0f); }

// An enveloped value as a channel with each key converted, or null.
Ref<Channel> valueChannel(const EnvelopedValue& v, float (*convert)(float) = nullptr) {
    if (!v.hasEnvelope()) return nullptr;
    Ref<Channel> channel = channelFromEnvelope(v.envelope);
    if (channel && convert) convertKeyValues(*channel, convert);
    return channel;
}

Ref<SceneLight> buildLight(const LightWave6Item& item) {
    auto light = makeRef<SceneLight>();
    // Distant lights are directional; point and spot keep their codes.
    light->setLightType(item.lightType == 1 ? 1 : item.lightType == 2 ? 2 : 3);
    std::vector<Ref<Channel>> colour = channelsFromEnvelopeGroup(item.colourEnvelopes);
    if (!colour.empty() && colour[0]) light->setDiffuseColourChannel(colour[0].get());
    else light->setDiffuseColour(colourOf(item.colour));
    if (Ref<Channel> c = valueChannel(item.intensity)) light->setDiffuseIntensityChannel(c.get());
    else light->setDiffuseIntensity(item.intensity.value);
    if (Ref<Channel> c = valueChannel(item.coneAngle, degreesToRadians)) light->setThetaChannel(c.get());
    else light->setTheta(degreesToRadians(item.coneAngle.value));
    if (Ref<Channel> c = valueChannel(item.edgeAngle, degreesToRadians)) light->setPhiChannel(c.get());
    else light->setPhi(degreesToRadians(item.edgeAngle.value));
    light->setRange(20.0f);
    return light;
}

Ref<SceneCamera> buildCamera(const LightWave6Item& item) {
    auto camera = makeRef<SceneCamera>();
    if (Ref<Channel> c = valueChannel(item.zoomFactor, zoomToFov)) camera->setFovChannel(c.get());
    else camera->setFov(zoomToFov(item.zoomFactor.value));
    return camera;
}

}  // namespace

bool LightWave6SceneLoader::load(FileSystem* fileSystem, std::string_view path) {
    scene_ = nullptr;
    const std::string name(path);
    FileBytes bytes = readWholeFileOrSay(fileSystem, name, "scene");
    if (!bytes) return false;
    loadText(path, bytes.text());
    return true;
}

void LightWave6SceneLoader::loadText(std::string_view path, std::string_view text) {
    path_ = path;
    scene_ = readLightWave6Scene(text);
}

Ref<Scene> LightWave6SceneLoader::build(FileSystem* fileSystem, TextureManager* textures,
                                        const TextureLoadParams& params) const {
    if (!scene_) return nullptr;
    const LightWave6Scene& d = *scene_;
    LoadProblems problems(path_);
    auto scene = makeRef<Scene>();
    std::vector<Ref<SceneObject>> built(d.items.size());

    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const LightWave6Item& item = d.items[i];
        Ref<SceneObject> object;
        if (item.kind == LW6_OBJECT && item.isNull) {
            auto null = makeRef<SceneNull>();
            scene->addNull(null.get());
            object = null;
        } else if (item.kind == LW6_OBJECT) {
            Ref<SceneMesh> mesh =
                loadSceneObjectMesh(item.fileName, item.layer - 1, path_, fileSystem, scene.get(), textures, params);
            if (!mesh) continue;
            mesh->setSourceName(item.fileName);
            scene->addMesh(mesh.get());
            object = mesh;
        } else if (item.kind == LW6_LIGHT) {
            Ref<SceneLight> light = buildLight(item);
            scene->addLight(light.get());
            object = light;
        } else {
            Ref<SceneCamera> camera = buildCamera(item);
            scene->addCamera(camera.get());
            object = camera;
        }
        object->setName(item.name);
        std::vector<Ref<Channel>> motion = channelsFromEnvelopeGroup(item.motion);
        if (item.kind == LW6_CAMERA && motion.size() > 2) motion.resize(2);
        setMotionChannels(*object, motion);
        built[i] = object;
    }

    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const LightWave6Item& item = d.items[i];
        if (item.parentIndex == -1 || !built[i]) continue;
        const std::vector<std::size_t>* list = item.parentKind == 1   ? &d.objectItems
                                               : item.parentKind == 2 ? &d.lightItems
                                               : item.parentKind == 3 ? &d.cameraItems
                                                                      : nullptr;
        if (!list || static_cast<std::size_t>(item.parentIndex) >= list->size()) {
            problems.note("parent refers to a missing item (ignored)");
            continue;
        }
        if (SceneObject* parent = built[(*list)[static_cast<std::size_t>(item.parentIndex)]].get())
            built[i]->setParent(parent);
    }
    // Targets count items in file order, so an object that failed to load
    // does not shift the others.
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const std::int32_t t = d.items[i].targetIndex;
        if (t == 0 || !built[i]) continue;
        if (t < 0 || static_cast<std::size_t>(t) > d.items.size()) {
            problems.note("target refers to a missing item (ignored)");
            continue;
        }
        if (SceneObject* target = built[static_cast<std::size_t>(t - 1)].get()) built[i]->setTarget(target);
    }
    for (std::size_t i = 0; i < scene->objectCount(); ++i)
        if (!scene->objectAt(i)->parent()) scene->addRoot(scene->objectAt(i));

    auto ambient = makeRef<AmbientLight>();
    ambient->setColour(colourOf(d.ambientColour));
    if (Ref<Channel> c = valueChannel(d.ambientIntensity)) ambient->setIntensityChannel(c.get());
    else ambient->setIntensity(d.ambientIntensity.value);
    scene->setAmbientLight(ambient.get());

    if (d.fogType != 0) {
        auto fog = makeRef<Fog>();
        if (Ref<Channel> c = valueChannel(d.fogMinDist)) fog->setStartChannel(c.get());
        else fog->setStart(d.fogMinDist.value);
        if (Ref<Channel> c = valueChannel(d.fogMaxDist)) fog->setEndChannel(c.get());
        else fog->setEnd(d.fogMaxDist.value);
        fog->setColour(colourOf(d.fogColour));
        fog->setIntensity(1.0f);
        scene->setFog(fog.get());
    }
    return scene;
}

}  // namespace kelmar
