// Culling, shading, texture-stage operations and texture coordinate
// processing of the fixed-function pipeline.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// Position followed by one two-component texture coordinate, in the order that draws with fvf::Xyz
// | fvf::Tex1 read each vertex.
struct TexturedVertex {
    float x, y, z;
    float u, v;
};

// Position followed by a normal, in the order that draws with fvf::Xyz | fvf::Normal read each
// vertex.
struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};

class PipelineTest : public DeviceTest {
protected:
    // Every test starts on a black target with depth testing and lighting off, so only culling and
    // the stage setup decide a pixel. The projection spans 64 by 48 model units, so model x from
    // -32 to 32 covers the target's 640 columns.
    void SetUp() override {
        DeviceTest::SetUp();
        Device& d = *device_;
        d.clear(clearflag::Target, 0xFF000000, 1.0f, 0);
        d.setRenderState(RenderState::ZEnable, 0);
        d.setRenderState(RenderState::Lighting, 0);
        d.setTransform(TransformType::Projection, matrixOrthoLH(64, 48, 0.01f, 100));
    }

    // Stage 0 passes the vertex diffuse colour through unchanged, so a drawn pixel shows exactly
    // the vertex colour.
    void selectDiffuse() {
        device_->setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
        device_->setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    }
};

// Pixel (120, 120) lies inside the triangle (100, 100), (200, 100), (100, 200) because 20 + 20 <
// 100. It is red 255 only when the draw was not culled.
TEST_F(PipelineTest, CullModesFollowScreenWinding) {
    // Clockwise on the screen: right along the top, then down to the left.
    const ScreenVertex clockwise[3] = {{100, 100, 0, 1, 0xFFFFFFFF}, {200, 100, 0, 1, 0xFFFFFFFF}, {100, 200, 0, 1, 0xFFFFFFFF}};
    // Swapping the last two vertices reverses the winding while covering the same pixels.
    const ScreenVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        std::uint32_t cullMode;
        const ScreenVertex* vertices;
        bool drawn;
    } cases[] = {
        {cull::CounterClockwise, clockwise, true}, {cull::CounterClockwise, counter, false},
        {cull::Clockwise, clockwise, false},       {cull::Clockwise, counter, true},
        {cull::None, clockwise, true},             {cull::None, counter, true},
    };
    selectDiffuse();
    device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    for (const Case& c : cases) {
        // Clearing before each case matters because a culled draw must be seen as black, not as
        // the previous case's white.
        device_->clear(clearflag::Target, 0xFF000000, 1.0f, 0);
        device_->setRenderState(RenderState::CullMode, c.cullMode);
        device_->drawPrimitiveUP(PrimitiveType::TriangleList, 1, c.vertices, sizeof(ScreenVertex));
        EXPECT_EQ(pixel(120, 120).r, c.drawn ? 255 : 0) << "cull mode " << c.cullMode;
    }
    // Transformed vertices wind the same way once projected (y up in camera space).
    const TexturedVertex camera[3] = {{-10, 10, 1, 0, 0}, {10, 10, 1, 0, 0}, {-10, -10, 1, 0, 0}};
    // Camera (-10, 10), (10, 10), (-10, -10) lands at pixels (220, 140), (420, 140), (220, 340).
    // That is right along the top and then down-left, the same clockwise order as `clockwise`.
    // Pixel (300, 220) lies inside it, since 80 + 80 < 200.
    device_->clear(clearflag::Target, 0xFF000000, 1.0f, 0);
    device_->setRenderState(RenderState::CullMode, cull::CounterClockwise);
    device_->setTexture(0, nullptr);
    device_->setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    device_->setTextureStageState(0, TextureStageState::ColorArg1, ta::TFactor);
    device_->setVertexFormat(fvf::Xyz | fvf::Tex1);
    device_->drawPrimitiveUP(PrimitiveType::TriangleList, 1, camera, sizeof(TexturedVertex));
    EXPECT_EQ(pixel(300, 220).r, 255) << "clockwise in camera space is front-facing";
}

