// Reading LWOB files: real files, surface fields and texture selection, and
// damaged input written here.

#include <gtest/gtest.h>

#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/LightWave5Object.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;

// Every reader message starts with the name passed here, "test.lwo", as the checks on captured
// output expect.
Ref<LightWave5Object> read(const std::vector<unsigned char>& bytes) {
    return readLightWave5Object(bytes.data(), bytes.size(), "test.lwo");
}

REAL_FILES_TEST(LightWave5ObjectReader, RealFilesHoldTheirPointsPolygonsAndSurfaces, "lwob") {
    struct Case {
        const char* file;
        std::size_t points, polygons;
        const char* surface;
    };
    const Case cases[] = {
        {"lwob/ConcavePolygon.lwo", 64, 1, "test_Smoothing"},
        {"lwob/bluewithcylindrictexz.lwo", 8, 6, "Test"},
        {"lwob/sphere_with_mat_gloss_10pc.lwo", 266, 288, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        auto object = read(test::readFileBytes(test::fixturesDir() / c.file));
        // A real file must read without a single message.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(object);
        EXPECT_EQ(object->points.size(), c.points);
        EXPECT_EQ(object->polygonCount(), c.polygons);
        ASSERT_EQ(object->surfaces.size(), 1u);
        EXPECT_EQ(object->surfaces[0].name, c.surface);
        // The list of surface names must hold that same name and nothing more.
        EXPECT_EQ(object->surfaceNames, std::vector<std::string>{c.surface});
    }
}

REAL_FILES_TEST(LightWave5ObjectReader, CylindricalTextureOfARealFile, "lwob") {
    auto object = read(test::readFileBytes(test::fixturesDir() / "lwob/bluewithcylindrictexz.lwo"));
    ASSERT_TRUE(object);
    const LightWave5Surface& s = object->surfaces[0];
    // The colour keeps COLR's byte values, 0 to 255, without scaling them to 0 to 1.
    EXPECT_EQ(s.colour, (Float3{0, 128, 192}));
    EXPECT_FLOAT_EQ(s.diffuse, 1.0f);      // DIFF 256/256, then VDIF 1
    EXPECT_FLOAT_EQ(s.specular, 0.3f);     // VSPC after SPEC
    EXPECT_FLOAT_EQ(s.glossiness, 64.0f);
    const LightWave5Texture* t = s.texture(s.colourTexture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->textureType, "Cylindrical Image Map");
    // Only the low three flag bits are compared, so other texture flags set in the file do not
    // matter.
    EXPECT_EQ(t->flags & 7, TEXTURE_AXIS_Z);
    // The image name is matched as a substring, so any path before it passes.
    EXPECT_NE(t->imageName.find("IMAGE2.jpg"), std::string::npos);
}

TEST(LightWave5ObjectReader, SurfaceFieldsAndTextureSlots) {
    IffBuilder surface;
    // Sub-chunk order matters: TFLG, TIMG, TWRP and TCTR apply to the texture opened most recently
    // by CTEX or RTEX, and VDIF replaces the 128/256 = 0.5 that DIFF gives.
    surface.s0("Shiny")
        .sub("COLR", IffBuilder().u1(255).u1(128).u1(0).u1(0))
        .sub("FLAG", IffBuilder().u2(SURFACE_ADDITIVE | SURFACE_DOUBLE_SIDED))
        .sub("DIFF", IffBuilder().u2(128))
        .sub("VDIF", IffBuilder().f4(0.75f))
        .sub("TFLG", IffBuilder().u2(7))  // before any texture: ignored
        .sub("CTEX", IffBuilder().s0("Planar Image Map"))
        .sub("TFLG", IffBuilder().u2(TEXTURE_AXIS_Y))
        .sub("TIMG", IffBuilder().s0("wood.tga"))
        .sub("TWRP", IffBuilder().u2(2).u2(3))
        .sub("RTEX", IffBuilder().s0("Spherical Image Map"))
        .sub("TCTR", IffBuilder().vec(1, 2, 3))
        .sub("CTEX", IffBuilder().s0("Cubic Image Map"))
        .sub("SMAN", IffBuilder().f4(0));
    IffBuilder chunks;
    chunks.chunk("SRFS", IffBuilder().s0("Shiny"));
    chunks.chunk("SURF", surface);
    auto object = read(IffBuilder::form("LWOB", chunks));
    ASSERT_TRUE(object);
    const LightWave5Surface& s = object->surfaces.at(0);
    // The fourth COLR byte does not show in the colour.
    EXPECT_EQ(s.colour, (Float3{255, 128, 0}));
    EXPECT_EQ(s.flags, SURFACE_ADDITIVE | SURFACE_DOUBLE_SIDED);
    EXPECT_FLOAT_EQ(s.diffuse, 0.75f);
    EXPECT_FLOAT_EQ(s.smoothingAngle, 0.0f);
    // Three textures are opened (planar, spherical, cubic), and the replaced planar one stays at
    // index 0.
    ASSERT_EQ(s.textures.size(), 3u);
    // A later CTEX replaces the colour texture.
    EXPECT_EQ(s.texture(s.colourTexture)->textureType, "Cubic Image Map");
    EXPECT_EQ(s.textures[0].flags, TEXTURE_AXIS_Y);
    EXPECT_EQ(s.textures[0].imageName, "wood.tga");
    EXPECT_EQ(s.textures[0].wrapWidth, 2);
    EXPECT_EQ(s.textures[0].wrapHeight, 3);
    EXPECT_EQ(s.texture(s.reflectionTexture)->centre, (Float3{1, 2, 3}));
    // No TTEX was given, so the transparency slot resolves to null.
    EXPECT_EQ(s.texture(s.transparencyTexture), nullptr);
}

TEST(LightWave5ObjectReader, DetailPolygonsAndBadIndices) {
    IffBuilder chunks;
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(1, 1, 0).vec(0, 1, 0));
    chunks.chunk("POLS", IffBuilder()
                             .u2(4).u2(0).u2(1).u2(2).u2(3).u2(0xFFFF)  // surface -1: one detail polygon follows
                             .u2(1)
                             .u2(3).u2(0).u2(1).u2(2).u2(2)             // the detail polygon, surface 2
                             .u2(3).u2(0).u2(9).u2(2).u2(1)             // point 9 is missing
                             .u2(3).u2(3).u2(2).u2(1).u2(1));
    testing::internal::CaptureStderr();
    auto object = read(IffBuilder::form("LWOB", chunks));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test.lwo: polygon refers to a missing point (dropped)\n");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->polygonCount(), 3u);
    EXPECT_EQ(object->polygon(0).size(), 4u);
    // The quad's -1 is stored as 1, the detail polygon keeps 2, and the polygon naming point 9
    // leaves no entry, so the last triangle moves up to index 2 with surface 1.
    EXPECT_EQ(object->polygonSurfaces, (std::vector<std::uint16_t>{1, 2, 1}));
    EXPECT_EQ(object->polygon(2)[0], 3u);
}

