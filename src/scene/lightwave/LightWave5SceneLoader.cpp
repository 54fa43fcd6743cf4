#include "scene/lightwave/LightWave5SceneLoader.h"

#include <cstdio>

#include "base/Text.h"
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

Ref<Channel> valueChannel(const LightWave5Value& v, float (*convert)(float) = nullptr) {
    if (!v.hasEnvelope()) return nullptr;
    Ref<Channel> channel = channelFromLightWave5Envelope(v.envelope);
    if (channel && convert) convertKeyValues(*channel, convert);
    return channel;
}

// Format 2 keys its channels in seconds with rotations in degrees; the
// channels of this generation count frames and radians.
EnvelopeGroup framesAndRadians(EnvelopeGroup group, float framesPerSecond) {
    const float fps = framesPerSecond > 0.0f ? framesPerSecond : 30.0f;
    for (std::size_t c = 0; c < group.size(); ++c)
        for (EnvelopeKey& key : group[c].keys) {
            key.time *= fps;
            if (c >= 3 && c <= 5) key.value = degreesToRadians(key.value);
        }
    return group;
}

std::vector<Ref<Channel>> motionChannels(const LightWave5Item& item, float framesPerSecond) {
    if (!item.channelMotion.empty()) return channelsFromEnvelopeGroup(framesAndRadians(item.channelMotion, framesPerSecond));
    const LightWave5Motion m = motionFromLightWave5Envelope(item.motion);
    return {m.position, m.rotation, m.scale};
}

}  // namespace

bool LightWave5SceneLoader::load(FileSystem* fileSystem, std::string_view path) {
    scene_ = nullptr;
    const std::string name(path);
    FileBytes bytes = readWholeFileOrSay(fileSystem, name, "scene");
    if (!bytes) return false;
    loadText(path, bytes.text());
    return true;
}

void LightWave5SceneLoader::loadText(std::string_view path, std::string_view text) {
    path_ = path;
    scene_ = readLightWave5Scene(text);
}

Ref<Scene> LightWave5SceneLoader::build(FileSystem* fileSystem, TextureManager* textures,
                                        const TextureLoadParams& params) const {
    if (!scene_) return nullptr;
    const LightWave5Scene& d = *scene_;
    LoadProblems problems(path_);
    auto scene = makeRef<Scene>();
    std::vector<Ref<SceneMesh>> loadedMeshes;

    for (const LightWave5Item& item : d.items) {
        Ref<SceneObject> object;
        std::vector<Ref<Channel>> motion = motionChannels(item, d.framesPerSecond);
        if (item.kind == LW5_OBJECT || item.kind == LW5_NULL) {
            if (item.kind == LW5_OBJECT) {
                Ref<SceneMesh> mesh;
                for (const Ref<SceneMesh>& earlier : loadedMeshes)
                    if (equalsIgnoreCase(earlier->sourceName(), item.fileName)) {
                        mesh = earlier->clone();
                        break;
                    }
                if (!mesh) {
                    mesh = loadSceneObjectMesh(item.fileName, 0, path_, fileSystem, scene.get(), textures, params);
                    if (!mesh) return nullptr;
                    mesh->setSourceName(item.fileName);
                    loadedMeshes.push_back(mesh);
                }
                mesh->setPivot(Vec3{item.pivot[0], item.pivot[1], item.pivot[2]});
                scene->addMesh(mesh.get());
                object = mesh;
            } else {
                auto null = makeRef<SceneNull>();
                scene->addNull(null.get());
                object = null;
            }
            object->setHidden(item.unseenByCamera != 0);
            object->setNoFog(item.unaffectedByFog != 0);
        } else if (item.kind == LW5_CAMERA) {
            auto camera = makeRef<SceneCamera>();
            if (Ref<Channel> c = valueChannel(item.zoomFactor, zoomToFov)) camera->setFovChannel(c.get());
            else camera->setFov(zoomToFov(item.zoomFactor.value));
            scene->addCamera(camera.get());
            object = camera;
            motion.resize(std::min<std::size_t>(motion.size(), 2));
        } else {
            auto light = makeRef<SceneLight>();
            light->setLightType(item.lightType == 1 ? 1 : item.lightType == 2 ? 2 : 3);
            light->setDiffuseColour(colourOf(item.colour));
            if (Ref<Channel> c = valueChannel(item.intensity)) light->setDiffuseIntensityChannel(c.get());
            else light->setDiffuseIntensity(item.intensity.value);
            if (Ref<Channel> c = valueChannel(item.coneAngle, degreesToRadians)) light->setThetaChannel(c.get());
            else light->setTheta(degreesToRadians(item.coneAngle.value));
            if (Ref<Channel> c = valueChannel(item.edgeAngle, degreesToRadians)) light->setPhiChannel(c.get());
            else light->setPhi(degreesToRadians(item.edgeAngle.value));
            light->setRange(20.0f);
            scene->addLight(light.get());
            object = light;
            motion.resize(std::min<std::size_t>(motion.size(), 2));
        }
        object->setName(item.name);
        setMotionChannels(*object, motion);
    }

    // Every item built an object, so items and objects share positions.
    const auto objectAt = [&](std::int32_t oneBased) -> SceneObject* {
        if (oneBased < 1 || static_cast<std::size_t>(oneBased) > scene->objectCount()) {
            problems.note("parent or target refers to a missing item (ignored)");
            return nullptr;
        }
        return scene->objectAt(static_cast<std::size_t>(oneBased - 1));
    };
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        SceneObject* object = scene->objectAt(i);
        if (d.items[i].parentIndex != 0)
            if (SceneObject* parent = objectAt(d.items[i].parentIndex); parent && parent != object)
                object->setParent(parent);
        if (d.items[i].targetIndex != 0)
            if (SceneObject* target = objectAt(d.items[i].targetIndex)) object->setTarget(target);
    }
    for (std::size_t i = 0; i < scene->objectCount(); ++i)
        if (!scene->objectAt(i)->parent()) scene->addRoot(scene->objectAt(i));

    if (d.fogType != 0) {
        auto fog = makeRef<Fog>();
        fog->setColour(colourOf(d.fogColour));
        if (Ref<Channel> c = valueChannel(d.fogMinDist)) fog->setStartChannel(c.get());
        else fog->setStart(d.fogMinDist.value);
        if (Ref<Channel> c = valueChannel(d.fogMaxDist)) fog->setEndChannel(c.get());
        else fog->setEnd(d.fogMaxDist.value);
        scene->setFog(fog.get());
    }
    auto ambient = makeRef<AmbientLight>();
    ambient->setColour(colourOf(d.ambientColour));
    if (Ref<Channel> c = valueChannel(d.ambIntensity)) ambient->setIntensityChannel(c.get());
    else ambient->setIntensity(d.ambIntensity.value);
    scene->setAmbientLight(ambient.get());
    return scene;
}

}  // namespace kelmar