// The vertices are red, green and blue. Flat shading must give the whole triangle the first
// vertex's red.
TEST_F(PipelineTest, FlatShadingUsesTheFirstVertex) {
    const ScreenVertex triangle[3] = {{100, 100, 0, 1, 0xFFFF0000}, {400, 100, 0, 1, 0xFF00FF00}, {100, 400, 0, 1, 0xFF0000FF}};
    selectDiffuse();
    device_->setRenderState(RenderState::CullMode, cull::None);
    device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    device_->setRenderState(RenderState::ShadeMode, shade::Flat);
    device_->drawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ScreenVertex));
    expectNear(pixel(200, 200), {255, 0, 0}, 0, "flat");
    device_->setRenderState(RenderState::ShadeMode, shade::Gouraud);
    // This draw has no clear before it and simply overwrites the flat result at the same pixels.
    device_->drawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ScreenVertex));
    // At the centroid (200, 200) each vertex weighs a third: 85 each.
    expectNear(pixel(200, 200), {85, 85, 85}, 2, "gouraud");
}

// Each case fills the whole 640 by 480 target with a two-triangle fan and reads the centre pixel.
TEST_F(PipelineTest, StageOperations) {
    const ScreenVertex quad[4] = {{0, 0, 0, 1, 0}, {640, 0, 0, 1, 0}, {640, 480, 0, 1, 0}, {0, 480, 0, 1, 0}};
    struct Case {
        const char* name;
        Color texel, diffuse;
        std::uint32_t op, arg1, arg2;
        Rgba expected;
    } cases[] = {
        // 64 x 128/255 x 2 = 64.25
        {"modulate 2x", 0xFF404040, 0xFF808080, top::Modulate2x, ta::Texture, ta::Diffuse, {64, 64, 64}},
        // 200 x 200/255 x 2 = 313.7, clamped
        {"modulate 2x saturates", 0xFFC8C8C8, 0xFFC8C8C8, top::Modulate2x, ta::Texture, ta::Diffuse, {255, 255, 255}},
        // 200 x 100 / 255 = 78.4
        {"modulate", 0xFFC8C8C8, 0xFF646464, top::Modulate, ta::Texture, ta::Diffuse, {78, 78, 78}},
        {"select argument 1", 0xFF102030, 0xFFFFFFFF, top::SelectArg1, ta::Texture, ta::Diffuse, {16, 32, 48}},
        {"select the complement", 0xFF102030, 0xFFFFFFFF, top::SelectArg1, ta::Texture | ta::Complement, ta::Diffuse,
         {239, 223, 207}},
        {"add", 0xFF102030, 0xFF010203, top::Add, ta::Texture, ta::Diffuse, {17, 34, 51}},
    };
    device_->setRenderState(RenderState::CullMode, cull::None);
    device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    for (const Case& c : cases) {
        // The vertex format has no texture coordinates, so the expected values rely on the texture
        // showing c.texel wherever it is sampled. The Ref keeps it alive until this iteration's
        // draw is done.
        Ref<Texture> texture = solid(c.texel);
        device_->setTexture(0, texture.get());
        device_->setTextureStageState(0, TextureStageState::ColorOp, c.op);
        device_->setTextureStageState(0, TextureStageState::ColorArg1, c.arg1);
        device_->setTextureStageState(0, TextureStageState::ColorArg2, c.arg2);
        ScreenVertex v[4];
        // The quad's own colour of 0 is replaced with the case's diffuse colour.
        for (int i = 0; i < 4; ++i) v[i] = {quad[i].x, quad[i].y, 0, 1, c.diffuse};
        device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex));
        // A tolerance of 1 covers rounding of fractional results such as 78.4 and 64.25.
        expectNear(pixel(320, 240), c.expected, 1, c.name);
    }
    // A disabled stage 0 shows the diffuse colour; a stage without a texture reads white.
    device_->setTextureStageState(0, TextureStageState::ColorOp, top::Disable);
    ScreenVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {quad[i].x, quad[i].y, 0, 1, 0xFF336699};
    device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex));
    expectNear(pixel(320, 240), {0x33, 0x66, 0x99}, 0, "stage 0 disabled");
    // With no texture bound, Modulate multiplies the diffuse colour by white, so 0x33 x 255 / 255
    // stays 0x33.
    device_->setTextureStageState(0, TextureStageState::ColorOp, top::Modulate);
    device_->setTexture(0, nullptr);
    device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex));
    expectNear(pixel(320, 240), {0x33, 0x66, 0x99}, 0, "no texture");
}

