// Materials and meshes the object loaders make from surfaces: the colour
// products, blending, culling and smoothing switches, shared materials, and
// the vertex colour of LightWave 5 parts.

#include <gtest/gtest.h>

#include <cmath>

#include "support/SuiteDisplayTest.h"
#include "mediawriters/IffBuilder.h"
#include "scene/MeshVertex.h"
#include "scene/lightwave/LightWave5ObjectLoader.h"
#include "scene/lightwave/LightWave6ObjectLoader.h"
#include "scene/lightwave/ObjectMesh.h"
#include "support/DiskMedia.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;

class ObjectLoader : public test::SuiteDisplayTest {};

// One triangle per surface, surface i on polygon i.
std::vector<unsigned char> lwo2WithSurfaces(const std::vector<IffBuilder>& surfaces) {
    IffBuilder c, tags, pols, ptag;
    // Tags are named S0, S1, ... so the tag index equals the surface index.
    for (std::size_t i = 0; i < surfaces.size(); ++i) tags.s0("S" + std::to_string(i));
    c.chunk("TAGS", tags);
    // One layer, number 0, with no flags, its pivot at the origin and an empty name. This is why
    // only layer 0 exists in the tests below.
    c.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0(""));
    c.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(0, 1, 0).vec(1, 0, 0));
    pols.id("FACE");
    ptag.id("SURF");
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        pols.u2(3).vx(0).vx(1).vx(2);
        // Polygon i gets tag i, which links each triangle to its own surface and gives one mesh
        // part per surface.
        ptag.vx(static_cast<std::uint32_t>(i)).u2(static_cast<unsigned>(i));
    }
    c.chunk("POLS", pols);
    c.chunk("PTAG", ptag);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        IffBuilder s;
        // The SURF chunk holds the surface name, an empty source name, then the caller's subchunks
        // copied as they are.
        s.s0("S" + std::to_string(i)).s0("").raw(surfaces[i].bytes());
        c.chunk("SURF", s);
    }
    return IffBuilder::form("LWO2", c);
}

Ref<SceneMesh> buildLwo2(const test::TempDir& dir, const std::vector<unsigned char>& bytes, Scene* scene,
                         int layer = 0) {
    // Each call overwrites object.lwo in the folder. A test that builds twice therefore loads only
    // the latest bytes.
    test::writeFileBytes(dir / "object.lwo", bytes);
    auto loader = makeRef<LightWave6ObjectLoader>();
    EXPECT_TRUE(loader->load(test::diskMedia(), (dir / "object.lwo").string()));
    // No texture manager is passed, so texture blocks can't load pictures here. scene may be null,
    // and layer picks the LAYR index.
    return loader->buildMesh(layer, scene, nullptr, TextureLoadParams::single());
}

