/*
 * Implements a fixed-function graphics device over GL through a Renderer. All drawing state lives
 * in state_, a DeviceState; each setter stores its value and, when it changed, tells the renderer
 * which StateGroups to rebuild before the next draw. initialise must run first: it makes the
 * window's context current, creates the renderer, chooses anti-aliasing and builds a supersampled
 * back buffer, a front buffer at presentation size and an optional depth-stencil surface. Draw
 * calls check counts and buffer sizes, then hand the state to the renderer. present resolves the
 * back buffer into the front buffer and shows it letterboxed in the window, and shutdown releases
 * all of it once.
 */
#include "platform/gpu/Device.h"

#include <algorithm>
#include <cstdio>

#include "platform/gpu/Renderer.h"
#include "platform/gpu/ResolvedPicture.h"
#include "platform/window/Window.h"

namespace kelmar::gpu {

namespace {

// Gives the vertex count for a primitive count: 10 triangles need 30 vertices in a list and 12 in
// a strip or fan, and 10 line-strip segments need 11.
std::uint32_t verticesFor(PrimitiveType type, std::uint32_t primitives) {
    switch (type) {
    case PrimitiveType::PointList: return primitives;
    case PrimitiveType::LineList: return primitives * 2;
    case PrimitiveType::LineStrip: return primitives + 1;
    case PrimitiveType::TriangleList: return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitives + 2;
    }
    // Gives 0 for any type outside the switch; draws reach here only after validPrimitive.
    return 0;
}

bool validPrimitive(PrimitiveType type) {
    const auto v = static_cast<std::uint32_t>(type);
    // Only underlying values 1 through 6 pass, so 0 or a cast-in value is refused before any
    // vertex count is worked out.
    return v >= 1 && v <= 6;
}

// What a render state feeds: uniforms of one group, or the shader variant
// and GL's fixed state.
StateGroups groupsOfRenderState(RenderState state) {
    switch (state) {
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::FogColor:
        return {StateGroup::Fog};
    case RenderState::Ambient:
        return {StateGroup::Lighting};
    case RenderState::TextureFactor:
    case RenderState::AlphaRef:
    case RenderState::PointSize:
    case RenderState::PointSizeMin:
    case RenderState::PointSizeMax:
    case RenderState::PointScaleA:
    case RenderState::PointScaleB:
    case RenderState::PointScaleC:
        return {StateGroup::Misc};
    default:
        // Every state not listed rebuilds both the shader variant and the fixed GL state.
        return {StateGroup::ShaderKey, StateGroup::FixedState};
    }
}

}  // namespace

// Only stores the parameters; nothing touches GL until initialise.
Device::Device(const PresentParameters& params, const DeviceCaps& caps)
    : params_(params), caps_(caps), state_(DeviceState::defaults()) {}

// shutdown returns at once when it has already run.
Device::~Device() { shutdown(); }

Ref<Surface> Device::makeRenderbufferSurface(Surface::Kind kind, std::uint32_t width, std::uint32_t height,
                                             Format format, std::uint32_t samples) {
    SurfaceDesc desc;
    desc.format = format;
    desc.type = ResourceType::Surface;
    desc.usage = kind == Surface::Kind::DepthStencil ? usage::DepthStencil : usage::RenderTarget;
    desc.pool = Pool::Default;
    desc.width = width;
    desc.height = height;
    // Four bytes per pixel, whatever the format.
    desc.size = width * height * 4;
    desc.multiSampleCount = samples;
    Ref<Surface> surface = Ref<Surface>::adopt(new Surface(this, kind, desc));
    // Every depth format is kept as 24-bit depth with 8 stencil bits; the
    // format tells callers how many stencil bits they may count on.
    surface->glRenderbuffer_ =
        renderer_->createRenderbuffer(kind == Surface::Kind::DepthStencil, width, height, samples);
    // A renderbuffer of 0 means the driver refused it; the new surface is then dropped.
    if (!surface->glRenderbuffer_) return nullptr;
    // The driver may grant another sample count than the one asked for, say 4 for 8; the
    // description records what was granted.
    if (samples > 1) surface->desc_.multiSampleCount = renderer_->renderbufferSamples(surface->glRenderbuffer_);
    return surface;
}

bool Device::initialise() {
    // The window's context is made current first, so the renderer and every resource below belong
    // to it.
    if (params_.deviceWindow) params_.deviceWindow->makeCurrent();
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->initialise()) return false;
    if (params_.backBufferWidth == 0 || params_.backBufferHeight == 0) return false;
    if (params_.backBufferFormat == Format::Unknown) params_.backBufferFormat = Format::X8R8G8B8;
    picture_ = std::make_unique<ResolvedPicture>();
    // Must follow the renderer's creation: it asks the renderer for its sample limit and whether
    // it rasterises in software.
    chooseAntiAliasing();
    AntiAliasing& aa = params_.antiAliasing;
    // Drawn at the supersampled size, with the samples chosen.
    const std::uint32_t width = params_.backBufferWidth * aa.supersample;
    // With supersample 2, a 640×480 back buffer is drawn at 1280×960.
    const std::uint32_t height = params_.backBufferHeight * aa.supersample;
    backBuffer_ = makeRenderbufferSurface(Surface::Kind::BackBuffer, width, height, params_.backBufferFormat, aa.samples);
    // The granted count is written back so the depth-stencil surface below gets the same one,
    // which setRenderTarget requires.
    if (backBuffer_) aa.samples = backBuffer_->desc().multiSampleCount;
    // The front buffer keeps the presentation size, without supersampling.
    frontBuffer_ = makeRenderbufferSurface(Surface::Kind::BackBuffer, params_.backBufferWidth, params_.backBufferHeight,
                                           params_.backBufferFormat);
    if (!backBuffer_ || !frontBuffer_ ||
        !picture_->create(*renderer_, aa, params_.backBufferWidth, params_.backBufferHeight)) {
        if (aa.supersample > 1)
            std::fprintf(stderr, "gpu: the driver cannot draw a %ux%u back buffer (%u times %ux%u)\n", width, height,
                         aa.supersample, params_.backBufferWidth, params_.backBufferHeight);
        return false;
    }
    if (params_.enableAutoDepthStencil) {
        if (formatDepthBits(params_.autoDepthStencilFormat) == 0) return false;
        // Same size and sample count as the back buffer, so setRenderTarget accepts the pair.
        autoDepthStencil_ = makeRenderbufferSurface(Surface::Kind::DepthStencil, width, height,
                                                    params_.autoDepthStencilFormat, aa.samples);
        if (!autoDepthStencil_) return false;
    }
    // Depth testing starts on only when a depth buffer was made.
    state_.renderStates[static_cast<std::uint32_t>(RenderState::ZEnable)] =
        params_.enableAutoDepthStencil ? zbuffer::True : zbuffer::False;
    // Render states hold 32-bit values, so the float limit is stored by its bits.
    state_.renderStates[static_cast<std::uint32_t>(RenderState::PointSizeMax)] = floatBits(caps_.maxPointSize);
    // The first picture shown is black, as after a clear.
    renderer_->setTarget(Renderer::targetOf(frontBuffer_.get(), nullptr));
    state_.viewport = {0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
    renderer_->clear(state_, clearflag::Target, 0xFF000000, 1.0f, 0);
    // Binds the back buffer and its depth surface, which also sets the viewport to the back
    // buffer's full size.
    return setRenderTarget(backBuffer_.get(), autoDepthStencil_.get());
}

void Device::chooseAntiAliasing() {
    AntiAliasing& aa = params_.antiAliasing;
    // A card resolves 4 samples nearly for free; the software rasteriser
    // pays for every sample with processor time.
    const bool software = caps_.deviceType == DeviceType::Software || renderer_->softwareRasteriser();
    // 0 asks for the default: 1 sample in software, 4 on a card.
    if (aa.samples == 0) aa.samples = software ? 1 : 4;
    // Then bounded by the driver: 16 asked with a limit of 8 gives 8.
    aa.samples = std::clamp(aa.samples, 1u, renderer_->maxSamples());
    // A supersample factor of 0 counts as 1.
    aa.supersample = std::max(aa.supersample, 1u);
}

void Device::shutdown() {
    // Runs at most once; the destructor calls it again.
    if (shutDown_) return;
    // GL objects are deleted on the window's context, made current here.
    if (params_.deviceWindow) params_.deviceWindow->makeCurrent();
    // Bound resources hold references back to the device: let them go.
    state_ = DeviceState::defaults();
    renderTarget_ = nullptr;
    depthStencil_ = nullptr;
    for (Ref<Surface>* s : {&backBuffer_, &frontBuffer_, &autoDepthStencil_}) {
        // The renderbuffers of these three surfaces are deleted here; each name is zeroed so a
        // Surface still referenced elsewhere no longer carries it.
        if (*s && (*s)->glRenderbuffer_ && renderer_) renderer_->deleteRenderbuffer((*s)->glRenderbuffer_);
        if (*s) (*s)->glRenderbuffer_ = 0;
        *s = nullptr;
    }
    // The resolved picture is released while the renderer still exists, since the release needs
    // it.
    if (renderer_ && picture_) picture_->release(*renderer_);
    renderer_.reset();
    shutDown_ = true;
}

// ---------------------------------------------------------------- frame

bool Device::beginScene() {
    // Scenes only set a flag; a nested begin or an unmatched end returns false.
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool Device::endScene() {
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

bool Device::clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) {
    if (shutDown_) return false;
    // Clearing stencil needs a bound depth surface whose format declares stencil bits.
    if (flags & clearflag::Stencil) {
        if (!depthStencil_ || formatStencilBits(depthStencil_->desc().format) == 0) return false;
    }
    return renderer_->clear(state_, flags, color, z, stencil);
}

bool Device::present() {
    if (shutDown_) return false;
    // Keep the picture shown as the front buffer, then show it.
    const auto front = Renderer::targetOf(frontBuffer_.get(), nullptr);
    // The back buffer is resolved into a picture at the presentation size and letterboxed into the
    // front buffer.
    renderer_->blitLetterboxed(picture_->picture(*renderer_, Renderer::targetOf(backBuffer_.get(), nullptr)), front);
    platform::Window* window = params_.deviceWindow;
    // Without an open window the front buffer is still updated, so getFrontBuffer works without
    // one.
    if (window && !window->closed()) {
        renderer_->blitLetterboxed(front, Renderer::window(static_cast<std::uint32_t>(window->drawableWidth()),
                                                           static_cast<std::uint32_t>(window->drawableHeight())));
        window->swapBuffers();
    }
    return true;
}

void Device::finish() {
    // Does nothing after shutdown.
    if (!shutDown_) renderer_->finish();
}

// ---------------------------------------------------------------- state

void Device::setRenderState(RenderState state, std::uint32_t value) {
    const auto index = static_cast<std::uint32_t>(state);
    // An out-of-range state or an unchanged value returns without marking anything, so repeated
    // sets cost nothing.
    if (index >= kRenderStateCount || state_.renderStates[index] == value) return;
    state_.renderStates[index] = value;
    // Without a renderer (before initialise or after shutdown), the value is still stored.
    if (renderer_) renderer_->changed(groupsOfRenderState(state));
}

std::uint32_t Device::getRenderState(RenderState state) const {
    const auto index = static_cast<std::uint32_t>(state);
    // Out-of-range states read as 0.
    return index < kRenderStateCount ? state_.renderStates[index] : 0;
}

void Device::setTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) {
    const auto index = static_cast<std::uint32_t>(state);
    if (stage >= kMaxTextureStages || index >= kTextureStageStateCount) return;
    if (state_.stageStates[stage][index] == value) return;
    state_.stageStates[stage][index] = value;
    // Any stage state may change the shader variant as well as the texture group.
    if (renderer_) renderer_->changed({StateGroup::ShaderKey, StateGroup::Textures});
}

std::uint32_t Device::getTextureStageState(std::uint32_t stage, TextureStageState state) const {
    const auto index = static_cast<std::uint32_t>(state);
    if (stage >= kMaxTextureStages || index >= kTextureStageStateCount) return 0;
    return state_.stageStates[stage][index];
}

void Device::setTexture(std::uint32_t stage, Texture* texture) {
    // Setting the same pointer again is a no-op.
    if (stage >= kMaxTextureStages || state_.textures[stage].get() == texture) return;
    state_.textures[stage] = texture;
    if (renderer_) renderer_->changed({StateGroup::ShaderKey, StateGroup::Textures});
}

Texture* Device::getTexture(std::uint32_t stage) const {
    return stage < kMaxTextureStages ? state_.textures[stage].get() : nullptr;
}

void Device::setTransform(TransformType type, const Matrix& matrix) {
    const auto t = static_cast<std::uint32_t>(type);
    if (type == TransformType::World) {
        state_.world = matrix;
    } else if (type == TransformType::View) {
        state_.view = matrix;
        // Lights are taken into camera space with the view.
        if (renderer_) renderer_->changed({StateGroup::Lighting});
    } else if (type == TransformType::Projection) {
        state_.projection = matrix;
    } else if (t >= 16 && t < 16 + kMaxTextureStages) {
        state_.textureMatrices[t - 16] = matrix;
        if (renderer_) renderer_->changed({StateGroup::TextureMatrices});
        // Texture matrices mark only their own group, not Transforms.
        return;
    } else {
        // Any other type is ignored.
        return;
    }
    if (renderer_) renderer_->changed({StateGroup::Transforms});
}

Matrix Device::getTransform(TransformType type) const {
    const auto t = static_cast<std::uint32_t>(type);
    if (type == TransformType::World) return state_.world;
    if (type == TransformType::View) return state_.view;
    if (type == TransformType::Projection) return state_.projection;
    if (t >= 16 && t < 16 + kMaxTextureStages) return state_.textureMatrices[t - 16];
    // Unknown types read as identity.
    return matrixIdentity();
}

void Device::setMaterial(const Material& material) {
    state_.material = material;
    if (renderer_) renderer_->changed({StateGroup::Lighting});
}

bool Device::setLight(std::uint32_t index, const Light& light) {
    const auto type = static_cast<std::uint32_t>(light.type);
    // Only light types 1 to 3 are accepted; a light can change the shader variant, so ShaderKey is
    // marked too.
    if (index >= kMaxLights || type < 1 || type > 3) return false;
    state_.lights[index] = light;
    if (renderer_) renderer_->changed({StateGroup::Lighting, StateGroup::ShaderKey});
    return true;
}

bool Device::getLight(std::uint32_t index, Light& out) const {
    if (index >= kMaxLights) return false;
    out = state_.lights[index];
    return true;
}

bool Device::lightEnable(std::uint32_t index, bool enable) {
    if (index >= kMaxLights) return false;
    state_.lightEnabled[index] = enable;
    // Marked even when the flag did not change.
    if (renderer_) renderer_->changed({StateGroup::ShaderKey});
    return true;
}

bool Device::getLightEnable(std::uint32_t index) const { return index < kMaxLights && state_.lightEnabled[index]; }

bool Device::setViewport(const Viewport& viewport) {
    if (shutDown_) return false;
    const Renderer::TargetBinding& target = renderer_->target();
    // The viewport must fit inside the current target: with a 640-wide target, x 600 and width 100
    // give 700 and are refused.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > target.width ||
        viewport.y + viewport.height > target.height)
        return false;
    state_.viewport = viewport;
    renderer_->changed({StateGroup::Viewport, StateGroup::FixedState});
    return true;
}

