// The scene drawn with the real gpu layer on Mesa's software OpenGL (no
// display server): pixels read back and compared with the Direct3D lighting
// and fog formulas worked out by hand, and the pass, culling and state rules
// observed on the device.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Graphics.h"
#include "gfx/TextureManager.h"
#include "gfx/image/Tga.h"
#include "platform/gpu/Device.h"
#include "platform/math/Angles.h"
#include "scene/MeshVertex.h"
#include "scene/Scene.h"
#include "support/SuiteDisplayTest.h"
#include "io/MediaSource.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// The back-buffer size that project() maps clip space onto. The framing-camera numbers in the
// bounding-box test, such as the 166-pixel half width of the face, are worked out for it too.
constexpr int kWidth = 640, kHeight = 480;

using test::Rgb;

// Each test starts with the device pointer cached and the target cleared to opaque black. The
// background checks that expect exactly 0, 0, 0 rely on that clear.
class SceneRenderTest : public test::SuiteDisplayTest {
protected:
    void SetUp() override {
        SuiteDisplayTest::SetUp();
        // If the base SetUp failed fatally, graphics_ may not be usable, so it returns before
        // dereferencing it.
        if (HasFatalFailure()) return;
        device_ = graphics_->device();
        graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    }

    // Compares a 0..255 channel with a 0..1 expectation scaled by 255, within `tolerance` channel
    // steps. For example, 0.2 + 0.8 x 0.6124 = 0.690 is expected as 175.9.
    static void expectColour(const Rgb& actual, float r, float g, float b, int tolerance, const char* what) {
        EXPECT_NEAR(actual.r, r * 255.0f, tolerance) << what << " red";
        EXPECT_NEAR(actual.g, g * 255.0f, tolerance) << what << " green";
        EXPECT_NEAR(actual.b, b * 255.0f, tolerance) << what << " blue";
    }