TEST_F(ObjectLoader, LightWave6SurfacesBecomeMaterials) {
    test::TempDir dir;
    const std::vector<IffBuilder> surfaces = {
        // No DIFF: black diffuse; no ADTR: opaque; no SMAN: flat; no SIDE: culled.
        IffBuilder().sub("COLR", IffBuilder().vec(1, 0.5f, 0.25f).vx(0)),
        IffBuilder()
            .sub("COLR", IffBuilder().vec(1, 0.5f, 0.25f).vx(0))
            .sub("DIFF", IffBuilder().f4(0.5f).vx(0))
            .sub("LUMI", IffBuilder().f4(0.25f).vx(0))
            .sub("ADTR", IffBuilder().f4(0.1f).vx(0))
            .sub("SMAN", IffBuilder().f4(0))
            .sub("SIDE", IffBuilder().u2(3)),
        IffBuilder().sub("ADTR", IffBuilder().f4(0.09f).vx(0)).sub("SIDE", IffBuilder().u2(1)),
    };
    Ref<Scene> scene = makeRef<Scene>();
    Ref<SceneMesh> mesh = buildLwo2(dir, lwo2WithSurfaces(surfaces), scene.get());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->partCount(), 3u);
    const Material* m0 = scene->findMaterial("s0");
    const Material* m1 = scene->findMaterial("S1");
    const Material* m2 = scene->findMaterial("S2");
    ASSERT_TRUE(m0 && m1 && m2);
    EXPECT_EQ(m0->diffuse().r, 0.0f);
    EXPECT_EQ(m0->blendMode(), 0);
    EXPECT_FALSE(m0->smooth());
    EXPECT_EQ(m0->cullMode(), gpu::cull::CounterClockwise);
    // Colour x factor, alpha included: (1, 0.5, 0.25, 1) x 0.5.
    EXPECT_FLOAT_EQ(m1->diffuse().r, 0.5f);
    EXPECT_FLOAT_EQ(m1->diffuse().g, 0.25f);
    EXPECT_FLOAT_EQ(m1->diffuse().b, 0.125f);
    EXPECT_FLOAT_EQ(m1->diffuse().a, 0.5f);
    // Emissive is colour x LUMI: blue 0.25 x 0.25 = 0.0625.
    EXPECT_FLOAT_EQ(m1->emissive().b, 0.0625f);
    // Ambient takes the surface colour unscaled: red stays 1 even with DIFF 0.5.
    EXPECT_EQ(m1->ambient().r, 1.0f);
    // ADTR 0.1 turns blending on (mode 1), while ADTR 0.09 on S2 leaves it at 0.
    EXPECT_EQ(m1->blendMode(), 1);
    // SMAN present, even with angle 0, makes the material smooth. S0, which has no SMAN, is flat.
    EXPECT_TRUE(m1->smooth());
    // SIDE 3 switches culling off. SIDE 1 on S2 culls the same way as having no SIDE at all.
    EXPECT_EQ(m1->cullMode(), gpu::cull::None);
    EXPECT_EQ(m2->blendMode(), 0);
    EXPECT_EQ(m2->cullMode(), gpu::cull::CounterClockwise);

    // A second object with a surface of the same name uses the first material.
    Ref<SceneMesh> again = buildLwo2(dir, lwo2WithSurfaces({IffBuilder().sub("DIFF", IffBuilder().f4(1).vx(0))}), scene.get());
    ASSERT_TRUE(again);
    // The pointer match shows that the repeated name S0 reused the existing material and no new
    // one was made.
    EXPECT_EQ(again->partAt(0)->material(), m0);
}

TEST_F(ObjectLoader, LightWave6LayersOutOfRangeGiveNoMesh) {
    test::TempDir dir;
    const auto bytes = lwo2WithSurfaces({IffBuilder()});
    // The object has only layer 0, so -1 and 1 are both out of range. Each gives a null mesh and
    // writes "no layer" to stderr.
    for (int layer : {-1, 1}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(buildLwo2(dir, bytes, nullptr, layer)) << layer;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no layer"), std::string::npos);
    }
    // Without a scene the materials belong to the mesh.
    Ref<SceneMesh> mesh = buildLwo2(dir, bytes, nullptr);
    ASSERT_TRUE(mesh);
    // The material is looked up on the mesh itself, since no scene was there to hold it.
    EXPECT_NE(mesh->findMeshMaterial("S0"), nullptr);
}