// TextureTransformFlags Count2 takes two outputs from the texture matrix. The comments below trace
// the 2D coordinate as (u, v, 1, 0), so the third row, not the fourth, supplies translation.
TEST_F(PipelineTest, TwoComponentTransformTakesTranslationFromTheThirdRow) {
    Ref<Texture> texture = fourColourTexture();
    device_->setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    device_->setTextureStageState(0, TextureStageState::ColorArg1, ta::Texture);
    device_->setTextureStageState(0, TextureStageState::TextureTransformFlags, ttff::Count2);
    device_->setRenderState(RenderState::CullMode, cull::None);
    device_->setVertexFormat(fvf::Xyz | fvf::Tex1);
    // The whole viewport, texture (0, 0) - (1, 1).
    const TexturedVertex quad[4] = {{-32, 24, 1, 0, 0}, {32, 24, 1, 1, 0}, {32, -24, 1, 1, 1}, {-32, -24, 1, 0, 1}};
    struct Case {
        const char* name;
        Matrix matrix;
        Rgba expected;
    } cases[] = {
        // (u, v) x 0.5 stays in the top-left texel everywhere.
        {"scale", matrixScaling(0.5f, 0.5f, 1), {255, 0, 0}},
        // (u, v, 1, 0): the third row adds (0.5, 0) -> the top-right texel.
        {"third row", Matrix(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1), {0, 255, 0}},
        // The fourth row meets the 0 of (u, v, 1, 0): no shift.
        {"fourth row", Matrix(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1), {255, 0, 0}},
    };
    // Both probes must show the same colour, proving the matrix squeezes the whole quad into one
    // texel. For "third row", (500, 400) has u ≈ 0.78 and v ≈ 0.83, giving 0.39 + 0.5 = 0.89 and
    // 0.42: top-right, green. (100, 100) gives 0.08 + 0.5 = 0.58 and 0.10: also green.
    for (const Case& c : cases) {
        device_->setTransform(textureTransform(0), c.matrix);
        device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(TexturedVertex));
        expectNear(pixel(100, 100), c.expected, 0, c.name);
        expectNear(pixel(500, 400), c.expected, 0, c.name);
    }
}

