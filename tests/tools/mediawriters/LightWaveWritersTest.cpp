// LightWave objects and scenes written by the media writers, read back by the
// engine's own readers and loaders: counts, surface values, maps, motions,
// parents, targets, lights, camera, ambient light and fog.

#include <gtest/gtest.h>

#include <cmath>

#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"
#include "platform/math/Angles.h"
#include "scene/AmbientLight.h"
#include "scene/Fog.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/lightwave/ObjectGeometry.h"
#include "support/SuiteDisplayTest.h"
#include "support/DiskMedia.h"
#include "support/TestSupport.h"

namespace kelmar::media {
namespace {

// Parses written bytes with the engine's own object reader, passing "written.lwo" as the name.
Ref<LightWave6Object> readBack(const std::vector<std::uint8_t>& bytes) {
    return readLightWave6Object(bytes.data(), bytes.size(), "written.lwo");
}

// A sphere on a UV-mapped, smoothed, double-sided, additive surface and a
// box on a cylindrically mapped, faceted one.
LightWaveObject twoSurfaceObject() {
    // The box is moved 3 units along x so it stays clear of the unit sphere. Passing 1 to
    // appendMesh puts its triangles in group 1, which selects the second surface, Metal.
    Mesh mesh = sphere(1.0f, 8, 4);
    Mesh block = box(0.5f, 0.5f, 0.5f);
    transformMesh(block, matrixTranslation(3.0f, 0.0f, 0.0f));
    appendMesh(mesh, block, 1);

    LightWaveSurface skin;
    skin.name = "Skin";
    skin.colour = {1.0f, 0.5f, 0.25f};
    skin.diffuse = 0.8f;
    skin.luminosity = 0.1f;
    skin.specular = 0.3f;
    skin.doubleSided = true;
    // Given in degrees, this reads back in radians (60 degrees is about 1.047).
    skin.smoothingDegrees = 60.0f;
    skin.additiveTransparency = 0.5f;
    skin.colourMap = LightWaveImageMap{.image = "media/skin.tga"};
    LightWaveSurface metal;
    metal.name = "Metal";
    // A negative smoothing angle asks for faceted shading and is read back as negative.
    metal.smoothingDegrees = -1.0f;
    // The cylinder is centred where the box was moved and sized to the box, wrapping about axis 1.
    metal.colourMap = LightWaveImageMap{.image = "media/metal.tga",
                                        .projection = LightWaveProjection::cylindrical,
                                        .axis = 1,
                                        .centre = {3.0f, 0.0f, 0.0f},
                                        .size = {0.5f, 0.5f, 0.5f},
                                        .wrapWidth = 2.0f};
    // Surface order matters: triangle group 0 takes Skin and group 1 takes Metal.
    return lightWaveObject(mesh, {skin, metal});
}

TEST(LightWaveObjectWriter, SurfacesMapsAndPolygonsReadBack) {
    const LightWaveObject written = twoSurfaceObject();
    const Mesh& mesh = written.layers[0].mesh;
    ::testing::internal::CaptureStderr();
    // Stderr is captured around the read, so any damage the reader reports makes the test fail.
    const Ref<LightWave6Object> object = readBack(writeLightWaveObject(written));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no damage reported
    ASSERT_TRUE(object);

    ASSERT_EQ(object->layers.size(), 1u);
    const ObjectLayer& layer = object->layers[0];
    ASSERT_NE(layer.faceList(), nullptr);
    // Each written triangle becomes one polygon.
    EXPECT_EQ(layer.faceList()->polygonCount(), mesh.triangles.size());
    ASSERT_EQ(layer.tagLists.size(), 1u);
    std::size_t onMetal = 0;
    // The single tag list gives each polygon its surface index. Counting tag 1 counts Metal
    // polygons.
    for (const PolygonTag& t : layer.tagLists[0].entries) onMetal += t.tag == 1;
    EXPECT_EQ(onMetal, 12u);  // the box's triangles

    ASSERT_EQ(object->surfaces.size(), 2u);
    const ObjectSurface& skin = object->surfaces[0];
    EXPECT_EQ(skin.name, "Skin");
    EXPECT_FLOAT_EQ(skin.colour[1], 0.5f);
    EXPECT_FLOAT_EQ(skin.diffuse, 0.8f);
    EXPECT_FLOAT_EQ(skin.luminosity, 0.1f);
    EXPECT_FLOAT_EQ(skin.specular, 0.3f);
    // The double-sided Skin reads back with 3 sides, the one-sided Metal with 1.
    EXPECT_EQ(skin.sides, 3);
    EXPECT_NEAR(skin.smoothingAngle, degreesToRadians(60.0f), 1e-6f);
    EXPECT_FLOAT_EQ(skin.additiveTransparency, 0.5f);
    const TextureBlock* skinMap = skin.imageBlock(iffId("COLR"));
    ASSERT_NE(skinMap, nullptr);
    EXPECT_EQ(skinMap->projection, PROJECTION_UV);
    // A UV-projected map refers to the writer's UV map by the name kLightWaveUvMap.
    EXPECT_EQ(skinMap->vertexMapName, kLightWaveUvMap);
    ASSERT_NE(object->findClip(skinMap->image), nullptr);
    EXPECT_EQ(object->findClip(skinMap->image)->fileName, "media/skin.tga");

    const ObjectSurface& metal = object->surfaces[1];
    EXPECT_EQ(metal.sides, 1);
    EXPECT_LT(metal.smoothingAngle, 0.0f);
    // Metal never sets additive transparency, so the value reads back as negative.
    EXPECT_LT(metal.additiveTransparency, 0.0f);
    const TextureBlock* metalMap = metal.imageBlock(iffId("COLR"));
    ASSERT_NE(metalMap, nullptr);
    EXPECT_EQ(metalMap->projection, PROJECTION_CYLINDRICAL);
    EXPECT_EQ(metalMap->axis, 1);
    EXPECT_FLOAT_EQ(metalMap->centre[0], 3.0f);
    EXPECT_FLOAT_EQ(metalMap->size[2], 0.5f);
    EXPECT_FLOAT_EQ(metalMap->wrapWidth, 2.0f);
    EXPECT_EQ(object->findClip(metalMap->image)->fileName, "media/metal.tga");
    // One clip per distinct image file.
    EXPECT_EQ(object->clips.size(), 2u);

    // The UV map holds every point, v turned to run up the picture; seam
    // points stay apart, points elsewhere are shared.
    ASSERT_EQ(layer.vertexMaps.size(), 1u);
    const VertexMap& uv = layer.vertexMaps[0];
    EXPECT_EQ(uv.type, iffId("TXUV"));
    EXPECT_EQ(uv.entryCount(), layer.points.size());
    EXPECT_LT(layer.points.size(), mesh.positions.size());
    std::size_t unmatched = 0;
    // Each UV entry must match some mesh vertex in both position and uv, with v flipped; a mesh v
    // of 0.25 must read as 0.75.
    for (std::size_t i = 0; i < uv.entryCount(); ++i) {
        const Float3& p = layer.points[uv.points[i]];
        bool found = false;
        for (std::size_t v = 0; v < mesh.positions.size() && !found; ++v) {
            const Vec3& q = mesh.positions[v];
            found = q.x == p[0] && q.y == p[1] && q.z == p[2] && mesh.uvs[v].x == uv.entry(i)[0] &&
                    1.0f - mesh.uvs[v].y == uv.entry(i)[1];
        }
        unmatched += !found;
    }
    EXPECT_EQ(unmatched, 0u);
}

TEST(LightWaveObjectWriter, WithoutUvImagesPointsAtOnePlaceAreShared) {
    LightWaveSurface plain;
    plain.name = "Plain";
    const Ref<LightWave6Object> object = readBack(writeLightWaveObject(lightWaveObject(box(1, 1, 1), {plain})));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->layers[0].points.size(), 8u);  // 24 corners of six faces
    // With no image map, no vertex map or clip is written, so points merge by position alone.
    EXPECT_TRUE(object->layers[0].vertexMaps.empty());
    EXPECT_TRUE(object->clips.empty());
}

TEST(LightWaveObjectWriter, FrontsFaceOutOnceBuilt) {
    const LightWaveObject written = twoSurfaceObject();
    const Ref<LightWave6Object> object = readBack(writeLightWaveObject(written));
    ASSERT_TRUE(object);
    std::vector<Lwo2SurfacePlan> plan;
    for (const ObjectSurface& s : object->surfaces) plan.push_back(lightWave6SurfacePlan(s, true));
    // Builds the engine's own geometry from the read object. Each surface gets a plan, and the
    // true argument is passed through to lightWave6SurfacePlan.
    const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], plan);
    ASSERT_EQ(g.parts.size(), 2u);
    const ObjectGeometry::Part& ball = g.parts[0];
    // The sphere's part holds three vertices per triangle, for every triangle except the box's 12.
    EXPECT_EQ(ball.vertexCount, 3 * (written.layers[0].mesh.triangles.size() - 12));
    for (std::uint32_t i = ball.firstVertex; i < ball.firstVertex + ball.vertexCount; ++i) {
        const MeshVertex& v = g.vertices[i];
        // On a unit sphere centred at the origin, the dot of a unit normal with the position is
        // the cosine of the angle between them. Above 0.5 means within 60 degrees of straight out.
        EXPECT_GT(v.nx * v.x + v.ny * v.y + v.nz * v.z, 0.5f) << i;  // smoothed, pointing out
    }
}

