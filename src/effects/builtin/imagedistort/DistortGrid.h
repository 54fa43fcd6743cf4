#pragma once
// The screen-filling grid imagedistort maps its picture onto: columns x rows
// points at (column, row, 0), seen head-on from a fixed camera, whose
// texture coordinates a radial sine ripple moves every frame. All its cells
// are drawn in one call from a device index buffer, made again only when the
// view offset changes, and a vertex buffer refilled each frame.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/RefObject.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "scene/Material.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar {

class Graphics;

// A grid point as the device reads it: where it is and where it samples the
// picture. Lighting is off and the picture is modulated by white, so the
// mesh vertex's normal, colour and second coordinates would only be read
// and thrown away, per vertex and, for the colour, per pixel.
struct DistortVertex {
    float x, y, z;
    float u, v;
};
constexpr std::uint32_t kDistortVertexFormat = gpu::fvf::Xyz | gpu::fvf::Tex1;
static_assert(sizeof(DistortVertex) == 20, "the device reads 20-byte grid vertices");

class DistortGrid {
public:
    // Lays out the vertices (texture coordinates (column / columns, 1 - row /
    // rows)) and, when `graphics` has a device, the device buffers.
    // False, leaving the grid empty, below 2 x 2 (no cell to draw) or beyond
    // what 16-bit indices reach.
    bool create(Graphics* graphics, int columns, int rows);
    void setMaterial(Ref<Material> material) { material_ = std::move(material); }

    // The ripple at animation angle `angle` (radians): every vertex's
    // texture coordinates, also sent to the device.
    void ripple(float angle);
    // Nothing without a material, vertices or device buffers.
    void draw(Graphics& graphics);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Row-major: vertex (row i, column j) at i x columns + j.
    std::span<const DistortVertex> vertices() const { return vertices_; }
    Material* material() const { return material_.get(); }

private:
    // The device's indices: the cells wholly on the screen first, then those
    // across its edge; cells wholly off it are left out. Mesa sends a batch
    // of triangles through its slower clipping path whenever one corner in
    // it lies off the screen, so the edge cells go together at the end. The
    // cells never overlap, so the order leaves the picture as it is.
    // `viewPre` is the view offset the device puts in front of the camera.
    std::vector<std::uint16_t> cellOrder(const Matrix& viewPre) const;
    // The index buffer for the graphics object's present view offset.
    void placeCells(Graphics& graphics);
    void upload();

    int columns_ = 0;
    int rows_ = 0;
    std::vector<DistortVertex> vertices_;
    Ref<Material> material_;
    Ref<VertexBuffer> vertexBuffer_;
    Ref<IndexBuffer> indexBuffer_;
    Matrix cellsSeenThrough_{};  // the view offset indexBuffer_ was made for
};

}  // namespace kelmar
