#pragma once
// The base of every node of a scene: a local transform (Euler angles or a
// quaternion with a pivot, or a look-at towards a target) animated from
// channels, a place in the parent/children hierarchy, and the switches that
// decide whether it is drawn.
//
// Each frame the scene calls, on every root: animate (channels at the frame
// time), computeWorld (world = local x parent world) and render once per
// pass. Each goes through the object's whole subtree, parents before
// children, with a list of its own rather than recursion: a file may chain
// objects a hundred thousand deep.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Channel.h"
#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "gfx/DrawContext.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar {

// Kind codes are single bits so that a lookup can accept several kinds.
enum SceneObjectKind : std::uint32_t {
    KIND_CAMERA = 1,
    KIND_LIGHT = 2,
    KIND_MESH = 4,
    KIND_NULL = 8,
    KIND_PARTICLE_SYSTEM = 16,
    KIND_TERRAIN = 32,
};

class SceneObject;
// Replaces an object's own drawing (its children still draw).
using RenderCallback = std::function<void(SceneObject& object, const DrawContext& draw, FrameContext& ctx)>;

class SceneObject : public RefObject {
public:
    ~SceneObject() override;

    virtual std::uint32_t kind() const = 0;
    // For this object and then every descendant: marks it visible and sets
    // `world` from its local transform and its parent's world matrix
    // (`parentWorld` for this object).
    void computeWorld(const Matrix& parentWorld);
    // For this object and then every descendant: pivot, position, scale and
    // rotation from their channels at ctx.time, then the kind's own channels
    // (animateOwn).
    void animate(FrameContext& ctx);
    // For this object and then every descendant: its own drawing (drawOwn),
    // unless it is not drawn, which leaves out its subtree.
    void render(const DrawContext& draw, FrameContext& ctx);

    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }

    // World matrix after computeWorld; for a camera, its view matrix.
    const Matrix& world() const { return world_; }
    // The fourth row of `world`.
    Vec3 worldPosition() const { return {world_._41, world_._42, world_._43}; }

    const Vec3& position() const { return position_; }
    void setPosition(const Vec3& position) { position_ = position; }
    // Euler angles x, y, z (radians; w unused), or in quaternion mode a
    // quaternion x, y, z, w.
    const Vec4& rotation() const { return rotation_; }
    void setRotation(const Vec4& rotation) { rotation_ = rotation; }
    const Vec3& scale() const { return scale_; }
    void setScale(const Vec3& scale) { scale_ = scale; }
    // Centre of rotation in quaternion mode.
    const Vec3& pivot() const { return pivot_; }
    void setPivot(const Vec3& pivot) { pivot_ = pivot; }

    Channel* positionChannel() const { return positionChannel_.get(); }
    void setPositionChannel(Ref<Channel> channel) { positionChannel_ = std::move(channel); }
    // 3 components (Euler angles) or 4 (a quaternion).
    Channel* rotationChannel() const { return rotationChannel_.get(); }
    void setRotationChannel(Ref<Channel> channel) { rotationChannel_ = std::move(channel); }
    Channel* scaleChannel() const { return scaleChannel_.get(); }
    void setScaleChannel(Ref<Channel> channel) { scaleChannel_ = std::move(channel); }
    Channel* pivotChannel() const { return pivotChannel_.get(); }
    void setPivotChannel(Ref<Channel> channel) { pivotChannel_ = std::move(channel); }

    // The object this one looks at (its local position is used).
    SceneObject* target() const { return target_.get(); }
    void setTarget(Ref<SceneObject> target) { target_ = std::move(target); }

    SceneObject* parent() const { return parent_; }
    // Moves this object under `parent` (or makes it parentless with null),
    // leaving the old parent's children. Refused (false) when `parent` is
    // this object or one of its descendants, which would make a loop.
    bool setParent(SceneObject* parent);
    const std::vector<Ref<SceneObject>>& children() const { return children_; }

    // Cleared by frustum culling for the frame; hides the subtree.
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Fog is switched off while the object draws.
    bool noFog() const { return noFog_; }
    void setNoFog(bool noFog) { noFog_ = noFog; }
    // The object and its children are not drawn.
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool quaternionMode() const { return quaternionMode_; }
    void setQuaternionMode(bool on) { quaternionMode_ = on; }

    const RenderCallback& renderCallback() const { return renderCallback_; }
    void setRenderCallback(RenderCallback callback) { renderCallback_ = std::move(callback); }

protected:
    SceneObject() = default;

    // The kind's own channels, after the base channels.
    virtual void animateOwn(FrameContext&) {}
    // Marks the object visible and sets `world` from the local transform and
    // the parent's world matrix.
    virtual void placeInWorld(const Matrix& parentWorld);
    // Unless hidden: the render callback when set. False when the object
    // and its subtree are not drawn.
    virtual bool drawOwn(const DrawContext& draw, FrameContext& ctx);
    // The up direction of the look-at forms.
    virtual Vec3 lookAtUp() const { return {0.0f, 1.0f, 0.0f}; }
    // The local matrix of the form chosen by quaternionMode and target.
    Matrix localTransform() const;
    Matrix lookAtTarget() const;
    void setWorld(const Matrix& world) { world_ = world; }

private:
    // Calls `step` on this object and its descendants, parents before
    // children and children in order; a false step leaves out the object's
    // children.
    template <class Step>
    void walkSubtree(Step step);

    // Whether `object` is this object or one of its descendants.
    bool holds(const SceneObject* object) const;

    std::string name_;
    Matrix world_ = matrixIdentity();
    Vec3 position_{};
    Ref<Channel> positionChannel_;
    Vec4 rotation_{0.0f, 0.0f, 0.0f, 1.0f};
    Ref<Channel> rotationChannel_;
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    Ref<Channel> scaleChannel_;
    Vec3 pivot_{};
    Ref<Channel> pivotChannel_;
    Ref<SceneObject> target_;
    // The parent owns its children; the link back does not own, and the
    // parent clears it when it goes, so no reference loop keeps a tree alive.
    SceneObject* parent_ = nullptr;
    std::vector<Ref<SceneObject>> children_;
    bool visible_ = true;
    bool noFog_ = false;
    bool hidden_ = false;
    bool quaternionMode_ = false;
    RenderCallback renderCallback_;
};

}  // namespace kelmar
