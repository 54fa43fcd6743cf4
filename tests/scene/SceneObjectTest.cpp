/*
 * Tests scene objects and the scene that holds them. For transforms, it builds the world matrix
 * from an object's position, scale, rotation, pivot, target and parent in Euler and quaternion
 * modes, including a camera's inverted view. For hierarchy, it checks parenting, refused loops,
 * parents that go away, and a 100000-deep chain walked and released in either join order.
 * Animation tests check that keyed channels set values at the frame time. It also covers the
 * device light and material records, name lookup by kind mask, camera selection by index or
 * channel, and rendering with no camera. The last tests check mesh radius and cloning, and sphere
 * tests against a perspective frustum.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Angles.h"
#include "platform/math/Quaternion.h"
#include "scene/Scene.h"
#include "support/SuiteDisplayTest.h"

namespace kelmar {
namespace {

// Checks all sixteen elements and tags each failure with its one-based row and column, so a bad
// _42 reads as row 4, column 2.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tol) << "element _" << r + 1 << c + 1;
}

void expectVec3Near(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// A channel holding one key (so every time gives these values).
Ref<Channel> constantChannel(std::vector<float> values) {
    // The channel and its single key both get the component count of values, so the key's vector
    // can be replaced wholesale. Counts smaller than an object needs are what the odd position
    // case tests.
    Ref<Channel> channel = makeRef<Channel>(static_cast<std::uint32_t>(values.size()));
    Ref<Keyframe> key = makeRef<Keyframe>(static_cast<std::uint32_t>(values.size()));
    key->values = std::move(values);
    channel->addKey(key);
    return channel;
}

// A channel from (0, a) to (10, b), linear.
Ref<Channel> rampChannel(float a, float b) {
    // Linear keys at 0 and 10 evaluate to (a + b) / 2 at time 5. For example, rampChannel(100,
    // 200) gives 150 there, which the camera's far plane check relies on.
    Ref<Channel> channel = makeRef<Channel>(1u);
    for (auto [t, v] : {std::pair{0.0f, a}, std::pair{10.0f, b}}) {
        Ref<Keyframe> key = makeRef<Keyframe>(1u);
        key->time = t;
        key->shape = SHAPE_LINEAR;
        key->values[0] = v;
        channel->addKey(key);
    }
    return channel;
}

// Defaults the parent matrix to identity so a root object can be placed on its own.
void computeWorld(SceneObject& object, const Matrix& parent = matrixIdentity()) {
    object.computeWorld(parent);
}

TEST(SceneObjectTransform, EulerFormIsScaleRotateTranslateAndIgnoresThePivot) {
    Ref<SceneNull> node = makeRef<SceneNull>();
    node->setScale({2, 3, 4});
    node->setRotation({0.3f, -1.1f, 0.7f, 123.0f});  // w is not read
    node->setPosition({5, 6, 7});
    computeWorld(*node);
    // Row-vector order: scale, then turns about x, y and z in that order, then translation.
    // Rotation x, y and z are radians.
    Matrix expected = matrixScaling(2, 3, 4) * matrixRotationX(0.3f) * matrixRotationY(-1.1f) *
                      matrixRotationZ(0.7f) * matrixTranslation(5, 6, 7);
    expectMatrixNear(node->world(), expected);
    Matrix withoutPivot = node->world();
    node->setPivot({5, 0, 0});
    computeWorld(*node);
    // Zero tolerance: in Euler form the pivot leaves the matrix bit-for-bit unchanged, while the
    // world position still comes from the translation row.
    expectMatrixNear(node->world(), withoutPivot, 0);
    expectVec3Near(node->worldPosition(), {5, 6, 7});
}

TEST(SceneObjectTransform, QuaternionFormTurnsAboutThePivot) {
    Ref<SceneNull> node = makeRef<SceneNull>();
    node->setQuaternionMode(true);
    Quaternion quarterZ = quaternionRotationAxis({0, 0, 1}, kPi / 2);
    node->setRotation({quarterZ.x, quarterZ.y, quarterZ.z, quarterZ.w});
    node->setPivot({1, 0, 0});
    node->setPosition({0, 0, 5});
    computeWorld(*node);
    // The origin turns a quarter about (1, 0, 0): to (1, -1, 0), then moves by (0, 0, 5).
    expectVec3Near(vec3TransformCoord({0, 0, 0}, node->world()), {1, -1, 5});
    // The pivot lies on the axis of the turn, so it only takes the translation.
    expectVec3Near(vec3TransformCoord({1, 0, 0}, node->world()), {1, 0, 5});
}

TEST(SceneObjectTransform, TargetFormsLookAtTheTargetsLocalPosition) {
    Ref<SceneNull> target = makeRef<SceneNull>();
    target->setPosition({0, 0, 10});
    Ref<SceneNull> parentOfTarget = makeRef<SceneNull>();
    parentOfTarget->setPosition({100, 0, 0});  // not used: local positions are looked at
    target->setParent(parentOfTarget.get());

    Ref<SceneNull> eye = makeRef<SceneNull>();
    eye->setTarget(target.get());
    eye->setRotation({1, 1, kPi / 2, 1});  // only z (the roll) enters, after the look-at
    computeWorld(*eye);
    // The eye sits at the origin and looks at the target's own (0, 0, 10) with y up; the target
    // parent's (100, 0, 0) is not added.
    Matrix lookAt = matrixLookAtLH({0, 0, 0}, {0, 0, 10}, {0, 1, 0});
    expectMatrixNear(eye->world(), lookAt * matrixRotationZ(kPi / 2));

    // In quaternion mode the rotation (and pivot) are not used.
    eye->setQuaternionMode(true);
    eye->setPivot({3, 3, 3});
    computeWorld(*eye);
    // The pivot of (3, 3, 3) set just above has no effect either.
    expectMatrixNear(eye->world(), lookAt);

    // Lights look up along (1, 1, 1).
    Ref<SceneLight> light = makeRef<SceneLight>();
    light->setPosition({0, 0, -5});
    light->setTarget(target.get());
    light->setQuaternionMode(true);
    computeWorld(*light);
    expectMatrixNear(light->world(), matrixLookAtLH({0, 0, -5}, {0, 0, 10}, {1, 1, 1}));
}

TEST(SceneObjectTransform, CameraWorldIsAViewMatrix) {
    Ref<SceneNull> target = makeRef<SceneNull>();
    target->setPosition({0, 0, 10});
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setPosition({0, 0, -5});
    computeWorld(*camera);
    // Without a target the placement is inverted.
    expectMatrixNear(camera->world(), matrixTranslation(0, 0, 5));
    camera->setRotation({0, kPi / 2, 0, 1});
    computeWorld(*camera, matrixTranslation(1, 0, 0));
    Matrix placement = matrixRotationY(kPi / 2) * matrixTranslation(0, 0, -5) * matrixTranslation(1, 0, 0);
    // With a rotation and a parent, the world multiplied by rotation, translation and parent gives
    // identity, so the world is the inverse of the whole chain.
    expectMatrixNear(camera->world() * placement, matrixIdentity());

    // With a target in quaternion mode the look-at is rolled by `roll`.
    camera->setTarget(target.get());
    camera->setQuaternionMode(true);
    // In quaternion mode the roll value turns the look-at; in Euler mode rotation z does (-0.5
    // below), and setRoll no longer applies.
    camera->setRoll(0.25f);
    computeWorld(*camera);
    expectMatrixNear(camera->world(),
                     matrixLookAtLH({0, 0, -5}, {0, 0, 10}, {0, 1, 0}) * matrixRotationZ(0.25f));
    // In Euler mode by rotation z.
    camera->setQuaternionMode(false);
    camera->setRotation({0, 0, -0.5f, 1});
    computeWorld(*camera);
    expectMatrixNear(camera->world(),
                     matrixLookAtLH({0, 0, -5}, {0, 0, 10}, {0, 1, 0}) * matrixRotationZ(-0.5f));
}

TEST(SceneObjectHierarchy, ChildrenComposeWithTheirParentAndAreMarkedVisible) {
    Ref<SceneNull> parent = makeRef<SceneNull>();
    Ref<SceneNull> child = makeRef<SceneNull>();
    parent->setPosition({10, 0, 0});
    parent->setRotation({0, 0, kPi / 2, 1});
    child->setPosition({1, 0, 0});
    ASSERT_TRUE(child->setParent(parent.get()));
    child->setVisible(false);
    // Computing the parent also places the child, and the walk sets the child visible again
    // although it was set invisible before.
    computeWorld(*parent);
    // The child's (1, 0, 0) turned a quarter about z and moved: (10, 1, 0).
    expectVec3Near(child->worldPosition(), {10, 1, 0});
    EXPECT_TRUE(child->visible());
}

TEST(SceneObjectHierarchy, ReparentingMovesTheObjectAndLoopsAreRefused) {
    Ref<SceneNull> a = makeRef<SceneNull>(), b = makeRef<SceneNull>(), c = makeRef<SceneNull>();
    ASSERT_TRUE(c->setParent(a.get()));
    ASSERT_TRUE(c->setParent(a.get()));  // never listed twice
    EXPECT_EQ(a->children().size(), 1u);
    // Moving to b takes c off a's list; c is never listed under two parents.
    ASSERT_TRUE(c->setParent(b.get()));
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(c->parent(), b.get());

    EXPECT_FALSE(b->setParent(c.get()));  // c is b's child
    // Parenting an object to itself is refused like any other loop.
    EXPECT_FALSE(b->setParent(b.get()));
    EXPECT_EQ(b->parent(), nullptr);

    // A null parent detaches c and empties b's list.
    ASSERT_TRUE(c->setParent(nullptr));
    EXPECT_TRUE(b->children().empty());
    EXPECT_EQ(c->parent(), nullptr);

    // A parent that goes leaves its children parentless, not dangling.
    Ref<SceneNull> orphan = makeRef<SceneNull>();
    {
        Ref<SceneNull> shortLived = makeRef<SceneNull>();
        orphan->setParent(shortLived.get());
    }
    // Destroying shortLived at the end of the block clears orphan's parent pointer.
    EXPECT_EQ(orphan->parent(), nullptr);
}

// A file may chain objects a hundred thousand deep, listing parents before
// children or after them: joining, every per-frame walk and the release of
// the chain must neither take time growing with the square of the depth nor
// use a stack frame per level.
// Drawing needs a device, so these run on the suite's display.
class SceneObjectDrawTest : public test::SuiteDisplayTest {};

TEST_F(SceneObjectDrawTest, AChainAHundredThousandDeepIsBuiltWalkedAndReleasedInEitherOrder) {
    constexpr std::size_t kDepth = 100000;
    for (const bool parentsFirst : {true, false}) {
        SCOPED_TRACE(parentsFirst ? "parents first" : "children first");
        std::vector<Ref<SceneNull>> chain;
        for (std::size_t i = 0; i < kDepth; ++i) {
            chain.push_back(makeRef<SceneNull>());
            chain.back()->setPosition({1, 0, 0});
        }
        bool joined = true;
        for (std::size_t k = 1; k < kDepth; ++k) {
            // Parents first joins 1 to 0, then 2 to 1, and so on. Otherwise k = 1 joins 99999 to
            // 99998 first, building the chain from its deepest end.
            const std::size_t i = parentsFirst ? k : kDepth - k;
            // setParent comes before && so it runs for every k even after a failure; the reverse
            // order would short-circuit the remaining joins.
            joined = chain[i]->setParent(chain[i - 1].get()) && joined;
        }
        EXPECT_TRUE(joined);
        EXPECT_FALSE(chain.front()->setParent(chain.back().get()));  // would close a loop

        FrameContext ctx;
        chain.front()->animate(ctx);
        chain.front()->computeWorld(matrixIdentity());
        // Each node adds 1 to x, so after composing 100000 nodes the last sits at x = 100000.
        EXPECT_FLOAT_EQ(chain.back()->worldPosition().x, static_cast<float>(kDepth));
        std::size_t drawn = 0;
        for (const Ref<SceneNull>& node : chain) node->setRenderCallback([&drawn](SceneObject&, const DrawContext&, FrameContext&) { ++drawn; });
        // Hiding node 50000 stops it and every descendant from drawing, so only nodes 0 to 49999
        // are counted, which is kDepth / 2.
        chain[kDepth / 2]->setHidden(true);  // leaves out the rest of the chain
        chain.front()->render(draw(), ctx);
        EXPECT_EQ(drawn, kDepth / 2);

        // The root goes last, holding the only reference to the whole chain.
        Ref<SceneNull> root = chain.front();
        chain.clear();
        // Dropping root releases all 100000 nodes in one release, which must not use a stack frame
        // per level.
        root = nullptr;
    }
}

TEST(SceneObjectAnimation, ChannelsSetTheValuesAtTheFrameTime) {
    Ref<SceneNull> parent = makeRef<SceneNull>();
    Ref<SceneNull> child = makeRef<SceneNull>();
    child->setParent(parent.get());
    // The Ref from constantChannel is a temporary that is gone after this statement. animate later
    // reads each channel only through what the setter kept.
    parent->setPositionChannel(constantChannel({1, 2, 3}).get());
    parent->setScaleChannel(constantChannel({2, 2, 2}).get());
    parent->setPivotChannel(constantChannel({4, 5, 6}).get());
    // The w of 9 shows that a three-component channel still overwrites w, setting it to 1 as
    // checked below.
    parent->setRotation({9, 9, 9, 9});
    parent->setRotationChannel(constantChannel({0.1f, 0.2f, 0.3f}).get());
    child->setRotationChannel(constantChannel({0.1f, 0.2f, 0.3f, 0.4f}).get());
    FrameContext ctx;
    ctx.time = 3;
    parent->animate(ctx);
    expectVec3Near(parent->position(), {1, 2, 3});
    expectVec3Near(parent->scale(), {2, 2, 2});
    expectVec3Near(parent->pivot(), {4, 5, 6});
    EXPECT_FLOAT_EQ(parent->rotation().w, 1.0f);  // three components: w becomes 1
    EXPECT_FLOAT_EQ(child->rotation().w, 0.4f);   // children are animated too

    // A channel with too few components is ignored rather than read past.
    Ref<SceneNull> odd = makeRef<SceneNull>();
    odd->setPosition({7, 7, 7});
    // A one-component position channel cannot fill x, y and z, so the position set before stays at
    // (7, 7, 7).
    odd->setPositionChannel(constantChannel({1}).get());
    odd->animate(ctx);
    expectVec3Near(odd->position(), {7, 7, 7});
}

TEST(SceneObjectAnimation, CameraAndLightChannels) {
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    // The defaults are pi / 3, that is 60 degrees, and 4 / 3.
    EXPECT_FLOAT_EQ(camera->fov(), 1.0471976f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.333333f);
    camera->setFovChannel(rampChannel(0, 1).get());
    camera->setFarPlaneChannel(rampChannel(100, 200).get());
    FrameContext ctx;
    ctx.time = 5;
    camera->animate(ctx);
    // At time 5 the fov ramp from 0 to 1 gives 0.5 and the far ramp gives 150. The near plane has
    // no channel and keeps 0.01.
    EXPECT_FLOAT_EQ(camera->fov(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farPlane(), 150.0f);
    EXPECT_FLOAT_EQ(camera->nearPlane(), 0.01f);

    Ref<SceneLight> light = makeRef<SceneLight>();
    // Three components leave diffuse alpha at 1. The four-component specular channel sets alpha to
    // 0.4.
    light->setDiffuseColourChannel(constantChannel({0.25f, 0.5f, 0.75f}).get());
    light->setSpecularColourChannel(constantChannel({0.1f, 0.2f, 0.3f, 0.4f}).get());
    light->setThetaChannel(rampChannel(0, 2).get());
    light->animate(ctx);
    EXPECT_FLOAT_EQ(light->diffuseColour().r, 0.25f);
    EXPECT_FLOAT_EQ(light->diffuseColour().g, 0.5f);
    EXPECT_FLOAT_EQ(light->diffuseColour().b, 0.75f);
    EXPECT_FLOAT_EQ(light->diffuseColour().a, 1.0f);
    EXPECT_FLOAT_EQ(light->specularColour().a, 0.4f);
    // The theta ramp from 0 to 2 gives 1 at time 5.
    EXPECT_FLOAT_EQ(light->theta(), 1.0f);
}

TEST(SceneLightRecord, ColoursTimesIntensityWithAlphaZeroAndPlacementFromTheWorld) {
    Ref<SceneLight> light = makeRef<SceneLight>();
    light->setDiffuseColour(ColorF::fromRgba(1, 0.5f, 0.25f, 1));
    light->setDiffuseIntensity(0.5f);
    light->setAmbientColour(ColorF::fromRgba(0.2f, 0.4f, 0.6f, 0.8f));
    light->setPosition({1, 2, 3});
    light->setRotation({kPi / 2, 0, 0, 1});  // local z turned to -y
    computeWorld(*light);
    gpu::Light record = light->deviceLight();
    EXPECT_EQ(record.type, gpu::LightType::Directional);
    // Diffuse (1, 0.5, 0.25) times intensity 0.5 gives (0.5, 0.25, 0.125). Ambient is not scaled
    // (blue stays 0.6). Every alpha in the record is 0, even though the ambient colour's alpha was
    // 0.8.
    EXPECT_FLOAT_EQ(record.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(record.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(record.diffuse.b, 0.125f);
    EXPECT_EQ(record.diffuse.a, 0.0f);
    EXPECT_EQ(record.ambient.a, 0.0f);
    EXPECT_EQ(record.specular.a, 0.0f);
    EXPECT_FLOAT_EQ(record.ambient.b, 0.6f);
    expectVec3Near(record.position, {1, 2, 3});
    // The direction is local z turned by the world matrix; a quarter turn about x takes (0, 0, 1)
    // to (0, -1, 0).
    expectVec3Near(record.direction, {0, -1, 0});
    // Neither value is set here, so these are what a new light puts in the record.
    EXPECT_FLOAT_EQ(record.range, 20.1f);
    EXPECT_FLOAT_EQ(record.attenuation1, 0.5f);

    // Each light type set on the object comes back unchanged in the record.
    for (const gpu::LightType type : {gpu::LightType::Point, gpu::LightType::Spot, gpu::LightType::Directional}) {
        light->setLightType(type);
        EXPECT_EQ(light->deviceLight().type, type) << static_cast<int>(type);
    }
}

TEST(MaterialRecord, EachColourTimesItsFactorAlphaIncluded) {
    Ref<Material> material = makeRef<Material>();
    material->setDiffuse(ColorF::fromRgba(1, 0.5f, 0.25f, 0.8f));
    material->setDiffuseFactor(0.5f);
    material->setEmissiveFactor(2);
    material->setEmissive(ColorF::fromRgba(0.1f, 0.2f, 0.3f, 0.4f));
    material->setPower(12);
    gpu::Material record = material->deviceMaterial();
    // Each colour is multiplied by its own factor, alpha included. Diffuse (1, 0.5, 0.25, 0.8)
    // times 0.5 gives (0.5, 0.25, 0.125, 0.4). Emissive times 2 gives green 0.4 and alpha 0.8,
    // although its factor was set before its colour.
    EXPECT_FLOAT_EQ(record.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(record.diffuse.b, 0.125f);
    EXPECT_FLOAT_EQ(record.diffuse.a, 0.4f);
    EXPECT_FLOAT_EQ(record.emissive.a, 0.8f);
    EXPECT_FLOAT_EQ(record.emissive.g, 0.4f);
    // Specular and ambient were never set, so these are a new material's values.
    EXPECT_FLOAT_EQ(record.specular.r, 1.0f);
    EXPECT_FLOAT_EQ(record.ambient.a, 1.0f);
    EXPECT_FLOAT_EQ(record.power, 12.0f);
}

TEST(SceneLookup, FindObjectByNameIgnoringCaseWithinTheKindMask) {
    Ref<Scene> scene = makeRef<Scene>();
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setName("Main Camera");
    Ref<SceneLight> light = makeRef<SceneLight>();
    light->setName("main camera");
    Ref<SceneNull> node = makeRef<SceneNull>();
    node->setName("MAIN CAMERA");
    scene->addNull(node.get());
    scene->addLight(light.get());
    scene->addCamera(camera.get());
    EXPECT_EQ(scene->objectCount(), 3u);
    // Names match ignoring case, and only kinds in the mask qualify. Among the matches the first
    // added wins: null, then light, then camera, so the all-kinds mask returns the null.
    EXPECT_EQ(scene->findObject("MAIN camera", KIND_CAMERA), camera.get());
    EXPECT_EQ(scene->findObject("main CAMERA", KIND_CAMERA | KIND_LIGHT), light.get());
    EXPECT_EQ(scene->findObject("main camera", 0xFFFFFFFF), node.get());
    EXPECT_EQ(scene->findObject("main camera", KIND_MESH), nullptr);
    // A prefix such as "main" does not match; the whole name must.
    EXPECT_EQ(scene->findObject("main", KIND_CAMERA), nullptr);
    EXPECT_TRUE(scene->roots().empty());  // roots are added explicitly

    Ref<Material> material = makeRef<Material>();
    material->setName("Chrome");
    scene->addMaterial(material.get());
    EXPECT_EQ(scene->findMaterial("CHROME"), material.get());
    EXPECT_EQ(scene->findMaterial("gold"), nullptr);
    EXPECT_EQ(scene->objectCount(), 3u);  // materials are not objects
}

TEST(SceneCameraSelection, IndexOutOfRangeUsesCameraZeroAndTheChannelTruncates) {
    Ref<Scene> scene = makeRef<Scene>();
    FrameContext ctx;
    // Updating a scene with no cameras leaves no current camera.
    scene->update(ctx);
    EXPECT_EQ(scene->currentCamera(), nullptr);

    Ref<SceneCamera> first = makeRef<SceneCamera>(), second = makeRef<SceneCamera>();
    scene->addCamera(first.get());
    scene->addCamera(second.get());
    const struct {
        std::int32_t index;
        SceneCamera* expected;
    } cases[] = {{0, first.get()}, {1, second.get()}, {-1, first.get()}, {2, first.get()}};
    for (const auto& c : cases) {
        scene->setActiveCamera(c.index);
        EXPECT_EQ(scene->currentCamera(), c.expected) << c.index;
    }

    // The channel value 1.7 truncates to index 1. -0.9 goes to 0 rather than -1, and 1e30 lands
    // outside the range, so camera 0 is used.
    scene->setCameraChannel(constantChannel({1.7f}).get());
    scene->update(ctx);
    EXPECT_EQ(scene->activeCamera(), 1);
    EXPECT_EQ(scene->currentCamera(), second.get());
    scene->setCameraChannel(constantChannel({-0.9f}).get());
    scene->update(ctx);
    EXPECT_EQ(scene->activeCamera(), 0);  // toward zero
    scene->setCameraChannel(constantChannel({1e30f}).get());
    scene->update(ctx);
    EXPECT_EQ(scene->currentCamera(), first.get());
}

TEST_F(SceneObjectDrawTest, ASceneWithoutCamerasSaysSoOnceAndEndsAtPassTwo) {
    Ref<Scene> scene = makeRef<Scene>();
    Ref<SceneNull> root = makeRef<SceneNull>();
    int calls = 0;
    root->setRenderCallback([&](SceneObject&, const DrawContext&, FrameContext&) { ++calls; });
    scene->addNull(root.get());
    scene->addRoot(root.get());
    FrameContext ctx;
    testing::internal::CaptureStderr();
    // Each frame calls the callback once per pass, for passes 0, 1 and 2, so two frames give 6
    // calls and ctx.pass ends at 2.
    scene->render(draw(), ctx);
    scene->render(draw(), ctx);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 6);  // three passes, two frames
    EXPECT_EQ(ctx.pass, 2);
    // Said once, not every frame.
    EXPECT_EQ(err, "scene: no camera, seen from the front of its meshes' bounding box\n");

    // A scene from a file names it.
    Ref<Scene> fromFile = makeRef<Scene>();
    // With a file name set, it replaces "scene" as the message prefix. This new scene prints the
    // message again, so the once-only rule is kept per scene.
    fromFile->setFileName("media/room.lws");
    testing::internal::CaptureStderr();
    fromFile->render(draw(), ctx);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "media/room.lws: no camera, seen from the front of its meshes' bounding box\n");
}

TEST_F(SceneObjectDrawTest, BoundingRadiusUsesTheLargestScaleAndClonesShareGeometry) {
    Ref<SceneMesh> mesh = makeRef<SceneMesh>();
    // With no vertices the radius is a tiny positive value rather than zero.
    mesh->computeRadius();  // no vertices: the smallest positive radius
    EXPECT_GT(mesh->radius(), 0.0f);
    EXPECT_LT(mesh->radius(), 1e-18f);
    // The default scales by 0.5 and adds 0.5, so -1 maps to 0 and 1 maps to 1 on each axis.
    expectMatrixNear(mesh->envMatrix(), Matrix(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0,
                                               0.5f, 0.5f, 0.5f, 1));
    mesh->setName("Ship");
    mesh->setSourceName("ship.lwo");
    mesh->setPosition({1, 2, 3});
    mesh->setEnvMatrix(matrixScaling(2, 2, 2));
    Ref<MeshPart> part = makeRef<MeshPart>();
    mesh->addPart(part.get());
    mesh->addMeshMaterial(makeRef<Material>().get());
    // The clone clears the name and position, keeps the source name and env matrix, and holds the
    // same part pointer. It has no mesh materials.
    Ref<SceneMesh> copy = mesh->clone();
    EXPECT_EQ(copy->name(), "");
    expectVec3Near(copy->position(), {0, 0, 0});
    EXPECT_EQ(copy->sourceName(), "ship.lwo");
    ASSERT_EQ(copy->partCount(), 1u);
    EXPECT_EQ(copy->partAt(0), part.get());
    EXPECT_EQ(copy->meshMaterialCount(), 0u);
    expectMatrixNear(copy->envMatrix(), matrixScaling(2, 2, 2));
    // On the copy, setting a null vertex buffer fails, and so does creating a buffer with 0.
    EXPECT_FALSE(copy->setVertexBuffer(nullptr));
    EXPECT_FALSE(copy->createVertexBuffer(*graphics_->device(), 0));
}

TEST(FrustumCulling, SpheresAgainstAPerspectiveView) {
    Ref<Frustum> frustum = makeRef<Frustum>();
    // Eye at the origin looking down +z, 90 degrees, square, near 1, far 100.
    frustum->build(matrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}) *
                   matrixPerspectiveFovLH(kPi / 2, 1, 1, 100));
    for (int i = 0; i < 6; ++i) {
        const Plane& p = frustum->plane(i);
        // Every plane normal has unit length, so a plane's value at a point is its true distance
        // and can be compared with a radius.
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-6f);
    }
    const struct {
        Vec3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{0, 0, 50}, 1, true},
        {{0, 0, 150}, 1, false},   // beyond far
        {{0, 0, 101}, 1.5f, true},  // reaches over the far plane
        {{60, 0, 50}, 1, false},    // right of the 45-degree side
        {{52, 0, 50}, 2, true},     // distance to the side 2/sqrt(2) < 2
        {{0, -55, 50}, 1, false},
        {{0, 0, -5}, 1, false},     // behind the eye
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << "," << c.centre.z);
        EXPECT_EQ(frustum->containsSphere(c.centre, c.radius), c.inside);
    }
}

}  // namespace
}  // namespace kelmar
