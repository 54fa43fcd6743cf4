// Building scenes from real LightWave scene files and small ones written
// here: objects, motion channels at and between keys, parents, targets,
// instances, and what happens when an object file is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/SuiteDisplayTest.h"
#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/TestObjects.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/lightwave/LightWave5SceneLoader.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "support/DiskMedia.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;

class LightWaveSceneLoader : public test::SuiteDisplayTest {
protected:
    Ref<Scene> buildLightWave6(const std::filesystem::path& file) {
        auto loader = makeRef<LightWave6SceneLoader>();
        if (!loader->load(test::diskMedia(), file.string())) return nullptr;
        return loader->build(test::diskMedia(), nullptr, TextureLoadParams::single());
    }
    Ref<Scene> buildLightWave5(const std::filesystem::path& file) {
        auto loader = makeRef<LightWave5SceneLoader>();
        if (!loader->load(test::diskMedia(), file.string())) return nullptr;
        return loader->build(test::diskMedia(), nullptr, TextureLoadParams::single());
    }
};

// A unit cube on one red surface.
std::vector<unsigned char> cubeObject() {
    return test::cubeObject(0.5f, IffBuilder().sub("COLR", IffBuilder().vec(1, 0, 0).vx(0)).sub("DIFF", IffBuilder().f4(1).vx(0)));
}

TEST_F(LightWaveSceneLoader, EveryRealSceneBuildsItsThreeItems) {
    KELMAR_REQUIRE_FIXTURES("lws");
    // The last x key of each file and the y value; format 2 keys count
    // frames (30 per second), the others seconds.
    struct Case {
        const char* file;
        float lastTime, lastX, y;
    } cases[] = {
        {"move_x.lws", 1.3333333f, -2.3748658f, -0.04f},
        {"move_x_oldformat_6.lws", 1.3333333f, -2.3748658f, -0.04f},
        {"move_x_oldformat_56.lws", 40.0f, -2.374866f, -0.04f},
        {"move_x_post_repeat.lws", 1.3f, -1.6381832f, 0.0f},
        {"move_x_post_reset.lws", 1.3f, -1.6381832f, 0.0f},
        {"move_xz_hermite.lws", 2.0f, -0.5230035f, 0.0f},
        {"move_xz_linear.lws", 2.0f, -0.5230035f, 0.0f},
        {"move_xz_stepped.lws", 2.0f, -0.5230035f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = test::fixturesDir() / "lws" / c.file;
        Ref<Scene> scene = std::string(c.file) == "move_x_oldformat_56.lws" ? buildLightWave5(path) : buildLightWave6(path);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->objectCount(), 3u);
        SceneObject* mesh = scene->objectAt(0);
        ASSERT_EQ(mesh->kind(), KIND_MESH);
        EXPECT_EQ(static_cast<SceneMesh*>(mesh)->partCount(), 1u);
        EXPECT_EQ(static_cast<SceneMesh*>(mesh)->vertexBuffer()->vertexCount(), 36u);  // six quads, twelve triangles
        EXPECT_EQ(scene->objectAt(1)->kind(), KIND_LIGHT);
        EXPECT_EQ(scene->objectAt(2)->kind(), KIND_CAMERA);
        ASSERT_NE(mesh->positionChannel(), nullptr);
        EXPECT_NEAR(mesh->positionChannel()->evaluate(c.lastTime)[0], c.lastX, 1e-4f);
        EXPECT_NEAR(mesh->positionChannel()->evaluate(0)[1], c.y, 1e-6f);
    }
}

