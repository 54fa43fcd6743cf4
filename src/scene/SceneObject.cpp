#include "scene/SceneObject.h"

#include <algorithm>

#include "platform/math/Quaternion.h"
#include "scene/ChannelValues.h"

namespace kelmar {

SceneObject::~SceneObject() {
    // A child whose last owner this is gives up its own children before it
    // goes, so a long chain is released one object at a time instead of one
    // nested destructor per level.
    std::vector<Ref<SceneObject>> orphans = std::move(children_);
    while (!orphans.empty()) {
        Ref<SceneObject> child = std::move(orphans.back());
        orphans.pop_back();
        child->parent_ = nullptr;
        if (child->refCount() == 1) {
            for (Ref<SceneObject>& grandchild : child->children_) orphans.push_back(std::move(grandchild));
            child->children_.clear();
        }
    }
}

template <class Step>
void SceneObject::walkSubtree(Step step) {
    if (!step(*this) || children_.empty()) return;
    struct Visit {
        SceneObject* node;
        std::size_t nextChild;
    };
    std::vector<Visit> path{{this, 0}};
    while (!path.empty()) {
        Visit& at = path.back();
        if (at.nextChild >= at.node->children_.size()) {
            path.pop_back();
            continue;
        }
        SceneObject* child = at.node->children_[at.nextChild++].get();
        if (step(*child)) path.push_back({child, 0});
    }
}

bool SceneObject::holds(const SceneObject* object) const {
    if (children_.empty()) return object == this;
    // The chain above `object` and the subtree below this object are walked
    // in turns, so the answer costs the shorter of the two: joining trees
    // one object at a time stays near linear in whichever order a file
    // lists parents and children, even for one long chain.
    struct Visit {
        const SceneObject* node;
        std::size_t nextChild;
    };
    std::vector<Visit> below{{this, 0}};
    for (const SceneObject* above = object;; above = above->parent_) {
        if (!above) return false;
        if (above == this) return true;
        while (!below.empty() && below.back().nextChild == below.back().node->children_.size()) below.pop_back();
        if (below.empty()) return false;
        const SceneObject* child = below.back().node->children_[below.back().nextChild++].get();
        if (child == object) return true;
        below.push_back({child, 0});
    }
}

bool SceneObject::setParent(SceneObject* parent) {
    if (parent && holds(parent)) return false;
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
    walkSubtree([&ctx](SceneObject& object) {
        animateVector(object.pivotChannel_.get(), ctx.time, object.pivot_);
        animateVector(object.positionChannel_.get(), ctx.time, object.position_);
        animateVector(object.scaleChannel_.get(), ctx.time, object.scale_);
        if (Channel* rotation = object.rotationChannel_.get(); rotation && rotation->componentCount() >= 3) {
            const float* r = rotation->evaluate(ctx.time);
            object.rotation_ = {r[0], r[1], r[2], rotation->componentCount() >= 4 ? r[3] : 1.0f};
        }
        object.animateOwn(ctx);
        return true;
    });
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

void SceneObject::placeInWorld(const Matrix& parentWorld) {
    visible_ = true;
    world_ = localTransform() * parentWorld;
}

void SceneObject::computeWorld(const Matrix& parentWorld) {
    walkSubtree([this, &parentWorld](SceneObject& object) {
        object.placeInWorld(&object == this ? parentWorld : object.parent_->world_);
        return true;
    });
}

bool SceneObject::drawOwn(const DrawContext& draw, FrameContext& ctx) {
    if (hidden_) return false;
    if (renderCallback_) renderCallback_(*this, draw, ctx);
    return true;
}

void SceneObject::render(const DrawContext& draw, FrameContext& ctx) {
    walkSubtree([&draw, &ctx](SceneObject& object) { return object.drawOwn(draw, ctx); });
}

}  // namespace kelmar
