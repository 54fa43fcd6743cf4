#pragma once
// The OpenGL side of the device: compiled shader variants, samplers,
// framebuffers, the streaming buffers for drawing from memory, and the
// translation of the device state into GL state at draw time. Only the
// device uses it.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gpu/DeviceState.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/ShaderKey.h"

namespace kelmar::gpu {

class Surface;

// Groups of uniforms, re-sent to a program only when their values changed.
namespace dirty {
constexpr unsigned Transforms = 1, Viewport = 2, Lighting = 4, Fog = 8, TextureMatrices = 16, Misc = 32,
                   Key = 64, FixedState = 128, Textures = 256, All = 511;
}

// Where the vertices of a draw come from.
struct VertexSource {
    std::uint32_t glBuffer = 0;
    std::uintptr_t offset = 0;  // bytes into the buffer of vertex 0
    std::uint32_t stride = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    bool initialise();

    void markDirty(unsigned groups) { dirty_ |= groups; }
    // For code that changed GL's fixed state behind the renderer's back.
    void forgetFixedState() { fixed_.valid = false; }

    // -- render targets --
    // A colour attachment is a texture level (glTexture, level) or a
    // renderbuffer (glTexture 0); depth is a renderbuffer or 0.
    struct TargetBinding {
        std::uint32_t glTexture = 0;
        std::uint32_t level = 0;
        std::uint32_t glColorRenderbuffer = 0;
        std::uint32_t glDepthRenderbuffer = 0;
        bool hasStencil = false;
        std::uint32_t width = 0, height = 0;
    };
    void setTarget(const TargetBinding& target);
    const TargetBinding& target() const { return target_; }
    // Binds the framebuffer of `target` (creating it when new) for drawing.
    void bindFramebuffer(const TargetBinding& target);
    void forgetAttachment(std::uint32_t glTexture, std::uint32_t glRenderbuffer);

    // -- work --
    bool clear(const DeviceState& state, std::uint32_t flags, Color color, float z, std::uint32_t stencil);
    // Prepares program, uniforms, textures and GL state for a draw.
    bool prepare(const DeviceState& state, std::uint32_t vertexFormat, PrimitiveType primitive);
    // Points the attributes of the vertex format at `source`.
    void bindVertices(std::uint32_t vertexFormat, const VertexSource& source);
    // Copies vertices or indices into the streaming buffers; returns the offset.
    std::uintptr_t streamVertices(const void* data, std::size_t bytes);
    std::uintptr_t streamIndices(const void* data, std::size_t bytes);
    void bindIndexBuffer(std::uint32_t glBuffer);
    std::uint32_t streamIndexBuffer() const { return streamIbo_; }
    std::uint32_t streamVertexBuffer() const { return streamVbo_; }

    // Reads `width` x `height` pixels at (x, y) of the bound target as
    // A8R8G8B8 rows, top row first.
    void readPixels(const TargetBinding& target, int x, int y, int width, int height, void* out, int pitch);
    // Copies `source` into `destination`, scaled into the largest centred
    // 4:3 rectangle with black around it (exact copy when the sizes match
    // and are 4:3). destination glTexture 0 and renderbuffer 0 is the window.
    void blitLetterboxed(const TargetBinding& source, const TargetBinding& destination, bool toWindow);

    std::uint64_t shaderVariantsBuilt() const { return variantsBuilt_; }

private:
    struct Program;
    Program* programFor(const ShaderKey& key);
    void uploadUniforms(Program& program, const DeviceState& state);
    void applyFixedState(const DeviceState& state);
    void bindTextures(const DeviceState& state, const ShaderKey& key, Program& program);
    std::uint32_t samplerFor(const DeviceState& state, std::uint32_t stage, bool mipmapped);

    unsigned dirty_ = dirty::All;
    std::uint64_t versions_[6] = {1, 1, 1, 1, 1, 1};
    ShaderKey key_;
    std::uint32_t keyFormat_ = 0xFFFFFFFF;
    PrimitiveType keyPrimitive_ = PrimitiveType::TriangleList;
    Program* program_ = nullptr;
    std::unordered_map<ShaderKey, std::unique_ptr<Program>, ShaderKeyHash> programs_;
    std::uint64_t variantsBuilt_ = 0;

    std::map<std::uint64_t, std::uint32_t> samplers_;
    struct FramebufferKey {
        std::uint32_t texture, level, colorRenderbuffer, depthRenderbuffer;
        bool operator<(const FramebufferKey& o) const;
    };
    std::map<FramebufferKey, std::uint32_t> framebuffers_;
    TargetBinding target_;
    std::uint32_t boundFramebuffer_ = 0xFFFFFFFF;

    std::uint32_t vao_ = 0;
    std::uint32_t streamVbo_ = 0, streamIbo_ = 0;
    std::size_t streamVboUsed_ = 0, streamIboUsed_ = 0;
    std::uint32_t boundIndexBuffer_ = 0;
    struct AttributeBinding {
        std::uint32_t buffer = 0, format = 0, stride = 0;
        std::uintptr_t offset = 0;
        bool operator==(const AttributeBinding&) const = default;
    } attributes_;
    std::uint32_t enabledAttributes_ = 0;

    // GL fixed state last sent, to skip calls that change nothing.
    struct FixedState {
        bool valid = false;
        bool blend = false, depthTest = false, depthWrite = false, cull = false, stencil = false;
        unsigned blendSrc = 0, blendDst = 0, blendEquation = 0, depthFunc = 0, cullFace = 0;
        unsigned stencilFunc = 0, stencilFail = 0, stencilZFail = 0, stencilPass = 0;
        int stencilRef = 0;
        unsigned stencilMask = 0, stencilWriteMask = 0, colorMask = 0, polygonMode = 0;
        int viewport[4] = {0, 0, 0, 0};
        float depthRange[2] = {0.0f, 1.0f};
    } fixed_;
};

}  // namespace kelmar::gpu
