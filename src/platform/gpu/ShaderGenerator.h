#pragma once
// GLSL 3.30 source of the fixed-function pipeline for one shader key: the
// vertex shader transforms, lights (directional, point and spot lights with
// range, attenuation and cones, local-viewer specular, material colour
// sources), fogs, generates and transforms texture coordinates and sizes
// points; the fragment shader runs the texture stages, adds specular,
// applies fog and the alpha test.

#include <string>

#include "platform/gpu/ShaderKey.h"

namespace kelmar::gpu {

// Attribute locations shared by every generated vertex shader.
namespace attrib {
constexpr unsigned Position = 0, Normal = 2, PointSize = 3, Diffuse = 4, Specular = 5, TexCoord0 = 6;
constexpr unsigned Count = TexCoord0 + kMaxTexCoordSets;
}

std::string vertexShaderSource(const ShaderKey& key);
std::string fragmentShaderSource(const ShaderKey& key);

}  // namespace kelmar::gpu
