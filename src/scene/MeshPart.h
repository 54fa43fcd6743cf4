#pragma once
// One material's share of a mesh: an index buffer of triangles into the
// mesh's vertex buffer, drawn with that material.

#include <cstdint>

#include "base/RefObject.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "platform/math/Matrix.h"
#include "scene/Material.h"

namespace kelmar {

class MeshPart : public RefObject {
public:
    Material* material() const { return material_.get(); }
    void setMaterial(Ref<Material> material) { material_ = std::move(material); }
    // Replaces the index buffer with one of `count` 16-bit indices; false
    // (and no buffer) when the device cannot make it.
    bool createIndexBuffer(gpu::Device& device, std::uint32_t count);
    IndexBuffer* indexBuffer() const { return indexBuffer_.get(); }
    VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }
    void setVertexBuffer(Ref<VertexBuffer> buffer) { vertexBuffer_ = std::move(buffer); }

    // A part draws only with a material and both buffers.
    bool drawable() const { return material_ && indexBuffer_ && vertexBuffer_; }
    // Applies the material and draws the whole triangles of the index buffer.
    void draw(gpu::Device& device, const Matrix& envMatrix) const;

private:
    Ref<Material> material_;
    Ref<IndexBuffer> indexBuffer_;
    Ref<VertexBuffer> vertexBuffer_;
};

}  // namespace kelmar
