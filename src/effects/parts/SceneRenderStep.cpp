#include "effects/parts/SceneRenderStep.h"

#include <cstdio>
#include <cstdlib>

namespace kelmar {

namespace {

// A table without the name is a mistake in the effect, found by its first test.
PropertyHandle declared(const EffectInstance& instance, const char* name) {
    if (const Property* property = instance.properties().find(name)) return PropertyHandle(property);
    std::fprintf(stderr, "scene effect \"%s\" has no property \"%s\" in its table\n", instance.effectType().name(),
                 name);
    std::abort();
}

}  // namespace

SceneRenderStep::SceneRenderStep(const EffectInstance& instance, SceneTimeMapping mapping)
    : mapping_(mapping), speed_(declared(instance, "speed")), offset_(declared(instance, "offset")),
      activeCamera_(declared(instance, "activecamera")) {}

void SceneRenderStep::render(Scene& scene, const FrameContext& context) const {
    FrameContext sceneContext = prepare(scene, context);
    scene.render(sceneContext);
}

void SceneRenderStep::settle(Scene& scene, const FrameContext& context) const {
    FrameContext sceneContext = prepare(scene, context);
    scene.update(sceneContext);
}

FrameContext SceneRenderStep::prepare(Scene& scene, const FrameContext& context) const {
    scene.setActiveCamera(activeCamera_.i());
    return FrameContext{context.pass, sceneTime(context.time), context.delta};
}

}  // namespace kelmar