// ---------------------------------------------------------------- state blocks

Ref<StateBlock> Device::createStateBlock() {
    Ref<StateBlock> block = Ref<StateBlock>::adopt(new StateBlock());
    // A block is a full copy of the device state, not only the states set since some earlier
    // point.
    block->state_ = state_;
    return block;
}

void Device::captureStateBlock(StateBlock& block) { block.state_ = state_; }

void Device::applyStateBlock(const StateBlock& block) {
    state_ = block.state_;
    // The whole state is replaced, so every group is rebuilt.
    if (renderer_) renderer_->changed(StateGroups::all());
}

// ---------------------------------------------------------------- geometry

void Device::setVertexFormat(std::uint32_t fvf) { state_.vertexFormat = fvf; }

void Device::setStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
    // Only stream 0 exists; other streams are ignored without error.
    if (stream != 0) return;
    state_.streamSource = buffer;
    state_.streamStride = stride;
}

void Device::setIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
    state_.indices = buffer;
    state_.baseVertexIndex = baseVertexIndex;
}

bool Device::canDraw(PrimitiveType type, std::uint32_t primitiveCount) const {
    // A vertex format of 0 refuses every draw.
    return !shutDown_ && validPrimitive(type) && primitiveCount > 0 && state_.vertexFormat != 0;
}

