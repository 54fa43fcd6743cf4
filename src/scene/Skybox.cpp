/*
 * Builds the cube's 24 vertices and 36 indices once at construction, loads the six face textures
 * by name, and draws the box with its own view and device state before putting them back.
 * buildGeometry stores the two buffers only after both are filled, so hasGeometry stays false
 * after any failed step. draw returns early unless all six faces and both buffers exist. The
 * buffers hold the faces in kCorners' order (front, back, down, up, left, right), which is not the
 * Face enum's order, so draw maps each face through kDrawn.
 */
#include "scene/Skybox.h"

#include <cstring>

#include "gfx/Graphics.h"
#include "gfx/TextureManager.h"
#include "platform/gpu/Device.h"
#include "scene/MeshVertex.h"

namespace kelmar {

namespace {

// Four corners per face, so each face carries its own texture coordinates and no vertex is shared
// between faces.
constexpr std::uint32_t kVertexCount = 24;
// Two triangles of three indices for each of the six faces.
constexpr std::uint32_t kIndexCount = 36;

// Corners (x, y, z, u, v) of the faces front, back, down, up, left, right;
// half size 10. The drawing turns the box half a turn about x, which puts
// `down` below and `up` above the eye.
constexpr float kCorners[kVertexCount][5] = {
    {10, 10, -10, 0, 1},  {-10, 10, -10, 1, 1}, {-10, -10, -10, 1, 0}, {10, -10, -10, 0, 0},
    {-10, 10, 10, 0, 1},  {10, 10, 10, 1, 1},   {10, -10, 10, 1, 0},   {-10, -10, 10, 0, 0},
    {10, 10, 10, 0, 0},   {-10, 10, 10, 0, 1},  {-10, 10, -10, 1, 1},  {10, 10, -10, 1, 0},
    {-10, -10, 10, 0, 0}, {10, -10, 10, 0, 1},  {10, -10, -10, 1, 1},  {-10, -10, -10, 1, 0},
    {-10, 10, -10, 0, 1}, {-10, 10, 10, 1, 1},  {-10, -10, 10, 1, 0},  {-10, -10, -10, 0, 0},
    {10, 10, 10, 0, 1},   {10, 10, -10, 1, 1},  {10, -10, -10, 1, 0},  {10, -10, 10, 0, 0},
};

}  // namespace

Skybox::Skybox() { buildGeometry(); }

Ref<Skybox> Skybox::load(TextureManager& textures, const std::array<std::string_view, kFaceCount>& names,
                         const TextureLoadParams& params) {
    // Any empty name refuses the whole box before a single texture is loaded.
    for (std::string_view name : names)
        if (name.empty()) return nullptr;
    auto box = makeRef<Skybox>();
    for (std::size_t face = 0; face < kFaceCount; ++face)
        box->faces_[face] = textures.loadTexture(names[face], params);
    return box;
}

bool Skybox::complete() const {
    for (const Ref<gpu::Texture>& face : faces_)
        if (!face) return false;
    return true;
}

void Skybox::buildGeometry() {
    Graphics* graphics = Graphics::instance();
    if (!graphics) return;
    Ref<VertexBuffer> vb = graphics->createVertexBuffer();
    Ref<IndexBuffer> ib = graphics->createIndexBuffer();
    // On any failed create the function returns with neither buffer stored.
    if (!vb || !ib || !vb->create(kVertexCount, kMeshVertexFormat, 0) || !ib->create(kIndexCount, 0))
        return;

    void* data = nullptr;
    if (!vb->lock(0, kVertexCount * sizeof(MeshVertex), &data, 0)) return;
    auto* vertices = static_cast<MeshVertex*>(data);
    for (std::uint32_t i = 0; i < kVertexCount; ++i) {
        const float* c = kCorners[i];
        // The normal is left zero, the diffuse colour white and the second texture coordinates
        // zero; with lighting off and Modulate in draw, white leaves the texture's colour
        // unchanged.
        vertices[i] = MeshVertex{c[0], c[1], c[2], 0, 0, 0, 0xFFFFFFFFu, c[3], c[4], 0, 0};
    }
    vb->unlock();

    if (!ib->lock(0, kIndexCount * sizeof(std::uint16_t), &data, 0)) return;
    auto* indices = static_cast<std::uint16_t*>(data);
    // Each face (a, b, c, d) is the triangles (a, b, d) and (b, c, d).
    const std::uint16_t pattern[6] = {0, 1, 3, 1, 2, 3};
    for (std::uint16_t face = 0; face < 6; ++face)
        for (int k = 0; k < 6; ++k) indices[face * 6 + k] = static_cast<std::uint16_t>(face * 4 + pattern[k]);
    ib->unlock();

    vertexBuffer_ = vb;
    indexBuffer_ = ib;
}

void Skybox::draw() {
    Graphics* graphics = Graphics::instance();
    if (!complete() || !hasGeometry() || !graphics || !graphics->device()) return;
    gpu::Device& device = *graphics->device();
    using gpu::RenderState;
    using TSS = gpu::TextureStageState;

    graphics->pushState();
    Matrix keptView;
    graphics->getViewTransform(keptView);
    Matrix centred = keptView;
    // Zeroing the translation row keeps only the view's rotation, so the box stays centred on the
    // eye however far the camera moves.
    centred._41 = centred._42 = centred._43 = 0.0f;
    graphics->setViewTransform(centred);

    graphics->setWorldTransform(matrixScaling(1.0f, -1.0f, -1.0f));  // half a turn about x
    device.setTransform(gpu::TransformType::Texture0, matrixIdentity());

    device.setRenderState(RenderState::FogEnable, 0);
    // With the depth test and depth writes off, the box never hides anything drawn after it,
    // however near its faces lie.
    device.setRenderState(RenderState::ZEnable, 0);
    device.setRenderState(RenderState::ZFunc, gpu::cmp::Always);
    device.setRenderState(RenderState::ZWriteEnable, 0);
    device.setRenderState(RenderState::Lighting, 0);
    // Culling is off because the eye sits inside the cube and must see the inner sides of the
    // faces.
    device.setRenderState(RenderState::CullMode, gpu::cull::None);
    device.setRenderState(RenderState::AlphaBlendEnable, 0);
    device.setTextureStageState(0, TSS::TexCoordIndex, 0);
    device.setTextureStageState(0, TSS::TextureTransformFlags, gpu::ttff::Disable);
    device.setTextureStageState(0, TSS::ColorArg1, gpu::ta::Texture);
    device.setTextureStageState(0, TSS::ColorArg2, gpu::ta::Diffuse);
    device.setTextureStageState(0, TSS::ColorOp, gpu::top::Modulate);
    device.setTextureStageState(0, TSS::AlphaOp, gpu::top::Disable);
    // Clamping stops edge texels from wrapping round to the opposite edge, which would show as
    // seams along the cube's edges.
    device.setTextureStageState(0, TSS::AddressU, gpu::taddress::Clamp);
    device.setTextureStageState(0, TSS::AddressV, gpu::taddress::Clamp);
    device.setTextureStageState(1, TSS::AlphaOp, gpu::top::Disable);
    device.setTextureStageState(1, TSS::ColorOp, gpu::top::Disable);

    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(MeshVertex));
    device.setVertexFormat(kMeshVertexFormat);
    device.setIndices(indexBuffer_->buffer(), 0);
    // In the order of kCorners' faces.
    constexpr Face kDrawn[] = {Front, Back, Down, Up, Left, Right};
    for (std::uint32_t face = 0; face < 6; ++face) {
        device.setTexture(0, faces_[kDrawn[face]].get());
        // Each call draws two triangles starting at index face * 6; the third call, with the Down
        // texture, starts at index 12.
        device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, kVertexCount, face * 6, 2);
    }

    device.setTextureStageState(0, TSS::AddressU, gpu::taddress::Wrap);
    device.setTextureStageState(0, TSS::AddressV, gpu::taddress::Wrap);
    // Restores the full view kept at the start, translation included.
    graphics->setViewTransform(keptView);
    graphics->popState();
}

}  // namespace kelmar
