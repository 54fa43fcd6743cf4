// Reading LWO2 files: conformance on real files, and the damage a reader must
// survive (bad indices, truncation) on small files written here.

#include <gtest/gtest.h>

#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/LightWave6Object.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;

// Every reader message starts with the name passed here, "test.lwo", which the expected message
// texts below rely on.
Ref<LightWave6Object> read(const std::vector<unsigned char>& bytes) {
    return readLightWave6Object(bytes.data(), bytes.size(), "test.lwo");
}

// Adds up the polygons of every polygon list in the layer, whatever their type, for comparison
// with the counts in the table.
std::size_t polygonCount(const ObjectLayer& layer) {
    std::size_t n = 0;
    for (const PolygonList& list : layer.polygonLists) n += list.polygonCount();
    return n;
}

REAL_FILES_TEST(LightWave6ObjectReader, RealFilesHoldTheirPointsPolygonsAndSurfaces, "lwo2") {
    struct Case {
        const char* file;
        std::size_t points, polygons;
        const char* polygonType;
        const char* firstSurface;
        std::size_t surfaces;
    };
    // Counts taken from the files' PNTS lengths and POLS contents.
    const Case cases[] = {
        {"lwo2/Subdivision.lwo", 26, 24, "PTCH", "Default", 1},
        {"lwo2/box_2vc_1unused.lwo", 218, 195, "FACE", "Default", 1},
        {"lwo2/boxuv.lwo", 24, 6, "FACE", "boxSurface", 1},
        {"lwo2/concave_polygon.lwo", 64, 1, "FACE", "test_Smoothing", 1},
        {"lwo2/earth_cylindrical_x.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_cylindrical_y.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_cylindrical_z.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_planar_x.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_planar_y.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_planar_z.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_spherical_x.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_spherical_y.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/earth_spherical_z.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/sphere_with_gradient.lwo", 266, 288, "FACE", "Default", 1},
        {"lwo2/transparency.lwo", 274, 294, "FACE", "Default", 1},
        {"lwo2/uvtest.lwo", 64, 16, "FACE", "surface1", 16},
        {"lws/simple_cube.lwo", 8, 6, "FACE", "Default", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = test::readFileBytes(test::fixturesDir() / c.file);
        // Capturing starts after the file is loaded, so only the reader's own messages are
        // compared, and a real file must give none.
        testing::internal::CaptureStderr();
        auto object = read(bytes);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(object);
        ASSERT_EQ(object->layers.size(), 1u);
        const ObjectLayer& layer = object->layers[0];
        EXPECT_EQ(layer.points.size(), c.points);
        EXPECT_EQ(polygonCount(layer), c.polygons);
        ASSERT_EQ(layer.polygonLists.size(), 1u);
        // Each file holds one polygon list, and its type must be the four-character ID given: PTCH
        // for the subdivision file, FACE for the rest.
        EXPECT_EQ(layer.polygonLists[0].type, iffId(c.polygonType));
        ASSERT_EQ(object->surfaces.size(), c.surfaces);
        // Only the first surface's name is checked; uvtest.lwo has 16 surfaces in all.
        EXPECT_EQ(object->surfaces[0].name, c.firstSurface);
    }
}

REAL_FILES_TEST(LightWave6ObjectReader, ImageBlockOfAProjectionFixture, "lwo2") {
    auto object = read(test::readFileBytes(test::fixturesDir() / "lwo2/earth_cylindrical_y.lwo"));
    ASSERT_TRUE(object);
    // The image block is looked up by the channel it feeds, COLR.
    const TextureBlock* block = object->surfaces[0].imageBlock(iffId("COLR"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->projection, PROJECTION_CYLINDRICAL);
    EXPECT_EQ(block->axis, 1);
    // The block's image field is a clip index, resolved through findClip.
    const ImageClip* clip = object->findClip(block->image);
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->fileName.find("earthCylindric.jpg"), std::string::npos);
}

// One layer with four points, a quad and a triangle on surface "Red", and the
// given extra chunks after the polygons.
IffBuilder quadAndTriangle(const IffBuilder& extra = {}) {
    // TAGS comes first so that PTAG can refer to "Red" as tag 0, and both polygons are tagged with
    // it.
    IffBuilder chunks;
    chunks.chunk("TAGS", IffBuilder().s0("Red"));
    chunks.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0("base"));
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(1, 1, 0).vec(0, 1, 0));
    chunks.chunk("POLS", IffBuilder().id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).u2(3).vx(0).vx(2).vx(3));
    chunks.chunk("PTAG", IffBuilder().id("SURF").vx(0).u2(0).vx(1).u2(0));
    // The extra bytes are appended as they are, so they must already be whole chunks.
    chunks.raw(extra.bytes());
    return chunks;
}

