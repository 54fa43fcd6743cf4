/*
 * Owns the device and its window and wraps the device's drawing state for the rest of the engine.
 * openDisplay resolves a display entry through a fresh DisplayEnumeration and creates or adopts a
 * window. It then builds present parameters, creates the device and its state blocks, and leaves
 * the default states captured at the bottom of the state stack. The state stack, transforms,
 * clears and screen quads check for a device first, and destroyDisplay releases targets, state
 * blocks, device and window. Screen quads are laid out on a 640 by 480 virtual screen whatever the
 * back-buffer size.
 */
#include "gfx/Graphics.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/DisplayEnumeration.h"
#include "gfx/IndexBuffer.h"
#include "gfx/Screen2DScope.h"
#include "gfx/VertexBuffer.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/window/Window.h"

namespace kelmar {

namespace {

// The virtual screen of the 2D helpers.
constexpr float kVirtualWidth = 640.0f;
constexpr float kVirtualHeight = 480.0f;

// The layout matches the position, diffuse colour and single texture coordinate pair that drawQuad
// declares as its vertex format; the assert pins the 24-byte stride passed with it.
struct QuadVertex {
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

// Why no entry could be chosen; without a video system the platform has
// already said why.
void sayNoEntry(const DisplayEnumeration& enumeration, int entry) {
    // Nothing is printed when there are no adapters and no video system.
    if (!enumeration.adapters().empty())
        std::fprintf(stderr, "display: entry %d is not in the display list\n", entry);
    else if (platform::videoAvailable())
        std::fputs("display: no display found\n", stderr);
}

// That the size is none of the device's modes, naming the sizes it has.
void sayNotADisplaySize(const DeviceInfo& device, int width, int height) {
    std::string sizes;
    for (const Ref<ModeInfo>& m : device.modes) {
        const std::string size = std::to_string(m->width) + "x" + std::to_string(m->height);
        // Each size is listed once, even when several formats share it.
        if (sizes.find(size) == std::string::npos) sizes += (sizes.empty() ? "" : ", ") + size;
    }
    std::fprintf(stderr, "display: %dx%d is not a size of the display list (%s)\n", width, height, sizes.c_str());
}

// Full screen takes the mode's size and format with triple buffering; a
// window takes the asked size in the desktop's format.
gpu::PresentParameters presentParametersFor(bool fullscreen, const ModeInfo* mode, int width, int height,
                                            const AdapterInfo& adapter, platform::Window* window,
                                            const gpu::AntiAliasing& antiAliasing) {
    gpu::PresentParameters pp;
    if (fullscreen) {
        // Full screen reads mode, which openDisplay has already required to be non-null when sizes
        // come from the display list; the offscreen path never asks for full screen.
        pp.backBufferWidth = mode->width;
        pp.backBufferHeight = mode->height;
        pp.backBufferFormat = mode->format;
        pp.backBufferCount = 3;
        pp.windowed = false;
    } else {
        pp.backBufferWidth = static_cast<std::uint32_t>(width);
        pp.backBufferHeight = static_cast<std::uint32_t>(height);
        pp.backBufferFormat = adapter.desktopMode.format;
        pp.windowed = true;
    }
    pp.deviceWindow = window;
    pp.enableAutoDepthStencil = true;
    // The automatic depth buffer is always D24S8, whatever depth-stencil format the enumeration
    // found for the mode.
    pp.autoDepthStencilFormat = gpu::Format::D24S8;
    pp.antiAliasing = antiAliasing;
    return pp;
}

// When the driver gives fewer samples than asked, what it draws with.
void sayFewerSamples(std::uint32_t requested, std::uint32_t samples) {
    if (requested <= samples) return;
    if (samples > 1)
        std::fprintf(stderr, "display: the driver offers at most %ux multisampling: drawing with that\n", samples);
    else
        std::fputs("display: the driver offers no multisampling: drawing without\n", stderr);
}

}  // namespace

Graphics::Graphics() : viewPreMatrix_(matrixIdentity()) {}

Graphics::~Graphics() { destroyDisplay(); }

bool Graphics::createDisplay(int entry, int width, int height, int bitsPerPixel, bool fullscreen, const char* title,
                             platform::Window* host) {
    return openDisplay(entry, width, height, bitsPerPixel, fullscreen, title, host, true);
}

bool Graphics::createOffscreenDisplay(int width, int height, const char* title) {
    return openDisplay(-1, width, height, -1, false, title, nullptr, false);
}

bool Graphics::openDisplay(int entry, int width, int height, int bitsPerPixel, bool fullscreen, const char* title,
                           platform::Window* host, bool sizeFromDisplayList) {
    // Any earlier display is torn down first, so a failed open leaves nothing of the previous one.
    destroyDisplay();

    // The entry decides the device type, and the software rasteriser has to
    // be chosen before the window's context exists: resolve it first.
    Ref<DisplayEnumeration> enumeration = makeRef<DisplayEnumeration>();
    const std::optional<EntryChoice> choice = enumeration->resolveEntry(entry);
    if (!choice) {
        sayNoEntry(*enumeration, entry);
        return false;
    }
    const AdapterInfo& adapter = *enumeration->adapters()[choice->adapter];
    const DeviceInfo& deviceInfo = *adapter.devices[choice->device];

    // A host window keeps its own message loop, and its client area replaces the requested width
    // and height.
    if (host) {
        ownsWindow_ = false;
        window_ = host;
        width = host->clientWidth();
        height = host->clientHeight();
    } else {
        platform::WindowParams params;
        params.title = title ? title : "";
        params.clientWidth = width;
        params.clientHeight = height;
        params.fullscreen = fullscreen;
        // The adapter index chooses which display the window opens on.
        params.display = static_cast<int>(choice->adapter);
        params.softwareRendering = deviceInfo.deviceType == gpu::DeviceType::Software;
        ownWindow_ = platform::Window::create(params);
        if (!ownWindow_) return false;
        ownsWindow_ = true;
        window_ = ownWindow_.get();
        window_->setMessageHandler([this](platform::Window& w, std::uint32_t message, std::uintptr_t wparam,
                                          std::intptr_t lparam) {
            // messageHandler_ is read at each message, so it can be set after the window exists;
            // with none set, messages return 0.
            return messageHandler_ ? messageHandler_(w, message, wparam, lparam) : 0;
        });
    }

    // The mode is looked up in windowed mode too.
    const ModeInfo* mode = sizeFromDisplayList ? enumeration->findMode(*choice, width, height, bitsPerPixel) : nullptr;
    // For the offscreen display no lookup is made, so any size is accepted.
    if (sizeFromDisplayList && !mode) {
        sayNotADisplaySize(deviceInfo, width, height);
        return false;
    }

    const gpu::PresentParameters pp =
        presentParametersFor(fullscreen, mode, width, height, adapter, window_, antiAliasing_);
    // The requested parameters are kept; the device may give fewer samples, which is checked once
    // it exists.
    presentParameters_ = pp;

    driver_ = enumeration->driver();
    // Hardware vertex processing is tried first for every device type, with software as the
    // fallback.
    device_ = driver_->createDevice(choice->adapter, deviceInfo.deviceType, gpu::createflag::HardwareVertexProcessing, pp);
    if (!device_)
        device_ = driver_->createDevice(choice->adapter, deviceInfo.deviceType, gpu::createflag::SoftwareVertexProcessing, pp);
    if (!device_) return false;

    sayFewerSamples(antiAliasing_.samples, device_->presentParameters().antiAliasing.samples);
    caps_ = device_->caps();
    // The back-buffer size is read once here; backBufferWidth and backBufferHeight report it until
    // the next open.
    backBufferDesc_ = device_->getBackBuffer()->desc();

    // Every state block must exist before any push, and one failure fails the whole open.
    for (auto& block : stateBlocks_) {
        block = device_->createStateBlock();
        if (!block) return false;
    }
    stateDepth_ = 0;
    applyDefaultStates();
    // With the depth at 0, this captures the defaults into block 0 and raises the depth to 1, so a
    // later pop can restore them.
    pushState();

    // Clearing to opaque black with depth 1 and presenting five times, more than the three back
    // buffers of full screen, clears each buffer of the chain before the first frame.
    for (int i = 0; i < 5; ++i) {
        clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, gpu::clearflag::Target | gpu::clearflag::ZBuffer);
        present();
    }
    return true;
}

void Graphics::destroyDisplay() {
    // Objects made on the device are released before the device shuts down; each step here also
    // works on a display that is already closed.
    offscreenTargets_.reset();
    offscreenTargetsFailed_ = false;
    for (auto& block : stateBlocks_) block = nullptr;
    stateDepth_ = 0;
    if (device_) device_->shutdown();
    device_ = nullptr;
    driver_ = nullptr;
    // A host window is only forgotten, never destroyed.
    if (ownsWindow_) ownWindow_.reset();
    window_ = nullptr;
    ownsWindow_ = false;
}

void Graphics::beginScene() {
    if (device_) device_->beginScene();
}

void Graphics::endScene() {
    if (device_) device_->endScene();
}

void Graphics::present() {
    // Only a window this object created has its messages pumped here; a host window's owner pumps
    // its own.
    if (ownsWindow_) pumpMessages();
    if (device_) device_->present();
}

void Graphics::pumpMessages() {
    if (window_) window_->pumpMessages();
}

int Graphics::backBufferWidth() const { return static_cast<int>(backBufferDesc_.width); }
int Graphics::backBufferHeight() const { return static_cast<int>(backBufferDesc_.height); }

// ---------------------------------------------------------------- state stack

void Graphics::pushState() {
    if (!device_) return;
    device_->captureStateBlock(*stateBlocks_[stateDepth_]);
    // The depth stops rising at kStateBlockCount - 1, so pushes at that depth overwrite the top
    // block without raising the depth.
    if (stateDepth_ <= kStateBlockCount - 2) ++stateDepth_;
}

void Graphics::popState() {
    // A pop with nothing pushed is ignored.
    if (!device_ || stateDepth_ < 1) return;
    device_->applyStateBlock(*stateBlocks_[stateDepth_ - 1]);
    --stateDepth_;
}

void Graphics::applyDefaultStates() {
    if (!device_) return;
    using namespace gpu;
    Device& d = *device_;
    // All seven texture stages get linear filtering, coordinate set 0, no texture transform and no
    // texture alpha, and every texture is unbound.
    for (std::uint32_t stage = 0; stage < 7; ++stage) {
        d.setTexture(stage, nullptr);
        d.setTextureStageState(stage, TextureStageState::MagFilter, texf::Linear);
        d.setTextureStageState(stage, TextureStageState::MinFilter, texf::Linear);
        d.setTextureStageState(stage, TextureStageState::MipFilter, texf::Linear);
        d.setTextureStageState(stage, TextureStageState::TexCoordIndex, 0);
        d.setTextureStageState(stage, TextureStageState::TextureTransformFlags, ttff::Disable);
        d.setTransform(textureTransform(stage), matrixIdentity());
        d.setTextureStageState(stage, TextureStageState::AlphaArg1, ta::Diffuse);
        d.setTextureStageState(stage, TextureStageState::AlphaArg2, ta::Diffuse);
        d.setTextureStageState(stage, TextureStageState::AlphaOp, top::Disable);
    }
    d.setRenderState(RenderState::AlphaBlendEnable, 0);
    // Counter-clockwise triangles are culled, lighting is off and vertex colour feeds the diffuse
    // material, while depth is tested with less-or-equal and written.
    d.setRenderState(RenderState::CullMode, cull::CounterClockwise);
    d.setRenderState(RenderState::FillMode, fill::Solid);
    d.setRenderState(RenderState::FogEnable, 0);
    d.setRenderState(RenderState::ZEnable, zbuffer::True);
    d.setRenderState(RenderState::ZFunc, cmp::LessEqual);
    d.setRenderState(RenderState::ZWriteEnable, 1);
    d.setRenderState(RenderState::ShadeMode, shade::Gouraud);
    d.setRenderState(RenderState::Clipping, 1);
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::DitherEnable, 1);
    d.setRenderState(RenderState::ColorVertex, 1);
    d.setRenderState(RenderState::NormalizeNormals, 0);
    d.setRenderState(RenderState::DiffuseMaterialSource, mcs::Color1);
    d.setRenderState(RenderState::SpecularMaterialSource, mcs::Material);
    d.setRenderState(RenderState::AmbientMaterialSource, mcs::Material);
    d.setRenderState(RenderState::EmissiveMaterialSource, mcs::Material);
    d.setRenderState(RenderState::SpecularEnable, 0);
}

