// The scene render step: the script's camera is selected and the scene is
// drawn at the item's local time mapped by speed and offset, in the order
// each effect applies them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/kit/Effect.h"
#include "effects/parts/SceneRenderStep.h"

namespace kelmar {
namespace {

// An effect with just the properties the step reads.
class StepProbe final : public Effect<StepProbe> {
public:
    // The name under which a show or a test asks for this effect.
    static constexpr const char* kName = "stepprobe";
    // The three properties that SceneRenderStep reads, with defaults speed 1, offset 0 and camera
    // 0. Each test case overwrites all three, so the defaults never decide a result here.
    static constexpr PropertyDecl kProperties[] = {
        {"speed", kFloatProperty, 1, "1"},
        {"offset", kFloatProperty, 1, "0"},
        {"activecamera", kIntProperty, 1, "0"},
    };
    using Effect::Effect;
    // Left empty because the test drives SceneRenderStep directly and never calls the effect's own
    // draw.
    void render(const FrameContext&) override {}
};

// One record per draw of the probe null: the frame's pass, time and delta as the draw saw them,
// and the scene's active camera at that moment.
struct Seen {
    std::int32_t pass;
    float time, delta;
    std::int32_t camera;
};

class SceneRenderStepTest : public test::EngineTest {
protected:
    // Two cameras and a null that records, in each pass, what it was drawn with.
    Ref<Scene> recordingScene(std::vector<Seen>& seen) {
        // Two cameras are added, at indices 0 and 1, so an activecamera of "1" picks a camera that
        // differs from the default.
        auto scene = makeRef<Scene>();
        for (int i = 0; i < 2; ++i) {
            auto camera = makeRef<SceneCamera>();
            scene->addCamera(camera.get());
            scene->addRoot(camera.get());
        }
        auto probe = makeRef<SceneNull>();
        Scene* raw = scene.get();
        // The callback holds seen by reference and the scene by raw pointer, so both must outlive
        // every render of this scene. Reading activeCamera during the draw shows which camera the
        // step chose.
        probe->setRenderCallback([&seen, raw](SceneObject&, const DrawContext&, FrameContext& ctx) {
            seen.push_back({ctx.pass, ctx.time, ctx.delta, raw->activeCamera()});
        });
        scene->addNull(probe.get());
        scene->addRoot(probe.get());
        return scene;
    }
};

// Traced cases: ScaleThenOffset gives 2 × 3 + 1 = 7, OffsetThenScale gives (3 + 1) × 2 = 8, then
// (1 − 4) × 0.5 = −1.5, and 1 × 2.5 + 0 = 2.5.
TEST_F(SceneRenderStepTest, DrawsTheScriptsCameraAtTheMappedTime) {
    const struct {
        const char* name;
        SceneTimeMapping mapping;
        const char *speed, *offset, *camera;
        float localTime, sceneTime;
    } cases[] = {
        {"speed x t + offset", SceneTimeMapping::ScaleThenOffset, "2", "1", "1", 3.0f, 7.0f},
        {"(t + offset) x speed", SceneTimeMapping::OffsetThenScale, "2", "1", "0", 3.0f, 8.0f},
        {"a negative offset before scaling", SceneTimeMapping::OffsetThenScale, "0.5", "-4", "1", 1.0f, -1.5f},
        {"defaults keep the local time", SceneTimeMapping::ScaleThenOffset, "1", "0", "0", 2.5f, 2.5f},
    };
    Ref<EffectType> kind = makeRef<EffectKind<StepProbe>>(engine_->effectServices());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<EffectInstance> instance = kind->createInstance();
        instance->properties().find("speed")->setText(c.speed);
        instance->properties().find("offset")->setText(c.offset);
        instance->properties().find("activecamera")->setText(c.camera);
        // The properties are set before the step is built, so it sees this case's text whichever
        // time it reads them.
        const SceneRenderStep step(*instance, c.mapping);
        EXPECT_FLOAT_EQ(step.sceneTime(c.localTime), c.sceneTime);

        std::vector<Seen> seen;
        Ref<Scene> scene = recordingScene(seen);
        // The step must pass on the mapped time but leave the pass and the 0.04 delta as given.
        step.render(*engine_->graphics().drawContext(), *scene, FrameContext{0, c.localTime, 0.04f});
        // This guard stops the loop below from passing when nothing was drawn.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().pass, 0);
        for (const Seen& s : seen) {
            EXPECT_FLOAT_EQ(s.time, c.sceneTime);
            EXPECT_FLOAT_EQ(s.delta, 0.04f);
            // The expected camera index comes from the same text that was written into
            // activecamera.
            EXPECT_EQ(s.camera, std::atoi(c.camera));
        }
    }
}

}  // namespace
}  // namespace kelmar
