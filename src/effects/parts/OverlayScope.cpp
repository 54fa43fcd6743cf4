/*
 * Brackets drawing an overlay. The constructor pushes state, begins the scene, applies the
 * material and then the overlay states; the destructor ends the scene and pops the state, but only
 * when a device existed at construction. setCamera and cameraMatrix share one fixed aspect, near
 * and far plane, and up vector.
 */
#include "effects/parts/OverlayScope.h"

#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "scene/Material.h"

namespace kelmar {

namespace {
// Not 4/3: the aspect the effects were composed with.
constexpr float kAspect = 1.3333f;
constexpr float kNear = 0.1f;
constexpr float kFar = 1000.0f;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

OverlayScope::OverlayScope(Graphics& graphics, const Material& material, std::uint32_t shadeMode,
                           std::uint32_t vertexFormat)
    : graphics_(graphics), active_(graphics.device() != nullptr) {
    if (!active_) return;
    using namespace gpu;
    Device& d = *graphics_.device();
    graphics_.pushState();
    graphics_.beginScene();
    // The material is applied before the overlay states so that their shading and culling override
    // it.
    material.apply(d, matrixIdentity());
    graphics_.setOverlayStates(shadeMode);
    d.setVertexFormat(vertexFormat);
}

OverlayScope::~OverlayScope() {
    if (!active_) return;
    graphics_.endScene();
    graphics_.popState();
}

void OverlayScope::setCamera(const Vec3& eye, const Vec3& target, float fovRadians) {
    graphics_.setCamera({eye, target, kUp, fovRadians, kAspect, kNear, kFar});
}

Matrix OverlayScope::cameraMatrix(const Vec3& eye, const Vec3& target, float fovRadians) {
    // The view matrix is multiplied by the projection in that order, giving world-to-clip with the
    // same parameters that setCamera uses.
    return matrixLookAtLH(eye, target, kUp) * matrixPerspectiveFovLH(fovRadians, kAspect, kNear, kFar);
}

}  // namespace kelmar