TEST_F(LightWaveSceneLoader, PositionsAtAndBetweenKeysFollowTheKeyShapes) {
    KELMAR_REQUIRE_FIXTURES("lws");
    // x keys (0, 0 s), (1.9249185, 0.6667 s), (-0.5230035, 2 s);
    // z keys (0, 0 s), (-2.6561167, 1.3333 s), (-0.0958004, 2.9667 s).
    const float xKeys[3][2] = {{0, 0}, {1.924918483918713f, 0.66666666666666663f}, {-0.52300345897674561f, 2}};
    const float zKeys[3][2] = {{0, 0}, {-2.6561167240142822f, 1.3333333333333333f}, {-0.095800442759067794f, 2.9666666666666668f}};
    for (const char* file : {"move_xz_linear.lws", "move_xz_hermite.lws", "move_xz_stepped.lws"}) {
        SCOPED_TRACE(file);
        Ref<Scene> scene = buildLightWave6(test::fixturesDir() / "lws" / file);
        ASSERT_TRUE(scene);
        Channel* position = scene->objectAt(0)->positionChannel();
        ASSERT_NE(position, nullptr);
        for (const auto& k : xKeys) EXPECT_NEAR(position->evaluate(k[1])[0], k[0], 1e-5f);
        for (const auto& k : zKeys) EXPECT_NEAR(position->evaluate(k[1])[2], k[0], 1e-5f);
        // Half way between the first two x keys.
        const float t = xKeys[1][1] / 2;
        const float x = position->evaluate(t)[0];
        if (std::string(file) == "move_xz_linear.lws") {
            EXPECT_NEAR(x, xKeys[1][0] / 2, 1e-5f);
        } else if (std::string(file) == "move_xz_stepped.lws") {
            EXPECT_NEAR(x, 0.0f, 1e-6f);
        } else {
            // Hermite basis at u = 0.5: h1 = h2 = 0.5, h3 = 0.125, h4 = -0.125;
            // outgoing tangent of key 0 = 2.0144943 (no key before it);
            // incoming tangent of key 1 = -0.1743345 scaled by
            // (0.6667 - 0) / (2 - 0).
            const float outgoing = 2.0144942798797212f;
            const float incoming = -0.17433448632558185f * (xKeys[1][1] / 2.0f);
            EXPECT_NEAR(x, 0.5f * xKeys[1][0] + 0.125f * outgoing - 0.125f * incoming, 1e-5f);
        }
    }
}

TEST_F(LightWaveSceneLoader, HierarchyTargetsAndMissingObjects) {
    test::TempDir dir;
    test::writeFileBytes(dir / "cube.lwo", cubeObject());
    test::writeFileText(dir / "scene.lws",
                        "LWSC\n3\n\n"
                        "LoadObjectLayer 1 C:\\Work\\cube.lwo\n"        // found beside the scene
                        "LoadObjectLayer 1 missing.lwo\n"              // left out
                        "LoadObjectLayer 1 ../../cube.lwo\n"           // never climbs out; found beside the scene
                        "ParentItem 10000000\n"
                        "AddNullObject Pivot\n"
                        "ParentItem 10000009\n"                        // no tenth object
                        "AddCamera\n"
                        "TargetObject 1\n"
                        "AddLight\nLightType 1\nLightConeAngle 90\n"
                        "TargetObject 77\n");
    testing::internal::CaptureStderr();
    Ref<Scene> scene = buildLightWave6(dir / "scene.lws");
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scene);
    EXPECT_NE(messages.find("missing.lwo not found"), std::string::npos) << messages;
    EXPECT_NE(messages.find("parent refers to a missing item"), std::string::npos) << messages;
    EXPECT_NE(messages.find("target refers to a missing item"), std::string::npos) << messages;
    ASSERT_EQ(scene->objectCount(), 5u);
    SceneObject* first = scene->objectAt(0);
    SceneObject* third = scene->objectAt(1);
    EXPECT_EQ(first->name(), "C:/\\Work\\cube.lwo");
    EXPECT_EQ(third->parent(), first);
    EXPECT_EQ(scene->objectAt(2)->parent(), nullptr);  // the null
    auto* camera = static_cast<SceneCamera*>(scene->objectAt(3));
    EXPECT_EQ(camera->target(), first);
    EXPECT_NEAR(camera->fov(), 2 * std::atan2(1.0f, 3.2f), 1e-6f);
    auto* light = static_cast<SceneLight*>(scene->objectAt(4));
    EXPECT_EQ(light->lightType(), gpu::LightType::Point);
    EXPECT_NEAR(light->theta(), 3.14159265f / 2, 1e-6f);
}

