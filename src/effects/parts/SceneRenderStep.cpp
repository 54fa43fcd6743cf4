/*
 * Maps an item's local time to scene time and selects the script's camera; render and settle share
 * prepare, so drawn and skipped frames see the same camera and time.
 */
#include "effects/parts/SceneRenderStep.h"

namespace kelmar {

SceneRenderStep::SceneRenderStep(const EffectInstance& instance, SceneTimeMapping mapping)
    : mapping_(mapping), speed_(declaredProperty(instance, "speed")), offset_(declaredProperty(instance, "offset")),
      activeCamera_(declaredProperty(instance, "activecamera")) {}

void SceneRenderStep::render(const DrawContext& draw, Scene& scene, const FrameContext& context) const {
    FrameContext sceneContext = prepare(scene, context);
    scene.render(draw, sceneContext);
}

void SceneRenderStep::settle(Scene& scene, const FrameContext& context) const {
    FrameContext sceneContext = prepare(scene, context);
    scene.update(sceneContext);
}

// Only the time changes: with speed 2, offset 1 and t 3, ScaleThenOffset gives 7 and
// OffsetThenScale gives 8.
FrameContext SceneRenderStep::prepare(Scene& scene, const FrameContext& context) const {
    scene.setActiveCamera(activeCamera_.i());
    return FrameContext{context.pass, sceneTime(context.time), context.delta};
}

}  // namespace kelmar