TEST(LightWave6ObjectReader, ReadsLayerPolygonsTagsAndMaps) {
    IffBuilder extra;
    // A two-value TXUV map named "uv" holds one entry, point 2 at (0.25, 0.75); the VMAD below
    // holds one entry for point 3 of polygon 1 at (0.5, 0.5).
    extra.chunk("VMAP", IffBuilder().id("TXUV").u2(2).s0("uv").vx(2).f4(0.25f).f4(0.75f));
    extra.chunk("VMAD", IffBuilder().id("TXUV").u2(2).s0("uv").vx(3).vx(1).f4(0.5f).f4(0.5f));
    auto object = read(IffBuilder::form("LWO2", quadAndTriangle(extra)));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->tagLists.size(), 1u);
    EXPECT_EQ(object->tagLists[0], std::vector<std::string>{"Red"});
    const ObjectLayer& layer = object->layers.at(0);
    EXPECT_EQ(layer.name, "base");
    const PolygonList* faces = layer.faceList();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->polygonCount(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(faces->polygon(0).begin(), faces->polygon(0).end()),
              (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(faces->polygon(1).size(), 3u);
    ASSERT_EQ(layer.tagLists.size(), 1u);
    EXPECT_EQ(layer.tagLists[0].entries.size(), 2u);
    ASSERT_EQ(layer.vertexMaps.size(), 1u);
    EXPECT_EQ(layer.vertexMaps[0].name, "uv");
    EXPECT_EQ(layer.vertexMaps[0].points, std::vector<std::uint32_t>{2});
    // entry(0)[1] is the second value of the first entry, the 0.75 written for point 2.
    EXPECT_FLOAT_EQ(layer.vertexMaps[0].entry(0)[1], 0.75f);
    ASSERT_EQ(layer.polygonVertexMaps.size(), 1u);
    EXPECT_EQ(layer.polygonVertexMaps[0].polygons, std::vector<std::uint32_t>{1});
}

TEST(LightWave6ObjectReader, BadIndicesDropTheirElementWithOneLinePerKind) {
    IffBuilder chunks;
    chunks.chunk("TAGS", IffBuilder().s0("Red"));
    // An empty layer name is replaced by "(default)", as checked below.
    chunks.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0(""));
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(1, 1, 0));
    // Polygon 1 and 2 name point 7 of three; polygon 3 is good and keeps its number.
    chunks.chunk("POLS", IffBuilder()
                             .id("FACE")
                             .u2(3).vx(0).vx(1).vx(2)
                             .u2(3).vx(0).vx(7).vx(2)
                             .u2(3).vx(7).vx(1).vx(2)
                             .u2(3).vx(2).vx(1).vx(0));
    // Polygon 9 does not exist; tag 5 names no string.
    chunks.chunk("PTAG", IffBuilder().id("SURF").vx(0).u2(0).vx(9).u2(0).vx(3).u2(5));
    // An RGB map has three values per entry: point 1 is kept, and point 0x12345, written in the
    // four-byte vx form, is past the three points and dropped.
    chunks.chunk("VMAP", IffBuilder().id("RGB ").u2(3).s0("c").vx(1).vec(1, 0, 0).vx(0x12345).vec(0, 1, 0));
    testing::internal::CaptureStderr();
    auto object = read(IffBuilder::form("LWO2", chunks));
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(object);
    const ObjectLayer& layer = object->layers.at(0);
    EXPECT_EQ(layer.name, "(default)");
    const PolygonList& faces = *layer.faceList();
    // Polygons with a bad point stay in the list with no vertices instead of being removed, so the
    // good polygon 3 keeps its index and its first point, 2.
    ASSERT_EQ(faces.polygonCount(), 4u);
    EXPECT_EQ(faces.polygon(1).size(), 0u);
    EXPECT_EQ(faces.polygon(2).size(), 0u);
    EXPECT_EQ(faces.polygon(3)[0], 2u);
    // Of the three SURF tag entries, only polygon 0 with tag 0 survives, because polygon 9 and tag
    // 5 do not exist.
    ASSERT_EQ(layer.tagLists[0].entries.size(), 1u);
    EXPECT_EQ(layer.tagLists[0].entries[0].polygon, 0u);
    EXPECT_EQ(layer.vertexMaps[0].points, std::vector<std::uint32_t>{1});
    // Errors of one kind are gathered into a single line with a count. The surface-tag line comes
    // after the VMAP line although PTAG precedes VMAP in the file, so that check is reported after
    // the chunks are read.
    EXPECT_EQ(messages,
              "test.lwo: polygon refers to a missing point (dropped) (2 times)\n"
              "test.lwo: polygon tag refers to a missing polygon (dropped)\n"
              "test.lwo: VMAP entry refers to a missing point (dropped)\n"
              "test.lwo: surface tag refers to a missing tag string (dropped)\n");
}