// Sets up 2D drawing over the scene: no culling, lighting or fog, and depth neither tested nor
// written; the shading mode is the caller's choice.
void Graphics::setOverlayStates(std::uint32_t shadeMode) {
    if (!device_) return;
    using namespace gpu;
    Device& d = *device_;
    d.setRenderState(RenderState::Clipping, 1);
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::ShadeMode, shadeMode);
    d.setRenderState(RenderState::FogEnable, 0);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setRenderState(RenderState::ZEnable, zbuffer::False);
    d.setRenderState(RenderState::ZFunc, cmp::Always);
    d.setRenderState(RenderState::ZWriteEnable, 0);
}

void Graphics::clear(const ColorF& color, float z, std::uint32_t stencil, std::uint32_t flags) {
    // Only flag values 1 to 7 reach the device; 0 and values with higher bits set are ignored.
    if (!device_ || flags < 1 || flags > 7) return;
    device_->clear(flags, packColor(color), z, stencil);
}

// ---------------------------------------------------------------- transforms

void Graphics::setWorldTransform(const Matrix& m) {
    if (device_) device_->setTransform(gpu::TransformType::World, m);
}

void Graphics::setProjectionTransform(const Matrix& m) {
    if (device_) device_->setTransform(gpu::TransformType::Projection, m);
}

