/*
 * Builds a square ground grid from a height map picture, one vertex per pixel of its top-left
 * square, and draws it with a single material while skipping blocks outside the view frustum.
 * setHeightmap checks the picture and keeps it. build then lays out the grid, the normals and the
 * device buffers in that order, after clearing what was built before. Triangles are regrouped into
 * blocks of 32 by 32 cells, each with a bounding sphere, and vertices are renumbered block by
 * block for the device while the CPU copies keep grid order. drawOwn draws only in the pass that
 * matches the material's blend mode.
 */
#include "scene/Terrain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "gfx/Graphics.h"
#include "gfx/TextureManager.h"
#include "platform/gpu/Device.h"
#include "scene/Frustum.h"
#include "scene/NoFogScope.h"

namespace kelmar {

namespace {

// Each problem goes to stderr as one line, prefixed by the map's name.
void report(std::string_view name, const std::string& problem) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), problem.c_str());
}

constexpr std::uint32_t kBlockCells = 32;

std::string sizeText(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The height step of a pixel: its channels' sum times 0.33 (not a third, so
// white is 252), kept to a byte.
std::uint32_t brightness(std::uint32_t pixel) {
    const std::uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    // Example: a grey of 50 per channel sums to 150, and 150 * 0.33 = 49.5 truncates to 49.
    return static_cast<std::uint32_t>(static_cast<double>(sum) * 0.33) & 0xFF;
}

}  // namespace

Terrain::Terrain() : material_(makeRef<Material>()) {
    // An opaque blend mode means drawOwn draws in pass 0.
    material_->setBlendMode(BLEND_OPAQUE);
    material_->setCullMode(gpu::cull::CounterClockwise);
    material_->setSpecularOn(false);
    material_->setVertexColour(true);
}

bool Terrain::loadHeightmap(TextureManager& textures, std::string_view name) {
    std::optional<PixelBlock> picture = textures.loadPixels(name);
    return picture && setHeightmap(std::move(*picture), name);
}

bool Terrain::setHeightmap(PixelBlock picture, std::string_view name) {
    // The previous map is dropped first, so a refused picture leaves no height map and a later
    // build makes nothing.
    heightmap_ = PixelBlock{};
    const std::uint32_t side = std::min(picture.width, picture.height);
    if (side < 2) {
        report(name, "a height map of " + sizeText(picture.width, picture.height) + " has no ground to build");
        return false;
    }
    if (side > kMaxSide) {
        report(name, "a height map of " + sizeText(picture.width, picture.height) + " is larger than the " +
                         sizeText(kMaxSide, kMaxSide) + " a terrain takes");
        return false;
    }
    // A non-square picture is still kept whole; build reads only its top-left side by side pixels.
    if (picture.width != picture.height)
        report(name, "the height map is " + sizeText(picture.width, picture.height) + ", not square; its top-left " +
                         sizeText(side, side) + " is used");
    heightmap_ = std::move(picture);
    return true;
}

void Terrain::addTerrainTexture(TextureManager& textures, std::string_view name) {
    Ref<gpu::Texture> texture = textures.loadTexture(name, TextureLoadParams::single());
    if (!texture) return;
    // The first texture that loads becomes the base texture; each later one replaces the env
    // texture.
    if (!material_->baseTexture())
        material_->setBaseTexture(texture);
    else
        material_->setEnvTexture(texture);
}

void Terrain::build() {
    side_ = 0;
    vertices_.clear();
    triangles_.clear();
    blocks_.clear();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    const std::uint32_t side = std::min(heightmap_.width, heightmap_.height);
    // With fewer than 2 pixels on a side there is no cell, and the terrain stays empty.
    if (side < 2) return;
    buildGrid(side);
    computeNormals();
    makeDeviceBuffers();
}