TEST(LightWave6ObjectReader, TruncatedFileKeepsWhatIsWhole) {
    const auto whole = IffBuilder::form("LWO2", quadAndTriangle());
    // Cut inside the second polygon of the POLS chunk: the first survives.
    const std::size_t polsAt = [&] {
        for (std::size_t i = 0; i + 4 <= whole.size(); ++i)
            if (std::memcmp(whole.data() + i, "POLS", 4) == 0) return i;
        return std::size_t{0};
    }();
    ASSERT_GT(polsAt, 0u);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        testing::internal::CaptureStderr();
        auto object = readLightWave6Object(whole.data(), cut, "cut.lwo");
        testing::internal::GetCapturedStderr();
        // A cut shorter than the 12-byte FORM header gives no object, and every longer cut must
        // still give one.
        if (cut < 12) {
            EXPECT_FALSE(object);
            continue;
        }
        ASSERT_TRUE(object);
        // polsAt + 8 skips the chunk ID and length, + 4 the FACE type, + 2 + 8 the first polygon's
        // count and four two-byte indices, and + 4 the second polygon's count and first index, so
        // a cut at polsAt + 26 lands inside the second polygon.
        if (cut == polsAt + 8 + 4 + 2 + 8 + 4) {
            const PolygonList& faces = object->layers.at(0).polygonLists.at(0);
            EXPECT_EQ(faces.polygonCount(), 1u);
        }
    }
}

// Points and polygons read before any LAYR go to an implied first layer, and the LAYR that follows
// opens a second one.
TEST(LightWave6ObjectReader, GeometryBeforeAnyLayerGoesToAFirstLayer) {
    IffBuilder chunks;
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(0, 1, 0));
    chunks.chunk("POLS", IffBuilder().id("FACE").u2(3).vx(0).vx(1).vx(2));
    // LAYR gives number 1, flags 0, a pivot at the origin, the name "second" and then the parent,
    // layer 0.
    chunks.chunk("LAYR", IffBuilder().u2(1).u2(0).vec(0, 0, 0).s0("second").u2(0));
    auto object = read(IffBuilder::form("LWO2", chunks));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->layers.size(), 2u);
    EXPECT_EQ(object->layers[0].points.size(), 3u);
    EXPECT_EQ(object->layers[1].name, "second");
    EXPECT_EQ(object->layers[1].parent, 0);
}