void Device::countDraw() {
    ++stats_.drawCalls;
    // Copies the renderer's running total of shader variants, not a per-draw count.
    stats_.shaderVariantsBuilt = renderer_->shaderVariantsBuilt();
}

bool Device::drawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    const VertexBuffer* vb = state_.streamSource.get();
    if (!canDraw(type, primitiveCount) || !vb || state_.streamStride == 0) return false;
    const std::uint32_t count = verticesFor(type, primitiveCount);
    // The last vertex must lie inside the buffer, with the product taken in 64 bits: stride 32,
    // start 0 and 100 listed triangles need 300 × 32 = 9600 bytes.
    if (static_cast<std::uint64_t>(startVertex + count) * state_.streamStride > vb->sizeInBytes()) return false;
    if (!renderer_->draw(state_, type, startVertex, count)) return false;
    countDraw();
    return true;
}

bool Device::drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                  std::uint32_t startIndex, std::uint32_t primitiveCount) {
    const VertexBuffer* vb = state_.streamSource.get();
    const IndexBuffer* ib = state_.indices.get();
    if (!canDraw(type, primitiveCount) || !vb || !ib || state_.streamStride == 0) return false;
    const std::uint32_t count = verticesFor(type, primitiveCount);
    // Any format but Index32 counts 2 bytes per index.
    const std::uint32_t indexSize = ib->desc().format == Format::Index32 ? 4 : 2;
    // Here the index range is checked against the index buffer.
    if (static_cast<std::uint64_t>(startIndex + count) * indexSize > ib->sizeInBytes()) return false;
    // The vertex range is a hint for drivers that transform on the CPU; GL needs none.
    (void)minIndex;
    (void)numVertices;
    if (!renderer_->drawIndexed(state_, type, startIndex, count)) return false;
    countDraw();
    return true;
}

