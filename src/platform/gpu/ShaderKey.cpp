/*
 * Builds the shader key of one draw from the device state, the vertex format and the primitive
 * type. The vertex layout sets the input flags, render states set lighting, fog, shading, point
 * and alpha-test fields, and the texture stage states fill one StageKey for each stage before the
 * first disabled one. The helpers above makeShaderKey turn raw state values into the key's enums.
 * Fields that a state makes irrelevant keep their defaults, and keys are compared and hashed as
 * bytes, so draws that differ only in ignored state get the same key.
 */
#include "platform/gpu/ShaderKey.h"

#include "platform/gpu/VertexFormat.h"

namespace kelmar::gpu {

namespace {

// Lighting reads a vertex colour only when ColorVertex is on and the vertex carries the named
// colour; for example, Color2 on a format without a specular colour gives Material.
ColorSource colorSource(std::uint32_t source, bool hasDiffuse, bool hasSpecular, bool colorVertex) {
    // A source naming a colour the vertex does not carry falls back to the material.
    if (!colorVertex) return ColorSource::Material;
    if (source == mcs::Color1 && hasDiffuse) return ColorSource::Diffuse;
    if (source == mcs::Color2 && hasSpecular) return ColorSource::Specular;
    return ColorSource::Material;
}

// Only the select bits are compared, so modifier bits outside ta::SelectMask still count as
// reading the texture.
bool usesTexture(std::uint32_t arg) { return (arg & ta::SelectMask) == ta::Texture; }

// Only the generation bits are looked at; any generation value not listed, including none, passes
// the vertex set through.
TexCoordGen texCoordGen(std::uint32_t texCoordIndex) {
    switch (texCoordIndex & tci::GenerationMask) {
    case tci::CameraSpaceNormal: return TexCoordGen::CameraSpaceNormal;
    case tci::CameraSpacePosition: return TexCoordGen::CameraSpacePosition;
    case tci::CameraSpaceReflectionVector: return TexCoordGen::CameraSpaceReflection;
    default: return TexCoordGen::PassThrough;
    }
}

}  // namespace

ShaderKey makeShaderKey(const DeviceState& state, std::uint32_t vertexFormat, PrimitiveType primitive) {
    ShaderKey key;
    const VertexLayout layout = vertexLayout(vertexFormat);
    // A four-component position marks pre-transformed vertices, which below get no lighting, no
    // point scaling, no coordinate generation and no texture transform.
    key.pretransformed = layout.positionComponents == 4;
    key.hasNormal = layout.normal >= 0;
    key.hasDiffuse = layout.diffuse >= 0;
    key.hasSpecular = layout.specular >= 0;
    key.hasPointSize = layout.pointSize >= 0;
    // Only the sets the format carries are written; the others stay at 0 components.
    for (int i = 0; i < layout.texCoordSets; ++i)
        key.texCoordComponents[i] = static_cast<std::uint8_t>(layout.texCoordComponents[i]);

    const bool lit = !key.pretransformed && state.renderState(RenderState::Lighting) != 0;
    key.lighting = lit;
    const bool specularOn = state.renderState(RenderState::SpecularEnable) != 0;
    key.specularEnable = specularOn;
    // The lighting fields are filled only for a lit draw, so unlit draws keep the defaults and
    // share one variant whatever the light state.
    if (lit) {
        for (std::uint32_t i = 0; i < kMaxLights; ++i)
            key.lightTypes[i] = state.lightEnabled[i] ? static_cast<std::uint8_t>(state.lights[i].type) : 0;
        const bool colorVertex = state.renderState(RenderState::ColorVertex) != 0;
        auto source = [&](RenderState rs) {
            return colorSource(state.renderState(rs), key.hasDiffuse, key.hasSpecular, colorVertex);
        };
        key.diffuseSource = source(RenderState::DiffuseMaterialSource);
        key.ambientSource = source(RenderState::AmbientMaterialSource);
        key.specularSource = source(RenderState::SpecularMaterialSource);
        key.emissiveSource = source(RenderState::EmissiveMaterialSource);
        key.localViewer = state.renderState(RenderState::LocalViewer) != 0;
        key.normalizeNormals = state.renderState(RenderState::NormalizeNormals) != 0;
    }

    // The table mode wins when set, otherwise the vertex mode is used. A value above fog::Linear
    // becomes fog::None, and None becomes kFogFromSpecular, so a table mode of None with a vertex
    // mode of Linear gives Linear, and None in both gives fog from specular.
    if (state.renderState(RenderState::FogEnable)) {
        // Table (pixel) fog is approximated per vertex with the same formula.
        std::uint32_t mode = state.renderState(RenderState::FogTableMode);
        if (mode == fog::None) mode = state.renderState(RenderState::FogVertexMode);
        // Without a mode the fog factor is the specular alpha the vertices carry.
        key.fogMode = static_cast<std::uint8_t>(mode <= fog::Linear ? mode : fog::None);
        key.rangeFog = state.renderState(RenderState::RangeFogEnable) != 0;
        if (key.fogMode == fog::None) key.fogMode = kFogFromSpecular;
    }
    key.flatShading = state.renderState(RenderState::ShadeMode) == shade::Flat;

    key.points = primitive == PrimitiveType::PointList;
    // Point scale and sprite flags stay 0 for any primitive other than a point list.
    if (key.points) {
        key.pointScale = !key.pretransformed && state.renderState(RenderState::PointScaleEnable) != 0;
        key.pointSprite = state.renderState(RenderState::PointSpriteEnable) != 0;
    }

    std::uint8_t count = 0;
    for (std::uint32_t s = 0; s < kMaxTextureStages; ++s) {
        const auto& t = state.stageStates[s];
        auto get = [&t](TextureStageState tss) { return t[static_cast<std::uint32_t>(tss)]; };
        // The stages form a chain that ends at the first disabled colour op. Its index is the
        // stage count, and the later stages keep their default keys even if their own state is
        // set.
        if (get(TextureStageState::ColorOp) == top::Disable) break;
        StageKey& k = key.stages[s];
        k.colorOp = static_cast<std::uint8_t>(get(TextureStageState::ColorOp));
        k.colorArg0 = static_cast<std::uint8_t>(get(TextureStageState::ColorArg0));
        k.colorArg1 = static_cast<std::uint8_t>(get(TextureStageState::ColorArg1));
        k.colorArg2 = static_cast<std::uint8_t>(get(TextureStageState::ColorArg2));
        k.alphaOp = static_cast<std::uint8_t>(get(TextureStageState::AlphaOp));
        k.alphaArg0 = static_cast<std::uint8_t>(get(TextureStageState::AlphaArg0));
        k.alphaArg1 = static_cast<std::uint8_t>(get(TextureStageState::AlphaArg1));
        k.alphaArg2 = static_cast<std::uint8_t>(get(TextureStageState::AlphaArg2));
        k.resultArg = static_cast<std::uint8_t>(get(TextureStageState::ResultArg));
        // A stage samples its texture when any argument selects it, or when a colour or alpha op
        // blends by texture alpha.
        const bool sampled = usesTexture(k.colorArg0) || usesTexture(k.colorArg1) || usesTexture(k.colorArg2) ||
                             usesTexture(k.alphaArg0) || usesTexture(k.alphaArg1) || usesTexture(k.alphaArg2) ||
                             k.colorOp == top::BlendTextureAlpha || k.colorOp == top::BlendTextureAlphaPm ||
                             k.alphaOp == top::BlendTextureAlpha || k.alphaOp == top::BlendTextureAlphaPm;
        // A sampling stage with no texture bound in that slot is keyed as untextured.
        k.hasTexture = sampled && state.textures[s];
        // With point sprites on, or without a texture, the coordinate fields keep their defaults.
        if (k.hasTexture && !key.pointSprite) {
            const std::uint32_t index = get(TextureStageState::TexCoordIndex);
            k.texCoordSet = static_cast<std::uint8_t>(index & tci::SetMask);
            // Pre-transformed vertices always pass their set through and keep a transform count of
            // 0, though the projected flag is still taken.
            k.texCoordGen = key.pretransformed ? TexCoordGen::PassThrough : texCoordGen(index);
            const std::uint32_t flags = get(TextureStageState::TextureTransformFlags);
            // The low byte of the flags is the transform count; 0 means no texture transform.
            if (!key.pretransformed) k.transformCount = static_cast<std::uint8_t>(flags & 0xFF);
            k.projected = (flags & ttff::Projected) != 0;
        }
        ++count;
    }
    key.stageCount = count;
    // With the test off alphaFunc stays 0; an enabled test with an out-of-range function becomes
    // cmp::Always.
    if (state.renderState(RenderState::AlphaTestEnable)) {
        const std::uint32_t func = state.renderState(RenderState::AlphaFunc);
        key.alphaFunc = static_cast<std::uint8_t>(func >= cmp::Never && func <= cmp::Always ? func : cmp::Always);
    }
    return key;
}

}  // namespace kelmar::gpu