TEST(LightWave5ObjectReader, TruncatedAndForeignDataNeverCrash) {
    IffBuilder chunks;
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(1, 1, 0));
    chunks.chunk("POLS", IffBuilder().u2(3).u2(0).u2(1).u2(2).u2(1).u2(3).u2(2).u2(1).u2(0).u2(1));
    chunks.chunk("SURF", IffBuilder().s0("S").sub("CTEX", IffBuilder().s0("Planar Image Map")));
    const auto whole = IffBuilder::form("LWOB", chunks);
    // Every prefix is read, from none of the bytes to all of them.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        testing::internal::CaptureStderr();
        auto object = readLightWave5Object(whole.data(), cut, "cut.lwo");
        const std::string messages = testing::internal::GetCapturedStderr();
        // The first 12 bytes are FORM, its length and the type; any shorter cut gives no object,
        // any longer one gives an object.
        EXPECT_EQ(bool(object), cut >= 12) << cut;
        if (cut < whole.size()) {
            // Every cut short of the whole file must report something.
            EXPECT_NE(messages, "") << cut;
        }
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read(IffBuilder::form("LWO2", chunks)));
    // An LWO2 form is refused, and the message names the type this reader expects.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test.lwo: not a LightWave object (LWOB)\n");
}

}  // namespace
}  // namespace kelmar