void Graphics::getProjectionTransform(Matrix& out) const {
    out = device_ ? device_->getTransform(gpu::TransformType::Projection) : matrixIdentity();
}

void Graphics::setViewTransform(const Matrix& m) {
    // The view pre-matrix multiplies in on the left, so getViewTransform returns the product and
    // not the matrix passed; the constructor makes it identity.
    if (device_) device_->setTransform(gpu::TransformType::View, viewPreMatrix_ * m);
}

void Graphics::getViewTransform(Matrix& out) const {
    out = device_ ? device_->getTransform(gpu::TransformType::View) : matrixIdentity();
}

void Graphics::setPerspective(float zNear, float zFar, float fov, float aspect) {
    // h is the cotangent of half the field of view: for a fov of pi/2 it is 1, and with an aspect
    // of 4/3, m._11 is 0.75.
    const float h = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    Matrix m;
    m._11 = h / aspect;
    m._22 = h;
    // Left-handed depth: z at the near plane maps to 0, and at the far plane, after the divide by
    // w = z from _34, to 1.
    m._33 = zFar / (zFar - zNear);
    m._34 = 1.0f;
    m._43 = -zNear * zFar / (zFar - zNear);
    setProjectionTransform(m);
}

void Graphics::setCamera(const Camera& camera) {
    // Both go through their setters, so the view pre-matrix is applied to the look-at matrix.
    setViewTransform(matrixLookAtLH(camera.eye, camera.target, camera.up));
    setPerspective(camera.nearPlane, camera.farPlane, camera.fov, camera.aspect);
}

