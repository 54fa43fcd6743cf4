#pragma once
// How imagedistort and textwriter draw: their own geometry, textured by a
// material, seen through their own camera and laid over whatever the screen
// holds (no lighting, fog, culling or depth). The scope pushes the device
// state, begins the scene, applies the material and then the overlay states
// (which win over the material's shading and culling); leaving it ends the
// scene and pops the state. Without a device it does nothing.

#include <cstdint>

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar {

class Graphics;
class Material;

class OverlayScope {
public:
    // shadeMode: gpu::shade::Flat or Gouraud; vertexFormat: fvf bits of
    // the vertices drawn.
    OverlayScope(Graphics& graphics, const Material& material, std::uint32_t shadeMode, std::uint32_t vertexFormat);
    ~OverlayScope();
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;

    bool active() const { return active_; }
    // A left-handed look-at from eye to target (up +y) and a perspective of
    // vertical field of view fovRadians on a 4:3 screen.
    void setCamera(const Vec3& eye, const Vec3& target, float fovRadians);
    // What that camera makes of world positions: view x projection, to clip
    // space.
    static Matrix cameraMatrix(const Vec3& eye, const Vec3& target, float fovRadians);

private:
    Graphics& graphics_;
    bool active_ = false;
};

}  // namespace kelmar
