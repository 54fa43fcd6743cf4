#pragma once
// The OpenGL side of the device, and with its downsampler the only code of
// the layer that calls OpenGL: the card's copies of textures, buffers and render buffers,
// framebuffers, compiled shader variants, samplers, the streaming buffers for
// drawing from memory, the draws themselves, and the translation of the
// device state into GL state at draw time. Only the device and its resources
// use it; the device checks the arguments of the calls it passes on.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/gpu/DeviceState.h"
#include "platform/gpu/Downsampler.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/ShaderKey.h"
#include "platform/gpu/StateGroups.h"

namespace kelmar::gpu {

class Surface;
class Texture;

class Renderer {
public:
    Renderer();
    ~Renderer();
    bool initialise();

    void changed(StateGroups groups) {
        groups.forEach([this](std::size_t group) { ++changes_[group]; });
    }
    // Off: every draw sends the whole state (program, uniforms, textures,
    // fixed state, vertex bindings) as if nothing had been sent before, so a
    // picture that changes with caching off points at a missed update.
    void setStateCaching(bool on) { stateCaching_ = on; }

    // -- render targets --
    // A colour attachment is a texture level (glTexture, level) or a
    // renderbuffer (glTexture 0); depth is a renderbuffer or 0. Both names
    // 0 is the window.
    struct TargetBinding {
        std::uint32_t glTexture = 0;
        std::uint32_t level = 0;
        std::uint32_t glColorRenderbuffer = 0;
        std::uint32_t glDepthRenderbuffer = 0;
        bool hasStencil = false;
        std::uint32_t width = 0, height = 0;
    };
    // The binding of a colour surface (back buffer or texture level) and a
    // depth-stencil surface, either of which may be null.
    static TargetBinding targetOf(const Surface* color, const Surface* depth);
    static TargetBinding targetOf(const Texture& texture, std::uint32_t level);
    static TargetBinding window(std::uint32_t width, std::uint32_t height);
    // A level of a texture the device keeps for itself (no Texture object).
    static TargetBinding targetOf(std::uint32_t glTexture, std::uint32_t level, std::uint32_t width,
                                  std::uint32_t height);
    void setTarget(const TargetBinding& target);
    const TargetBinding& target() const { return target_; }

    // -- card storage (0 when the card refuses) --
    // Textures of A8R8G8B8 pixels; X8R8G8B8 ones read alpha as opaque.
    // Render targets start opaque black, other storage is filled by uploads.
    std::uint32_t createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format,
                                bool renderTarget);
    void uploadTextureLevel(std::uint32_t texture, std::uint32_t level, std::uint32_t width, std::uint32_t height,
                            const void* pixels);
    void deleteTexture(std::uint32_t texture);
    std::uint32_t createBuffer(std::size_t bytes, const void* data, bool dynamic);
    // Sends `bytes` bytes of `data` to `offset`; `replaceAll` gives the
    // buffer fresh storage filled from `data` (bytes is then the whole size),
    // so draws still queued keep reading the old contents.
    void uploadBuffer(std::uint32_t buffer, std::size_t offset, std::size_t bytes, const void* data, bool replaceAll,
                      bool dynamic);
    void deleteBuffer(std::uint32_t buffer);
    // Depth is always kept as 24 bits with 8 stencil bits; colour as A8R8G8B8.
    // `samples` above 1 makes a multisampled buffer of that many samples.
    std::uint32_t createRenderbuffer(bool depthStencil, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t samples = 1);
    // The samples a pixel of `renderbuffer` has: the driver may give more
    // than asked for.
    std::uint32_t renderbufferSamples(std::uint32_t renderbuffer);
    // The most samples a pixel may have, and whether the driver draws on the
    // processor (Mesa's software rasterisers), where each sample costs.
    std::uint32_t maxSamples() const { return maxSamples_; }
    bool softwareRasteriser() const { return softwareRasteriser_; }
    void deleteRenderbuffer(std::uint32_t renderbuffer);

    // -- drawing --
    bool clear(const DeviceState& state, std::uint32_t flags, Color color, float z, std::uint32_t stencil);
    // Prepares program, uniforms, textures and GL state for a draw.
    bool prepare(const DeviceState& state, PrimitiveType primitive);
    // Draws from the state's stream source, and with the state's indices.
    bool draw(const DeviceState& state, PrimitiveType type, std::uint32_t firstVertex, std::uint32_t vertexCount);
    bool drawIndexed(const DeviceState& state, PrimitiveType type, std::uint32_t firstIndex, std::uint32_t indexCount);
    // Draws vertices (and indices) copied from memory; index i names
    // vertices[i - minIndex].
    bool drawFromMemory(const DeviceState& state, PrimitiveType type, const void* vertices, std::uint32_t stride,
                        std::uint32_t vertexCount);
    bool drawIndexedFromMemory(const DeviceState& state, PrimitiveType type, const void* vertices,
                               std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t stride,
                               const void* indices, Format indexFormat, std::uint32_t indexCount);
    // Waits until everything asked of the card so far is drawn.
    void finish();

