/*
 * Keeps a scene's objects in one list plus a list per kind, animates them from the roots down and
 * draws them through the current camera. update animates the roots, then fog, ambient light and
 * the camera channel, and last computes world matrices from the identity. render calls update,
 * picks a camera (making a framing camera once for a scene with none) and, when a device exists,
 * draws in three passes between a state push and pop.
 */
#include "scene/Scene.h"

#include <cmath>
#include <cstdio>

#include "base/PrintableName.h"
#include "base/Text.h"
#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "scene/FramingCamera.h"

namespace kelmar {

// Ambient light and frustum exist from construction, so update, draw and cull use them without
// null checks; setAmbientLight keeps this by ignoring null.
Scene::Scene() : ambientLight_(makeRef<AmbientLight>()), frustum_(makeRef<Frustum>()) {}

Scene::~Scene() {
    // Only objects in objects_ are reached here; a root added only with addRoot is not in that
    // list.
    for (const Ref<SceneObject>& object : objects_) object->setTarget(nullptr);
}

void Scene::addObject(Ref<SceneObject> object) { objects_.push_back(std::move(object)); }

void Scene::addRoot(Ref<SceneObject> object) { roots_.push_back(std::move(object)); }

void Scene::addCamera(Ref<SceneCamera> camera) {
    // addObject gets a copy and the kind list the moved original, so both lists hold the camera.
    addObject(camera);
    cameras_.push_back(std::move(camera));
}

void Scene::addNull(Ref<SceneNull> object) {
    addObject(object);
    nulls_.push_back(std::move(object));
}

void Scene::addLight(Ref<SceneLight> light) {
    addObject(light);
    lights_.push_back(std::move(light));
}

void Scene::addMesh(Ref<SceneMesh> mesh) {
    addObject(mesh);
    meshes_.push_back(std::move(mesh));
}

void Scene::addTerrain(Ref<SceneObject> terrain) {
    addObject(terrain);
    terrains_.push_back(std::move(terrain));
}

void Scene::addParticleSystem(Ref<SceneObject> particleSystem) {
    addObject(particleSystem);
    particleSystems_.push_back(std::move(particleSystem));
}

void Scene::addMaterial(Ref<Material> material) {
    if (!material) return;
    // Registered before the move below, which would leave material empty.
    materialsByName_.add(material->name(), material.get());
    materials_.push_back(std::move(material));
}

void Scene::setAmbientLight(Ref<AmbientLight> light) {
    if (light) ambientLight_ = std::move(light);
}

SceneObject* Scene::findObject(std::string_view name, std::uint32_t kindMask) const {
    for (const Ref<SceneObject>& object : objects_)
        if ((object->kind() & kindMask) != 0 && equalsIgnoreCase(object->name(), name))
            return object.get();
    return nullptr;
}

Material* Scene::findMaterial(std::string_view name) const {
    Material* const* found = materialsByName_.find(name);
    return found ? *found : nullptr;
}

SceneCamera* Scene::currentCamera() const {
    if (cameras_.empty()) return nullptr;
    // A negative index or one past the end (3 with two cameras) falls back to the first camera.
    if (activeCamera_ >= 0 && static_cast<std::size_t>(activeCamera_) < cameras_.size())
        return cameras_[static_cast<std::size_t>(activeCamera_)].get();
    return cameras_.front().get();
}

void Scene::update(FrameContext& ctx) {
    // Roots animate before the world matrices are computed, so this frame's matrices use this
    // frame's animated values.
    for (const Ref<SceneObject>& root : roots_) root->animate(ctx);
    if (fog_) fog_->animate(ctx);
    ambientLight_->animate(ctx);
    if (cameraChannel_ && cameraChannel_->componentCount() >= 1) {
        // Truncation toward zero: 1.7 selects camera 1 and -0.5 gives 0, so camera 0.
        float value = cameraChannel_->evaluate(ctx.time)[0];
        // Values no camera index can have select camera 0, as -1 does.
        activeCamera_ = (std::isfinite(value) && std::fabs(value) < 2.0e9f)
                            ? static_cast<std::int32_t>(value)
                            : -1;
    }
    const Matrix identity = matrixIdentity();
    // Each root starts from the identity, so a root's world is its own transform.
    for (const Ref<SceneObject>& root : roots_) root->computeWorld(identity);
}

void Scene::render(FrameContext& ctx) {
    update(ctx);
    SceneCamera* camera = currentCamera();
    if (!camera) {
        if (!framingCamera_) {
            // The bounds are taken once, at the first render without a camera; later motion of the
            // meshes does not move this camera.
            framingCamera_ = makeFramingCamera(sceneBounds(*this));
            std::fprintf(stderr, "%s: no camera, seen from the front of its meshes' bounding box\n",
                         fileName_.empty() ? "scene" : printableName(fileName_).c_str());
        }
        camera = framingCamera_.get();
    }
    Graphics* graphics = Graphics::instance();
    // Without a graphics object or device nothing is drawn, but the animation above has still run
    // and ctx.pass is still set to 2.
    if (graphics && graphics->device()) {
        graphics->pushState();
        graphics->beginScene();
        draw(ctx, *camera);
        graphics->endScene();
        graphics->popState();
    }
    ctx.pass = 2;
}

void Scene::cull(const gpu::Device& device) {
    frustum_->build(device);
    // Only meshes are tested; a mesh outside the frustum is hidden, while one inside keeps
    // whatever visibility it already had.
    for (const Ref<SceneMesh>& mesh : meshes_)
        if (!frustum_->containsSphere(mesh->worldPosition(), mesh->boundingRadius()))
            mesh->setVisible(false);
}

void Scene::draw(FrameContext& ctx, SceneCamera& camera) {
    Graphics& graphics = *Graphics::instance();
    gpu::Device& device = *graphics.device();
    using gpu::RenderState;

    graphics.setPerspective(camera.nearPlane(), camera.farPlane(), camera.fov(), camera.aspect());
    // camera.world() is already a view matrix, so it goes to the view transform as it is.
    graphics.setViewTransform(camera.world());
    if (skybox_) skybox_->draw();
    if (useFrustum_) cull(device);

    // With the depth buffer off every depth test passes and nothing is written, so later drawing
    // covers earlier drawing.
    device.setRenderState(RenderState::ZEnable, useZBuffer_ ? 1 : 0);
    device.setRenderState(RenderState::ZFunc, useZBuffer_ ? gpu::cmp::LessEqual : gpu::cmp::Always);
    device.setRenderState(RenderState::ZWriteEnable, useZBuffer_ ? 1 : 0);

    if (useLighting_) {
        device.setRenderState(RenderState::Lighting, 1);
        ambientLight_->apply(device);
        // Light i goes to device slot i, in the order lights were added.
        for (std::size_t i = 0; i < lights_.size(); ++i)
            lights_[i]->apply(device, static_cast<std::uint32_t>(i));
    } else {
        device.setRenderState(RenderState::Lighting, 0);
    }

    if (fog_) {
        fog_->apply(device);
    } else {
        // Fog is switched off explicitly, so fog left on by earlier drawing does not carry into a
        // scene without fog.
        device.setRenderState(RenderState::FogEnable, 0);
    }

    // Every root is rendered once per pass with ctx.pass at 0, 1 and 2; lighting is switched off
    // before pass 2 whatever useLighting says.
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        ctx.pass = pass;
        if (pass == 2) device.setRenderState(RenderState::Lighting, 0);
        for (const Ref<SceneObject>& root : roots_) root->render(ctx);
    }
}

}  // namespace kelmar