// No texture coordinate is stored, so stage 0's coordinates come from the mode set through
// TexCoordIndex. Each case draws a single point.
TEST_F(PipelineTest, GeneratedCoordinatesAddressTheTexture) {
    Ref<Texture> texture = fourColourTexture();
    device_->setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    device_->setTextureStageState(0, TextureStageState::ColorArg1, ta::Texture);
    device_->setTextureStageState(0, TextureStageState::TextureTransformFlags, ttff::Count2);
    // -1..1 to coordinates 0..1.
    device_->setTransform(textureTransform(0), matrixScaling(0.5f, 0.5f, 0.5f) * matrixTranslation(0.5f, 0.5f, 0.5f));
    // An 8-pixel point covers the probed pixel even after the truncation at the probe.
    device_->setRenderStateFloat(RenderState::PointSize, 8);
    device_->setVertexFormat(fvf::Xyz | fvf::Normal);
    struct Case {
        const char* name;
        std::uint32_t mode;
        Matrix view;
        NormalVertex vertex;
        Rgba expected;
    } cases[] = {
        // Normal (0.6, 0.8) -> (0.8, 0.9): texel (1, 1).
        {"normal up right", tci::CameraSpaceNormal, matrixIdentity(), {0, 0, 1, 0.6f, 0.8f, 0}, {255, 255, 255}},
        {"normal down left", tci::CameraSpaceNormal, matrixIdentity(), {0, 0, 1, -0.6f, -0.8f, 0}, {255, 0, 0}},
        {"normal down right", tci::CameraSpaceNormal, matrixIdentity(), {0, 0, 1, 0.6f, -0.8f, 0}, {0, 255, 0}},
        // The view turns the normal half round before it is used.
        {"normal turned by the view", tci::CameraSpaceNormal, matrixRotationZ(3.14159265f), {0, 0, 1, 0.6f, 0.8f, 0},
         {255, 0, 0}},
        // Position (-0.6, 0.8) -> (0.2, 0.9): texel (0, 1), whatever the normal.
        {"position", tci::CameraSpacePosition, matrixIdentity(), {-0.6f, 0.8f, 1, 0.6f, -0.8f, 0}, {0, 0, 255}},
        // Eye ray (1, 0, 1) / sqrt 2 off normal (0, 0.6, -0.8):
        // (0.707, 0, 0.707) + 1.131 (0, 0.6, -0.8) = (0.707, 0.679, -0.198) -> (0.85, 0.84).
        {"reflection", tci::CameraSpaceReflectionVector, matrixIdentity(), {1, 0, 1, 0, 0.6f, -0.8f}, {255, 255, 255}},
        // The set number in the low bits does not hide the mode.
        {"reflection with a set number", tci::CameraSpaceReflectionVector | 1, matrixIdentity(),
         {1, 0, 1, 0, 0.6f, -0.8f}, {255, 255, 255}},
    };
    // The four normal cases share pixel (320, 240) and each draw overwrites the one before. The
    // rotated view cannot move that point because it sits at x = y = 0.
    for (const Case& c : cases) {
        device_->setTextureStageState(0, TextureStageState::TexCoordIndex, c.mode);
        device_->setTransform(TransformType::View, c.view);
        device_->drawPrimitiveUP(PrimitiveType::PointList, 1, &c.vertex, sizeof(NormalVertex));
        // Model units are 10 pixels with the view untouched.
        const NormalVertex& v = c.vertex;
        // Truncation puts "position" (-0.6, 0.8) at (314, 232) and "reflection" (1, 0) at (330,
        // 240).
        expectNear(pixel(320 + static_cast<int>(v.x * 10), 240 - static_cast<int>(v.y * 10)), c.expected, 0, c.name);
    }
}

}  // namespace
}  // namespace kelmar::test

