// An LWO2 cube with a planar-projected picture, loaded, lit and drawn on the
// real device: the picture's quadrants land on the front face where the
// projection formulas put them.

#include <gtest/gtest.h>


#include "gfx/image/Tga.h"
#include "support/SuiteDisplayTest.h"
#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/TestObjects.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/SceneNull.h"
#include "scene/lightwave/LightWave6ObjectLoader.h"
#include "support/DiskMedia.h"
#include "io/MediaSource.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;
using test::Rgb;

constexpr int kWidth = 640, kHeight = 480;

// A cube of half size 1 with one smooth surface (SMAN 0 keeps every corner
// on its face normal) and a planar image block along z covering the cube
// (size 2, centre 0) whose clip names a Windows path.
std::vector<unsigned char> texturedCube() {
    IffBuilder block;
    block.sub("IMAP", IffBuilder().s0("\x80").sub("CHAN", IffBuilder().id("COLR")))
        .sub("TMAP", IffBuilder().sub("CNTR", IffBuilder().vec(0, 0, 0).vx(0)).sub("SIZE", IffBuilder().vec(2, 2, 2).vx(0)))
        .sub("PROJ", IffBuilder().u2(PROJECTION_PLANAR))
        .sub("AXIS", IffBuilder().u2(2))
        .sub("IMAG", IffBuilder().vx(1));
    return test::cubeObject(1.0f,
                            IffBuilder()
                                .sub("COLR", IffBuilder().vec(1, 1, 1).vx(0))
                                .sub("DIFF", IffBuilder().f4(1).vx(0))
                                .sub("SMAN", IffBuilder().f4(0))
                                .sub("BLOK", block),
                            IffBuilder().chunk("CLIP", IffBuilder().u4(1).sub("STIL", IffBuilder().s0("C:\\Textures\\quadrants.tga"))));
}

// 64 x 64: red top left, green top right, blue bottom left, white bottom
// right (row 0 is the top).
std::vector<std::uint8_t> quadrantsPicture() {
    PixelBlock p;
    p.width = p.height = 64;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const bool right = x >= 32, bottom = y >= 32;
            p.pixels.push_back(!bottom ? (right ? packPixel(0, 255, 0) : packPixel(255, 0, 0))
                                       : (right ? packPixel(255, 255, 255) : packPixel(0, 0, 255)));
        }
    return encodeTga(p);
}

class LightWaveRender : public test::SuiteDisplayTest {
protected:
    // Where a world point lands on the back buffer through the scene's camera.
    static void project(const Scene& scene, const Vec3& p, int& x, int& y) {
        const SceneCamera& c = *scene.currentCamera();
        const Vec3 ndc =
            vec3TransformCoord(p, c.world() * matrixPerspectiveFovLH(c.fov(), c.aspect(), c.nearPlane(), c.farPlane()));
        x = static_cast<int>((ndc.x + 1) * 0.5f * kWidth);
        y = static_cast<int>((1 - ndc.y) * 0.5f * kHeight);
    }
};

TEST_F(LightWaveRender, PlanarPictureShowsOnTheFrontFaceWhereTheFormulasPutIt) {
    test::TempDir dir;
    test::writeFileBytes(dir / "cube.lwo", texturedCube());
    test::writeFileBytes(dir / "quadrants.tga", quadrantsPicture());

    Ref<Scene> scene = makeRef<Scene>();
    scene->setUseLighting(true);
    auto loader = makeRef<LightWave6ObjectLoader>();
    ASSERT_TRUE(loader->load(test::diskMedia(), (dir / "cube.lwo").string()));
    Ref<TextureManager> textures = graphics_->createTextureManager(makeRef<MediaSource>());
    // The clip names a Windows path: the picture is found beside the object.
    testing::internal::CaptureStderr();
    Ref<SceneMesh> mesh = loader->buildMesh(0, scene.get(), textures.get(), TextureLoadParams::single());
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(mesh);
    ASSERT_NE(scene->findMaterial("box"), nullptr);
    ASSERT_NE(scene->findMaterial("box")->baseTexture(), nullptr);
    scene->addMesh(mesh.get());
    scene->addRoot(mesh.get());

    // Camera on -z looking at the origin; a directional light along +z (no
    // rotation) lights the front face (normal -z) fully: white vertex colour x
    // light 1 = 1, so the picture shows as it is.
    Ref<SceneNull> target = makeRef<SceneNull>();
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setPosition({0, 0, -4});
    camera->setTarget(target.get());
    scene->addNull(target.get());
    scene->addRoot(target.get());
    scene->addCamera(camera.get());
    scene->addRoot(camera.get());
    Ref<SceneLight> light = makeRef<SceneLight>();
    scene->addLight(light.get());
    scene->addRoot(light.get());

    graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    FrameContext ctx;
    scene->render(ctx);

    // Planar along z: u = x/2 + 0.5, v = 0.5 - y/2, then v flipped to 1 - v =
    // 0.5 + y/2. So the upper half of the face (y > 0) samples the lower half
    // of the picture, the left half (x < 0) its left half.
    struct Case {
        float x, y;
        Rgb expected;
        const char* what;
    } cases[] = {
        {-0.5f, 0.5f, {0, 0, 255}, "upper left: blue"},
        {0.5f, 0.5f, {255, 255, 255}, "upper right: white"},
        {-0.5f, -0.5f, {255, 0, 0}, "lower left: red"},
        {0.5f, -0.5f, {0, 255, 0}, "lower right: green"},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        project(*scene, {c.x, c.y, -1}, x, y);
        test::expectRgb(pixel(x, y), c.expected, 2, c.what);
    }
    const Rgb background = pixel(2, 2);
    EXPECT_EQ(background.r + background.g + background.b, 0);
}

}  // namespace
}  // namespace kelmar