    // A cube of half size 1 with one normal per face, one part with `material`.
    static Ref<SceneMesh> cube(Material* material) {
        // There are 24 vertices, 4 corners for each of 6 faces, so no corner is shared between
        // faces and each face keeps its own flat normal.
        Ref<SceneMesh> mesh = makeRef<SceneMesh>();
        EXPECT_TRUE(mesh->createVertexBuffer(24));
        const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
        void* data = nullptr;
        EXPECT_TRUE(mesh->vertexBuffer()->lock(0, 24 * sizeof(MeshVertex), &data, 0));
        auto* v = static_cast<MeshVertex*>(data);
        for (int f = 0; f < 6; ++f) {
            Vec3 n = normals[f];
            // Two axes spanning the face.
            Vec3 a = std::fabs(n.y) > 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            // For the top and bottom faces `a` is x; for the others it is y. Either way `a` is
            // perpendicular to n, and b = n x a completes the face's frame. For the front face, n
            // = (0,0,-1) and a = (0,1,0) give b = (1,0,0), so corner (-1,-1) is (-1,-1,-1).
            Vec3 b = vec3Cross(n, a);
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (int k = 0; k < 4; ++k) {
                Vec3 p = n + a * corners[k][0] + b * corners[k][1];
                // The vertex colour is all ones, which is why the unlit tests expect white.
                v[f * 4 + k] = MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0, 0, 0, 0};
            }
        }
        mesh->vertexBuffer()->unlock();
        Ref<MeshPart> part = makeRef<MeshPart>();
        // 36 indices are 6 faces x 2 triangles x 3. The lock spans 72 bytes because each index is
        // a 16-bit value.
        EXPECT_TRUE(part->createIndexBuffer(36));
        EXPECT_TRUE(part->indexBuffer()->lock(0, 72, &data, 0));
        auto* idx = static_cast<std::uint16_t*>(data);
        for (int f = 0; f < 6; ++f) {
            // Splits each quad along its corner-0 to corner-2 diagonal, so both triangles keep the
            // winding of the corner order above.
            const int pattern[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) idx[f * 6 + k] = static_cast<std::uint16_t>(f * 4 + pattern[k]);
        }
        part->indexBuffer()->unlock();
        // The part draws from the mesh's own vertex buffer rather than a copy of its data.
        part->setVertexBuffer(mesh->vertexBuffer());
        part->setMaterial(material);
        mesh->addPart(part.get());
        // Runs after the vertices are written, because the radius comes from them. The
        // bounding-radius test expects sqrt(3), the distance to a corner (+-1, +-1, +-1).
        mesh->computeRadius();
        return mesh;
    }

    // A scene with a camera at `eye` looking at the origin (through a target).
    static Ref<Scene> sceneWithCamera(const Vec3& eye) {
        Ref<Scene> scene = makeRef<Scene>();
        Ref<SceneNull> target = makeRef<SceneNull>();
        Ref<SceneCamera> camera = makeRef<SceneCamera>();
        camera->setPosition(eye);
        // The camera aims at the target null, which sits at the origin. Both the target and the
        // camera are added as roots so the scene visits them.
        camera->setTarget(target.get());
        scene->addNull(target.get());
        scene->addRoot(target.get());
        scene->addCamera(camera.get());
        scene->addRoot(camera.get());
        return scene;
    }

    // Where a world point lands on the back buffer through the scene's camera.
    static void project(const Scene& scene, const Vec3& p, int& x, int& y) {
        // Uses the scene's current camera, so it only works once a camera is set. The camera's
        // world() matrix is treated as the view transform.
        const SceneCamera& c = *scene.currentCamera();
        Vec3 ndc = vec3TransformCoord(
            p, c.world() * matrixPerspectiveFovLH(c.fov(), c.aspect(), c.nearPlane(), c.farPlane()));
        // Maps clip x from -1..1 onto 0..640, and flips y because screen rows grow downward. For
        // example, clip (0, 0) lands at (320, 240).
        x = static_cast<int>((ndc.x + 1) * 0.5f * kWidth);
        y = static_cast<int>((1 - ndc.y) * 0.5f * kHeight);
    }

    // Counts the passes a null's callback sees and the lighting state in each.
    struct PassLog {
        // One entry per callback, in the order the scene ran them. lighting[i] is the device's
        // Lighting state during passes[i].
        std::vector<std::int32_t> passes;
        std::vector<std::uint32_t> lighting;
    };
    static void logPasses(SceneObject& object, PassLog& log) {
        // The callback holds `log` by reference, so the log must outlive every render that can
        // still call it.
        object.setRenderCallback([&log](SceneObject&, FrameContext& ctx) {
            log.passes.push_back(ctx.pass);
            // Reads the live device state at callback time, so it shows what the scene had set for
            // that pass.
            log.lighting.push_back(Graphics::instance()->device()->getRenderState(gpu::RenderState::Lighting));
        });
    }

    // Filled in by SetUp from graphics_; it stays null if SetUp bailed out.
    gpu::Device* device_ = nullptr;
};


TEST_F(SceneRenderTest, LitCubeFacesMatchTheDirectionalLightingFormula) {
    // From above and in front, the camera sees both the front face and the top face.
    Ref<Scene> scene = sceneWithCamera({0, 4, -6});
    scene->setUseLighting(true);
    scene->ambientLight()->setColour(ColorF::fromRgba(0.2f, 0.2f, 0.2f, 1));

    Ref<Material> material = makeRef<Material>();
    material->setDiffuse(ColorF::fromRgba(0.8f, 0.4f, 0.2f, 1));
    // Material ambient 1 times scene ambient 0.2 gives the 0.2 base in every channel of the
    // expected colours.
    material->setAmbient(ColorF::fromRgba(1, 1, 1, 1));
    // Without this, the white vertex colours could stand in for the material diffuse, and the
    // expected tints would not appear.
    material->setVertexColour(false);
    Ref<SceneMesh> mesh = cube(material.get());
    scene->addMesh(mesh.get());
    scene->addRoot(mesh.get());

    // Direction = the light's turned z axis: pitch 30, heading 45 degrees
    // gives (cos30 sin45, -sin30, cos30 cos45) = (0.6124, -0.5, 0.6124).
    Ref<SceneLight> light = makeRef<SceneLight>();
    light->setRotation({kPi / 6, kPi / 4, 0, 1});
    scene->addLight(light.get());
    scene->addRoot(light.get());

    // While the scene draws, its light is device light 0, enabled, alpha 0.
    gpu::Light record;
    bool enabled = false;
    Ref<SceneNull> probe = makeRef<SceneNull>();
    // Captures by reference and samples device light 0 while the scene is mid-render, which is the
    // only time its light is bound.
    probe->setRenderCallback([&](SceneObject&, FrameContext&) {
        Graphics::instance()->device()->getLight(0, record);
        enabled = Graphics::instance()->device()->getLightEnable(0);
    });
    scene->addNull(probe.get());
    scene->addRoot(probe.get());

    FrameContext ctx;
    scene->render(ctx);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(record.type, gpu::LightType::Directional);
    EXPECT_EQ(record.diffuse.a, 0.0f);
    EXPECT_NEAR(record.direction.y, -0.5f, 1e-6f);

    // Colour = material ambient x scene ambient + diffuse x max(0, N . -direction).
    int x = 0, y = 0;
    project(*scene, {0, 0, -1}, x, y);  // front face, N = (0, 0, -1): N.L = 0.6124
    // This is cos30 x cos45 = 0.866 x 0.7071. N = (0,0,-1) against -direction z = -0.6124 gives a
    // dot product of +0.6124, so the red channel is 0.2 + 0.8 x 0.6124 = 0.690.
    const float front = 0.6123724f;
    expectColour(pixel(x, y), 0.2f + 0.8f * front, 0.2f + 0.4f * front, 0.2f + 0.2f * front, 2, "front face");
    project(*scene, {0, 1, 0}, x, y);  // top face, N = (0, 1, 0): N.L = 0.5
    expectColour(pixel(x, y), 0.2f + 0.8f * 0.5f, 0.2f + 0.4f * 0.5f, 0.2f + 0.2f * 0.5f, 2, "top face");
    // The corner pixel is covered by no face, so it must stay exactly the cleared black.
    expectColour(pixel(2, 2), 0, 0, 0, 0, "background");
}

