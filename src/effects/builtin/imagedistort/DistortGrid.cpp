/*
 * Builds and draws the imagedistort grid. create lays out the points and a dynamic vertex buffer.
 * ripple rewrites every point's texture coordinates, and upload copies them all to that buffer.
 * draw has placeCells rebuild the index buffer whenever the device's view offset has changed, then
 * draws the kept cells as one indexed triangle list from the fixed camera. Without device buffers
 * the grid keeps its vertices, but draw does nothing.
 */
#include "effects/builtin/imagedistort/DistortGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/parts/OverlayScope.h"
#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"

namespace kelmar {

namespace {

// The camera that shows the default 80 x 60 grid filling the screen.
constexpr Vec3 kEye{40.0f, 30.0f, -60.0f};
constexpr Vec3 kTarget{40.0f, 30.0f, 0.0f};
// A 50-degree field of view, in radians.
constexpr float kFov = 50.0f * std::numbers::pi_v<float> / 180.0f;

constexpr std::int64_t kMaxVertices = 65536;  // what 16-bit indices reach

}  // namespace

bool DistortGrid::create(Graphics* graphics, int columns, int rows) {
    // Everything is reset before the checks, so a failed call leaves an empty grid rather than the
    // previous one.
    columns_ = rows_ = 0;
    vertices_.clear();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    // Example: 80 x 60 gives 4800 points. 256 x 256 is the largest square grid allowed, since
    // every index then still fits in 16 bits.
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

    // Without a device, or when the buffer cannot be made, create still reports success and the
    // grid stays usable on the CPU; draw then skips it.
    if (!graphics || !graphics->device()) return true;
    Ref<VertexBuffer> vertices = graphics->createVertexBuffer();
    if (!vertices || !vertices->create(static_cast<std::uint32_t>(vertices_.size()), kDistortVertexFormat,
                                       gpu::usage::Dynamic | gpu::usage::WriteOnly))
        return true;
    vertexBuffer_ = vertices;
    upload();
    return true;
}

void DistortGrid::placeCells(Graphics& graphics) {
    const Matrix& viewPre = graphics.viewPreMatrix();
    // The cached index buffer is kept while the view offset is, byte for byte, the one it was made
    // for.
    if (indexBuffer_ && std::memcmp(&cellsSeenThrough_, &viewPre, sizeof(Matrix)) == 0) return;
    // The old buffer is dropped first, so any failure below leaves no index buffer and draw skips
    // the frame.
    indexBuffer_ = nullptr;
    const std::vector<std::uint16_t> order = cellOrder(viewPre);
    Ref<IndexBuffer> indices = graphics.createIndexBuffer();
    void* data = nullptr;
    if (order.empty() || !indices || !indices->create(static_cast<std::uint32_t>(order.size()), gpu::usage::WriteOnly) ||
        !indices->lock(0, 0, &data, gpu::lock::Discard))
        return;
    std::memcpy(data, order.data(), order.size() * sizeof(std::uint16_t));
    indices->unlock();
    indexBuffer_ = indices;
    cellsSeenThrough_ = viewPre;
}

// The camera, behind the view offset the device puts in front of every view,
// sees the grid's middle; a margin of 2% of the screen on each side keeps
// the pixel-centre offset and rounding out of the question.
std::vector<std::uint16_t> DistortGrid::cellOrder(const Matrix& viewPre) const {
    constexpr float kInside = 0.98f, kOutside = 1.02f;
    const Matrix camera = viewPre * OverlayScope::cameraMatrix(kEye, kTarget, kFov);
    // Per grid point: off which sides of the screen it lies (bits left,
    // right, bottom, top), and whether it is well inside.
    std::vector<std::uint8_t> off(vertices_.size());
    std::vector<bool> inside(vertices_.size());
    for (std::size_t k = 0; k < vertices_.size(); ++k) {
        const Vec4 clip = vec3Transform(Vec3{vertices_[k].x, vertices_[k].y, vertices_[k].z}, camera);
        // w is clamped at 0, so a point behind the camera counts as off whichever sides its x or y
        // lies past zero, and never counts as inside.
        const float w = std::max(clip.w, 0.0f);
        off[k] = static_cast<std::uint8_t>((clip.x < -kOutside * w ? 1 : 0) | (clip.x > kOutside * w ? 2 : 0) |
                                           (clip.y < -kOutside * w ? 4 : 0) | (clip.y > kOutside * w ? 8 : 0));
        inside[k] = clip.w > 0.0f && std::abs(clip.x) <= kInside * w && std::abs(clip.y) <= kInside * w;
    }
    // Cell (i, j) is the fan (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j):
    // two triangles sharing the first corner.
    std::vector<std::uint16_t> onScreen, acrossTheEdge;
    for (int i = 0; i + 1 < rows_; ++i) {
        for (int j = 0; j + 1 < columns_; ++j) {
            // Example with 80 columns: cell (0, 0) uses points 0, 1, 81 and 80. The cap in create
            // keeps every index within 16 bits.
            const auto a = static_cast<std::uint16_t>(i * columns_ + j);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(b + columns_);
            const auto d = static_cast<std::uint16_t>(a + columns_);
            // A cell is left out only when all four corners are off the same side; corners off
            // different sides can still span the screen.
            if (off[a] & off[b] & off[c] & off[d]) continue;
            std::vector<std::uint16_t>& to =
                inside[a] && inside[b] && inside[c] && inside[d] ? onScreen : acrossTheEdge;
            to.insert(to.end(), {a, b, c, a, c, d});
        }
    }
    onScreen.insert(onScreen.end(), acrossTheEdge.begin(), acrossTheEdge.end());
    return onScreen;
}

void DistortGrid::ripple(float angle) {
    const float columns = static_cast<float>(columns_);
    const float rows = static_cast<float>(rows_);
    // The centre of the rings wanders: across with sin(angle), up and down
    // with cos(0.7 angle).
    const float across = 30.0f * std::sin(angle);
    const float upDown = 20.0f * std::cos(0.7f * angle);
    for (int i = 0; i < rows_; ++i) {
        // m and f are the point's offsets from the wandering centre, in grid units; rr and cc are
        // its position from -0.5 to 0.5 across the rows and columns.
        const float m = upDown + static_cast<float>(i) - rows * 0.5f;
        const float rr = static_cast<float>(i) / (rows - 1.0f) - 0.5f;
        for (int j = 0; j < columns_; ++j) {
            const float f = (static_cast<float>(j) + across) - columns * 0.5f;
            const float dist = std::sqrt(f * f + m * m);
            // Rings 64 grid units apart.
            const auto s = static_cast<float>(std::sin(static_cast<double>(dist) * std::numbers::pi * 0.03125));
            const float cc = static_cast<float>(j) / (columns - 1.0f) - 0.5f;
            DistortVertex& vertex = vertices_[static_cast<std::size_t>(i) * columns_ + j];
            // Example: a point with cc and rr both 0 samples 0.5, 0.5 whatever s is. With cc 0.5,
            // rr -0.5 and s 1, u is 1.5 and v is 0.5.
            vertex.u = s * cc - s * rr + 0.5f;
            vertex.v = s * cc + s * rr + 0.5f;
        }
    }
    upload();
}

void DistortGrid::upload() {
    void* data = nullptr;
    // A Discard lock gives up the old contents, so all vertices are copied each time. Nothing is
    // sent without a buffer or when locking fails.
    if (!vertexBuffer_ || !vertexBuffer_->lock(0, 0, &data, gpu::lock::Discard)) return;
    std::memcpy(data, vertices_.data(), vertices_.size() * sizeof(DistortVertex));
    vertexBuffer_->unlock();
}

void DistortGrid::draw(Graphics& graphics) {
    if (!material_ || vertices_.empty() || !vertexBuffer_) return;
    placeCells(graphics);
    if (!indexBuffer_) return;
    OverlayScope overlay(graphics, *material_, gpu::shade::Gouraud, kDistortVertexFormat);
    if (!overlay.active()) return;
    overlay.setCamera(kEye, kTarget, kFov);
    graphics.setWorldTransform(matrixIdentity());
    gpu::Device& device = *graphics.device();
    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(DistortVertex));
    device.setIndices(indexBuffer_->buffer(), 0);
    // Each cell adds six indices, so the index count divided by 3 is twice the number of cells
    // drawn.
    device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(vertices_.size()), 0,
                                indexBuffer_->indexCount() / 3);
}

}  // namespace kelmar
