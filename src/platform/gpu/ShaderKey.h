#pragma once
// The part of the device state that changes the code of the generated
// shaders. Everything else (matrices, colours, light positions, fog range)
// reaches the shaders as uniforms, so one compiled variant serves many states.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gpu/DeviceState.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::gpu {

// Where a stage's texture coordinates come from: a set of the vertex, or
// generated from camera-space values.
enum class TexCoordGen : std::uint8_t {
    PassThrough,
    CameraSpaceNormal,
    CameraSpacePosition,
    CameraSpaceReflection,
};

struct StageKey {
    std::uint8_t colorOp = 0, colorArg0 = 0, colorArg1 = 0, colorArg2 = 0;
    std::uint8_t alphaOp = 0, alphaArg0 = 0, alphaArg1 = 0, alphaArg2 = 0;
    std::uint8_t resultArg = 0;
    std::uint8_t hasTexture = 0;
    std::uint8_t texCoordSet = 0;   // vertex set the coordinates come from
    TexCoordGen texCoordGen = TexCoordGen::PassThrough;
    std::uint8_t transformCount = 0;  // 0: no texture transform
    std::uint8_t projected = 0;
};

// Fog whose factor is the alpha of the vertices' specular colour.
constexpr std::uint8_t kFogFromSpecular = 0xFF;

// Where lighting takes a material colour from.
enum class ColorSource : std::uint8_t { Material = 0, Diffuse = 1, Specular = 2 };

struct ShaderKey {
    // vertex input
    std::uint8_t pretransformed = 0;
    std::uint8_t hasNormal = 0, hasDiffuse = 0, hasSpecular = 0, hasPointSize = 0;
    std::uint8_t texCoordComponents[kMaxTexCoordSets] = {};
    // lighting
    std::uint8_t lighting = 0;
    std::uint8_t lightTypes[kMaxLights] = {};  // 0 off, else LightType
    ColorSource diffuseSource = ColorSource::Material, ambientSource = ColorSource::Material,
                specularSource = ColorSource::Material, emissiveSource = ColorSource::Material;
    std::uint8_t specularEnable = 0, localViewer = 0, normalizeNormals = 0;
    // fog: mode of the vertex fog (fog:: values, or kFogFromSpecular), from range or depth
    std::uint8_t fogMode = 0, rangeFog = 0;
    std::uint8_t flatShading = 0;
    std::uint8_t points = 0, pointScale = 0, pointSprite = 0;
    // pixel work
    std::uint8_t stageCount = 0;
    StageKey stages[kMaxTextureStages];
    std::uint8_t alphaFunc = 0;  // 0: no alpha test, else cmp::

    bool operator==(const ShaderKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};
static_assert(alignof(ShaderKey) == 1, "the key is compared and hashed as bytes");

struct ShaderKeyHash {
    std::size_t operator()(const ShaderKey& key) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        std::size_t hash = 1469598103934665603ull;
        for (std::size_t i = 0; i < sizeof key; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        return hash;
    }
};

// The key of a draw with this state, vertex format and primitive type.
ShaderKey makeShaderKey(const DeviceState& state, std::uint32_t vertexFormat, PrimitiveType primitive);

}  // namespace kelmar::gpu