TEST_F(SceneRenderTest, ASceneWithoutACameraIsSeenFromTheFrontOfItsBoundingBox) {
    // A white cube, unlit, wherever and however large: the framing camera
    // looks at its middle from 15 degrees above, from 2 x its box's
    // half-diagonal away (sqrt(3) x size for a cube of half size `size`),
    // so the picture is the same every time. Worked out for half size 1:
    // the camera stands at (0, 0.8966, -3.3461); the front face (z = -1)
    // is 2.498 deep along the view, its sides at x = +-1 land at
    // +-1 / (2.498 x tan 30 x 4/3) = +-0.520 of the half-width (166 pixels).
    struct Case {
        const char* what;
        Vec3 position;
        float size;
    } cases[] = {{"at the origin", {0, 0, 0}, 1}, {"far off and large", {100, -50, 30}, 10}, {"tiny", {0, 2, 0}, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reuses the same back buffer, so it is cleared again to keep the previous
        // cube's pixels from answering the checks.
        graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        Ref<Scene> scene = makeRef<Scene>();
        Ref<Material> material = makeRef<Material>();
        Ref<SceneMesh> mesh = cube(material.get());
        mesh->setPosition(c.position);
        mesh->setScale({c.size, c.size, c.size});
        scene->addMesh(mesh.get());
        scene->addRoot(mesh.get());
        FrameContext ctx;
        // Captures standard error so the one-line notice the scene prints when it has no camera
        // can be compared exactly.
        testing::internal::CaptureStderr();
        scene->render(ctx);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "scene: no camera, seen from the front of its meshes' bounding box\n");
        // The framing camera exists only because render found no camera of its own.
        SceneCamera* camera = scene->framingCamera();
        ASSERT_TRUE(camera);
        EXPECT_NEAR(camera->fov(), kPi / 3, 1e-6f);
        const Vec3 eye = camera->position();
        // d is twice the half-diagonal. For size 1, d = 3.4641, so y = d sin15 = 0.8966 and z = -d
        // cos15 = -3.3461. The tolerance scales with d so the 0.01 case is checked just as tightly
        // relative to its size.
        const float d = 2 * std::sqrt(3.0f) * c.size;
        EXPECT_NEAR(eye.x, c.position.x, 1e-4f * d);
        EXPECT_NEAR(eye.y, c.position.y + d * std::sin(kPi / 12), 1e-4f * d);
        EXPECT_NEAR(eye.z, c.position.z - d * std::cos(kPi / 12), 1e-4f * d);

        // The face edges land about 166 pixels from the middle. So +-150 is inside the face and
        // +-185 is outside it, whatever the cube's size or place. The tolerance is zero because
        // the cube is unlit white.
        expectColour(pixel(320, 240), 1, 1, 1, 0, "the middle");
        expectColour(pixel(320 - 150, 240), 1, 1, 1, 0, "inside the left edge");
        expectColour(pixel(320 + 150, 240), 1, 1, 1, 0, "inside the right edge");
        expectColour(pixel(320 - 185, 240), 0, 0, 0, 0, "outside the left edge");
        expectColour(pixel(320 + 185, 240), 0, 0, 0, 0, "outside the right edge");
        expectColour(pixel(320, 10), 0, 0, 0, 0, "above");
        expectColour(pixel(320, 470), 0, 0, 0, 0, "below");
    }
}

