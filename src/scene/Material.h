#pragma once
// How a surface looks: lighting colours, up to three textures (colour map,
// sphere environment map, alpha map), blending, culling and shading. Meshes,
// particle systems and effects draw with it by calling apply.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/ColorF.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/Texture.h"
#include "platform/math/Matrix.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

// Blend modes: 0 opaque (drawn in pass 0), the others blended (pass 1).
enum MaterialBlend : std::int32_t {
    BLEND_OPAQUE = 0,
    BLEND_ADD = 1,       // source + destination
    BLEND_DARKEN = 2,    // destination x (1 - source colour)
    BLEND_ALPHA = 3,     // by source alpha
    BLEND_ADD_COLOUR = 4,  // source x source colour + destination
};

class Material : public RefObject {
public:
    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }

    std::int32_t blendMode() const { return blendMode_; }
    void setBlendMode(std::int32_t mode) { blendMode_ = mode; }
    // Which triangles are left out: a gpu::cull value.
    std::uint32_t cullMode() const { return cullMode_; }
    void setCullMode(std::uint32_t mode) { cullMode_ = mode; }

    const ColorF& ambient() const { return ambient_; }
    void setAmbient(const ColorF& c) { ambient_ = c; }
    float ambientFactor() const { return ambientFactor_; }
    void setAmbientFactor(float f) { ambientFactor_ = f; }
    const ColorF& diffuse() const { return diffuse_; }
    void setDiffuse(const ColorF& c) { diffuse_ = c; }
    float diffuseFactor() const { return diffuseFactor_; }
    void setDiffuseFactor(float f) { diffuseFactor_ = f; }
    const ColorF& specular() const { return specular_; }
    void setSpecular(const ColorF& c) { specular_ = c; }
    float specularFactor() const { return specularFactor_; }
    void setSpecularFactor(float f) { specularFactor_ = f; }
    float power() const { return power_; }
    void setPower(float p) { power_ = p; }
    const ColorF& emissive() const { return emissive_; }
    void setEmissive(const ColorF& c) { emissive_ = c; }
    float emissiveFactor() const { return emissiveFactor_; }
    void setEmissiveFactor(float f) { emissiveFactor_ = f; }

    // Each slot holds its own reference to the texture.
    gpu::Texture* baseTexture() const { return baseTexture_.get(); }
    void setBaseTexture(Ref<gpu::Texture> t) { baseTexture_ = std::move(t); }
    gpu::Texture* envTexture() const { return envTexture_.get(); }
    void setEnvTexture(Ref<gpu::Texture> t) { envTexture_ = std::move(t); }
    gpu::Texture* opacityTexture() const { return opacityTexture_.get(); }
    void setOpacityTexture(Ref<gpu::Texture> t) { opacityTexture_ = std::move(t); }
    // Texture transform of the base and opacity maps.
    const Matrix& textureMatrix() const { return textureMatrix_; }
    void setTextureMatrix(const Matrix& m) { textureMatrix_ = m; }

    bool smooth() const { return smooth_; }
    void setSmooth(bool on) { smooth_ = on; }
    bool specularOn() const { return specularOn_; }
    void setSpecularOn(bool on) { specularOn_ = on; }
    // Diffuse lighting colour from the vertex colour instead of the material.
    bool vertexColour() const { return vertexColour_; }
    void setVertexColour(bool on) { vertexColour_ = on; }

    // The device material record: each colour times its factor, alpha too.
    gpu::Material deviceMaterial() const;
    // Sets the device state for drawing with this material; envMatrix is the
    // texture transform of the environment map (the identity when the
    // caller has none).
    void apply(gpu::Device& device, const Matrix& envMatrix) const;

private:
    std::string name_;
    std::int32_t blendMode_ = BLEND_OPAQUE;
    std::uint32_t cullMode_ = gpu::cull::None;
    ColorF ambient_{0, 0, 0, 1};
    float ambientFactor_ = 1.0f;
    ColorF diffuse_{1, 1, 1, 1};
    float diffuseFactor_ = 1.0f;
    ColorF specular_{1, 1, 1, 1};
    float specularFactor_ = 1.0f;
    float power_ = 0.0f;
    ColorF emissive_{0, 0, 0, 1};
    float emissiveFactor_ = 1.0f;
    Ref<gpu::Texture> baseTexture_;
    Ref<gpu::Texture> envTexture_;
    Ref<gpu::Texture> opacityTexture_;
    Matrix textureMatrix_ = matrixIdentity();
    bool smooth_ = true;
    bool specularOn_ = false;
    bool vertexColour_ = true;
};

}  // namespace kelmar