namespace kelmar::test {
namespace {

// Geometry drawn from memory goes through streams that take fresh, larger
// storage as they fill; draws queued before each change must keep theirs.
TEST_F(PipelineTest, DrawsFromMemoryKeepTheirGeometryWhileTheStreamsGrow) {
    using namespace gpu;
    // The squares sit at x 8 to 168 in steps of 16 on row 8. Each covers rows 8 to 16, so the
    // probe at y + 12 lies below all of them.
    selectDiffuse();
    device_->setRenderState(RenderState::CullMode, cull::None);
    device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    // Each draw paints one 8 x 8 square; vertices after its two triangles
    // are degenerate padding that makes the draw `bytes` long.
    struct Square {
        int x, y;
        std::size_t bytes;
        bool indexed;
    };
    const Square squares[] = {
        {8, 8, 40'000, false},     {24, 8, 150'000, false},   {40, 8, 200'000, true},  {56, 8, 300'000, false},
        {72, 8, 700'000, true},    {88, 8, 1'500'000, false}, {104, 8, 3'000'000, true},
        {120, 8, 5'000'000, false},  // more than a stream ever holds
        {136, 8, 5'000'000, true},   {152, 8, 100, false},      {168, 8, 100, true},
    };
    for (std::size_t i = 0; i < std::size(squares); ++i) {
        const Square& sq = squares[i];
        // Each square gets its own colour. Even the largest product, 11 x 0x151A1F = 0xE81F55,
        // stays below 0x1000000 and leaves the alpha byte at 0xFF.
        const Color color = 0xFF000000u | static_cast<Color>((i + 1) * 0x151A1F);
        const auto x = static_cast<float>(sq.x), y = static_cast<float>(sq.y);
        // Rounding down to a multiple of 3 keeps a whole number of triangles. The floor of 6
        // leaves room for the two real triangles when `bytes` is small, as for the 100-byte
        // squares.
        std::vector<ScreenVertex> v(std::max<std::size_t>(6, sq.bytes / sizeof(ScreenVertex) / 3 * 3));
        // Every vertex starts at the square's corner, so each padding triangle has zero area and
        // paints nothing.
        for (ScreenVertex& padding : v) padding = {x, y, 0, 1, color};
        const ScreenVertex corners[4] = {{x, y, 0, 1, color}, {x + 8, y, 0, 1, color}, {x + 8, y + 8, 0, 1, color},
                                         {x, y + 8, 0, 1, color}};
        // The count includes the padding, so the draw's length really grows with `bytes`.
        const auto triangles = static_cast<std::uint32_t>(v.size() / 3);
        if (sq.indexed) {
            // Four real vertices, and indices as long as the padding.
            std::vector<std::uint32_t> indices(v.size(), 0);
            const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
            std::copy(std::begin(quad), std::end(quad), indices.begin());
            device_->drawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, triangles, indices.data(),
                                            Format::Index32, corners, sizeof(ScreenVertex));
        } else {
            const ScreenVertex quad[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
            std::copy(std::begin(quad), std::end(quad), v.begin());
            device_->drawPrimitiveUP(PrimitiveType::TriangleList, triangles, v.data(), sizeof(ScreenVertex));
        }
    }
    // The checks run only after every draw is issued. A draw whose geometry was lost when a later,
    // larger draw replaced the stream's storage shows up as a wrong colour.
    for (std::size_t i = 0; i < std::size(squares); ++i) {
        const Color color = 0xFF000000u | static_cast<Color>((i + 1) * 0x151A1F);
        const Rgba expected{static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                            static_cast<int>(color & 0xFF)};
        expectNear(pixel(squares[i].x + 4, squares[i].y + 4), expected, 0, ("square " + std::to_string(i)).c_str());
        expectNear(pixel(squares[i].x + 4, squares[i].y + 12), {0, 0, 0}, 0, "below the squares");
    }
}

// Colour writes are off, so both red draws must leave the cleared black. Target creation between
// them must not leave writes re-enabled.
TEST_F(PipelineTest, CreatingATargetBetweenDrawsKeepsTheDrawingState) {
    using namespace gpu;
    const ScreenVertex quad[4] = {{0, 0, 0, 1, 0xFFFF0000}, {640, 0, 0, 1, 0xFFFF0000}, {640, 480, 0, 1, 0xFFFF0000},
                                  {0, 480, 0, 1, 0xFFFF0000}};
    selectDiffuse();
    device_->setRenderState(RenderState::CullMode, cull::None);
    // A value of 0 masks every colour channel.
    device_->setRenderState(RenderState::ColorWriteEnable, 0);
    device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    // A new target is cleared when made, which touches the write masks.
    Ref<Texture> target = device_->createTexture(64, 64, 1, usage::RenderTarget, Format::X8R8G8B8, Pool::Default);
    ASSERT_TRUE(target);
    device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    expectNear(pixel(320, 240), {0, 0, 0}, 0, "colour writes stay off");
}

}  // namespace
}  // namespace kelmar::test