TEST_F(SceneRenderTest, TheFramingCameraTakesInEveryMeshAndStaysPut) {
    // Two cubes far apart: the middle of the screen falls between them, both
    // are on the screen, and moving one later does not move the camera.
    Ref<Scene> scene = makeRef<Scene>();
    Ref<Material> material = makeRef<Material>();
    Ref<SceneMesh> left = cube(material.get()), right = cube(material.get());
    left->setPosition({-6, 0, 0});
    right->setPosition({6, 0, 0});
    for (SceneMesh* mesh : {left.get(), right.get()}) {
        scene->addMesh(mesh);
        scene->addRoot(mesh);
    }
    FrameContext ctx;
    testing::internal::CaptureStderr();
    scene->render(ctx);
    // The no-camera notice is not under test here; it is only swallowed.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scene->framingCamera());
    // With the cubes centred at x = +-6 and half size 1, nothing covers x from -5 to 5, so the
    // screen's middle stays black.
    expectColour(pixel(320, 240), 0, 0, 0, 0, "between the cubes");
    int x = 0, y = 0;
    // The view is kept before the cube is moved, for an exact comparison afterwards.
    const Matrix view = scene->framingCamera()->world();
    for (const Vec3& centre : {Vec3{-6, 0, 0}, Vec3{6, 0, 0}}) {
        const SceneCamera& cam = *scene->framingCamera();
        // Repeats what project() does but through framingCamera(), since project() goes through
        // currentCamera().
        const Vec3 ndc = vec3TransformCoord(
            centre, cam.world() * matrixPerspectiveFovLH(cam.fov(), cam.aspect(), cam.nearPlane(), cam.farPlane()));
        x = static_cast<int>((ndc.x + 1) * 0.5f * kWidth);
        y = static_cast<int>((1 - ndc.y) * 0.5f * kHeight);
        ASSERT_TRUE(x > 0 && x < kWidth && y > 0 && y < kHeight) << x << "," << y;
        expectColour(pixel(x, y), 1, 1, 1, 0, "a cube's middle");
    }
    // After moving a cube far away and rendering again, all 16 entries must match exactly. The
    // framing is fixed on the first render.
    right->setPosition({60, 0, 0});
    scene->render(ctx);
    const Matrix after = scene->framingCamera()->world();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(after.m[r][k], view.m[r][k]);
}

TEST_F(SceneRenderTest, FogGivesAFarObjectTheFogColour) {
    // The front face at z = -1 is 29 units from the camera, well past the fog end of 10, so it
    // should take the full fog colour.
    Ref<Scene> scene = sceneWithCamera({0, 0, -30});
    Ref<Material> material = makeRef<Material>();
    material->setVertexColour(false);
    Ref<SceneMesh> mesh = cube(material.get());  // white, unlit
    scene->addMesh(mesh.get());
    scene->addRoot(mesh.get());
    FrameContext ctx;
    int x = 0, y = 0;

    scene->render(ctx);
    // The pixel is found once and reused, because the camera never moves in this test.
    project(*scene, {0, 0, -1}, x, y);
    expectColour(pixel(x, y), 1, 1, 1, 1, "without fog");

    Ref<Fog> fog = makeRef<Fog>();
    fog->setColour(ColorF::fromRgba(0, 0.6f, 0.2f, 1));
    fog->setStart(1);
    fog->setEnd(10);
    scene->setFog(fog.get());
    // Clears before each new render so the previous frame's pixels cannot satisfy the next check.
    graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    scene->render(ctx);
    expectColour(pixel(x, y), 0, 0.6f, 0.2f, 2, "beyond the fog's end");

    // An object that ignores fog keeps its colour.
    mesh->setNoFog(true);
    graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    scene->render(ctx);
    expectColour(pixel(x, y), 1, 1, 1, 1, "no fog");
}

