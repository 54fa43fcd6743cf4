#pragma once
// An animated 3D scene: typed lists of objects (a hierarchy drawn from its
// roots), shared materials, ambient light, optional fog and skybox, frustum
// culling and the active camera. render animates everything at the frame
// time and draws it in three passes: opaque, blended, unlit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Channel.h"
#include "base/FirstByName.h"
#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "scene/AmbientLight.h"
#include "scene/Fog.h"
#include "scene/Frustum.h"
#include "scene/Material.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/SceneMesh.h"
#include "scene/SceneNull.h"
#include "scene/Skybox.h"

namespace kelmar {

class Scene : public RefObject {
public:
    Scene();
    // Drops the targets of its objects so that objects aiming at each other
    // do not keep each other alive, then releases every list.
    ~Scene() override;

    // Objects that have no parent; only these are animated and drawn directly.
    void addRoot(Ref<SceneObject> object);
    // The kind lists also append the object to `objects`.
    void addCamera(Ref<SceneCamera> camera);
    void addNull(Ref<SceneNull> object);
    // The list index is the device light index.
    void addLight(Ref<SceneLight> light);
    // Meshes are the frustum-culled set.
    void addMesh(Ref<SceneMesh> mesh);
    void addTerrain(Ref<SceneObject> terrain);
    void addParticleSystem(Ref<SceneObject> particleSystem);
    // The material is found by the name it has when added.
    void addMaterial(Ref<Material> material);

    std::size_t objectCount() const { return objects_.size(); }
    SceneObject* objectAt(std::size_t index) const { return objects_[index].get(); }
    // The first object whose kind shares a bit with kindMask and whose name
    // equals `name` ignoring ASCII case.
    SceneObject* findObject(std::string_view name, std::uint32_t kindMask) const;
    // The first material added under `name`, ignoring ASCII case.
    Material* findMaterial(std::string_view name) const;

    const std::vector<Ref<SceneObject>>& roots() const { return roots_; }
    const std::vector<Ref<SceneCamera>>& cameras() const { return cameras_; }
    const std::vector<Ref<SceneNull>>& nulls() const { return nulls_; }
    const std::vector<Ref<SceneLight>>& lights() const { return lights_; }
    const std::vector<Ref<SceneMesh>>& meshes() const { return meshes_; }
    const std::vector<Ref<SceneObject>>& terrains() const { return terrains_; }
    const std::vector<Ref<SceneObject>>& particleSystems() const { return particleSystems_; }
    const std::vector<Ref<Material>>& materials() const { return materials_; }

    Fog* fog() const { return fog_.get(); }
    void setFog(Ref<Fog> fog) { fog_ = std::move(fog); }
    AmbientLight* ambientLight() const { return ambientLight_.get(); }
    void setAmbientLight(Ref<AmbientLight> light);
    Skybox* skybox() const { return skybox_.get(); }
    void setSkybox(Ref<Skybox> skybox) { skybox_ = std::move(skybox); }
    // The file the scene was built from, named in its messages (empty for a
    // scene made in code).
    void setFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& fileName() const { return fileName_; }
    Frustum* frustum() const { return frustum_.get(); }

    // Drives activeCamera: its first value truncated toward zero.
    void setCameraChannel(Ref<Channel> channel) { cameraChannel_ = std::move(channel); }
    Channel* cameraChannel() const { return cameraChannel_.get(); }
    void setActiveCamera(std::int32_t index) { activeCamera_ = index; }
    std::int32_t activeCamera() const { return activeCamera_; }
    // Camera `activeCamera` when that index exists, else camera 0; null for
    // a scene without cameras.
    SceneCamera* currentCamera() const;
    // The camera a scene without cameras is drawn through; null until the
    // first render of such a scene.
    SceneCamera* framingCamera() const { return framingCamera_.get(); }

    void setUseZBuffer(bool on) { useZBuffer_ = on; }
    bool useZBuffer() const { return useZBuffer_; }
    void setUseLighting(bool on) { useLighting_ = on; }
    bool useLighting() const { return useLighting_; }
    void setUseFrustum(bool on) { useFrustum_ = on; }
    bool useFrustum() const { return useFrustum_; }

    // Animates every root (then fog, ambient light and the camera channel)
    // at ctx.time and computes the world matrices; then, on the graphics
    // object's device, draws the frame through the current camera in passes
    // 0, 1 and 2 (ctx.pass is 2 on return). A scene without cameras is seen
    // through a still camera framing its meshes as they stand at the first
    // frame drawn (see FramingCamera.h), which it says once on standard
    // error.
    void render(FrameContext& ctx);
    // The animation and world-matrix steps of render alone.
    void update(FrameContext& ctx);

private:
    void addObject(Ref<SceneObject> object);
    void cull(const gpu::Device& device);
    void draw(FrameContext& ctx, SceneCamera& camera);

    bool useZBuffer_ = true;
    bool useLighting_ = false;
    bool useFrustum_ = false;
    Ref<Fog> fog_;
    Ref<AmbientLight> ambientLight_;
    std::vector<Ref<SceneObject>> objects_;
    std::vector<Ref<SceneObject>> roots_;
    std::vector<Ref<SceneCamera>> cameras_;
    std::vector<Ref<SceneNull>> nulls_;
    std::vector<Ref<SceneLight>> lights_;
    std::vector<Ref<SceneMesh>> meshes_;
    std::vector<Ref<SceneObject>> terrains_;
    std::vector<Ref<Material>> materials_;
    // A loader looks up every surface of every object file it reads.
    FirstByName<Material*> materialsByName_;
    std::vector<Ref<SceneObject>> particleSystems_;
    std::int32_t activeCamera_ = 0;
    Ref<Channel> cameraChannel_;
    Ref<Frustum> frustum_;
    Ref<Skybox> skybox_;
    Ref<SceneCamera> framingCamera_;
    std::string fileName_;
};

}  // namespace kelmar
