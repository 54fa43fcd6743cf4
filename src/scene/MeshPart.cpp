#include "scene/MeshPart.h"

#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "scene/MeshVertex.h"

namespace kelmar {

bool MeshPart::createIndexBuffer(std::uint32_t count) {
    indexBuffer_ = nullptr;
    Graphics* graphics = Graphics::instance();
    if (!graphics) return false;
    Ref<IndexBuffer> buffer = graphics->createIndexBuffer();
    if (!buffer || !buffer->create(count, 0)) return false;
    indexBuffer_ = buffer;
    return true;
}

void MeshPart::draw(const Matrix& envMatrix) const {
    Graphics* graphics = Graphics::instance();
    if (!graphics || !graphics->device() || !drawable()) return;
    gpu::Device& device = *graphics->device();
    material_->apply(device, envMatrix);
    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(MeshVertex));
    device.setVertexFormat(kMeshVertexFormat);
    device.setIndices(indexBuffer_->buffer(), 0);
    std::uint32_t triangles = indexBuffer_->indexCount() / 3;
    if (triangles == 0) return;
    device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, vertexBuffer_->vertexCount(), 0,
                                triangles);
}

}  // namespace kelmar
