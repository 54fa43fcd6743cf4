// Vertex and index buffers: sizes, locks, and drawing from them.
#include "GraphicsFixture.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// A vertex buffer reports zero vertices until create succeeds, and its size is the count times the
// stride the format flags give; calling create again replaces the buffer rather than adding to it.
TEST_F(GraphicsTest, BufferSizes) {
    Ref<kelmar::VertexBuffer> vb = graphics_->createVertexBuffer();
    ASSERT_TRUE(vb);
    EXPECT_EQ(vb->vertexCount(), 0u);
    // Position, normal, diffuse and two 2D coordinate sets: 44 bytes.
    ASSERT_TRUE(vb->create(24, fvf::Xyz | fvf::Normal | fvf::Diffuse | fvf::Tex2, usage::WriteOnly));
    EXPECT_EQ(vb->vertexCount(), 24u);
    // 24 vertices at 44 bytes each: 1056 bytes.
    EXPECT_EQ(vb->desc().size, 24u * 44u);
    ASSERT_TRUE(vb->create(10, fvf::Xyz | fvf::Diffuse, 0));  // replaces the first
    EXPECT_EQ(vb->vertexCount(), 10u);

    Ref<kelmar::IndexBuffer> ib = graphics_->createIndexBuffer();
    ASSERT_TRUE(ib->create(36, usage::WriteOnly));
    EXPECT_EQ(ib->indexCount(), 36u);
    // Two bytes per index, the 16-bit indices the drawing test below copies in: 36 indices take 72
    // bytes.
    EXPECT_EQ(ib->desc().size, 72u);
    // A zero count fails, and the next check shows the 36 indices from before are gone too, not
    // kept.
    EXPECT_FALSE(ib->create(0, 0));
    EXPECT_EQ(ib->indexCount(), 0u);
}

// Xyz plus Diffuse is three floats and a 32-bit colour, 16 bytes a vertex, so four vertices make
// the 64 bytes the checks below rely on.
TEST_F(GraphicsTest, LocksKeepContentsAndRefuseBadRanges) {
    Ref<kelmar::VertexBuffer> vb = graphics_->createVertexBuffer();
    ASSERT_TRUE(vb->create(4, fvf::Xyz | fvf::Diffuse, usage::Dynamic));
    void* data = nullptr;
    // Offset and size both 0 lock the whole buffer.
    ASSERT_TRUE(vb->lock(0, 0, &data, 0));
    EXPECT_FALSE(vb->lock(0, 0, &data, 0));  // already locked
    static_cast<std::uint8_t*>(data)[17] = 42;
    ASSERT_TRUE(vb->unlock());
    EXPECT_FALSE(vb->unlock());
    // Offset 16 starts the second vertex, so byte 17 written through the whole-buffer lock is byte
    // 1 of this range.
    ASSERT_TRUE(vb->lock(16, 16, &data, lock::ReadOnly));
    EXPECT_EQ(static_cast<std::uint8_t*>(data)[1], 42);
    vb->unlock();
    // 60 + 8 = 68 bytes reaches past the 64 the buffer holds.
    EXPECT_FALSE(vb->lock(60, 8, &data, 0));  // past the end of 64 bytes
}

// Four screen-space vertices make the square from (100, 100) to (300, 300); indices 0 1 2 fill the
// upper-right half and 0 2 3 the lower-left half.
TEST_F(GraphicsTest, DrawsIndexedTrianglesFromBuffers) {
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t color;
    };
    Ref<kelmar::VertexBuffer> vb = graphics_->createVertexBuffer();
    ASSERT_TRUE(vb->create(4, fvf::XyzRhw | fvf::Diffuse, usage::WriteOnly));
    Vertex* v = nullptr;
    ASSERT_TRUE(vb->lock(0, 0, reinterpret_cast<void**>(&v), lock::Discard));
    v[0] = {100, 100, 0, 1, 0xFF00FF00};
    v[1] = {300, 100, 0, 1, 0xFF00FF00};
    v[2] = {300, 300, 0, 1, 0xFF00FF00};
    v[3] = {100, 300, 0, 1, 0xFF00FF00};
    vb->unlock();
    Ref<kelmar::IndexBuffer> ib = graphics_->createIndexBuffer();
    ASSERT_TRUE(ib->create(6, usage::WriteOnly));
    std::uint16_t* idx = nullptr;
    ASSERT_TRUE(ib->lock(0, 0, reinterpret_cast<void**>(&idx), 0));
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(indices, indices + 6, idx);
    ib->unlock();

    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    Device& d = device();
    // The states set for this draw are undone by the matching popState, so the pixel checks after
    // it read what was drawn, not the states.
    graphics_->pushState();
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    d.setStreamSource(0, vb->buffer(), sizeof(Vertex));
    d.setIndices(ib->buffer(), 0);
    d.setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    // Two triangles from start index 0 use indices 0 to 5, all six written.
    EXPECT_TRUE(d.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2));
    // Starting at index 3, two triangles would need indices 3 to 8 of the six, so the draw is
    // refused.
    EXPECT_FALSE(d.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 3, 2));  // runs past the indices
    graphics_->popState();
    // (120, 280) lies below the diagonal from (100, 100) to (300, 300), in triangle 0 2 3; (280,
    // 120) lies above it, in 0 1 2; x 310 is past the right edge at 300.
    expectRgb(pixel(120, 280), {0, 255, 0}, 0, "second triangle");
    expectRgb(pixel(280, 120), {0, 255, 0}, 0, "first triangle");
    expectRgb(pixel(310, 120), {0, 0, 0}, 0, "outside");
}

}  // namespace
}  // namespace kelmar::test
