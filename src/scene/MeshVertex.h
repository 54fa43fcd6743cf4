#pragma once
// The vertex of scene meshes and the skybox: position, normal, colour and
// two texture coordinate sets (44 bytes).

#include <cstdint>

#include "platform/gpu/VertexFormat.h"

namespace kelmar {

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u0, v0;
    float u1, v1;
};

constexpr std::uint32_t kMeshVertexFormat =
    gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Diffuse | gpu::fvf::Tex2;  // 0x252
static_assert(sizeof(MeshVertex) == 44, "the device reads 44-byte mesh vertices");

}  // namespace kelmar
