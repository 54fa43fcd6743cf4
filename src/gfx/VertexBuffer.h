#pragma once
// A vertex buffer on the device that made it.

#include <cstdint>

#include "base/RefObject.h"
#include "platform/gpu/GpuBuffers.h"

namespace kelmar {

namespace gpu {
class Device;
}

class VertexBuffer : public RefObject {
public:
    explicit VertexBuffer(gpu::Device& device);
    ~VertexBuffer() override;

    // Replaces any previous buffer with one of `count` vertices of `fvf` in
    // the default pool. False (and empty) on failure.
    bool create(std::uint32_t count, std::uint32_t fvf, std::uint32_t usage);
    // Size / vertex size of the format; 0 when empty.
    std::uint32_t vertexCount() const;
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    bool unlock();
    gpu::VertexBuffer* buffer() const { return buffer_.get(); }
    const gpu::VertexBufferDesc& desc() const { return desc_; }

private:
    // The device has no way back to this buffer, so holding it makes no cycle.
    Ref<gpu::Device> device_;
    Ref<gpu::VertexBuffer> buffer_;
    gpu::VertexBufferDesc desc_;
};

}  // namespace kelmar