TEST(LightWave6ObjectReader, SurfaceBlockAndClipFields) {
    IffBuilder header;
    // The block header holds an ordinal string, the channel COLR and ENAB 0.
    header.s0("\x80").sub("CHAN", IffBuilder().id("COLR")).sub("ENAB", IffBuilder().u2(0));
    IffBuilder tmap;
    // The texture map's centre and size are each a vector followed by a vx envelope index of 0.
    tmap.sub("CNTR", IffBuilder().vec(1, 2, 3).vx(0)).sub("SIZE", IffBuilder().vec(4, 5, 6).vx(0));
    IffBuilder block;
    block.sub("IMAP", header)
        .sub("TMAP", tmap)
        .sub("PROJ", IffBuilder().u2(PROJECTION_SPHERICAL))
        .sub("AXIS", IffBuilder().u2(2))
        .sub("IMAG", IffBuilder().vx(7))
        .sub("WRPW", IffBuilder().f4(2).vx(0))
        .sub("WRPH", IffBuilder().f4(3).vx(0))
        .sub("VMAP", IffBuilder().s0("uvmap"));
    // A SURF body starts with the surface name and then its source name, empty here, before its
    // sub-chunks.
    IffBuilder surface;
    surface.s0("Skin").s0("")
        .sub("COLR", IffBuilder().vec(1, 0.5f, 0.25f).vx(0))
        .sub("DIFF", IffBuilder().f4(0.8f).vx(0))
        .sub("SMAN", IffBuilder().f4(1.5f))
        .sub("SIDE", IffBuilder().u2(3))
        .sub("ADTR", IffBuilder().f4(0.1f).vx(0))
        .sub("BLOK", block);
    IffBuilder chunks;
    chunks.chunk("SURF", surface);
    // The clip's u4 index 7 is the one the block's IMAG refers to.
    chunks.chunk("CLIP", IffBuilder().u4(7).sub("STIL", IffBuilder().s0("images/skin.jpg")));
    auto object = read(IffBuilder::form("LWO2", chunks));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->surfaces.size(), 1u);
    const ObjectSurface& s = object->surfaces[0];
    EXPECT_EQ(s.name, "Skin");
    EXPECT_EQ(s.colour, (Float3{1, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(s.diffuse, 0.8f);
    EXPECT_FLOAT_EQ(s.smoothingAngle, 1.5f);
    EXPECT_EQ(s.sides, 3);
    EXPECT_FLOAT_EQ(s.additiveTransparency, 0.1f);
    const TextureBlock* b = s.imageBlock(iffId("COLR"));
    ASSERT_NE(b, nullptr);
    // ENAB 0 is stored as read, and imageBlock still returns the disabled block.
    EXPECT_EQ(b->enabled, 0);
    EXPECT_EQ(b->centre, (Float3{1, 2, 3}));
    EXPECT_EQ(b->size, (Float3{4, 5, 6}));
    EXPECT_EQ(b->projection, PROJECTION_SPHERICAL);
    EXPECT_EQ(b->axis, 2);
    EXPECT_FLOAT_EQ(b->wrapWidth, 2);
    EXPECT_FLOAT_EQ(b->wrapHeight, 3);
    EXPECT_EQ(b->vertexMapName, "uvmap");
    const ImageClip* clip = object->findClip(b->image);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->fileName, "images/skin.jpg");
}

TEST(LightWave6ObjectReader, OtherDataIsRefusedWithAMessage) {
    // Empty bytes, an LWOB form and a scene file's text are all refused with the same message
    // naming LWO2.
    const std::vector<unsigned char> cases[] = {
        {},
        IffBuilder::form("LWOB", IffBuilder()),
        {'L', 'W', 'S', 'C', '\n', '3', '\n'},
    };
    for (const auto& bytes : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read(bytes));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "test.lwo: not a LightWave object (LWO2)\n");
    }
}

}  // namespace
}  // namespace kelmar
