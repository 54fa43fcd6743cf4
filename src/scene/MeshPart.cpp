/*
 * Makes a part's index buffer and draws the part: its material is applied, then the shared vertex
 * buffer and the part's own indices are bound and drawn as one triangle list.
 */
#include "scene/MeshPart.h"

#include "platform/gpu/Device.h"
#include "scene/MeshVertex.h"

namespace kelmar {

bool MeshPart::createIndexBuffer(gpu::Device& device, std::uint32_t count) {
    // Dropped first, so a failed create leaves no buffer and drawable() false.
    indexBuffer_ = nullptr;
    Ref<IndexBuffer> buffer = makeRef<IndexBuffer>(device);
    if (!buffer->create(count, 0)) return false;
    indexBuffer_ = buffer;
    return true;
}

void MeshPart::draw(gpu::Device& device, const Matrix& envMatrix) const {
    if (!drawable()) return;
    material_->apply(device, envMatrix);
    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(MeshVertex));
    device.setVertexFormat(kMeshVertexFormat);
    device.setIndices(indexBuffer_->buffer(), 0);
    // Leftover indices are skipped: 7 indices give 2 triangles.
    std::uint32_t triangles = indexBuffer_->indexCount() / 3;
    if (triangles == 0) return;
    device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, vertexBuffer_->vertexCount(), 0,
                                triangles);
}

}  // namespace kelmar