bool Device::drawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices,
                             std::uint32_t stride) {
    if (!canDraw(type, primitiveCount) || !vertices || stride == 0) return false;
    if (!renderer_->drawFromMemory(state_, type, vertices, stride, verticesFor(type, primitiveCount))) return false;
    // Bindings are cleared only after a successful draw.
    countDraw();
    // Drawing from memory unbinds the stream source, as the original interface did.
    state_.streamSource = nullptr;
    state_.streamStride = 0;
    return true;
}

bool Device::drawIndexedPrimitiveUP(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                    std::uint32_t primitiveCount, const void* indices, Format indexFormat,
                                    const void* vertices, std::uint32_t stride) {
    if (!canDraw(type, primitiveCount) || !indices || !vertices || stride == 0 || numVertices == 0) return false;
    if (indexFormat != Format::Index16 && indexFormat != Format::Index32) return false;
    if (!renderer_->drawIndexedFromMemory(state_, type, vertices, minIndex, numVertices, stride, indices, indexFormat,
                                          verticesFor(type, primitiveCount)))
        return false;
    countDraw();
    state_.streamSource = nullptr;
    state_.streamStride = 0;
    // The index buffer is unbound as well.
    state_.indices = nullptr;
    return true;
}

void Device::flushStateForBenchmark() {
    // Builds the shader and GL state a triangle-list draw would use, without drawing.
    if (!shutDown_ && state_.vertexFormat) renderer_->prepare(state_, PrimitiveType::TriangleList);
}

