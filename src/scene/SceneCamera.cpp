/*
 * Animates a camera's lens values from their channels and turns its placement into a view matrix
 * each frame.
 */
#include "scene/SceneCamera.h"

#include "scene/ChannelValues.h"

namespace kelmar {

void SceneCamera::animateOwn(FrameContext& ctx) {
    animateScalar(rollChannel_.get(), ctx.time, roll_);
    animateScalar(fovChannel_.get(), ctx.time, fov_);
    animateScalar(aspectChannel_.get(), ctx.time, aspect_);
    animateScalar(nearPlaneChannel_.get(), ctx.time, nearPlane_);
    animateScalar(farPlaneChannel_.get(), ctx.time, farPlane_);
}

void SceneCamera::placeInWorld(const Matrix& parentWorld) {
    setVisible(true);
    if (target()) {
        // With a target the look-at result is already a view matrix, so it is composed with the
        // parent rather than inverted; roll applies only in quaternion mode.
        Matrix view = quaternionMode() ? lookAtTarget() * matrixRotationZ(roll_) : localTransform();
        setWorld(view * parentWorld);
    } else {
        // A placement that cannot be inverted (a zero scale) keeps the last view.
        Matrix view;
        if (matrixInverse(localTransform() * parentWorld, &view)) setWorld(view);
    }
}

}  // namespace kelmar
