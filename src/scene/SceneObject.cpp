#include "scene/SceneObject.h"

#include <algorithm>

#include "platform/math/Quaternion.h"
#include "scene/ChannelValues.h"

namespace kelmar {

SceneObject::~SceneObject() {
    for (const Ref<SceneObject>& child : children_) child->parent_ = nullptr;
}

bool SceneObject::isAncestorOrSelf(const SceneObject* object) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == object) return true;
    return false;
}

bool SceneObject::setParent(SceneObject* parent) {
    if (parent && parent->isAncestorOrSelf(this)) return false;
    Ref<SceneObject> keepAlive(this);  // the old parent may hold the last reference
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(Ref<SceneObject>(this));
    return true;
}

void SceneObject::animate(FrameContext& ctx) {
    animateVector(pivotChannel_.get(), ctx.time, pivot_);
    animateVector(positionChannel_.get(), ctx.time, position_);
    animateVector(scaleChannel_.get(), ctx.time, scale_);
    if (rotationChannel_ && rotationChannel_->componentCount() >= 3) {
        const float* r = rotationChannel_->evaluate(ctx.time);
        rotation_ = {r[0], r[1], r[2], rotationChannel_->componentCount() >= 4 ? r[3] : 1.0f};
    }
    animateOwn(ctx);
    animateChildren(ctx);
}

void SceneObject::animateChildren(FrameContext& ctx) {
    for (const Ref<SceneObject>& child : children_) child->animate(ctx);
}

Matrix SceneObject::lookAtTarget() const {
    return matrixLookAtLH(position_, target_->position(), lookAtUp());
}

Matrix SceneObject::localTransform() const {
    if (target_) {
        if (quaternionMode_) return lookAtTarget();
        return lookAtTarget() * matrixRotationZ(rotation_.z);
    }
    if (quaternionMode_) {
        Quaternion q{rotation_.x, rotation_.y, rotation_.z, rotation_.w};
        return matrixTransformation(nullptr, nullptr, &scale_, &pivot_, &q, &position_);
    }
    Matrix local = matrixRotationEuler(rotation_.x, rotation_.y, rotation_.z);
    // S x R x T written out: scale the rows, then put the translation in.
    for (int c = 0; c < 3; ++c) {
        local.m[0][c] *= scale_.x;
        local.m[1][c] *= scale_.y;
        local.m[2][c] *= scale_.z;
    }
    local._41 = position_.x;
    local._42 = position_.y;
    local._43 = position_.z;
    return local;
}

void SceneObject::computeWorld(FrameContext& ctx, const Matrix& parentWorld) {
    visible_ = true;
    world_ = localTransform() * parentWorld;
    computeChildrenWorld(ctx);
}

void SceneObject::computeChildrenWorld(FrameContext& ctx) {
    for (const Ref<SceneObject>& child : children_) child->computeWorld(ctx, world_);
}

void SceneObject::render(FrameContext& ctx) {
    if (hidden_) return;
    if (renderCallback_) renderCallback_(*this, ctx);
    renderChildren(ctx);
}

void SceneObject::renderChildren(FrameContext& ctx) {
    for (const Ref<SceneObject>& child : children_) child->render(ctx);
}

}  // namespace kelmar