// ---------------------------------------------------------------- resources

Ref<Texture> Device::createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                   std::uint32_t usage, Format format, Pool pool) {
    if (shutDown_ || width == 0 || height == 0) return nullptr;
    // Only the two 32-bit colour formats are accepted.
    if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) return nullptr;
    if (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return nullptr;
    // Render-target textures must live in the Default pool.
    if ((usage & usage::RenderTarget) && pool != Pool::Default) return nullptr;
    std::uint32_t fullChain = 1;
    // Counts levels down to 1×1, each side halving but never below 1: 256×64 gives 9 levels.
    for (std::uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++fullChain;
    // 0 or too many levels means the full chain.
    if (levels == 0 || levels > fullChain) levels = fullChain;
    Ref<Texture> texture = Ref<Texture>::adopt(new Texture(this, width, height, levels, usage, format, pool));
    // A GL name of 0 means creation failed.
    if (!texture->glTexture_) return nullptr;
    return texture;
}

Ref<VertexBuffer> Device::createVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool) {
    if (shutDown_ || length == 0) return nullptr;
    Ref<VertexBuffer> buffer = Ref<VertexBuffer>::adopt(new VertexBuffer(this, length, usage, fvf, pool));
    // The VertexBuffer constructor makes the GL buffer; a name of 0 means it failed.
    if (!buffer->glBuffer_) return nullptr;
    return buffer;
}

