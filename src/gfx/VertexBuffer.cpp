/*
 * Wraps one device vertex buffer: create() asks the device for a default-pool buffer sized from a
 * vertex count and format, and keeps a copy of its description for vertexCount() and desc(). lock
 * and unlock pass straight through, and return false while no buffer exists.
 */
#include "gfx/VertexBuffer.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar {

VertexBuffer::VertexBuffer(gpu::Device& device) : device_(&device) {}

VertexBuffer::~VertexBuffer() = default;

bool VertexBuffer::create(std::uint32_t count, std::uint32_t fvf, std::uint32_t usage) {
    // Cleared first, so a failed call leaves the object empty rather than still holding the
    // previous buffer.
    buffer_ = nullptr;
    desc_ = {};
    // The product is taken in 64 bits so it cannot wrap. A zero size, or one above 4 GB, is
    // refused.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * gpu::vertexSize(fvf);
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    buffer_ = device_->createVertexBuffer(static_cast<std::uint32_t>(bytes), usage, fvf, gpu::Pool::Default);
    if (!buffer_) return false;
    desc_ = buffer_->desc();
    return true;
}

std::uint32_t VertexBuffer::vertexCount() const {
    const std::uint32_t size = gpu::vertexSize(desc_.fvf);
    return size ? desc_.size / size : 0;
}

bool VertexBuffer::lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    return buffer_ && buffer_->lock(offset, size, data, flags);
}

bool VertexBuffer::unlock() { return buffer_ && buffer_->unlock(); }

}  // namespace kelmar
