#pragma once
// The graphics object: owner of the window and the drawing device, keeper
// of the render-state stack, the transforms, the 2D screen-quad helpers and
// the off-screen targets, and the factory of buffers. Exactly one exists per
// process, reachable through Graphics::instance(); the engine object derives
// from it. The constructor does nothing visible: no window exists until
// createDisplay.

#include <cstdint>
#include <memory>

#include "base/RefObject.h"
#include "gfx/ColorF.h"
#include "gfx/IndexBuffer.h"
#include "gfx/OffscreenTargets.h"
#include "gfx/ScreenQuad.h"
#include "gfx/VertexBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceState.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar::platform {
class Window;
}

namespace kelmar {

class MediaSource;
class TextureManager;

// Stacked state blocks; pushes beyond the last slot overwrite it.
constexpr int kStateBlockCount = 32;

class Graphics : public RefObject {
public:
    Graphics();
    ~Graphics() override;

    // The one graphics object, or null before it is constructed.
    static Graphics* instance();

    // Opens the window (or uses `host`) and the device. entry -1 chooses the
    // display entry automatically; bitsPerPixel -1 accepts any depth. The
    // back buffer has the requested size; a full-screen window covers the
    // desktop without changing the monitor's mode. False on any failure.
    bool createDisplay(int entry, int width, int height, int bitsPerPixel, bool fullscreen,
                       const char* title, platform::Window* host = nullptr);
    // A display for headless rendering (capture, timedemo): windowed, the
    // entry chosen automatically, and a back buffer of any size, since a
    // video's size need not be a mode of any monitor.
    bool createOffscreenDisplay(int width, int height, const char* title);
    // Releases everything createDisplay made.
    void destroyDisplay();
    // The anti-aliasing the next display is opened with (none unless set).
    void setAntiAliasing(const gpu::AntiAliasing& antiAliasing) { antiAliasing_ = antiAliasing; }

    gpu::Device* device() const { return device_.get(); }
    platform::Window* window() const { return window_; }
    bool ownsWindow() const { return ownsWindow_; }

    void beginScene();
    void endScene();
    // With an own window, first pumps its messages; then shows the back buffer.
    void present();
    // Dispatches every pending window message (to onMessage).
    void pumpMessages();

    int backBufferWidth() const;
    int backBufferHeight() const;

    // -- render-state stack --
    // Saves the whole device state at the current depth, then deepens unless
    // the depth is 31 already.
    void pushState();
    // Restores the state saved one level up and rises; nothing at depth 0.
    void popState();
    int stateDepth() const { return stateDepth_; }
    // The engine's default states (texture stages 0-6 and render states).
    void applyDefaultStates();
    // What every draw laid over the screen shares (2D quads, overlays): no
    // lighting, fog, culling or depth test, clipping on, and `shadeMode`
    // (gpu::shade) shading.
    void setOverlayStates(std::uint32_t shadeMode);
    // flags 1..7 (clear target 1, z 2, stencil 4) are passed through; any
    // other value clears nothing.
    void clear(const ColorF& color, float z, std::uint32_t stencil, std::uint32_t flags);

    // -- transforms (row vectors, left-handed) --
    void setWorldTransform(const Matrix& m);
    void setProjectionTransform(const Matrix& m);
    void getProjectionTransform(Matrix& out) const;
    // Sets the device view to viewPreMatrix x m.
    void setViewTransform(const Matrix& m);
    void getViewTransform(Matrix& out) const;
    void setViewPreMatrix(const Matrix& m) { viewPreMatrix_ = m; }
    const Matrix& viewPreMatrix() const { return viewPreMatrix_; }
    // Left-handed perspective from near, far, vertical field of view and aspect.
    void setPerspective(float zNear, float zFar, float fov, float aspect);

    // -- screen quads on the virtual 640 x 480 screen (x right, y up) --
    // Draws `quad` with `texture` (or none) in the state every 2D draw shares
    // (Screen2DScope).
    void drawQuad(gpu::Texture* texture, const ScreenQuad& quad);

    // The off-screen targets, made on first use and kept until the display
    // goes. Null without a device, or (said once on standard error) when the
    // device cannot make them.
    OffscreenTargets* offscreenTargets();

    // -- factories (each null when there is no device) --
    Ref<VertexBuffer> createVertexBuffer();
    Ref<IndexBuffer> createIndexBuffer();
    // Defined with the texture manager; pictures are read through `media`.
    Ref<TextureManager> createTextureManager(Ref<MediaSource> media);

    // The window's messages arrive here; a non-zero result means handled,
    // 0 lets the default processing run.
    virtual std::intptr_t onMessage(platform::Window& window, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

private:
    bool openDisplay(int entry, int width, int height, int bitsPerPixel, bool fullscreen, const char* title,
                     platform::Window* host, bool sizeFromDisplayList);

    bool ownsWindow_ = false;
    platform::Window* window_ = nullptr;
    std::unique_ptr<platform::Window> ownWindow_;
    Ref<gpu::Driver> driver_;
    gpu::PresentParameters presentParameters_;
    gpu::AntiAliasing antiAliasing_;
    Ref<gpu::Device> device_;
    gpu::DeviceCaps caps_;
    gpu::SurfaceDesc backBufferDesc_;
    Ref<gpu::StateBlock> stateBlocks_[kStateBlockCount];
    std::unique_ptr<OffscreenTargets> offscreenTargets_;
    bool offscreenTargetsFailed_ = false;
    int stateDepth_ = 0;
    Matrix viewPreMatrix_;
};

}  // namespace kelmar