    // -- pixels --
    // Reads `width` x `height` pixels at (x, y) of `target` as A8R8G8B8
    // rows, top row first.
    void readPixels(const TargetBinding& target, int x, int y, int width, int height, void* out, int pitch);
    // Replaces the whole picture of `target` with A8R8G8B8 rows, top row first.
    void writePixels(const TargetBinding& target, const void* pixels);
    // Copies `source` into `destination`, scaled into the largest centred
    // 4:3 rectangle with black around it (exact copy when the sizes match
    // and are 4:3).
    void blitLetterboxed(const TargetBinding& source, const TargetBinding& destination);
    // Copies `source` into `destination` of the same size, resolving the
    // samples of a multisampled source into one colour a pixel.
    void copy(const TargetBinding& source, const TargetBinding& destination);
    // Fills `destination` with the texture `source` reduced by `factor` in
    // each direction (see Downsampler). False when that cannot be done.
    bool reduce(const TargetBinding& source, const TargetBinding& destination, std::uint32_t factor);

    std::uint64_t shaderVariantsBuilt() const { return variantsBuilt_; }

private:
    struct Program;
    // Where the vertices of a draw come from.
    struct VertexSource {
        std::uint32_t glBuffer = 0;
        std::uintptr_t offset = 0;  // bytes into the buffer of vertex 0
        std::uint32_t stride = 0;
    };

    Program* programFor(const ShaderKey& key);
    void uploadUniforms(Program& program, const DeviceState& state);
    // The material, the global ambient and every light (in camera space).
    void uploadLighting(const Program& program, const DeviceState& state);
    void applyFixedState(const DeviceState& state);
    void bindTextures(const DeviceState& state, const ShaderKey& key);
    std::uint32_t samplerFor(const DeviceState& state, std::uint32_t stage, bool mipmapped);
    // Binds the framebuffer of `target` (creating it when new) for drawing.
    void bindFramebuffer(const TargetBinding& target);
    void forgetAttachment(std::uint32_t glTexture, std::uint32_t glRenderbuffer);
    // Points the attributes of the vertex format at `source`.
    void bindVertices(std::uint32_t vertexFormat, const VertexSource& source);
    void bindIndexBuffer(std::uint32_t glBuffer);
    // Binds `source` for reading and `destination` for drawing, nothing masked;
    // endCopy leaves no framebuffer bound.
    void bindForCopy(const TargetBinding& source, const TargetBinding& destination);
    void endCopy();
    // Copies vertices or indices into the streaming buffers; returns the offset.
    std::uintptr_t streamVertices(const void* data, std::size_t bytes);
    std::uintptr_t streamIndices(const void* data, std::size_t bytes);

    // Forgets what the card was last sent, so that the next draw sends it all.
    void forgetSentState();

    bool stateCaching_ = true;
    ChangeCounts changes_;
    ChangeCounts applied_{};  // the counts the key, fixed state and bindings were made from
    ShaderKey key_;
    std::uint32_t keyFormat_ = 0xFFFFFFFF;
    PrimitiveType keyPrimitive_ = PrimitiveType::TriangleList;
    Program* program_ = nullptr;
    std::unordered_map<ShaderKey, std::unique_ptr<Program>, ShaderKeyHash> programs_;
    std::uint64_t variantsBuilt_ = 0;
    std::unique_ptr<Downsampler> downsampler_;  // made on first use
    std::uint32_t maxSamples_ = 1;
    bool softwareRasteriser_ = false;

    std::map<std::uint64_t, std::uint32_t> samplers_;
    struct FramebufferKey {
        std::uint32_t texture, level, colorRenderbuffer, depthRenderbuffer;
        bool operator<(const FramebufferKey& o) const;
    };
    std::map<FramebufferKey, std::uint32_t> framebuffers_;
    TargetBinding target_;
    std::uint32_t boundFramebuffer_ = 0xFFFFFFFF;

    std::uint32_t vao_ = 0;
    // Geometry drawn from memory is appended to a stream; when it is full,
    // fresh storage is taken, twice as large up to a limit, so a show that
    // streams little does not pay for a large buffer at start-up.
    struct Stream {
        std::uint32_t buffer = 0;
        std::size_t used = 0, capacity = 0;
    };
    // Where `bytes` go in `stream` (bound to `target`); true when the stream
    // took fresh storage.
    static bool reserveStream(Stream& stream, std::uint32_t target, std::size_t bytes);
    Stream vertexStream_, indexStream_;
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