Ref<IndexBuffer> Device::createIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool) {
    if (shutDown_ || length == 0 || (format != Format::Index16 && format != Format::Index32)) return nullptr;
    Ref<IndexBuffer> buffer = Ref<IndexBuffer>::adopt(new IndexBuffer(this, length, usage, format, pool));
    if (!buffer->glBuffer_) return nullptr;
    return buffer;
}

Ref<Surface> Device::createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format) {
    if (shutDown_ || width == 0 || height == 0 || formatDepthBits(format) == 0) return nullptr;
    return makeRenderbufferSurface(Surface::Kind::DepthStencil, width, height, format);
}

Ref<Surface> Device::createImageSurface(std::uint32_t width, std::uint32_t height, Format format) {
    // Needs no renderer: the surface is zero-filled memory at 4 bytes per pixel, with no GL
    // object.
    if (width == 0 || height == 0 || (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)) return nullptr;
    SurfaceDesc desc;
    desc.format = format;
    desc.pool = Pool::SystemMem;
    desc.width = width;
    desc.height = height;
    desc.size = width * height * 4;
    Ref<Surface> surface = Ref<Surface>::adopt(new Surface(this, Surface::Kind::SystemMemory, desc));
    surface->memory_.assign(desc.size, 0);
    return surface;
}

// ---------------------------------------------------------------- surfaces

Ref<Surface> Device::getBackBuffer() { return backBuffer_; }

Ref<Surface> Device::getRenderTarget() const { return renderTarget_; }

Ref<Surface> Device::getDepthStencilSurface() const { return depthStencil_; }