// ---------------------------------------------------------------- screen quads

void Graphics::drawQuad(gpu::Texture* texture, const ScreenQuad& quad) {
    if (!device_) return;
    // The scope object holds the 2D state for this texture and blend until the function returns.
    Screen2DScope state(*this, texture, quad.blend);

    // The rectangle is kept in virtual-screen units: the orthographic
    // projection below maps the virtual screen onto the whole viewport, so
    // the quad covers the same part of the picture at any back-buffer size.
    const QuadCorners& r = quad.destination;
    // A rectangle from (0, 0) to (640, 480) has half sizes 320 and 240 and its centre at (320,
    // 240), filling the virtual screen.
    const float hw = (r.x2 - r.x1) * 0.5f, hh = (r.y2 - r.y1) * 0.5f;
    const float cx = r.x1 + hw, cy = r.y1 + hh;
    const Vec3& turn = quad.rotation;
    // The vertices sit around the origin, and the world matrix is composed as scale, rotation,
    // then a move to the rectangle's centre.
    const Matrix world = matrixScaling(quad.scale.x, quad.scale.y, quad.scale.z) *
                         matrixRotationEuler(turn.x, turn.y, turn.z) * matrixTranslation(cx, cy, 0.0f);
    setWorldTransform(world);
    // The camera looks along +z at the virtual screen's centre from 460 units away; under the
    // orthographic projection that distance does not change sizes and falls inside its 0.01 to
    // 1000 depth range.
    setViewTransform(matrixLookAtLH(Vec3{kVirtualWidth / 2, kVirtualHeight / 2, -460.0f},
                                    Vec3{kVirtualWidth / 2, kVirtualHeight / 2, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}));
    setProjectionTransform(matrixOrthoLH(kVirtualWidth, kVirtualHeight, 0.01f, 1000.0f));

    const std::uint32_t packed = packColor(quad.color);
    const QuadCorners& t = quad.textureWindow;
    // Corners run from top left to bottom left, pairing +hh (up, with this view's up vector) with
    // t.y1, and the fan of four vertices gives the two triangles drawn below.
    const QuadVertex vertices[4] = {
        {-hw, +hh, 0.0f, packed, t.x1, t.y1},
        {+hw, +hh, 0.0f, packed, t.x2, t.y1},
        {+hw, -hh, 0.0f, packed, t.x2, t.y2},
        {-hw, -hh, 0.0f, packed, t.x1, t.y2},
    };
    device_->setVertexFormat(gpu::fvf::Xyz | gpu::fvf::Diffuse | gpu::fvf::Tex1);
    device_->drawPrimitiveUP(gpu::PrimitiveType::TriangleFan, 2, vertices, sizeof(QuadVertex));
}

// ---------------------------------------------------------------- factories

OffscreenTargets* Graphics::offscreenTargets() {
    // A failed creation is remembered, so it is neither retried nor reported again until
    // destroyDisplay clears the flag.
    if (!device_ || offscreenTargetsFailed_) return nullptr;
    if (!offscreenTargets_) {
        offscreenTargets_ = OffscreenTargets::create(*device_);
        if (!offscreenTargets_) {
            offscreenTargetsFailed_ = true;
            std::fputs("display: the off-screen render targets could not be made\n", stderr);
        }
    }
    return offscreenTargets_.get();
}

Ref<VertexBuffer> Graphics::createVertexBuffer() {
    // Without a device there is nothing to make buffers on, and callers get null.
    if (!device_) return nullptr;
    return makeRef<VertexBuffer>(*device_);
}

Ref<IndexBuffer> Graphics::createIndexBuffer() {
    if (!device_) return nullptr;
    return makeRef<IndexBuffer>(*device_);
}

}  // namespace kelmar
