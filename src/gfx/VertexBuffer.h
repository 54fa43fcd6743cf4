#pragma once
// A vertex buffer on the device, bound to the graphics object that made it.

#include <cstdint>

#include "base/RefObject.h"
#include "platform/gpu/GpuBuffers.h"

namespace kelmar {

class Graphics;

class VertexBuffer : public RefObject {
public:
    explicit VertexBuffer(Graphics* graphics);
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
    // Borrowed: the graphics object owns, through its effects and scenes,
    // every buffer made from it and outlives them; a counted reference back
    // would keep both alive for ever.
    Graphics* graphics_;
    Ref<gpu::VertexBuffer> buffer_;
    gpu::VertexBufferDesc desc_;
};

}  // namespace kelmar
