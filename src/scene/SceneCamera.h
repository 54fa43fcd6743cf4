#pragma once
// A camera: its `world` matrix is always a view matrix, and its lens values
// give the perspective projection.

#include "scene/SceneObject.h"

namespace kelmar {

class SceneCamera : public SceneObject {
public:
    std::uint32_t kind() const override { return KIND_CAMERA; }
    // Bank about the viewing axis, radians; used only with a target in
    // quaternion mode.
    float roll() const { return roll_; }
    void setRoll(float roll) { roll_ = roll; }
    // Vertical field of view, radians.
    float fov() const { return fov_; }
    void setFov(float fov) { fov_ = fov; }
    float aspect() const { return aspect_; }
    void setAspect(float aspect) { aspect_ = aspect; }
    float nearPlane() const { return nearPlane_; }
    void setNearPlane(float nearPlane) { nearPlane_ = nearPlane; }
    float farPlane() const { return farPlane_; }
    void setFarPlane(float farPlane) { farPlane_ = farPlane; }

    Channel* rollChannel() const { return rollChannel_.get(); }
    void setRollChannel(Ref<Channel> channel) { rollChannel_ = std::move(channel); }
    Channel* fovChannel() const { return fovChannel_.get(); }
    void setFovChannel(Ref<Channel> channel) { fovChannel_ = std::move(channel); }
    Channel* aspectChannel() const { return aspectChannel_.get(); }
    void setAspectChannel(Ref<Channel> channel) { aspectChannel_ = std::move(channel); }
    Channel* nearPlaneChannel() const { return nearPlaneChannel_.get(); }
    void setNearPlaneChannel(Ref<Channel> channel) { nearPlaneChannel_ = std::move(channel); }
    Channel* farPlaneChannel() const { return farPlaneChannel_.get(); }
    void setFarPlaneChannel(Ref<Channel> channel) { farPlaneChannel_ = std::move(channel); }

protected:
    // Look-at forms give a view matrix directly (rolled by `roll` with a
    // target in quaternion mode); the other forms invert the placement.
    void placeInWorld(const Matrix& parentWorld) override;
    void animateOwn(FrameContext& ctx) override;

private:
    float roll_ = 0.0f;
    Ref<Channel> rollChannel_;
    float fov_ = 1.0471976f;  // 60 degrees
    Ref<Channel> fovChannel_;
    float aspect_ = 1.333333f;
    Ref<Channel> aspectChannel_;
    float nearPlane_ = 0.01f;
    Ref<Channel> nearPlaneChannel_;
    float farPlane_ = 10000.0f;
    Ref<Channel> farPlaneChannel_;
};

}  // namespace kelmar
