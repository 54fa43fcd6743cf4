/*
 * Wraps one device index buffer: create sizes it from a count and an index format and keeps a copy
 * of its description, which indexCount reads back. lock and unlock fail while no buffer exists.
 */
#include "gfx/IndexBuffer.h"

#include "platform/gpu/Device.h"

namespace kelmar {

IndexBuffer::IndexBuffer(gpu::Device& device) : device_(&device) {}

IndexBuffer::~IndexBuffer() = default;

namespace {
std::uint32_t indexSize(gpu::Format format) { return format == gpu::Format::Index32 ? 4 : 2; }
}  // namespace

bool IndexBuffer::create(std::uint32_t count, std::uint32_t usage, gpu::Format format) {
    buffer_ = nullptr;
    desc_ = {};
    // The product is taken in 64 bits so it cannot wrap. For example, 70000 Index32 indices give
    // 280000 bytes. Zero bytes, or more than 32 bits can hold, fail with the buffer left empty.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * indexSize(format);
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    buffer_ = device_->createIndexBuffer(static_cast<std::uint32_t>(bytes), usage, format, gpu::Pool::Default);
    if (!buffer_) return false;
    desc_ = buffer_->desc();
    return true;
}

std::uint32_t IndexBuffer::indexCount() const { return desc_.size / indexSize(desc_.format); }

bool IndexBuffer::lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    return buffer_ && buffer_->lock(offset, size, data, flags);
}

bool IndexBuffer::unlock() { return buffer_ && buffer_->unlock(); }

}  // namespace kelmar
