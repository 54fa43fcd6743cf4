#include "platform/gpu/GpuBuffers.h"

#include <epoxy/gl.h>

#include "platform/gpu/Device.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::gpu {

BufferResource::BufferResource(Device* device, std::uint32_t size, std::uint32_t usage)
    : device_(device), usage_(usage), memory_(size, 0) {
    glGenBuffers(1, &glBuffer_);
    // Uploads go through the copy target, which no vertex array remembers.
    glBindBuffer(GL_COPY_WRITE_BUFFER, glBuffer_);
    glBufferData(GL_COPY_WRITE_BUFFER, size, memory_.data(),
                 (usage & usage::Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &glBuffer_);
        glBuffer_ = 0;
    }
}

BufferResource::~BufferResource() {
    if (glBuffer_ && !device_->isShutDown()) glDeleteBuffers(1, &glBuffer_);
}

bool BufferResource::lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    if (locked_ || !data) return false;
    const std::uint32_t total = sizeInBytes();
    if (size == 0 && offset == 0) size = total;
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
    if ((lockFlags_ & lock::ReadOnly) || device_->isShutDown()) return true;
    glBindBuffer(GL_COPY_WRITE_BUFFER, glBuffer_);
    if (lockFlags_ & lock::Discard) {
        // Fresh storage: draws still queued keep reading the old contents.
        glBufferData(GL_COPY_WRITE_BUFFER, sizeInBytes(), memory_.data(),
                     (usage_ & usage::Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    } else {
        glBufferSubData(GL_COPY_WRITE_BUFFER, lockOffset_, lockSize_, memory_.data() + lockOffset_);
    }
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