void Terrain::buildGrid(std::uint32_t side) {
    side_ = side;
    // With side 5, for example, n = 4, so the grid spans -2 * stride_ to 2 * stride_ about the
    // centre and texture coordinates run from 0 to tile_ in steps of tile_ / 4.
    const float n = static_cast<float>(side - 1);
    const float half = n * 0.5f;
    const float step = tile_ / n;
    vertices_.assign(std::size_t{side} * side, MeshVertex{0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0});
    triangles_.reserve(std::size_t{side - 1} * (side - 1) * 6);
    // Rows run from +z towards -z, so row 0 of the picture is the far edge at z = half * stride_.
    float z = half * stride_;
    float v = 0.0f;
    for (std::uint32_t row = 0; row < side; ++row) {
        float x = -half * stride_;
        float u = 0.0f;
        for (std::uint32_t col = 0; col < side; ++col) {
            const std::uint32_t i = row * side + col;
            MeshVertex& vertex = vertices_[i];
            vertex.x = x;
            // The height is the pixel's brightness step times maxHeight_, so a white pixel stands
            // 252 * maxHeight_ high.
            vertex.y = static_cast<float>(brightness(heightmap_.at(col, row))) * maxHeight_;
            vertex.z = z;
            vertex.u0 = u;
            vertex.v0 = v;
            if (row + 1 < side && col + 1 < side) {
                // Every cell appends six indices in row-major cell order; blockOrder relies on
                // this to find a cell's indices at (row * cells + col) * 6.
                const std::uint32_t i01 = i + 1, i10 = i + side, i11 = i10 + 1;
                triangles_.insert(triangles_.end(), {i, i01, i11, i11, i10, i});
            }
            x += stride_;
            u += step;
        }
        z -= stride_;
        v += step;
    }
}

// Each vertex's normal is the normalised sum of the face normals of the
// triangles that use it: their mean, normalised, gathered in one pass over
// the triangles.
void Terrain::computeNormals() {
    std::vector<Vec3> sums(vertices_.size());
    auto position = [this](std::uint32_t i) { return Vec3{vertices_[i].x, vertices_[i].y, vertices_[i].z}; };
    // The face normals are normalised before summing, so every triangle counts equally whatever
    // its area.
    for (std::size_t t = 0; t < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        const Vec3 p0 = position(a);
        const Vec3 face = vec3Normalize(vec3Cross(position(b) - p0, position(c) - p0));
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vec3 normal = vec3Normalize(sums[i]);
        vertices_[i].nx = normal.x;
        vertices_[i].ny = normal.y;
        vertices_[i].nz = normal.z;
    }
}

std::vector<std::uint32_t> Terrain::blockOrder() {
    // There is one cell fewer than there are points on a side.
    const std::uint32_t cells = side_ - 1;
    std::vector<std::uint32_t> order;
    order.reserve(triangles_.size());
    // Blocks are 32 by 32 cells, smaller at the far edges. Side 100 gives 99 cells, blocks of 32,
    // 32, 32 and 3 cells along each side, and 16 blocks in all.
    for (std::uint32_t top = 0; top < cells; top += kBlockCells) {
        for (std::uint32_t left = 0; left < cells; left += kBlockCells) {
            Block block;
            block.firstIndex = static_cast<std::uint32_t>(order.size());
            // The bounds start inverted so that the first vertex sets them.
            Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
            for (std::uint32_t row = top; row < std::min(top + kBlockCells, cells); ++row) {
                for (std::uint32_t col = left; col < std::min(left + kBlockCells, cells); ++col) {
                    const std::size_t cell = (std::size_t{row} * cells + col) * 6;
                    for (std::size_t k = cell; k < cell + 6; ++k) {
                        const MeshVertex& v = vertices_[triangles_[k]];
                        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
                        order.push_back(triangles_[k]);
                    }
                }
            }
            block.indexCount = static_cast<std::uint32_t>(order.size()) - block.firstIndex;
            block.centre = (low + high) * 0.5f;
            // The sphere encloses the box: its radius is half the box's diagonal.
            block.radius = vec3Length(high - low) * 0.5f;
            blocks_.push_back(block);
        }
    }
    return order;
}

// The software rasteriser reuses a transformed vertex only through a small
// cache keyed by the index modulo 256, so with rows 256 apart the corners of
// a cell evict each other and nearly every corner is transformed anew. On
// the device the grid points therefore lie block by block (the blocks of
// blockOrder, each owning the points of its cells' top-left corners; the
// last row and column go to the last blocks), rows of a block together: the
// few rows a run of cells touches fit the cache.
std::vector<std::uint32_t> Terrain::blockMajorSlots() const {
    const std::uint32_t cells = side_ - 1;
    // The same block count as blockOrder: side 100 gives 4 blocks per side.
    const std::uint32_t blocks = (cells + kBlockCells - 1) / kBlockCells;
    auto span = [&](std::uint32_t block) {
        const std::uint32_t first = block * kBlockCells;
        // The last block's span runs to side_ rather than to the end of its cells, so it takes the
        // last row or column of points; with side 100 the last block covers points 96 to 99.
        return std::pair{first, block + 1 == blocks ? side_ : first + kBlockCells};
    };
    std::vector<std::uint32_t> slots(vertices_.size());
    std::uint32_t next = 0;
    for (std::uint32_t blockRow = 0; blockRow < blocks; ++blockRow) {
        const auto [top, bottom] = span(blockRow);
        for (std::uint32_t blockCol = 0; blockCol < blocks; ++blockCol) {
            const auto [left, right] = span(blockCol);
            for (std::uint32_t row = top; row < bottom; ++row)
                for (std::uint32_t col = left; col < right; ++col) slots[std::size_t{row} * side_ + col] = next++;
        }
    }
    return slots;
}

