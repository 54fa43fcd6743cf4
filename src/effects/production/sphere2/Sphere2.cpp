/*
 * Loads its own sphere scene plus an additive, environment-mapped material from "swirltexture",
 * and the load fails if either is missing. Each frame the SphereScene look updates and draws the
 * scene. drawSwirl then builds the eight tubes for the scene time and draws them with depth off
 * and a short fog, between pushState and popState.
 */
#include "effects/production/sphere2/Sphere2.h"

#include <cstdio>
#include <string>

#include "platform/math/Angles.h"
#include "scene/Fog.h"
#include "timeline/Engine.h"

namespace kelmar {

bool Sphere2::load() {
    scene_ = nullptr;
    swirlMaterial_ = nullptr;
    const std::string textureName(swirlTexture_.text());
    if (textureName.empty()) {
        std::fprintf(stderr, "sphere2: no swirltexture named; the effect is left out\n");
        return false;
    }
    scene_ = SphereScene::load(assets());
    if (!scene_) return false;
    // The texture manager has said why a picture it could not load failed.
    Ref<gpu::Texture> texture = loadTexture(textureName, TextureLoadParams::mipmapped(7));
    if (!texture) {
        // Because both members were cleared at the start, any failed load leaves them null.
        scene_ = nullptr;
        return false;
    }
    swirlMaterial_ = makeRef<Material>();
    swirlMaterial_->setBlendMode(BLEND_ADD_COLOUR);
    swirlMaterial_->setCullMode(gpu::cull::CounterClockwise);
    swirlMaterial_->setSmooth(true);
    swirlMaterial_->setSpecularOn(false);
    swirlMaterial_->setEnvTexture(texture);
    return true;
}

void Sphere2::frameUpdate(const FrameContext&) { look_.update(*scene_); }

void Sphere2::render(const FrameContext& context) {
    look_.render(*scene_, context);
    drawSwirl(look_.sceneTime(context.time));
}

void Sphere2::drawSwirl(float t) {
    gpu::Device* device = engine().device();
    if (!device) return;
    using gpu::RenderState;
    engine().pushState();
    engine().beginScene();
    device->setRenderState(RenderState::ZEnable, gpu::zbuffer::False);
    device->setRenderState(RenderState::ZFunc, gpu::cmp::Always);
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::FogEnable, 1);
    // The swirl fades into the fog colour within a few units of the eye.
    Fog& fog = *scene_->fog();
    // The fog's own range is saved and restored, so only the state applied to the device uses 4 to
    // 8 and the scene keeps its range.
    const float start = fog.start(), end = fog.end();
    fog.setStart(4.0f);
    fog.setEnd(8.0f);
    fog.apply(*device);
    fog.setStart(start);
    fog.setEnd(end);
    device->setRenderState(RenderState::ShadeMode, gpu::shade::Gouraud);
    device->setVertexFormat(kMeshVertexFormat);
    swirlMaterial_->apply(matrixIdentity());

    const Vec3 at = swirlPosition_.vec3();
    engine().setWorldTransform(
        matrixMultiply(matrixRotationEuler(0.091f * t, 0.03f * t, 0.12f * t), matrixTranslation(at.x, at.y, at.z)));
    engine().setProjectionTransform(matrixPerspectiveFovLH(static_cast<float>(kPiDouble / 180 * 110),
                                                           1.33f, 0.01f, 1000.0f));
    engine().setViewTransform(matrixLookAtLH(Vec3{0, 0, -3}, Vec3{0, 0, 0}, Vec3{0, 1, 0}));

    // paths scales swirl time by 0.0005, so the twist phase moves 0.0625 a scene second. The draw
    // is 43200 vertices / 3 = 14400 triangles.
    const std::vector<MeshVertex>& tubes = swirl_.build(Swirl::paths(125.0 * t));
    device->drawPrimitiveUP(gpu::PrimitiveType::TriangleList, static_cast<std::uint32_t>(tubes.size() / 3),
                            tubes.data(), sizeof(MeshVertex));
    engine().endScene();
    engine().popState();
}

}  // namespace kelmar