TEST_F(SceneRenderTest, PassesRunZeroOneTwoWithLightingOffInPassTwo) {
    Ref<Scene> scene = sceneWithCamera({0, 0, -5});
    scene->setUseLighting(true);
    Ref<SceneNull> node = makeRef<SceneNull>();
    PassLog log;
    logPasses(*node, log);
    scene->addNull(node.get());
    scene->addRoot(node.get());
    FrameContext ctx;
    scene->render(ctx);
    // Passes run in order 0, 1, 2. Lighting is on in the first two, because the scene enables it,
    // and off in pass 2.
    EXPECT_EQ(log.passes, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(log.lighting, (std::vector<std::uint32_t>{1, 1, 0}));
    // The context is left holding the last pass the scene ran.
    EXPECT_EQ(ctx.pass, 2);
    // A depth of 1 after render means every state push the scene made was popped again.
    EXPECT_EQ(graphics_->stateDepth(), 1);  // the scene restored the state it changed
}

TEST_F(SceneRenderTest, CulledOrHiddenObjectsHideTheirSubtreeUntilTheyComeBack) {
    Ref<Scene> scene = sceneWithCamera({0, 0, -5});
    // Turns on view culling, so an object outside the view is marked not visible and its subtree
    // is skipped.
    scene->setUseFrustum(true);
    Ref<Material> material = makeRef<Material>();
    Ref<SceneMesh> mesh = cube(material.get());
    Ref<SceneNull> child = makeRef<SceneNull>();
    // The child is not a root, so the scene reaches it only through the mesh. Its callbacks
    // therefore show whether the mesh's subtree ran.
    child->setParent(mesh.get());
    PassLog log;
    logPasses(*child, log);
    scene->addMesh(mesh.get());
    scene->addRoot(mesh.get());
    scene->addNull(child.get());
    FrameContext ctx;

    // Ten units in front of the camera at z = -5, so the mesh is in view and the child sees all
    // three passes.
    mesh->setPosition({0, 0, 5});
    scene->render(ctx);
    EXPECT_EQ(log.passes.size(), 3u);

    // 500 units up puts the mesh outside the frustum, so the mesh is culled and the child gets no
    // callbacks at all.
    mesh->setPosition({0, 500, 5});  // far outside the view
    log.passes.clear();
    scene->render(ctx);
    EXPECT_FALSE(mesh->visible());
    EXPECT_TRUE(log.passes.empty());

    // The log was already empty from the culled frame, so the 3 entries come only from this
    // render. Visibility comes back as soon as the mesh is in view again.
    mesh->setPosition({0, 0, 5});
    scene->render(ctx);
    EXPECT_TRUE(mesh->visible());
    EXPECT_EQ(log.passes.size(), 3u);

    // Being hidden removes the subtree even though the mesh is back in view.
    mesh->setHidden(true);
    log.passes.clear();
    scene->render(ctx);
    EXPECT_TRUE(log.passes.empty());
}

TEST_F(SceneRenderTest, BoundingRadiusScalesWithTheLargestScaleComponent) {
    Ref<Material> material = makeRef<Material>();
    Ref<SceneMesh> mesh = cube(material.get());
    // For the unscaled cube, the radius is the corner distance, sqrt(3) = 1.732.
    EXPECT_FLOAT_EQ(mesh->radius(), std::sqrt(3.0f));
    mesh->setScale({1, 3, 2});
    // Scale (1, 3, 2) multiplies the radius by its largest component, 3, giving 5.196, rather than
    // by the length of the scale vector.
    EXPECT_FLOAT_EQ(mesh->boundingRadius(), 3 * std::sqrt(3.0f));
}

TEST_F(SceneRenderTest, OpaquePartsDrawInPassZeroAndBlendedPartsInPassOne) {
    Ref<Material> opaque = makeRef<Material>();
    Ref<Material> blended = makeRef<Material>();
    blended->setBlendMode(BLEND_ADD);
    Ref<SceneMesh> mesh = cube(opaque.get());
    struct Case {
        Material* material;
        std::uint64_t drawsPerPass[3];
    } cases[] = {{opaque.get(), {1, 0, 0}}, {blended.get(), {0, 1, 0}}};
    for (const Case& c : cases) {
        // The cube's single part has its material swapped in place, so each case draws the same
        // geometry.
        mesh->partAt(0)->setMaterial(c.material);
        for (std::int32_t pass = 0; pass < 3; ++pass) {
            FrameContext ctx;
            // The mesh is rendered directly with a chosen pass, bypassing the scene's own pass
            // loop.
            ctx.pass = pass;
            // Each pass runs inside a push/pop, so state set by the material cannot leak into the
            // next pass or case.
            graphics_->pushState();
            // The draw-call counter difference across one mesh render counts the draws that pass
            // made: opaque draws only in pass 0, additive draws only in pass 1, and neither draws
            // in pass 2.
            std::uint64_t before = device_->stats().drawCalls;
            mesh->render(ctx);
            EXPECT_EQ(device_->stats().drawCalls - before, c.drawsPerPass[pass])
                << "blend " << c.material->blendMode() << " pass " << pass;
            graphics_->popState();
        }
    }
    // A part without a material is skipped.
    mesh->partAt(0)->setMaterial(nullptr);
    FrameContext ctx;
    std::uint64_t before = device_->stats().drawCalls;
    mesh->render(ctx);
    // A part with no material issues no draw.
    EXPECT_EQ(device_->stats().drawCalls, before);
}

TEST_F(SceneRenderTest, MaterialWithoutTexturesDisablesStageZero) {
    using TSS = gpu::TextureStageState;
    // Every state this test changes is undone by the popState at the end.
    graphics_->pushState();
    // Stage 0 is set to Modulate first, so the Disable read back afterwards proves that apply()
    // wrote it.
    device_->setTextureStageState(0, TSS::ColorOp, gpu::top::Modulate);
    Ref<Material> material = makeRef<Material>();
    material->apply(matrixIdentity());
    EXPECT_EQ(device_->getTexture(0), nullptr);
    EXPECT_EQ(device_->getTextureStageState(0, TSS::ColorOp), gpu::top::Disable);
    EXPECT_EQ(device_->getTextureStageState(0, TSS::AlphaOp), gpu::top::Disable);
    EXPECT_EQ(device_->getRenderState(gpu::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device_->getRenderState(gpu::RenderState::CullMode), gpu::cull::None);
    // With no textures, apply() also leaves blending off, culling off and diffuse taken from
    // Color1.
    EXPECT_EQ(device_->getRenderState(gpu::RenderState::DiffuseMaterialSource), gpu::mcs::Color1);

    // With base and environment maps: stage 2 is the first disabled one.
    Ref<gpu::Texture> texture = device_->createTexture(2, 2, 1, 0, gpu::Format::X8R8G8B8, gpu::Pool::Managed);
    ASSERT_TRUE(texture);
    material->setBaseTexture(texture.get());
    material->setEnvTexture(texture.get());
    material->setBlendMode(BLEND_DARKEN);
    // The matrix passed to apply() becomes stage 1's texture transform, which is checked through
    // its _11 of 0.5.
    material->apply(matrixScaling(0.5f, 0.5f, 1));
    EXPECT_EQ(device_->getTextureStageState(0, TSS::ColorOp), gpu::top::Modulate);
    EXPECT_EQ(device_->getTextureStageState(1, TSS::ColorOp), gpu::top::Modulate2x);
    // The environment stage takes camera-space normals as coordinates, with a two-component
    // texture transform.
    EXPECT_EQ(device_->getTextureStageState(1, TSS::TexCoordIndex), gpu::tci::CameraSpaceNormal);
    EXPECT_EQ(device_->getTextureStageState(1, TSS::TextureTransformFlags), gpu::ttff::Count2);
    EXPECT_FLOAT_EQ(device_->getTransform(gpu::textureTransform(1))._11, 0.5f);
    // Stage 2 is disabled and unbound, which ends the texture stages after the two maps.
    EXPECT_EQ(device_->getTextureStageState(2, TSS::ColorOp), gpu::top::Disable);
    EXPECT_EQ(device_->getTexture(2), nullptr);
    // BLEND_DARKEN gives source factor Zero and destination factor InvSrcColor.
    EXPECT_EQ(device_->getRenderState(gpu::RenderState::SrcBlend), gpu::blend::Zero);
    EXPECT_EQ(device_->getRenderState(gpu::RenderState::DestBlend), gpu::blend::InvSrcColor);
    graphics_->popState();
}

TEST_F(SceneRenderTest, SkyboxLoadsEachNamedPictureIntoItsFace) {
    test::TempDir dir;
    Ref<TextureManager> textures = graphics_->createTextureManager(makeRef<MediaSource>());
    ASSERT_TRUE(textures);
    std::array<std::string, Skybox::kFaceCount> paths;
    std::array<std::string_view, Skybox::kFaceCount> names;
    for (std::size_t face = 0; face < Skybox::kFaceCount; ++face) {
        // Each face gets its own file in the temporary directory, named by its index.
        paths[face] = (dir.path() / ("face" + std::to_string(face) + ".tga")).string();
        // A different grey per face, so the faces are distinct pictures rather than one shared
        // one.
        const auto shade = static_cast<std::uint8_t>(40 * face);
        test::writeFileBytes(paths[face], encodeTga(PixelBlock{1, 1, {packPixel(shade, shade, shade)}}));
        // The views point into `paths`, which must stay alive and unchanged for as long as `names`
        // is used.
        names[face] = paths[face];
    }
    Ref<Skybox> box = Skybox::load(*textures, names, TextureLoadParams::single());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->complete());
    for (std::size_t face = 0; face < Skybox::kFaceCount; ++face) {
        EXPECT_TRUE(box->face(face)) << face;
        // Each face holds the very texture the manager cached under that face's path.
        EXPECT_EQ(box->face(face), textures->findTexture(paths[face])) << face;
    }

    // A picture that is not there leaves its face empty: the box is made
    // but draws nothing.
    const std::string missing = (dir.path() / "missing.tga").string();
    // Only the Up face is pointed at a file that does not exist.
    names[Skybox::Up] = missing;
    testing::internal::CaptureStderr();
    box = Skybox::load(*textures, names, TextureLoadParams::single());
    // The load still reports the missing file by name on standard error, yet returns a box.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing.tga"), std::string::npos);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->face(Skybox::Up), nullptr);
    EXPECT_FALSE(box->complete());

    // An empty name: no box, and nothing is loaded for the other faces.
    Ref<TextureManager> fresh = graphics_->createTextureManager(makeRef<MediaSource>());
    names[Skybox::Up] = paths[Skybox::Up];
    // Up is restored to its real file so that the only fault left is the empty Back name.
    names[Skybox::Back] = "";
    EXPECT_EQ(Skybox::load(*fresh, names, TextureLoadParams::single()), nullptr);
    // Left's picture exists on disk, yet it is absent from the fresh manager, so nothing was
    // loaded for it.
    EXPECT_EQ(fresh->findTexture(paths[Skybox::Left]), nullptr);
}

TEST_F(SceneRenderTest, SkyboxDrawsOnlyWithAllSixTextures) {
    Ref<gpu::Texture> texture = device_->createTexture(2, 2, 1, 0, gpu::Format::X8R8G8B8, gpu::Pool::Managed);
    ASSERT_TRUE(texture);
    Ref<Skybox> skybox = makeRef<Skybox>();
    // The box's geometry exists as soon as it is constructed, before any face is set.
    ASSERT_TRUE(skybox->hasGeometry());
    // Five faces are set, leaving Back empty.
    for (Skybox::Face face : {Skybox::Left, Skybox::Right, Skybox::Up, Skybox::Down, Skybox::Front})
        skybox->setFace(face, texture);
    // _43 holds the z translation, 3, which is checked after each draw.
    Matrix view = matrixTranslation(1, 2, 3);
    graphics_->setViewTransform(view);
    std::uint64_t before = device_->stats().drawCalls;
    skybox->draw();
    // With a face missing, draw() issues no draw calls and the view keeps its translation.
    EXPECT_EQ(device_->stats().drawCalls, before);
    Matrix after;
    graphics_->getViewTransform(after);
    EXPECT_EQ(after._43, 3.0f);

    skybox->setFace(Skybox::Back, texture);
    skybox->draw();
    // Once all faces are set, it makes one draw per face, six in all.
    EXPECT_EQ(device_->stats().drawCalls, before + 6);
    graphics_->getViewTransform(after);
    EXPECT_EQ(after._43, 3.0f);  // the view is put back
    // The view is reset to identity so later tests on the same display do not inherit this
    // translation.
    graphics_->setViewTransform(matrixIdentity());
}

}  // namespace
}  // namespace kelmar
