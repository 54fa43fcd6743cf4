#pragma once
// A landscape as a scene object: a square height field built from a
// greyscale picture, each pixel a grid point whose height is its brightness
// times the max height, neighbours `stride` apart, the ground texture
// repeating `tile` times across it and an optional reflection map over it;
// lit through vertex normals. The first picture row lies at +z, the first
// column at -x, the grid centred on the origin.
//
// Only square fields are built: of another picture the largest top-left
// square is used (said once). Fields beyond 256 x 256 take 32-bit indices;
// the largest taken is 1024 x 1024. The device's indices run block by block
// (32 x 32 cells), so blocks wholly outside the view are not drawn.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "gfx/image/PixelBlock.h"
#include "scene/Material.h"
#include "scene/MeshVertex.h"
#include "scene/SceneObject.h"

namespace kelmar {

class TextureManager;

class Terrain : public SceneObject {
public:
    static constexpr std::uint32_t kMaxSide = 1024;

    Terrain();

    std::uint32_t kind() const override { return KIND_TERRAIN; }

    void setStride(float stride) { stride_ = stride; }
    void setTile(float tile) { tile_ = tile; }
    void setMaxHeight(float maxHeight) { maxHeight_ = maxHeight; }

    // Reads the height picture. False, after one line naming the file, when
    // it cannot be decoded, is smaller than 2 x 2 or larger than kMaxSide
    // square; a picture that is not square says so and keeps its top-left
    // square.
    bool loadHeightmap(TextureManager& textures, std::string_view name);
    // The same for a decoded picture, with `name` for the lines.
    bool setHeightmap(PixelBlock picture, std::string_view name);
    // The first texture given is the ground (base) texture, the second the
    // reflection (environment) map. One that cannot be loaded is left out,
    // and said by the texture manager.
    void addTerrainTexture(TextureManager& textures, std::string_view name);

    // Heights, texture coordinates and normals from the picture, then the
    // device buffers (when there is a device). Without a height picture the
    // terrain has no geometry and draws nothing.
    void build();

    Material& material() const { return *material_; }
    // The side of the square field in grid points (0 before a picture).
    std::uint32_t side() const { return side_; }
    // Row-major from the first picture row; three vertex indices per triangle.
    std::span<const MeshVertex> vertices() const { return vertices_; }
    std::span<const std::uint32_t> triangles() const { return triangles_; }
    // The device's copy: the grid points block by block, the indices of the
    // same triangles pointing at them.
    VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }
    IndexBuffer* indexBuffer() const { return indexBuffer_.get(); }

protected:
    // Nothing (children neither) when hidden or culled; else the callback, or
    // the field in the pass of its material (0 opaque, 1 blended).
    bool drawOwn(FrameContext& ctx) override;

private:
    // Cells whose triangles lie together in the index buffer, with a sphere
    // around them in the terrain's own space.
    struct Block {
        Vec3 centre;
        float radius = 0.0f;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    void buildGrid(std::uint32_t side);
    void computeNormals();
    void makeDeviceBuffers();
    // The index buffer's contents, block by block, and the blocks.
    std::vector<std::uint32_t> blockOrder();
    // Where each grid point (row-major) lies in the device's vertex buffer.
    std::vector<std::uint32_t> blockMajorSlots() const;
    void drawVisibleBlocks(gpu::Device& device) const;

    Ref<Material> material_;
    PixelBlock heightmap_;
    std::uint32_t side_ = 0;
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> triangles_;
    std::vector<Block> blocks_;
    float stride_ = 1.0f;
    float maxHeight_ = 1.0f;
    float tile_ = 1.0f;
    Ref<VertexBuffer> vertexBuffer_;
    Ref<IndexBuffer> indexBuffer_;
};

}  // namespace kelmar