TEST_F(ObjectLoader, LightWave5SurfacesBecomeMaterialsAndVertexColours) {
    test::TempDir dir;
    struct Case {
        IffBuilder surface;
        int blend;
        std::uint32_t cull;
        bool smooth;
    };
    const Case cases[] = {
        {IffBuilder(), 0, 3, true},                                                  // no COLR: 1/256 of white
        {IffBuilder().sub("FLAG", IffBuilder().u2(0x200)), 1, 3, true},               // additive
        {IffBuilder().sub("FLAG", IffBuilder().u2(0x280)), 2, 3, true},               // additive and bit 7
        {IffBuilder().sub("FLAG", IffBuilder().u2(0x080)), 0, 3, true},               // bit 7 alone
        {IffBuilder().sub("FLAG", IffBuilder().u2(0x100)).sub("SMAN", IffBuilder().f4(0)), 0, 1, false},
    };
    IffBuilder chunks, pols;
    chunks.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(0, 1, 0).vec(1, 0, 0));
    // Each LWOB polygon is a vertex count, three point indices and a surface number. The surface
    // numbers start at 1, so polygon i uses surface i + 1.
    for (std::size_t i = 0; i < std::size(cases); ++i) pols.u2(3).u2(0).u2(1).u2(2).u2(static_cast<unsigned>(i + 1));
    chunks.chunk("POLS", pols);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        IffBuilder s;
        // LWOB SURF chunks carry only the name before the subchunks, with no source-name string as
        // in the LWO2 builder above.
        s.s0("S" + std::to_string(i)).raw(cases[i].surface.bytes());
        chunks.chunk("SURF", s);
    }
    test::writeFileBytes(dir / "old.lwo", IffBuilder::form("LWOB", chunks));
    auto loader = makeRef<LightWave5ObjectLoader>();
    ASSERT_TRUE(loader->load(test::diskMedia(), (dir / "old.lwo").string()));
    Ref<SceneMesh> mesh = loader->buildMesh(nullptr, nullptr, TextureLoadParams::single());
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->partCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Material* m = mesh->partAt(i)->material();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->blendMode(), cases[i].blend) << i;
        EXPECT_EQ(m->cullMode(), cases[i].cull) << i;
        EXPECT_EQ(m->smooth(), cases[i].smooth) << i;
        // No case has COLR or DIFF, yet every part still gets diffuse red 1/256.
        EXPECT_FLOAT_EQ(m->diffuse().r, 1.0f / 256) << i;
    }
    // Every vertex carries the part material's diffuse colour packed:
    // trunc(255 / 256) = 0 for red, green and blue, alpha 255.
    void* data = nullptr;
    // Only the first vertex is checked. Every part's diffuse red is 1/256 above, so the packed
    // value is the same whichever part the vertex belongs to.
    ASSERT_TRUE(mesh->vertexBuffer()->lock(0, 0, &data, 0));
    EXPECT_EQ(static_cast<const MeshVertex*>(data)[0].colour, 0xFF000000u);
    mesh->vertexBuffer()->unlock();
}