void Terrain::makeDeviceBuffers() {
    Graphics* graphics = Graphics::instance();
    if (!graphics || !graphics->device()) return;
    const std::vector<std::uint32_t> slots = blockMajorSlots();
    std::vector<std::uint32_t> order = blockOrder();
    // Renumbers the block-ordered indices into device slots; vertices_ and triangles_ on the CPU
    // keep their grid numbering.
    for (std::uint32_t& index : order) index = slots[index];
    // Beyond 65536 vertices, 16-bit indices cannot reach them all. Side 256 gives exactly 65536
    // and stays 16-bit, while side 257 switches to 32-bit.
    const bool wide = vertices_.size() > 65536;
    Ref<VertexBuffer> vertices = graphics->createVertexBuffer();
    Ref<IndexBuffer> indices = graphics->createIndexBuffer();
    void* data = nullptr;
    if (!vertices || !indices ||
        !vertices->create(static_cast<std::uint32_t>(vertices_.size()), kMeshVertexFormat, gpu::usage::WriteOnly) ||
        !indices->create(static_cast<std::uint32_t>(order.size()), gpu::usage::WriteOnly,
                         wide ? gpu::Format::Index32 : gpu::Format::Index16))
        return;
    if (!vertices->lock(0, 0, &data, gpu::lock::Discard)) return;
    auto* placed = static_cast<MeshVertex*>(data);
    // Each vertex is written at its own slot, which makes the device buffer block-major.
    for (std::size_t i = 0; i < vertices_.size(); ++i) placed[slots[i]] = vertices_[i];
    vertices->unlock();
    if (!indices->lock(0, 0, &data, gpu::lock::Discard)) return;
    if (wide) {
        std::memcpy(data, order.data(), order.size() * sizeof(std::uint32_t));
    } else {
        auto* out = static_cast<std::uint16_t*>(data);
        for (std::uint32_t index : order) *out++ = static_cast<std::uint16_t>(index);
    }
    indices->unlock();
    // The buffers are kept only once both are filled; any earlier return leaves the nulls set by
    // build, and drawOwn then draws no geometry of its own.
    vertexBuffer_ = vertices;
    indexBuffer_ = indices;
}

// Blocks next to each other in the index buffer go in one call.
void Terrain::drawVisibleBlocks(gpu::Device& device) const {
    Frustum view;
    // Building the frustum from world * view * projection lets the block spheres, given in the
    // terrain's own coordinates, be tested without transforming them.
    view.build(world() * device.getTransform(gpu::TransformType::View) *
               device.getTransform(gpu::TransformType::Projection));
    const std::uint32_t vertexCount = vertexBuffer_->vertexCount();
    std::uint32_t first = 0, count = 0;
    auto flush = [&] {
        // count is in indices, while the call takes triangles, hence count / 3.
        if (count > 0) device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, vertexCount, first, count / 3);
        count = 0;
    };
    for (const Block& block : blocks_) {
        // A culled block ends the current run, so the next visible block starts a new call.
        if (!view.containsSphere(block.centre, block.radius)) {
            flush();
            continue;
        }
        if (count == 0) first = block.firstIndex;
        count += block.indexCount;
    }
    flush();
}

bool Terrain::drawOwn(FrameContext& ctx) {
    // Hidden or invisible gives false; every other case gives true, whether or not anything was
    // drawn.
    if (hidden() || !visible()) return false;
    if (renderCallback()) {
        renderCallback()(*this, ctx);
    } else if (vertexBuffer_ && indexBuffer_ && ctx.pass == (material_->blendMode() == BLEND_OPAQUE ? 0 : 1)) {
        Graphics* graphics = Graphics::instance();
        gpu::Device* device = graphics ? graphics->device() : nullptr;
        if (device) {
            graphics->setWorldTransform(world());
            const NoFogScope noFogScope(*device, noFog());
            material_->apply(*device, matrixIdentity());
            device->setVertexFormat(kMeshVertexFormat);
            // Pass 1 draws without writing depth.
            if (ctx.pass == 1) device->setRenderState(gpu::RenderState::ZWriteEnable, 0);
            device->setStreamSource(0, vertexBuffer_->buffer(), sizeof(MeshVertex));
            device->setIndices(indexBuffer_->buffer(), 0);
            drawVisibleBlocks(*device);
        }
    }
    return true;
}

}  // namespace kelmar
