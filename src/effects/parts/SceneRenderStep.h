#pragma once
// How the scene effects draw their scene each frame: the script picks the
// camera, and the item's local time becomes the scene's own time through the
// item's speed and offset, in the order the effect has always applied them.

#include "base/FrameContext.h"
#include "effects/kit/PropertyHandle.h"
#include "scene/Scene.h"
#include "timeline/EffectInstance.h"

namespace kelmar {

enum class SceneTimeMapping {
    ScaleThenOffset,  // speed x t + offset
    OffsetThenScale,  // (t + offset) x speed
};

// The scene time for local time t.
inline float mapSceneTime(SceneTimeMapping mapping, float speed, float offset, float t) {
    return mapping == SceneTimeMapping::ScaleThenOffset ? speed * t + offset : (t + offset) * speed;
}

class SceneRenderStep {
public:
    // Reads the instance's "speed", "offset" and "activecamera", which its
    // table must declare.
    SceneRenderStep(const EffectInstance& instance, SceneTimeMapping mapping);

    float sceneTime(float localTime) const { return mapSceneTime(mapping_, speed_.f(), offset_.f(), localTime); }
    // Selects the script's camera and draws the scene at the scene time of
    // context.time (the item's local time), with the context's pass and delta.
    void render(const DrawContext& draw, Scene& scene, const FrameContext& context) const;
    // The animation steps of render alone, for a frame a seek skips: what
    // moves with the frame step (particles) moves as if drawn.
    void settle(Scene& scene, const FrameContext& context) const;

private:
    // Selects the camera; the scene's context for the item's.
    FrameContext prepare(Scene& scene, const FrameContext& context) const;

    SceneTimeMapping mapping_;
    PropertyHandle speed_, offset_, activeCamera_;
};

}  // namespace kelmar