TEST_F(LightWaveSceneLoader, LightWave5InstancesShareGeometryAndMissingObjectsFailTheBuild) {
    test::TempDir dir;
    test::writeFileBytes(dir / "objects" / "cube.lwo", cubeObject());
    test::writeFileText(dir / "twice.lws",
                        "LWSC\n1\n\nLoadObject objects\\cube.lwo\n\nLoadObject objects\\cube.lwo\nParentObject 1\n\n");
    // Relative names are looked for from the working folder first.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Ref<Scene> scene = buildLightWave5("twice.lws");
    std::filesystem::current_path(here);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount(), 2u);
    auto* a = static_cast<SceneMesh*>(scene->objectAt(0));
    auto* b = static_cast<SceneMesh*>(scene->objectAt(1));
    EXPECT_EQ(a->name(), "cube.lwo (1)");
    EXPECT_EQ(b->name(), "cube.lwo (2)");
    EXPECT_EQ(a->vertexBuffer(), b->vertexBuffer());
    EXPECT_EQ(b->parent(), a);

    test::writeFileText(dir / "broken.lws", "LWSC\n1\n\nLoadObject nowhere.lwo\n\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(buildLightWave5(dir / "broken.lws"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere.lwo not found"), std::string::npos);
}

// A scene may place one object file many times: it is read once, each item
// still gets a mesh of its own, and what is wrong with a file or a layer is
// said once, not once per item.
TEST_F(LightWaveSceneLoader, AnObjectFileNamedByManyItemsIsReadOnceAndItsProblemsSaidOnce) {
    test::TempDir dir;
    test::writeFileBytes(dir / "cube.lwo", cubeObject());
    std::string text = "LWSC\n3\n\n";
    for (int i = 0; i < 3; ++i)
        text += "LoadObjectLayer 1 cube.lwo\nLoadObjectLayer 1 missing.lwo\nLoadObjectLayer 2 cube.lwo\n";
    test::writeFileText(dir / "scene.lws", text);
    testing::internal::CaptureStderr();
    Ref<Scene> scene = buildLightWave6(dir / "scene.lws");
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scene);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 2) << messages;
    EXPECT_NE(messages.find("missing.lwo not found"), std::string::npos) << messages;
    EXPECT_NE(messages.find("no layer 2"), std::string::npos) << messages;
    ASSERT_EQ(scene->meshes().size(), 3u);
    EXPECT_NE(scene->meshes()[0]->vertexBuffer(), scene->meshes()[1]->vertexBuffer());
    EXPECT_NE(scene->meshes()[1]->vertexBuffer(), scene->meshes()[2]->vertexBuffer());
    EXPECT_EQ(scene->materials().size(), 1u);
}

// Parent references of LightWave 5 scenes are plain item numbers, so a file
// can chain its items a hundred thousand deep, parents first or last.
TEST_F(LightWaveSceneLoader, AChainAHundredThousandDeepBuildsAndDraws) {
    constexpr int kDepth = 100000;
    for (const bool parentsFirst : {true, false}) {
        SCOPED_TRACE(parentsFirst ? "parents first" : "parents last");
        std::string text = "LWSC\n1\n\n";
        for (int item = 1; item <= kDepth; ++item) {
            text += "AddNullObject link\n";
            if (parentsFirst && item > 1) text += "ParentObject " + std::to_string(item - 1) + "\n";
            if (!parentsFirst && item < kDepth) text += "ParentObject " + std::to_string(item + 1) + "\n";
            text += "\n";
        }
        text += "ShowCamera\n\n";
        test::TempDir dir;
        test::writeFileText(dir / "chain.lws", text);
        Ref<Scene> scene = buildLightWave5(dir / "chain.lws");
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->objectCount(), static_cast<std::size_t>(kDepth) + 1);
        EXPECT_EQ(scene->roots().size(), 2u);  // the chain and the camera
        const SceneObject* deepest = scene->objectAt(parentsFirst ? kDepth - 1 : 0);
        int depth = 0;
        for (const SceneObject* o = deepest; o->parent(); o = o->parent()) ++depth;
        EXPECT_EQ(depth, kDepth - 1);
        FrameContext ctx;
        scene->render(ctx);
        EXPECT_EQ(ctx.pass, 2);
    }
}

}  // namespace
}  // namespace kelmar