class LightWaveSceneWriter : public test::SuiteDisplayTest {};

TEST_F(LightWaveSceneWriter, ItemsMotionsAndSettingsBuildAsWritten) {
    test::TempDir dir;
    LightWaveSurface plain;
    plain.name = "Plain";
    // The object file is written beside the scene under the same relative name the scene uses. Its
    // bytes are copied into the unsigned char vector writeFileBytes takes.
    test::writeFileBytes(dir / "ball.lwo", [&] {
        const auto b = writeLightWaveObject(lightWaveObject(sphere(0.5f, 8, 4), {plain}));
        return std::vector<unsigned char>(b.begin(), b.end());
    }());

    LightWaveScene s;
    s.lastFrame = 60;
    s.ambientColour = {0.5f, 0.25f, 1.0f};
    s.ambientIntensity = {0.4f, {}};
    s.fog = {.type = 1, .minDistance = {5.0f, {}}, .maxDistance = {50.0f, {}}, .colour = {0.1f, 0.2f, 0.3f}};

    LightWaveSceneObject pivot;
    pivot.nullName = "Pivot";
    // The null sits at y = 1 and turns a quarter turn on its first rotation channel between 0 s
    // and 1 s. That channel is motion[3] when read back.
    pivot.motion = LightWaveMotion{}
                       .key(0.0f, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, LightWaveShape::linear)
                       .key(1.0f, {0, 1, 0}, {kPi / 2, 0, 0}, {1, 1, 1}, LightWaveShape::linear);
    LightWaveSceneObject ball;
    ball.file = "ball.lwo";
    ball.motion = LightWaveMotion::at({2, 0, 0});
    // Object index 0 is the pivot, so the ball becomes the pivot's child.
    ball.parent = LightWaveItemRef{LightWaveItemKind::object, 0};
    s.objects = {pivot, ball};

    LightWaveLight spot;
    spot.name = "Spot";
    spot.type = LightWaveLightType::spot;
    spot.colour = {1.0f, 0.8f, 0.6f};
    // The spot's intensity ramps linearly from 0 at 0 s to 1 at 2 s.
    spot.intensity.envelope.keys = {{0.0f, 0.0f, LightWaveShape::linear}, {2.0f, 1.0f, LightWaveShape::linear}};
    spot.coneAngle = 25.0f;
    spot.edgeAngle = 4.0f;
    spot.motion = LightWaveMotion::at({0, 5, -5});
    s.lights = {spot};

    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(50.0f), {}};
    camera.target = 1;  // the ball
    s.cameras = {camera};

    const std::string text = writeLightWaveScene(s);
    ASSERT_EQ(lightWaveSceneVersion(text), 3);

    // What the reader takes from the text.
    const Ref<LightWave6Scene> d = readLightWave6Scene(text);
    // The four items are the two objects, then the light, then the camera.
    ASSERT_EQ(d->items.size(), 4u);
    EXPECT_FLOAT_EQ(d->lastFrame, 60.0f);
    EXPECT_TRUE(d->items[0].isNull);
    EXPECT_EQ(d->items[0].name, "Pivot");
    ASSERT_EQ(d->items[0].motion.size(), 9u);
    ASSERT_EQ(d->items[0].motion[3].keys.size(), 2u);
    EXPECT_FLOAT_EQ(d->items[0].motion[3].keys[1].time, 1.0f);
    EXPECT_FLOAT_EQ(d->items[0].motion[3].keys[1].value, kPi / 2);
    EXPECT_EQ(d->items[0].motion[3].keys[1].shape, SHAPE_LINEAR);
    // Parent kind 1 marks an object as the parent.
    EXPECT_EQ(d->items[1].parentKind, 1);
    EXPECT_EQ(d->items[1].parentIndex, 0);
    const LightWave6Item& light = d->items[2];
    // The spot light reads back as light type 2.
    EXPECT_EQ(light.lightType, 2);
    EXPECT_FLOAT_EQ(light.colour[1], 0.8f);
    ASSERT_EQ(light.intensity.envelope.keys.size(), 2u);
    EXPECT_FLOAT_EQ(light.intensity.envelope.keys[1].value, 1.0f);
    EXPECT_FLOAT_EQ(light.coneAngle.value, 25.0f);
    EXPECT_FLOAT_EQ(light.edgeAngle.value, 4.0f);
    EXPECT_EQ(d->items[3].targetIndex, 2);

    // What the loader builds from it, the object file found beside the scene.
    test::writeFileText(dir / "scene.lws", text);
    auto loader = makeRef<LightWave6SceneLoader>();
    ASSERT_TRUE(loader->load(test::diskMedia(), (dir / "scene.lws").string()));
    ::testing::internal::CaptureStderr();
    // Stderr is captured while building, so warnings about the object file or settings fail the
    // test.
    const Ref<Scene> scene = loader->build(test::diskMedia(), nullptr, TextureLoadParams::single());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(scene);
    // The light and camera become scene objects too, after the two objects.
    ASSERT_EQ(scene->objectCount(), 4u);
    SceneObject* builtPivot = scene->objectAt(0);
    SceneObject* builtBall = scene->objectAt(1);
    EXPECT_EQ(builtPivot->kind(), KIND_NULL);
    EXPECT_EQ(builtBall->kind(), KIND_MESH);
    EXPECT_EQ(builtBall->parent(), builtPivot);
    auto* builtCamera = static_cast<SceneCamera*>(scene->objectAt(3));
    ASSERT_EQ(builtCamera->kind(), KIND_CAMERA);
    EXPECT_EQ(builtCamera->target(), builtBall);
    EXPECT_NEAR(builtCamera->fov(), degreesToRadians(50.0f), 1e-5f);

    // A quarter turn of the parent by second 1 carries the ball off the x axis.
    FrameContext ctx{0, 1.0f, 0.0f};
    // The ball at (2, 0, 0) under the pivot, turned 90 degrees about the vertical, goes to (0, 0,
    // +/-2). Adding the pivot's (0, 1, 0) gives (0, 1, +/-2); the sign of z is left unchecked.
    scene->update(ctx);
    const Vec3 at = vec3TransformCoord({0, 0, 0}, builtBall->world());
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(at.z), 2.0f, 1e-4f);

    EXPECT_FLOAT_EQ(scene->ambientLight()->intensity(), 0.4f);
    ASSERT_NE(scene->fog(), nullptr);
    // The fog's start and end come from the written minimum and maximum distances.
    EXPECT_FLOAT_EQ(scene->fog()->start(), 5.0f);
    EXPECT_FLOAT_EQ(scene->fog()->end(), 50.0f);
    EXPECT_NEAR(scene->fog()->colour().g, 0.2f, 1e-6f);
}

}  // namespace
}  // namespace kelmar::media
