/*
 * Turns a flexible-vertex-format bit set into byte offsets. It walks the fields in their fixed
 * order and advances a running offset by the size of each field that is present; the final offset
 * is the vertex size. For example, Xyz|Diffuse|Tex1 (0x142) puts the position at 0, diffuse at 12
 * and texture set 0 at 16, for 24 bytes.
 */
#include "platform/gpu/VertexFormat.h"

namespace kelmar::gpu {

VertexLayout vertexLayout(std::uint32_t format) {
    VertexLayout layout;
    int offset = 0;
    const std::uint32_t position = format & fvf::PositionMask;
    // Pre-transformed positions take four floats, x, y, z and 1/w.
    if (position == fvf::XyzRhw) {
        layout.position = offset;
        layout.positionComponents = 4;
        offset += 16;
    } else if (position != 0) {
        layout.position = offset;
        layout.positionComponents = 3;
        offset += 12;
        // XYZB1..XYZB5: one to five floats of blend weights after the position.
        if (position >= fvf::XyzB1) {
            // The position codes step by 2: XyzB1 (0x6) gives 1 weight, XyzB3 (0xA) gives
            // (0xA-0x6)/2+1 = 3, and XyzB5 (0xE) gives 5.
            layout.blendWeights = static_cast<int>((position - fvf::XyzB1) / 2 + 1);
            offset += 4 * layout.blendWeights;
        }
    }
    if (format & fvf::Normal) {
        layout.normal = offset;
        offset += 12;
    }
    if (format & fvf::PSize) {
        layout.pointSize = offset;
        offset += 4;
    }
    if (format & fvf::Diffuse) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (format & fvf::Specular) {
        layout.specular = offset;
        offset += 4;
    }
    std::uint32_t sets = (format & fvf::TexCountMask) >> fvf::TexCountShift;
    // The count field can hold up to 15, but only eight sets are laid out.
    if (sets > kMaxTexCoordSets) sets = kMaxTexCoordSets;
    layout.texCoordSets = static_cast<int>(sets);
    for (std::uint32_t i = 0; i < sets; ++i) {
        // Size code per set: 0 two floats, 1 three, 2 four, 3 one.
        static constexpr int kComponents[4] = {2, 3, 4, 1};
        // Set i's size code sits in the two bits at 16 + 2i.
        const int components = kComponents[(format >> (16 + 2 * i)) & 3];
        layout.texCoord[i] = offset;
        layout.texCoordComponents[i] = components;
        offset += 4 * components;
    }
    layout.size = static_cast<std::uint32_t>(offset);
    return layout;
}

// Builds the whole layout just to read its size.
std::uint32_t vertexSize(std::uint32_t format) { return vertexLayout(format).size; }

}  // namespace kelmar::gpu