TEST_F(ObjectLoader, EveryRealObjectBuildsItsTriangles) {
    KELMAR_REQUIRE_FIXTURES("lwo2");
    KELMAR_REQUIRE_FIXTURES("lwob");
    // Triangles of the tagged FACE polygons as fans; the subdivision object
    // holds patches only.
    struct Case {
        const char* file;
        std::uint32_t triangles;
    } cases[] = {
        {"lwo2/Subdivision.lwo", 0},          {"lwo2/box_2vc_1unused.lwo", 432},
        {"lwo2/boxuv.lwo", 12},               {"lwo2/concave_polygon.lwo", 64},
        {"lwo2/earth_cylindrical_x.lwo", 528}, {"lwo2/earth_planar_y.lwo", 528},
        {"lwo2/earth_spherical_z.lwo", 528},  {"lwo2/sphere_with_gradient.lwo", 528},
        {"lwo2/transparency.lwo", 540},       {"lwo2/uvtest.lwo", 32},
        {"lwob/ConcavePolygon.lwo", 64},      {"lwob/bluewithcylindrictexz.lwo", 12},
        {"lwob/sphere_with_mat_gloss_10pc.lwo", 528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (test::fixturesDir() / c.file).string();
        Ref<SceneMesh> mesh;
        // Files under lwob/ go to the LightWave 5 loader, whose buildMesh takes no layer. All
        // others use the LightWave 6 loader on layer 0.
        if (std::string(c.file).rfind("lwob/", 0) == 0) {
            auto loader = makeRef<LightWave5ObjectLoader>();
            ASSERT_TRUE(loader->load(test::diskMedia(), path));
            mesh = loader->buildMesh(nullptr, nullptr, TextureLoadParams::single());
        } else {
            auto loader = makeRef<LightWave6ObjectLoader>();
            ASSERT_TRUE(loader->load(test::diskMedia(), path));
            mesh = loader->buildMesh(0, nullptr, nullptr, TextureLoadParams::single());
        }
        ASSERT_TRUE(mesh);
        std::uint32_t indices = 0;
        // Each mesh part has its own index buffer, so the triangle count is the sum of all their
        // index counts divided by 3.
        for (std::size_t p = 0; p < mesh->partCount(); ++p) indices += mesh->partAt(p)->indexBuffer()->indexCount();
        EXPECT_EQ(indices / 3, c.triangles);
        // uvtest is the only fixture with 16 mesh materials; every other file builds exactly one.
        EXPECT_EQ(mesh->meshMaterialCount(), std::string(c.file) == "lwo2/uvtest.lwo" ? 16u : 1u);
    }
}

TEST_F(ObjectLoader, MeshesBeyondSixteenBitIndicesSplitIntoSeveralBuffers) {
    // 30,000 triangles in two parts (10,000 and 20,000): 90,000 vertices, more
    // than 16-bit indices reach. The farthest vertex sits in the second buffer.
    ObjectGeometry g;
    for (int t = 0; t < 30000; ++t)
        for (int c = 0; c < 3; ++c) {
            MeshVertex v{};
            v.x = static_cast<float>(t) * 0.001f;
            v.y = static_cast<float>(c);
            g.vertices.push_back(v);
        }
    // Part 0 covers vertices 0..29999, which is 10,000 triangles. Part 1 starts at 30000 and
    // covers 60000 vertices, which is 20,000 triangles.
    g.parts = {{0, 0, 30000}, {1, 30000, 60000}};
    Ref<Material> a = makeRef<Material>(), b = makeRef<Material>();
    Ref<SceneMesh> mesh = meshFromGeometry(g, {a.get(), b.get()});
    ASSERT_TRUE(mesh);
    // Buffer 0 holds vertices 0..65534, buffer 1 the rest; part 1 straddles them.
    ASSERT_EQ(mesh->partCount(), 3u);
    std::uint32_t total = 0;
    for (std::size_t p = 0; p < mesh->partCount(); ++p) {
        MeshPart* part = mesh->partAt(p);
        // Both pieces of the split part keep material b.
        EXPECT_EQ(part->material(), p == 0 ? a.get() : b.get());
        const std::uint32_t count = part->indexBuffer()->indexCount();
        EXPECT_EQ(count % 3, 0u);
        void* data = nullptr;
        ASSERT_TRUE(part->indexBuffer()->lock(0, 0, &data, 0));
        const auto* indices = static_cast<const std::uint16_t*>(data);
        // Indices are 16-bit and relative to each part's own vertex buffer, so every index must be
        // below that buffer's vertex count.
        for (std::uint32_t i = 0; i < count; ++i) ASSERT_LT(indices[i], part->vertexBuffer()->vertexCount());
        part->indexBuffer()->unlock();
        total += count;
    }
    EXPECT_EQ(total, 90000u);
    // The mesh's own vertex buffer is the one that holds the last piece.
    EXPECT_EQ(mesh->vertexBuffer(), mesh->partAt(2)->vertexBuffer());
    // The farthest vertex is triangle 29999, corner 2: x = 29999 x 0.001 = 29.999 and y = 2, so
    // its distance from the origin is sqrt(29.999² + 4).
    EXPECT_NEAR(mesh->radius(), std::sqrt(29.999f * 29.999f + 4.0f), 1e-3f);
}

}  // namespace
}  // namespace kelmar
