#include "effects/builtin/imagedistort/DistortGrid.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/builtin/common/OverlayScope.h"
#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"

namespace kelmar {

namespace {

// The camera that shows the default 80 x 60 grid filling the screen.
constexpr Vec3 kEye{40.0f, 30.0f, -60.0f};
constexpr Vec3 kTarget{40.0f, 30.0f, 0.0f};
constexpr float kFov = 50.0f * std::numbers::pi_v<float> / 180.0f;

constexpr std::int64_t kMaxVertices = 65536;  // what 16-bit indices reach

}  // namespace

bool DistortGrid::create(Graphics* graphics, int columns, int rows) {
    columns_ = rows_ = 0;
    vertices_.clear();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    if (columns < 2 || rows < 2 || std::int64_t{columns} * rows > kMaxVertices) return false;
    columns_ = columns;
    rows_ = rows;

    vertices_.resize(static_cast<std::size_t>(columns) * rows);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(columns);
            const float v = 1.0f - static_cast<float>(i) / static_cast<float>(rows);
            vertices_[static_cast<std::size_t>(i) * columns + j] =
                DistortVertex{static_cast<float>(j), static_cast<float>(i), 0, u, v};
        }
    }

    if (!graphics || !graphics->device()) return true;
    // Cell (i, j) is the fan (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j):
    // two triangles sharing the first corner.
    const std::uint32_t cells = static_cast<std::uint32_t>((columns - 1) * (rows - 1));
    Ref<IndexBuffer> indices = graphics->createIndexBuffer();
    Ref<VertexBuffer> vertices = graphics->createVertexBuffer();
    void* data = nullptr;
    if (!indices || !vertices || !indices->create(cells * 6, gpu::usage::WriteOnly) ||
        !vertices->create(static_cast<std::uint32_t>(vertices_.size()), kDistortVertexFormat,
                          gpu::usage::Dynamic | gpu::usage::WriteOnly) ||
        !indices->lock(0, 0, &data, gpu::lock::Discard))
        return true;
    auto* out = static_cast<std::uint16_t*>(data);
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            const auto a = static_cast<std::uint16_t>(i * columns + j);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(b + columns);
            const auto d = static_cast<std::uint16_t>(a + columns);
            const std::uint16_t cell[6] = {a, b, c, a, c, d};
            std::memcpy(out, cell, sizeof cell);
            out += 6;
        }
    }
    indices->unlock();
    indexBuffer_ = indices;
    vertexBuffer_ = vertices;
    upload();
    return true;
}

void DistortGrid::ripple(float angle) {
    const float columns = static_cast<float>(columns_);
    const float rows = static_cast<float>(rows_);
    // The centre of the rings wanders: across with sin(angle), up and down
    // with cos(0.7 angle).
    const float across = 30.0f * std::sin(angle);
    const float upDown = 20.0f * std::cos(0.7f * angle);
    for (int i = 0; i < rows_; ++i) {
        const float m = upDown + static_cast<float>(i) - rows * 0.5f;
        const float rr = static_cast<float>(i) / (rows - 1.0f) - 0.5f;
        for (int j = 0; j < columns_; ++j) {
            const float f = (static_cast<float>(j) + across) - columns * 0.5f;
            const float dist = std::sqrt(f * f + m * m);
            // Rings 64 grid units apart.
            const auto s = static_cast<float>(std::sin(static_cast<double>(dist) * std::numbers::pi * 0.03125));
            const float cc = static_cast<float>(j) / (columns - 1.0f) - 0.5f;
            DistortVertex& vertex = vertices_[static_cast<std::size_t>(i) * columns_ + j];
            vertex.u = s * cc - s * rr + 0.5f;
            vertex.v = s * cc + s * rr + 0.5f;
        }
    }
    upload();
}

void DistortGrid::upload() {
    void* data = nullptr;
    if (!vertexBuffer_ || !vertexBuffer_->lock(0, 0, &data, gpu::lock::Discard)) return;
    std::memcpy(data, vertices_.data(), vertices_.size() * sizeof(DistortVertex));
    vertexBuffer_->unlock();
}

void DistortGrid::draw(Graphics& graphics) const {
    if (!material_ || vertices_.empty() || !vertexBuffer_ || !indexBuffer_) return;
    OverlayScope overlay(graphics, *material_, gpu::shade::Gouraud, kDistortVertexFormat);
    if (!overlay.active()) return;
    overlay.setCamera(kEye, kTarget, kFov);
    graphics.setWorldTransform(matrixIdentity());
    gpu::Device& device = *graphics.device();
    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(DistortVertex));
    device.setIndices(indexBuffer_->buffer(), 0);
    device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(vertices_.size()), 0,
                                indexBuffer_->indexCount() / 3);
}

}  // namespace kelmar
