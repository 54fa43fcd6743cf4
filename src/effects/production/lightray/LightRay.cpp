/*
 * Loads the script's texture into an additive, two-sided material and builds the effect's own
 * camera. Each frame places that camera from the properties, sets perspective and view from it,
 * turns off depth, lighting and fog, and draws two tubes. Their phases are -0.007 u and 0.01 u,
 * where u is (offset + time) times speed.
 */
#include "effects/production/lightray/LightRay.h"

#include <cstdio>

#include "platform/math/Angles.h"

namespace kelmar {

bool LightRay::load() {
    material_ = nullptr;
    camera_ = nullptr;
    if (texture_.text().empty()) {
        std::fprintf(stderr, "lightray: no \"texture\" given; the tubes are not drawn\n");
        return false;
    }
    Ref<gpu::Texture> texture = loadTexture(texture_.text(), TextureLoadParams::single());
    if (!texture) return false;
    camera_ = makeRef<SceneCamera>();
    // Fixed 4:3 aspect, whatever the output size.
    camera_->setAspect(1.333333f);
    material_ = makeRef<Material>();
    material_->setBaseTexture(texture);
    material_->setBlendMode(BLEND_ADD);
    material_->setCullMode(gpu::cull::None);
    material_->setSmooth(false);
    material_->setSpecularOn(false);
    return true;
}

void LightRay::render(const FrameContext& context) {
    if (!material_) return;  // never loaded
    Graphics& graphics = this->graphics();
    gpu::Device* device = graphics.device();
    if (!device) return;
    const Vec3 rotation = cameraRotation_.vec3();
    camera_->setPosition(cameraPosition_.vec3());
    camera_->setRotation({rotation.x, rotation.y, rotation.z, 0.0f});
    camera_->setFov(degreesToRadians(fieldOfView_.f()));

    graphics.pushState();
    graphics.beginScene();
    // World is computed before it is read for the view transform below.
    camera_->computeWorld(matrixIdentity());
    graphics.setPerspective(camera_->nearPlane(), camera_->farPlane(), camera_->fov(), camera_->aspect());
    graphics.setViewTransform(camera_->world());

    material_->apply(*device, matrixIdentity());
    using gpu::RenderState;
    // With depth test and depth writes off, both tubes add fully over what is already drawn, in
    // either order.
    device->setRenderState(RenderState::ZEnable, 0);
    device->setRenderState(RenderState::ZFunc, gpu::cmp::Always);
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setRenderState(RenderState::ShadeMode, gpu::shade::Gouraud);
    device->setVertexFormat(kMeshVertexFormat);

    const TubeShape shape{radius_.f(), length_.f(), segments_.f(), textureTile_.f(), color_.colour()};
    // Example: offset 0, speed 1 and time 10 give u = 10 and phases -0.07 and 0.1.
    const float u = (offset_.f() + context.time) * speed_.f();
    drawTube(-0.007f * u, shape);
    drawTube(0.01f * u, shape);

    graphics.endScene();
    graphics.popState();
}

void LightRay::drawTube(float phase, const TubeShape& shape) {
    Graphics& graphics = this->graphics();
    const TubePlacement placement = tubePlacement(phase);
    // Each tube gets its own world rotation from its phase before its vertices are built.
    graphics.setWorldTransform(matrixRotationEuler(placement.rotation.x, placement.rotation.y, placement.rotation.z));
    gpu::Device* device = graphics.device();
    // buildTube fills the member scratch and calls back once per batch; a full scratch of 600
    // vertices draws 200 triangles.
    buildTube(shape, placement.centreU, placement.centreV, scratch_, [device](std::span<const MeshVertex> batch) {
        device->drawPrimitiveUP(gpu::PrimitiveType::TriangleList, static_cast<std::uint32_t>(batch.size() / 3),
                                batch.data(), sizeof(MeshVertex));
    });
}

}  // namespace kelmar
