/*
 * Vertex and index buffers backed by a GL buffer made through the device's renderer, plus a memory
 * copy of the same size. Locks hand out a pointer into the copy. Unlock sends either the whole
 * copy (Discard) or just the locked range to the GL buffer, and sends nothing for read-only locks.
 * The two subclasses only fill in their descriptors.
 */
#include "platform/gpu/GpuBuffers.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Renderer.h"

namespace kelmar::gpu {

BufferResource::BufferResource(Device* device, std::uint32_t size, std::uint32_t usage)
    : device_(device), usage_(usage), memory_(size, 0) {
    // The GL buffer starts with the zero-filled copy as its contents, and Dynamic usage is passed
    // through.
    glBuffer_ = device_->renderer_->createBuffer(size, memory_.data(), dynamic());
}

BufferResource::~BufferResource() {
    // After device shutdown the GL buffer is left undeleted.
    if (glBuffer_ && !device_->isShutDown()) device_->renderer_->deleteBuffer(glBuffer_);
}

bool BufferResource::lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    if (locked_ || !data) return false;
    const std::uint32_t total = sizeInBytes();
    // Only offset 0 with size 0 means the whole buffer; size 0 at any other offset fails below.
    if (size == 0 && offset == 0) size = total;
    // Comparing against total - offset avoids overflowing offset + size: total 100, offset 90 and
    // size 20 fail because 20 > 10.
    if (offset > total || size > total - offset || size == 0) return false;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = memory_.data() + offset;
    return true;
}

bool BufferResource::unlock() {
    if (!locked_) return false;
    locked_ = false;
    // The lock is released even when nothing is uploaded.
    if ((lockFlags_ & lock::ReadOnly) || device_->isShutDown()) return true;
    // Discard sends the entire copy with the discard flag; other locks send only their own range.
    if (lockFlags_ & lock::Discard)
        device_->renderer_->uploadBuffer(glBuffer_, 0, memory_.size(), memory_.data(), true, dynamic());
    else
        device_->renderer_->uploadBuffer(glBuffer_, lockOffset_, lockSize_, memory_.data() + lockOffset_, false,
                                         dynamic());
    return true;
}

VertexBuffer::VertexBuffer(Device* device, std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool)
    : BufferResource(device, length, usage) {
    desc_.usage = usage;
    desc_.pool = pool;
    desc_.size = length;
    desc_.fvf = fvf;
}

IndexBuffer::IndexBuffer(Device* device, std::uint32_t length, std::uint32_t usage, Format format, Pool pool)
    : BufferResource(device, length, usage) {
    desc_.format = format;
    desc_.usage = usage;
    desc_.pool = pool;
    desc_.size = length;
}

}  // namespace kelmar::gpu