bool Device::setRenderTarget(Surface* renderTarget, Surface* depthStencil) {
    if (shutDown_) return false;
    // A null colour surface keeps the current one, as the original interface did.
    if (!renderTarget) renderTarget = renderTarget_.get();
    // Before any target is bound, a null colour surface fails.
    if (!renderTarget) return false;
    // Colour may go only to a BackBuffer-kind surface or to a texture level made with RenderTarget
    // usage.
    const bool colourOk = renderTarget->kind() == Surface::Kind::BackBuffer ||
                          (renderTarget->kind() == Surface::Kind::TextureLevel &&
                           (renderTarget->desc().usage & usage::RenderTarget));
    if (!colourOk) return false;
    // A depth surface must be at least as large as the colour target and share its sample count; a
    // null one leaves no depth surface bound.
    if (depthStencil && (depthStencil->kind() != Surface::Kind::DepthStencil ||
                         depthStencil->desc().width < renderTarget->desc().width ||
                         depthStencil->desc().height < renderTarget->desc().height ||
                         depthStencil->desc().multiSampleCount != renderTarget->desc().multiSampleCount))
        return false;
    renderTarget_ = renderTarget;
    depthStencil_ = depthStencil;
    renderer_->setTarget(Renderer::targetOf(renderTarget, depthStencil));
    // Each change of target resets the viewport to the whole new target.
    state_.viewport = {0, 0, renderTarget->desc().width, renderTarget->desc().height, 0.0f, 1.0f};
    renderer_->changed({StateGroup::Viewport, StateGroup::FixedState});
    return true;
}

bool Device::getFrontBuffer(Surface* destination) {
    if (shutDown_ || !destination || destination->kind() != Surface::Kind::SystemMemory) return false;
    const SurfaceDesc& d = destination->desc();
    // A temporary surface at the destination's size takes the letterboxed front buffer, so any
    // destination size works.
    Ref<Surface> scaled = makeRenderbufferSurface(Surface::Kind::BackBuffer, d.width, d.height, Format::A8R8G8B8);
    if (!scaled) return false;
    const auto target = Renderer::targetOf(scaled.get(), nullptr);
    renderer_->blitLetterboxed(Renderer::targetOf(frontBuffer_.get(), nullptr), target);
    // Rows are read back tightly packed, width × 4 bytes apart.
    renderer_->readPixels(target, 0, 0, static_cast<int>(d.width), static_cast<int>(d.height),
                          destination->memory_.data(), static_cast<int>(d.width * 4));
    return true;
}

bool Device::readBackBuffer(void* out, std::uint32_t pitch) {
    if (shutDown_ || !backBuffer_ || !out) return false;
    const std::uint32_t width = params_.backBufferWidth, height = params_.backBufferHeight;
    // Pitch is in bytes: a 640-wide picture needs at least 2560.
    if (pitch < width * 4) return false;
    // Reads the resolved picture at presentation size, not the supersampled back buffer.
    renderer_->readPixels(picture_->picture(*renderer_, Renderer::targetOf(backBuffer_.get(), nullptr)), 0, 0,
                          static_cast<int>(width), static_cast<int>(height), out, static_cast<int>(pitch));
    return true;
}

bool Device::getDisplayMode(DisplayMode& out) const {
    if (!params_.windowed) {
        // Full screen shows the back buffer as if the monitor were in its
        // mode (the real mode is left alone), so that is the mode reported.
        out = {params_.backBufferWidth, params_.backBufferHeight, params_.fullScreenRefreshRate,
               params_.backBufferFormat};
        return true;
    }
    platform::VideoMode mode;
    // Windowed mode reports the desktop of the window's display, or of display 0 when there is no
    // window, always as X8R8G8B8.
    const int display = params_.deviceWindow ? params_.deviceWindow->display() : 0;
    if (!platform::desktopMode(display, mode)) return false;
    out.width = static_cast<std::uint32_t>(mode.width);
    out.height = static_cast<std::uint32_t>(mode.height);
    out.refreshRate = static_cast<std::uint32_t>(mode.refreshRate);
    out.format = Format::X8R8G8B8;
    return true;
}

}  // namespace kelmar::gpu
