#pragma once
// The drawable form of a skin mesh: vertices made unique per (file vertex,
// normal), faces fanned into triangles grouped by material with a table of
// the ranges (one per material used, in material order), and the weights
// that tie each vertex to its bones. `update` skins every vertex on the CPU
// from the bone matrices; the device buffers are filled from that when a
// subset is drawn.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/GpuBuffers.h"
#include "platform/math/Matrix.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar::xfile {

struct SkinMesh;

struct AttributeRange {
    std::uint32_t attribId = 0;     // the material
    std::uint32_t faceStart = 0;    // first triangle
    std::uint32_t faceCount = 0;
    std::uint32_t vertexStart = 0;  // lowest vertex the triangles use
    std::uint32_t vertexCount = 0;  // up to the highest
};

class SkinnedMesh {
public:
    // Null when the mesh has no triangles to draw.
    static std::unique_ptr<SkinnedMesh> generate(const SkinMesh& mesh);

    // Position, normal, diffuse colour when the file gives vertex colours,
    // one pair of texture coordinates.
    std::uint32_t vertexFormat() const { return fvf_; }
    std::uint32_t stride() const { return strideFloats_ * 4; }
    std::uint32_t vertexCount() const { return vertexCount_; }
    std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(indices_.size() / 3); }
    const std::vector<AttributeRange>& attributes() const { return attributes_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // The vertex data as last updated (bind pose until then).
    const float* vertexData() const { return vertices_.data(); }
    Vec3 position(std::uint32_t vertex) const;
    Vec3 normal(std::uint32_t vertex) const;
    // The file vertex a vertex was made from.
    std::uint32_t fileVertex(std::uint32_t vertex) const { return fileVertex_[vertex]; }
    std::uint32_t boneCount() const { return boneCount_; }

    // Every vertex moved by its bones: p' = sum of weight x (p x boneMatrices[bone]),
    // normals by the same blend without translation. `boneMatrices` holds
    // boneCount() matrices (offset x the bone frame's world matrix). A vertex
    // no bone moves keeps its bind pose.
    void update(const Matrix* boneMatrices);

    // Makes the device buffers (write-only, filled from the current vertices).
    bool createBuffers(gpu::Device& device);
    bool hasBuffers() const { return vertexBuffer_ && indexBuffer_; }
    // Draws the triangles of material `attribId` with the current vertices
    // (sending them to the device first when they changed). The caller sets
    // transforms, material and texture. False when there are no buffers or
    // the device refuses; true with nothing drawn for a material not used.
    bool drawSubset(gpu::Device& device, std::uint32_t attribId);

private:
    SkinnedMesh() = default;
    bool upload();

    std::uint32_t fvf_ = 0;
    std::uint32_t strideFloats_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t boneCount_ = 0;
    std::vector<float> vertices_;           // interleaved, as drawn
    std::vector<Vec3> bindPositions_, bindNormals_;
    std::vector<std::uint32_t> fileVertex_;
    std::vector<std::uint32_t> influenceStart_;  // per vertex, into the two below; one more at the end
    std::vector<std::uint32_t> influenceBone_;
    std::vector<float> influenceWeight_;
    std::vector<std::uint32_t> indices_;
    std::vector<AttributeRange> attributes_;
    Ref<gpu::VertexBuffer> vertexBuffer_;
    Ref<gpu::IndexBuffer> indexBuffer_;
    bool uploaded_ = false;
};

}  // namespace kelmar::xfile
