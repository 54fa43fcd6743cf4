#pragma once
// Flexible vertex formats: a bit set naming the fields of a vertex in their
// fixed order (position, blend weights, normal, point size, diffuse,
// specular, texture coordinate sets).

#include <cstdint>

namespace kelmar::gpu {

namespace fvf {
constexpr std::uint32_t PositionMask = 0x00E;
constexpr std::uint32_t Xyz = 0x002;
constexpr std::uint32_t XyzRhw = 0x004;  // already transformed: x, y in pixels, z 0..1, 1/w
constexpr std::uint32_t XyzB1 = 0x006;
constexpr std::uint32_t XyzB2 = 0x008;
constexpr std::uint32_t XyzB3 = 0x00A;
constexpr std::uint32_t XyzB4 = 0x00C;
constexpr std::uint32_t XyzB5 = 0x00E;
constexpr std::uint32_t Normal = 0x010;
constexpr std::uint32_t PSize = 0x020;
constexpr std::uint32_t Diffuse = 0x040;
constexpr std::uint32_t Specular = 0x080;
constexpr std::uint32_t TexCountMask = 0xF00;
constexpr std::uint32_t TexCountShift = 8;
constexpr std::uint32_t Tex0 = 0x000;
constexpr std::uint32_t Tex1 = 0x100;
constexpr std::uint32_t Tex2 = 0x200;
constexpr std::uint32_t Tex3 = 0x300;
constexpr std::uint32_t Tex4 = 0x400;
constexpr std::uint32_t Tex5 = 0x500;
constexpr std::uint32_t Tex6 = 0x600;
constexpr std::uint32_t Tex7 = 0x700;
constexpr std::uint32_t Tex8 = 0x800;
constexpr std::uint32_t LastBetaUByte4 = 0x1000;

// Size bits of texture coordinate set `index` (two floats when not given).
constexpr std::uint32_t texCoordSize1(std::uint32_t index) { return 3u << (index * 2 + 16); }
constexpr std::uint32_t texCoordSize2(std::uint32_t) { return 0u; }
constexpr std::uint32_t texCoordSize3(std::uint32_t index) { return 1u << (index * 2 + 16); }
constexpr std::uint32_t texCoordSize4(std::uint32_t index) { return 2u << (index * 2 + 16); }
}  // namespace fvf

constexpr std::uint32_t kMaxTexCoordSets = 8;

// Where each field of a vertex of a given format sits; -1 for absent fields.
struct VertexLayout {
    std::uint32_t size = 0;  // bytes per vertex
    int position = -1;
    int positionComponents = 0;  // 3, or 4 for pre-transformed vertices
    int blendWeights = 0;        // number of blend weight floats after the position
    int normal = -1;
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoordSets = 0;
    int texCoord[kMaxTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int texCoordComponents[kMaxTexCoordSets] = {};
};

VertexLayout vertexLayout(std::uint32_t format);
// Bytes per vertex of a format.
std::uint32_t vertexSize(std::uint32_t format);

}  // namespace kelmar::gpu
