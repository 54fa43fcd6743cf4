/*
 * Turns a device-style state model into OpenGL 3.3 calls: render and texture-stage states, lights,
 * material, transforms and the viewport. Every draw first runs prepare. It picks or links a shader
 * program keyed on that state, the vertex format and the primitive. It then uploads each uniform
 * group whose change count has moved past what that program last received, binds textures with
 * cached sampler objects, and sends only the fixed-function settings that differ from the copy
 * kept in fixed_. Draws from client memory append into two streaming buffers that double in size
 * and orphan their storage when full. initialise creates the vertex array and both stream buffers,
 * so it must run with the context current before any draw.
 */
#include "platform/gpu/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/gpu/ShaderGenerator.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::gpu {

namespace {

// Geometry is placed 1/128 pixel short of Direct3D's pixel-centre offset, so
// that an edge on a pixel centre falls on the side the top-left fill rule
// gives, whatever tie rule the GL rasteriser has.
constexpr float kPixelCentreOffset = 0.5f - 1.0f / 128.0f;
// The streams start small and double up to the limit as a show fills them.
constexpr std::size_t kFirstStreamBytes = 256u << 10;
// 4 MiB. After the first 256 KiB the sizes go 512 KiB, 1 MiB, 2 MiB and 4 MiB. The std::max in
// reserveStream still lets a single request larger than this get exactly its own size.
constexpr std::size_t kStreamBytesLimit = 4u << 20;

// Color packs alpha in the top byte, then red, green and blue; the output order is red, green,
// blue, alpha. For example, 0x80FF0000 gives {1, 0, 0, 0.502}.
void colorToFloats(Color c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Any value outside the enum falls back to GL_TRIANGLES.
GLenum glPrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Any size other than 4 means 16-bit indices; the callers here pass only 2 or 4.
GLenum glIndexType(std::size_t indexSize) { return indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }

// Values not listed, Always among them, become GL_ALWAYS.
GLenum glCompare(std::uint32_t func) {
    switch (func) {
    case cmp::Never: return GL_NEVER;
    case cmp::Less: return GL_LESS;
    case cmp::Equal: return GL_EQUAL;
    case cmp::LessEqual: return GL_LEQUAL;
    case cmp::Greater: return GL_GREATER;
    case cmp::NotEqual: return GL_NOTEQUAL;
    case cmp::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Unlisted factors, One among them, become GL_ONE. The BothSrcAlpha and BothInvSrcAlpha forms
// never reach here, because applyFixedState rewrites them first.
GLenum glBlendFactor(std::uint32_t factor) {
    switch (factor) {
    case blend::Zero: return GL_ZERO;
    case blend::SrcColor: return GL_SRC_COLOR;
    case blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case blend::SrcAlpha: return GL_SRC_ALPHA;
    case blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case blend::DestAlpha: return GL_DST_ALPHA;
    case blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case blend::DestColor: return GL_DST_COLOR;
    case blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// Add and any unknown operation give GL_FUNC_ADD.
GLenum glBlendEquationOf(std::uint32_t op) {
    switch (op) {
    case blendop::Subtract: return GL_FUNC_SUBTRACT;
    case blendop::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case blendop::Min: return GL_MIN;
    case blendop::Max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The saturating operations map to GL_INCR and GL_DECR, which clamp at 0 and the maximum; the
// plain Incr and Decr map to the wrapping forms. Keep and unknown values give GL_KEEP.
GLenum glStencilOpOf(std::uint32_t op) {
    switch (op) {
    case stencilop::Zero: return GL_ZERO;
    case stencilop::Replace: return GL_REPLACE;
    case stencilop::IncrSat: return GL_INCR;
    case stencilop::DecrSat: return GL_DECR;
    case stencilop::Invert: return GL_INVERT;
    case stencilop::Incr: return GL_INCR_WRAP;
    case stencilop::Decr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// MirrorOnce is sent as plain mirrored repeat, so coordinates past the mirrored copy keep
// mirroring instead of clamping. Wrap and unknown modes give GL_REPEAT.
GLenum glAddress(std::uint32_t mode) {
    switch (mode) {
    case taddress::Mirror:
    case taddress::MirrorOnce: return GL_MIRRORED_REPEAT;
    case taddress::Clamp: return GL_CLAMP_TO_EDGE;
    case taddress::Border: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

}  // namespace

// A linked program and its uniform locations. A location stays -1 when the generated shader has no
// such uniform, and GL silently ignores glUniform calls made with -1.
struct Renderer::Program {
    GLuint name = 0;
    ChangeCounts uploaded{};  // the counts of the uniform values it holds
    GLint worldView = -1, projection = -1, normalMatrix = -1, pixelOffset = -1, viewportRect = -1;
    GLint materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1,
          materialPower = -1, ambient = -1;
    GLint lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1, lightDirection = -1,
          lightAttenuation = -1, lightSpot = -1;
    GLint fogParams = -1, fogColor = -1, textureMatrix = -1, pointParams = -1, pointScale = -1;
    GLint textureFactor = -1, alphaRef = -1;
};

// Counts of 1 lie ahead of the zeroed counts a new Program holds in uploaded, so a program's first
// upload sends every group.
Renderer::Renderer() {
    // Everything is made on the first draw.
    changes_.fill(1);
}

// Deletes every GL name the renderer made, so the GL context must still be current here.
Renderer::~Renderer() {
    downsampler_.reset();
    for (auto& [key, program] : programs_) glDeleteProgram(program->name);
    for (auto& [key, sampler] : samplers_) glDeleteSamplers(1, &sampler);
    for (auto& [key, fbo] : framebuffers_) glDeleteFramebuffers(1, &fbo);
    glDeleteBuffers(1, &vertexStream_.buffer);
    glDeleteBuffers(1, &indexStream_.buffer);
    glDeleteVertexArrays(1, &vao_);
}

bool Renderer::initialise() {
    // epoxy reports the version as major times ten plus minor; for example, 46 is printed as
    // "4.6".
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "gpu: OpenGL 3.3 is needed, the context offers %d.%d\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        return false;
    }
    // One vertex array is bound here for the renderer's whole life. Element-array bindings belong
    // to it, which is why boundIndexBuffer_ is set alongside.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexStream_.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.buffer);
    glGenBuffers(1, &indexStream_.buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream_.buffer);
    boundIndexBuffer_ = indexStream_.buffer;
    // Flat shading takes the colour of a triangle's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Lets the vertex shader set gl_PointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Rows are stored top first, so the sprite's top-left is GL's lower-left.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glDisable(GL_DITHER);
    // Alignment 1 lets rows of any byte width be read and written with no padding between rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // Clamped so that a driver reporting 0 samples still gives 1.
    maxSamples_ = static_cast<std::uint32_t>(std::max(samples, 1));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    // True when the renderer string names one of Mesa's software drivers; a null string leaves the
    // name empty, so the result is false.
    softwareRasteriser_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("swrast") != std::string::npos;
    // glGetError returns only one pending flag, so any error raised during the setup above makes
    // this return false.
    return glGetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------- clear

bool Renderer::clear(const DeviceState& state, std::uint32_t flags, Color color, float z, std::uint32_t stencil) {
    // Depth and stencil bits are added only when the target has a depth renderbuffer, and stencil
    // also needs hasStencil. For example, Target|ZBuffer on a target with no depth buffer clears
    // colour only. With an empty mask the call returns true without touching GL.
    GLbitfield mask = 0;
    if (flags & clearflag::Target) mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & clearflag::ZBuffer) && target_.glDepthRenderbuffer) mask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & clearflag::Stencil) && target_.glDepthRenderbuffer && target_.hasStencil) mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask) return true;
    bindFramebuffer(target_);
    // A clear covers the viewport and ignores the write masks of drawing.
    const Viewport& vp = state.viewport;
    // glClear ignores the viewport but honours the scissor box, so the scissor is what limits the
    // clear to the viewport.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
              static_cast<GLsizei>(vp.height));
    // Opening these masks changes GL state that fixed_ records, which is why fixed_ is marked
    // invalid below.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    float c[4];
    colorToFloats(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // GL takes a depth clear value between 0 and 1; the clamp keeps z in that range.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    // Only the low 8 bits take part, matching the 0xFF stencil mask set above.
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    glClear(mask);
    // Scissoring is turned off again, so drawing from this file always runs without a scissor.
    glDisable(GL_SCISSOR_TEST);
    // Forces the next applyFixedState to resend every setting, which restores the drawing masks
    // this clear overwrote.
    fixed_.valid = false;
    return true;
}

// ---------------------------------------------------------------- programs

Renderer::Program* Renderer::programFor(const ShaderKey& key) {
    // Failures are cached too: a key whose link failed maps to null and returns null on every
    // later call, without linking again.
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.get();
    auto program = std::make_unique<Program>();
    // A returned name of 0 means compiling or linking failed.
    const GLuint name = linkShaderProgram(vertexShaderSource(key), fragmentShaderSource(key), "a generated shader");
    if (!name) {
        programs_[key] = nullptr;
        return nullptr;
    }
    Program& p = *program;
    p.name = name;
    // glGetUniformLocation gives -1 for a uniform the generated shader does not declare.
    auto loc = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    p.worldView = loc("uWorldView");
    p.projection = loc("uProjection");
    p.normalMatrix = loc("uNormalMatrix");
    p.pixelOffset = loc("uPixelOffset");
    p.viewportRect = loc("uViewportRect");
    p.materialDiffuse = loc("uMaterialDiffuse");
    p.materialAmbient = loc("uMaterialAmbient");
    p.materialSpecular = loc("uMaterialSpecular");
    p.materialEmissive = loc("uMaterialEmissive");
    p.materialPower = loc("uMaterialPower");
    p.ambient = loc("uAmbient");
    p.lightDiffuse = loc("uLightDiffuse");
    p.lightSpecular = loc("uLightSpecular");
    p.lightAmbient = loc("uLightAmbient");
    p.lightPosition = loc("uLightPosition");
    p.lightDirection = loc("uLightDirection");
    p.lightAttenuation = loc("uLightAttenuation");
    p.lightSpot = loc("uLightSpot");
    p.fogParams = loc("uFogParams");
    p.fogColor = loc("uFogColor");
    p.textureMatrix = loc("uTextureMatrix");
    p.pointParams = loc("uPointParams");
    p.pointScale = loc("uPointScale");
    p.textureFactor = loc("uTextureFactor");
    p.alphaRef = loc("uAlphaRef");
    // glUniform1i acts on the bound program, so it is bound here to tie each uTextureN sampler to
    // texture unit N. That is the unit bindTextures uses for stage N.
    glUseProgram(name);
    for (unsigned i = 0; i < kMaxTextureStages; ++i) {
        const std::string sampler = "uTexture" + std::to_string(i);
        const GLint l = loc(sampler.c_str());
        if (l >= 0) glUniform1i(l, static_cast<GLint>(i));
    }
    // The bound program now differs from program_. Clearing program_ makes prepare call
    // glUseProgram for whichever program it picks next.
    program_ = nullptr;  // the bound program changed
    ++variantsBuilt_;
    Program* result = program.get();
    programs_[key] = std::move(program);
    return result;
}

// Sends the material, the global ambient and every light slot, whether or not a light is enabled.
// Each light field is gathered into a flat array of kMaxLights entries and sent with one call. The
// colours are read as four floats starting at their r member.
void Renderer::uploadLighting(const Program& p, const DeviceState& state) {
    const Material& m = state.material;
    glUniform4fv(p.materialDiffuse, 1, &m.diffuse.r);
    glUniform4fv(p.materialAmbient, 1, &m.ambient.r);
    glUniform4fv(p.materialSpecular, 1, &m.specular.r);
    glUniform4fv(p.materialEmissive, 1, &m.emissive.r);
    glUniform1f(p.materialPower, m.power);
    float ambient[4];
    colorToFloats(state.renderState(RenderState::Ambient), ambient);
    glUniform4fv(p.ambient, 1, ambient);
    float diffuse[kMaxLights][4], specular[kMaxLights][4], lightAmbient[kMaxLights][4];
    float position[kMaxLights][3], direction[kMaxLights][3], attenuation[kMaxLights][4], spot[kMaxLights][3];
    for (std::uint32_t i = 0; i < kMaxLights; ++i) {
        const Light& l = state.lights[i];
        std::memcpy(diffuse[i], &l.diffuse.r, sizeof diffuse[i]);
        std::memcpy(specular[i], &l.specular.r, sizeof specular[i]);
        std::memcpy(lightAmbient[i], &l.ambient.r, sizeof lightAmbient[i]);
        // Lighting is worked out in camera space.
        const Vec3 pos = vec3TransformCoord(l.position, state.view);
        // A direction is transformed as a normal, so translation does not apply, and it is then
        // normalised.
        const Vec3 dir = vec3Normalize(vec3TransformNormal(l.direction, state.view));
        position[i][0] = pos.x; position[i][1] = pos.y; position[i][2] = pos.z;
        direction[i][0] = dir.x; direction[i][1] = dir.y; direction[i][2] = dir.z;
        attenuation[i][0] = l.attenuation0;
        attenuation[i][1] = l.attenuation1;
        attenuation[i][2] = l.attenuation2;
        // The w component carries the range next to the three attenuation factors.
        attenuation[i][3] = l.range;
        // Both cone angles are halved before taking the cosine; for example, a theta of π/2 gives
        // cos(π/4) ≈ 0.707 for the inner cone.
        spot[i][0] = std::cos(l.theta * 0.5f);
        spot[i][1] = std::cos(l.phi * 0.5f);
        spot[i][2] = l.falloff;
    }
    glUniform4fv(p.lightDiffuse, kMaxLights, &diffuse[0][0]);
    glUniform4fv(p.lightSpecular, kMaxLights, &specular[0][0]);
    glUniform4fv(p.lightAmbient, kMaxLights, &lightAmbient[0][0]);
    glUniform3fv(p.lightPosition, kMaxLights, &position[0][0]);
    glUniform3fv(p.lightDirection, kMaxLights, &direction[0][0]);
    glUniform4fv(p.lightAttenuation, kMaxLights, &attenuation[0][0]);
    glUniform3fv(p.lightSpot, kMaxLights, &spot[0][0]);
}

// Each group is sent only when its count in changes_ differs from the count in p.uploaded, and
// catchUp then copies the count across. Because the counts are kept per program, switching back to
// a program resends only the groups it has not yet seen.
void Renderer::uploadUniforms(Program& p, const DeviceState& state) {
    if (changedSince(changes_, p.uploaded, StateGroup::Transforms)) {
        const Matrix worldView = state.world * state.view;
        glUniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView.data());
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, state.projection.data());
        if (p.normalMatrix >= 0) {
            // Normals go through the inverse transpose of the world-view matrix.
            Matrix inverse;
            // A singular world-view matrix falls back to identity, so the normal matrix still gets
            // a defined value.
            if (!matrixInverse(worldView, &inverse)) inverse = matrixIdentity();
            const Matrix n = matrixTranspose(inverse);
            // The upper-left 3×3 of the transposed inverse, taken row by row.
            const float m3[9] = {n._11, n._12, n._13, n._21, n._22, n._23, n._31, n._32, n._33};
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, m3);
        }
        catchUp(p.uploaded, changes_, StateGroup::Transforms);
    }
    if (changedSince(changes_, p.uploaded, StateGroup::Viewport)) {
        const Viewport& vp = state.viewport;
        // Clamped to 1 to avoid dividing by zero. The offset is in clip units: with a width of
        // 640, 2 × 0.4921875 / 640 ≈ 0.00154.
        const float w = static_cast<float>(std::max<std::uint32_t>(vp.width, 1));
        const float h = static_cast<float>(std::max<std::uint32_t>(vp.height, 1));
        glUniform2f(p.pixelOffset, 2.0f * kPixelCentreOffset / w, 2.0f * kPixelCentreOffset / h);
        glUniform4f(p.viewportRect, static_cast<float>(vp.x), static_cast<float>(vp.y), w, h);
        catchUp(p.uploaded, changes_, StateGroup::Viewport);
        // The point scale uses the viewport height.
        p.uploaded[groupIndex(StateGroup::Misc)] = 0;
    }
    // A lit program uses the global ambient always, the light arrays only
    // when a light is on (else the compiler drops them): test both, so that
    // emissive and ambient reach a scene lit by no light at all.
    if (changedSince(changes_, p.uploaded, StateGroup::Lighting) && (p.ambient >= 0 || p.lightDiffuse >= 0)) {
        uploadLighting(p, state);
        catchUp(p.uploaded, changes_, StateGroup::Lighting);
    }
    if (changedSince(changes_, p.uploaded, StateGroup::Fog)) {
        // Fog start, end and density are floats stored as bits in 32-bit render states; bitsFloat
        // reads them back as floats.
        glUniform3f(p.fogParams, bitsFloat(state.renderState(RenderState::FogStart)),
                    bitsFloat(state.renderState(RenderState::FogEnd)),
                    bitsFloat(state.renderState(RenderState::FogDensity)));
        float fogColor[4];
        colorToFloats(state.renderState(RenderState::FogColor), fogColor);
        // Only red, green and blue go to the shader; the fog colour's alpha is dropped.
        glUniform3fv(p.fogColor, 1, fogColor);
        catchUp(p.uploaded, changes_, StateGroup::Fog);
    }
    // Sends kMaxTextureStages 4×4 matrices read one after another from textureMatrices[0]. A
    // program without the uniform leaves the count behind, so this check is made again on each
    // upload.
    if (changedSince(changes_, p.uploaded, StateGroup::TextureMatrices) && p.textureMatrix >= 0) {
        glUniformMatrix4fv(p.textureMatrix, kMaxTextureStages, GL_FALSE, state.textureMatrices[0].data());
        catchUp(p.uploaded, changes_, StateGroup::TextureMatrices);
    }
    if (changedSince(changes_, p.uploaded, StateGroup::Misc)) {
        float factor[4];
        colorToFloats(state.renderState(RenderState::TextureFactor), factor);
        glUniform4fv(p.textureFactor, 1, factor);
        // The low byte of AlphaRef is sent as a float from 0 to 255, not scaled to 0–1.
        glUniform1f(p.alphaRef, static_cast<float>(state.renderState(RenderState::AlphaRef) & 0xFF));
        // The w component is the raw viewport height, which is why a viewport change marks Misc
        // for resending.
        glUniform4f(p.pointParams, bitsFloat(state.renderState(RenderState::PointSize)),
                    bitsFloat(state.renderState(RenderState::PointSizeMin)),
                    bitsFloat(state.renderState(RenderState::PointSizeMax)),
                    static_cast<float>(state.viewport.height));
        glUniform3f(p.pointScale, bitsFloat(state.renderState(RenderState::PointScaleA)),
                    bitsFloat(state.renderState(RenderState::PointScaleB)),
                    bitsFloat(state.renderState(RenderState::PointScaleC)));
        catchUp(p.uploaded, changes_, StateGroup::Misc);
    }
}

std::uint32_t Renderer::samplerFor(const DeviceState& state, std::uint32_t stage, bool mipmapped) {
    auto get = [&](TextureStageState s) { return state.stageState(stage, s); };
    const std::uint32_t mag = get(TextureStageState::MagFilter), min = get(TextureStageState::MinFilter);
    // A single-level texture ignores the mip filter. A mipmapping min filter on a texture with
    // only level 0 would make the texture incomplete in GL.
    const std::uint32_t mip = mipmapped ? get(TextureStageState::MipFilter) : texf::None;
    const std::uint32_t u = get(TextureStageState::AddressU), v = get(TextureStageState::AddressV);
    const std::uint32_t border = get(TextureStageState::BorderColor);
    // The border colour fills the high 32 bits, and only the low four bits of each filter and
    // address mode enter the key. Each distinct combination makes one sampler, which is kept until
    // the destructor.
    const std::uint64_t key = (static_cast<std::uint64_t>(border) << 32) | ((mag & 0xF) << 20) | ((min & 0xF) << 16) |
                              ((mip & 0xF) << 12) | ((u & 0xF) << 8) | ((v & 0xF) << 4);
    auto it = samplers_.find(key);
    if (it != samplers_.end()) return it->second;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    // Any filter value from Linear upward is treated as linear.
    const bool magLinear = mag >= texf::Linear, minLinear = min >= texf::Linear;
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    // The base min filter is combined with the mip filter; for example, a Linear min filter with a
    // Point mip filter gives GL_LINEAR_MIPMAP_NEAREST. No mip filter keeps the plain filter.
    if (mip == texf::Point) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= texf::Linear) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(glAddress(u)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(glAddress(v)));
    float borderColor[4];
    colorToFloats(border, borderColor);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
    samplers_[key] = sampler;
    return sampler;
}

void Renderer::bindTextures(const DeviceState& state, const ShaderKey& key) {
    // Stage s uses texture unit s, matching the uTextureN setup in programFor. A stage without a
    // texture is skipped and leaves that unit's previous binding as it was.
    for (std::uint32_t s = 0; s < key.stageCount; ++s) {
        if (!key.stages[s].hasTexture) continue;
        const Texture* texture = state.textures[s].get();
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, texture->glTexture_);
        glBindSampler(s, samplerFor(state, s, texture->levelCount() > 1));
    }
}

// Builds a complete FixedState from the render states and compares it field by field with fixed_,
// sending only what differs. When fixed_ is invalid, every setting is sent.
void Renderer::applyFixedState(const DeviceState& state) {
    auto rs = [&state](RenderState s) { return state.renderState(s); };
    FixedState f;
    f.valid = true;
    f.blend = rs(RenderState::AlphaBlendEnable) != 0;
    std::uint32_t src = rs(RenderState::SrcBlend), dst = rs(RenderState::DestBlend);
    // The Both forms set both factors at once, so the DestBlend state is ignored for them.
    if (src == blend::BothSrcAlpha) {
        src = blend::SrcAlpha;
        dst = blend::InvSrcAlpha;
    } else if (src == blend::BothInvSrcAlpha) {
        src = blend::InvSrcAlpha;
        dst = blend::SrcAlpha;
    }
    f.blendSrc = glBlendFactor(src);
    f.blendDst = glBlendFactor(dst);
    f.blendEquation = glBlendEquationOf(rs(RenderState::BlendOp));
    const bool hasDepth = target_.glDepthRenderbuffer != 0;
    // Depth testing needs a depth renderbuffer on the target; any ZEnable value other than
    // zbuffer::False turns it on.
    f.depthTest = hasDepth && rs(RenderState::ZEnable) != zbuffer::False;
    f.depthWrite = rs(RenderState::ZWriteEnable) != 0;
    f.depthFunc = glCompare(rs(RenderState::ZFunc));
    const std::uint32_t cullMode = rs(RenderState::CullMode);
    // Any other cull mode turns culling off. cullFace still becomes GL_BACK, which has no effect
    // while culling is off.
    f.cull = cullMode == cull::Clockwise || cullMode == cull::CounterClockwise;
    // Clockwise on the screen is counter-clockwise in GL's window space
    // (rows are stored top first), and GL's front faces are those.
    f.cullFace = cullMode == cull::Clockwise ? GL_FRONT : GL_BACK;
    // Stencil testing needs both a depth renderbuffer and hasStencil on the target.
    f.stencil = hasDepth && target_.hasStencil && rs(RenderState::StencilEnable) != 0;
    f.stencilFunc = glCompare(rs(RenderState::StencilFunc));
    f.stencilRef = static_cast<int>(rs(RenderState::StencilRef));
    f.stencilMask = rs(RenderState::StencilMask);
    f.stencilWriteMask = rs(RenderState::StencilWriteMask);
    f.stencilFail = glStencilOpOf(rs(RenderState::StencilFail));
    f.stencilZFail = glStencilOpOf(rs(RenderState::StencilZFail));
    f.stencilPass = glStencilOpOf(rs(RenderState::StencilPass));
    // Bit 1 is red, 2 green, 4 blue and 8 alpha; for example, 0x7 writes colour but leaves alpha
    // untouched.
    f.colorMask = rs(RenderState::ColorWriteEnable) & 0xF;
    const std::uint32_t fillMode = rs(RenderState::FillMode);
    // Any fill mode other than Point or Wireframe is drawn solid.
    f.polygonMode = fillMode == fill::Point ? GL_POINT : (fillMode == fill::Wireframe ? GL_LINE : GL_FILL);
    const Viewport& vp = state.viewport;
    f.viewport[0] = static_cast<int>(vp.x);
    f.viewport[1] = static_cast<int>(vp.y);
    f.viewport[2] = static_cast<int>(vp.width);
    f.viewport[3] = static_cast<int>(vp.height);
    f.depthRange[0] = vp.minZ;
    f.depthRange[1] = vp.maxZ;

    const FixedState& o = fixed_;
    const bool all = !o.valid;
    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    if (all || f.blend != o.blend) toggle(GL_BLEND, f.blend);
    if (all || f.blendSrc != o.blendSrc || f.blendDst != o.blendDst) glBlendFunc(f.blendSrc, f.blendDst);
    if (all || f.blendEquation != o.blendEquation) glBlendEquation(f.blendEquation);
    if (all || f.depthTest != o.depthTest) toggle(GL_DEPTH_TEST, f.depthTest);
    if (all || f.depthWrite != o.depthWrite) glDepthMask(f.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || f.depthFunc != o.depthFunc) glDepthFunc(f.depthFunc);
    if (all || f.cull != o.cull) toggle(GL_CULL_FACE, f.cull);
    if (all || f.cullFace != o.cullFace) {
        // The front face is pinned to counter-clockwise whenever the culled face is resent, so the
        // mapping described above holds.
        glFrontFace(GL_CCW);
        glCullFace(f.cullFace);
    }
    if (all || f.stencil != o.stencil) toggle(GL_STENCIL_TEST, f.stencil);
    if (all || f.stencilFunc != o.stencilFunc || f.stencilRef != o.stencilRef || f.stencilMask != o.stencilMask)
        glStencilFunc(f.stencilFunc, f.stencilRef, f.stencilMask);
    if (all || f.stencilFail != o.stencilFail || f.stencilZFail != o.stencilZFail || f.stencilPass != o.stencilPass)
        glStencilOp(f.stencilFail, f.stencilZFail, f.stencilPass);
    if (all || f.stencilWriteMask != o.stencilWriteMask) glStencilMask(f.stencilWriteMask);
    if (all || f.colorMask != o.colorMask)
        glColorMask((f.colorMask & 1) != 0, (f.colorMask & 2) != 0, (f.colorMask & 4) != 0, (f.colorMask & 8) != 0);
    if (all || f.polygonMode != o.polygonMode) glPolygonMode(GL_FRONT_AND_BACK, f.polygonMode);
    if (all || std::memcmp(f.viewport, o.viewport, sizeof f.viewport) != 0)
        glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
    if (all || f.depthRange[0] != o.depthRange[0] || f.depthRange[1] != o.depthRange[1])
        glDepthRange(f.depthRange[0], f.depthRange[1]);
    // Records what GL now holds, for the next comparison.
    fixed_ = f;
}

// Raising every change count makes every group look changed, both to applied_ and to each
// program's uploaded counts. The binding caches are reset so that the next draw reissues
// attributes and the program. Because of keyFormat_, prepare rebuilds the shader key unless a
// vertex format equals that value.
void Renderer::forgetSentState() {
    for (std::uint64_t& count : changes_) ++count;
    fixed_.valid = false;
    attributes_ = {};
    boundIndexBuffer_ = 0;
    program_ = nullptr;
    keyFormat_ = 0xFFFFFFFF;
}

// Steps run in this order: program, framebuffer, uniforms, textures, fixed state. applied_ catches
// up only on success. An early false leaves the pending groups pending, so the next draw checks
// them again.
bool Renderer::prepare(const DeviceState& state, PrimitiveType primitive) {
    // With caching off, every draw resends all state from scratch.
    if (!stateCaching_) forgetSentState();
    auto changed = [this](StateGroup group) { return changedSince(changes_, applied_, group); };
    // A program is looked up only when the key-relevant state, the vertex format or the primitive
    // changed. An equal key finds the cached program without linking.
    if (changed(StateGroup::ShaderKey) || state.vertexFormat != keyFormat_ || primitive != keyPrimitive_) {
        key_ = makeShaderKey(state, state.vertexFormat, primitive);
        keyFormat_ = state.vertexFormat;
        keyPrimitive_ = primitive;
        Program* program = programFor(key_);
        if (!program) return false;
        if (program != program_) {
            glUseProgram(program->name);
            program_ = program;
        }
    }
    // No bound program means nothing can be drawn.
    if (!program_) return false;
    bindFramebuffer(target_);
    uploadUniforms(*program_, state);
    // Textures are rebound when the textures, the shader key or the fixed state group changed.
    if (changed(StateGroup::Textures) || changed(StateGroup::ShaderKey) || changed(StateGroup::FixedState))
        bindTextures(state, key_);
    if (!fixed_.valid || changed(StateGroup::FixedState)) applyFixedState(state);
    applied_ = changes_;
    return true;
}

// ---------------------------------------------------------------- vertices

void Renderer::bindVertices(std::uint32_t vertexFormat, const VertexSource& source) {
    // When buffer, format, stride and offset all match the last binding, the attribute setup is
    // skipped.
    const AttributeBinding binding{source.glBuffer, vertexFormat, source.stride, source.offset};
    if (binding == attributes_) return;
    attributes_ = binding;
    glBindBuffer(GL_ARRAY_BUFFER, source.glBuffer);
    const VertexLayout layout = vertexLayout(vertexFormat);
    std::uint32_t enabled = 0;
    // Attributes whose layout offset is negative are absent from the format and are left disabled.
    // Each pointer is the binding's offset plus the attribute's offset inside a vertex.
    auto pointer = [&](GLuint index, int offset, GLint size, GLenum type, GLboolean normalised) {
        if (offset < 0) return;
        glVertexAttribPointer(index, size, type, normalised, static_cast<GLsizei>(source.stride),
                              reinterpret_cast<const void*>(source.offset + static_cast<std::uintptr_t>(offset)));
        enabled |= 1u << index;
    };
    pointer(attrib::Position, layout.position, layout.positionComponents, GL_FLOAT, GL_FALSE);
    pointer(attrib::Normal, layout.normal, 3, GL_FLOAT, GL_FALSE);
    pointer(attrib::PointSize, layout.pointSize, 1, GL_FLOAT, GL_FALSE);
    // Packed colours are bytes blue, green, red, alpha in memory.
    pointer(attrib::Diffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    // As for diffuse, GL_BGRA in the size slot makes GL read four normalised bytes and hand them
    // to the shader as red, green, blue, alpha. GL accepts this only with GL_UNSIGNED_BYTE and
    // normalisation on.
    pointer(attrib::Specular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    for (int i = 0; i < layout.texCoordSets; ++i)
        pointer(attrib::TexCoord0 + static_cast<GLuint>(i), layout.texCoord[i], layout.texCoordComponents[i], GL_FLOAT,
                GL_FALSE);
    // Only changed bits are toggled. For example, going from attributes 0, 1 and 3 enabled to 0, 1
    // and 2 enables 2 and disables 3.
    const std::uint32_t changed = enabled ^ enabledAttributes_;
    for (GLuint i = 0; i < attrib::Count; ++i) {
        if (!(changed & (1u << i))) continue;
        (enabled & (1u << i)) ? glEnableVertexAttribArray(i) : glDisableVertexAttribArray(i);
    }
    enabledAttributes_ = enabled;
}

namespace {

// Writes into a part of a streaming buffer that no queued draw reads (the
// streams only append, and start over in fresh storage), so the write need
// not wait for the card.
void appendUnsynchronised(GLenum target, std::uintptr_t offset, const void* data, std::size_t bytes) {
    // Invalidating the range lets the driver discard just these bytes. If mapping fails and
    // returns null, the same bytes go through glBufferSubData instead.
    void* destination = glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                                         GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (destination) {
        std::memcpy(destination, data, bytes);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
}

}  // namespace

// Returns true only when storage was replaced; the stream must already be bound to target. For
// example, with 250 KiB used of 256 KiB, a 10 KiB request gives 512 KiB of fresh storage with used
// reset to 0. A 6 MiB request at the 4 MiB limit gets 6 MiB.
bool Renderer::reserveStream(Stream& stream, std::uint32_t target, std::size_t bytes) {
    if (stream.used + bytes <= stream.capacity) return false;
    // Orphan the storage: draws already queued keep the old contents.
    stream.capacity = stream.capacity == 0 ? kFirstStreamBytes : std::min(stream.capacity * 2, kStreamBytesLimit);
    stream.capacity = std::max(stream.capacity, bytes);
    glBufferData(target, static_cast<GLsizeiptr>(stream.capacity), nullptr, GL_STREAM_DRAW);
    stream.used = 0;
    return true;
}

std::uintptr_t Renderer::streamVertices(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexStream_.buffer);
    // Fresh storage clears the binding cache, so the next bindVertices reissues the pointers even
    // when buffer, format, stride and offset repeat.
    if (reserveStream(vertexStream_, GL_ARRAY_BUFFER, bytes)) attributes_ = {};
    const std::uintptr_t offset = vertexStream_.used;
    appendUnsynchronised(GL_ARRAY_BUFFER, offset, data, bytes);
    // Each append is rounded up to 16 bytes, so the next one starts aligned; for example, 100
    // bytes advance used by 112.
    vertexStream_.used += (bytes + 15) & ~std::size_t{15};
    return offset;
}

std::uintptr_t Renderer::streamIndices(const void* data, std::size_t bytes) {
    // Binding through the cache keeps boundIndexBuffer_ in step with the vertex array's element
    // binding.
    bindIndexBuffer(indexStream_.buffer);
    reserveStream(indexStream_, GL_ELEMENT_ARRAY_BUFFER, bytes);
    const std::uintptr_t offset = indexStream_.used;
    appendUnsynchronised(GL_ELEMENT_ARRAY_BUFFER, offset, data, bytes);
    indexStream_.used += (bytes + 15) & ~std::size_t{15};
    return offset;
}

// There is only one vertex array, so one cached element buffer is enough to skip repeated binds.
void Renderer::bindIndexBuffer(std::uint32_t glBuffer) {
    if (boundIndexBuffer_ == glBuffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glBuffer);
    boundIndexBuffer_ = glBuffer;
}

// ---------------------------------------------------------------- draws

bool Renderer::draw(const DeviceState& state, PrimitiveType type, std::uint32_t firstVertex,
                    std::uint32_t vertexCount) {
    if (!prepare(state, type)) return false;
    // The bound vertex buffer is read from offset 0 with the stream's stride; firstVertex picks
    // the starting vertex inside it.
    bindVertices(state.vertexFormat, {state.streamSource->glBuffer_, 0, state.streamStride});
    glDrawArrays(glPrimitive(type), static_cast<GLint>(firstVertex), static_cast<GLsizei>(vertexCount));
    return true;
}

bool Renderer::drawIndexed(const DeviceState& state, PrimitiveType type, std::uint32_t firstIndex,
                           std::uint32_t indexCount) {
    if (!prepare(state, type)) return false;
    const std::size_t indexSize = state.indices->desc().format == Format::Index32 ? 4 : 2;
    bindVertices(state.vertexFormat, {state.streamSource->glBuffer_, 0, state.streamStride});
    bindIndexBuffer(state.indices->glBuffer_);
    // The index offset is in bytes; for example, firstIndex 30 with 16-bit indices starts at byte
    // 60. baseVertexIndex is added to every index fetched.
    glDrawElementsBaseVertex(glPrimitive(type), static_cast<GLsizei>(indexCount), glIndexType(indexSize),
                             reinterpret_cast<const void*>(firstIndex * indexSize),
                             static_cast<GLint>(state.baseVertexIndex));
    return true;
}

bool Renderer::drawFromMemory(const DeviceState& state, PrimitiveType type, const void* vertices,
                              std::uint32_t stride, std::uint32_t vertexCount) {
    if (!prepare(state, type)) return false;
    // The byte count is worked out in std::size_t so that a large vertexCount times stride does
    // not overflow 32 bits. The draw starts at 0 because the pointers already point at the copied
    // data.
    const std::uintptr_t offset = streamVertices(vertices, static_cast<std::size_t>(vertexCount) * stride);
    bindVertices(state.vertexFormat, {vertexStream_.buffer, offset, stride});
    glDrawArrays(glPrimitive(type), 0, static_cast<GLsizei>(vertexCount));
    return true;
}

bool Renderer::drawIndexedFromMemory(const DeviceState& state, PrimitiveType type, const void* vertices,
                                     std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t stride,
                                     const void* indices, Format indexFormat, std::uint32_t indexCount) {
    if (!prepare(state, type)) return false;
    const std::size_t indexSize = indexFormat == Format::Index32 ? 4 : 2;
    // Only vertices minIndex .. minIndex + vertexCount - 1 are copied.
    const auto* first = static_cast<const std::uint8_t*>(vertices) + static_cast<std::size_t>(minIndex) * stride;
    // Streaming comes before bindVertices, since streamVertices rebinds GL_ARRAY_BUFFER and may
    // clear the attribute cache.
    const std::uintptr_t vertexOffset = streamVertices(first, static_cast<std::size_t>(vertexCount) * stride);
    const std::uintptr_t indexOffset = streamIndices(indices, indexCount * indexSize);
    bindVertices(state.vertexFormat, {vertexStream_.buffer, vertexOffset, stride});
    // A base vertex of -minIndex maps each index onto the copy. With minIndex 100 and stride 32,
    // bytes from 3200 onward are copied, and index 105 reads copied vertex 5.
    glDrawElementsBaseVertex(glPrimitive(type), static_cast<GLsizei>(indexCount), glIndexType(indexSize),
                             reinterpret_cast<const void*>(indexOffset), -static_cast<GLint>(minIndex));
    return true;
}

// Blocks until every queued GL command has completed.
void Renderer::finish() { glFinish(); }

}  // namespace kelmar::gpu
