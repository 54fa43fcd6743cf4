#pragma once
// A buffer of 16-bit (or, for meshes beyond 65536 vertices, 32-bit) indices
// on the device that made it.

#include <cstdint>

#include "base/RefObject.h"
#include "platform/gpu/GpuBuffers.h"

namespace kelmar {

namespace gpu {
class Device;
}

class IndexBuffer : public RefObject {
public:
    explicit IndexBuffer(gpu::Device& device);
    ~IndexBuffer() override;

    // Replaces any previous buffer with `count` indices of `format`
    // (Index16 or Index32) in the default pool. False (and empty) on failure.
    bool create(std::uint32_t count, std::uint32_t usage, gpu::Format format = gpu::Format::Index16);
    // Size / index size; 0 when empty.
    std::uint32_t indexCount() const;
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    bool unlock();
    gpu::IndexBuffer* buffer() const { return buffer_.get(); }
    const gpu::IndexBufferDesc& desc() const { return desc_; }

private:
    // The device has no way back to this buffer, so holding it makes no cycle.
    Ref<gpu::Device> device_;
    Ref<gpu::IndexBuffer> buffer_;
    gpu::IndexBufferDesc desc_;
};

}  // namespace kelmar
