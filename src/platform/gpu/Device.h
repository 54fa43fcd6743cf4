#pragma once
// The drawing device: Direct3D 8 semantics on OpenGL 3.3 core.
//
// Conventions kept at this boundary: row vectors and left-handed matrices,
// depth 0..1, pixel centres on integer coordinates, clockwise front faces,
// v = 0 at the top of every texture and render target (a picture drawn into
// a target and then sampled shows upright), pre-transformed (XYZRHW)
// vertices in pixels. The fixed-function pipeline (lighting, fog, texture
// stages, texture coordinate generation and transforms, point sprites) is
// done by generated shaders; the whole state lives in a DeviceState and is
// sent to the card only when a draw call needs it. The device checks calls
// and keeps the state; its Renderer does all the OpenGL work.
//
// Every frame is drawn into an off-screen back buffer of the requested size
// (a multiple of it when supersampled, with several samples a pixel when
// multisampled); `present` resolves it to the requested size and scales it
// into the window keeping 4:3 with black bars.

#include <cstdint>
#include <memory>

#include "base/RefObject.h"
#include "platform/gpu/DeviceState.h"
#include "platform/gpu/Driver.h"
#include "platform/gpu/GpuBuffers.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/Surface.h"
#include "platform/gpu/Texture.h"
#include "platform/math/Matrix.h"

namespace kelmar::platform {
class Window;
}

namespace kelmar::gpu {

class Renderer;
class ResolvedPicture;

// Counters of the work the device did, for benchmarks and tests.
struct DeviceStats {
    std::uint64_t drawCalls = 0;
    std::uint64_t shaderVariantsBuilt = 0;
    std::uint64_t stateUploads = 0;
};

class Device : public RefObject {
public:
    ~Device() override;

    // -- frame --
    bool beginScene();
    bool endScene();
    // Clears the viewport rectangle of the render target, depth and/or stencil
    // (clearflag bits). Flags without a known bit clear nothing.
    bool clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil);
    // Shows the back buffer in the window (scaled, 4:3 with bars).
    bool present();
    // Waits until everything asked of the card so far is drawn.
    void finish();

    // -- state --
    void setRenderState(RenderState state, std::uint32_t value);
    std::uint32_t getRenderState(RenderState state) const;
    void setRenderStateFloat(RenderState state, float value) { setRenderState(state, floatBits(value)); }
    void setTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value);
    std::uint32_t getTextureStageState(std::uint32_t stage, TextureStageState state) const;
    void setTexture(std::uint32_t stage, Texture* texture);
    Texture* getTexture(std::uint32_t stage) const;
    void setTransform(TransformType type, const Matrix& matrix);
    Matrix getTransform(TransformType type) const;
    void setMaterial(const Material& material);
    const Material& getMaterial() const { return state_.material; }
    bool setLight(std::uint32_t index, const Light& light);
    bool getLight(std::uint32_t index, Light& out) const;
    bool lightEnable(std::uint32_t index, bool enable);
    bool getLightEnable(std::uint32_t index) const;
    bool setViewport(const Viewport& viewport);
    const Viewport& getViewport() const { return state_.viewport; }
    const DeviceState& state() const { return state_; }

    // -- state blocks --
    Ref<StateBlock> createStateBlock();  // holds the current state
    void captureStateBlock(StateBlock& block);
    void applyStateBlock(const StateBlock& block);

    // -- geometry --
    // The vertex format (fvf bits) of the vertices drawn next.
    void setVertexFormat(std::uint32_t fvf);
    std::uint32_t vertexFormat() const { return state_.vertexFormat; }
    void setStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride);
    void setIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex);
    bool drawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount);
    bool drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                              std::uint32_t startIndex, std::uint32_t primitiveCount);
    bool drawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices,
                         std::uint32_t stride);
    bool drawIndexedPrimitiveUP(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                std::uint32_t primitiveCount, const void* indices, Format indexFormat,
                                const void* vertices, std::uint32_t stride);

    // -- resources --
    // Colour textures are A8R8G8B8 or X8R8G8B8; levels 0 makes the full chain.
    Ref<Texture> createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, Format format, Pool pool);
    Ref<VertexBuffer> createVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                         Pool pool);
    Ref<IndexBuffer> createIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool);
    Ref<Surface> createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format);
    Ref<Surface> createImageSurface(std::uint32_t width, std::uint32_t height, Format format);

    // -- surfaces --
    Ref<Surface> getBackBuffer();
    Ref<Surface> getRenderTarget() const;
    Ref<Surface> getDepthStencilSurface() const;
    // Makes `renderTarget` (the back buffer or a level of a render-target
    // texture) and `depthStencil` (or none) the surfaces drawn into, and the
    // viewport the whole target.
    bool setRenderTarget(Surface* renderTarget, Surface* depthStencil);
    // Copies the picture last presented into a system-memory A8R8G8B8
    // surface, scaled into its size as `present` shows it.
    bool getFrontBuffer(Surface* destination);
    // Reads the back buffer as A8R8G8B8 rows, top row first, `pitch` bytes
    // apart (at least 4 x its width), resolved to the size it was asked for
    // (presentParameters): capture reads it straight into the middle of a
    // wider frame. False once shut down.
    bool readBackBuffer(void* out, std::uint32_t pitch);
    // The desktop's mode in a window; in full screen the mode of the back
    // buffer, which the player shows as if the monitor had switched to it.
    bool getDisplayMode(DisplayMode& out) const;
    const DeviceCaps& caps() const { return caps_; }
    // As asked for at creation, with the anti-aliasing the device draws with.
    const PresentParameters& presentParameters() const { return params_; }

    // Lets go of the card: every GL object of the device is deleted and the
    // context is no longer used, so the window may go. Resources made by the
    // device stay valid objects but draw nothing from then on.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

    const DeviceStats& stats() const { return stats_; }
    // Sends the pending state to the card without drawing (for benchmarks
    // that measure the state work alone).
    void flushStateForBenchmark();

private:
    friend class SystemDriver;
    friend class Surface;
    friend class Texture;
    friend class BufferResource;
    Device(const PresentParameters& params, const DeviceCaps& caps);
    bool initialise();

    PresentParameters params_;
    DeviceCaps caps_;
    DeviceState state_;
    DeviceStats stats_;
    std::unique_ptr<Renderer> renderer_;
    bool canDraw(PrimitiveType type, std::uint32_t primitiveCount) const;
    void countDraw();
    Ref<Surface> makeRenderbufferSurface(Surface::Kind kind, std::uint32_t width, std::uint32_t height, Format format,
                                         std::uint32_t samples = 1);
    // Settles the anti-aliasing asked for into what the driver offers.
    void chooseAntiAliasing();

    Ref<Surface> backBuffer_;
    Ref<Surface> frontBuffer_;
    Ref<Surface> autoDepthStencil_;
    Ref<Surface> renderTarget_;
    Ref<Surface> depthStencil_;
    std::unique_ptr<ResolvedPicture> picture_;  // what present and read-back show
    bool inScene_ = false;
    bool shutDown_ = false;
};

}  // namespace kelmar::gpu
