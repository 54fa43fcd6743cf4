#pragma once
// Vertex and index buffers on the card. Each keeps a copy of its contents in
// memory: locks hand out that copy and unlocking sends the written range to
// the card, so read-only locks, discards and no-overwrite appends all behave
// as the caller expects.

#include <cstdint>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::gpu {

class Device;

// Shared by both buffer kinds: the memory copy, the lock and the upload.
class BufferResource : public RefObject {
public:
    ~BufferResource() override;

    // Locks `size` bytes from `offset` (size 0: to the end). With lock::Discard
    // the old contents may be thrown away; with lock::ReadOnly nothing is sent
    // back on unlock. Fails when already locked or out of range.
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    bool unlock();
    std::uint32_t sizeInBytes() const { return static_cast<std::uint32_t>(memory_.size()); }
    const std::uint8_t* memory() const { return memory_.data(); }

protected:
    BufferResource(Device* device, std::uint32_t size, std::uint32_t usage);
    bool dynamic() const { return (usage_ & usage::Dynamic) != 0; }

    Ref<Device> device_;
    std::uint32_t usage_;

private:
    friend class Device;
    friend class Renderer;
    std::uint32_t glBuffer_ = 0;  // 0 when the card refused it
    std::vector<std::uint8_t> memory_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

class VertexBuffer : public BufferResource {
public:
    const VertexBufferDesc& desc() const { return desc_; }

private:
    friend class Device;
    VertexBuffer(Device* device, std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                 Pool pool);
    VertexBufferDesc desc_;
};

class IndexBuffer : public BufferResource {
public:
    const IndexBufferDesc& desc() const { return desc_; }

private:
    friend class Device;
    IndexBuffer(Device* device, std::uint32_t length, std::uint32_t usage, Format format, Pool pool);
    IndexBufferDesc desc_;
};

}  // namespace kelmar::gpu
