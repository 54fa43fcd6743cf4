#include "effects/parts/StencilOutline.h"

#include "gfx/Graphics.h"
#include "gfx/StencilState.h"
#include "platform/gpu/Device.h"
#include "scene/NoFogScope.h"
#include "scene/SceneMesh.h"

namespace kelmar {

namespace {

using gpu::RenderState;

// The mesh at `scale`, placed under its parent as the scene placed it. The
// usual outline places the mesh alone, as if it had no parent; a mesh under
// a moving null would then be drawn, and outlined, away from where the
// scene's own pass puts it, so the parent's matrix is used here.
void placeAt(SceneMesh& mesh, float scale, Graphics& graphics) {
    mesh.setScale(Vec3{scale, scale, scale});
    const SceneObject* parent = mesh.parent();
    mesh.computeWorld(parent ? parent->world() : matrixIdentity());
    graphics.setWorldTransform(mesh.world());
}

void drawParts(gpu::Device& device, const SceneMesh& mesh) {
    for (std::size_t i = 0; i < mesh.partCount(); ++i) {
        const MeshPart& part = *mesh.partAt(i);
        if (part.drawable()) part.draw(device, mesh.envMatrix());
    }
}

void drawOutlined(const DrawContext& draw, SceneMesh& mesh, const OutlineStyle& style) {
    if (mesh.partCount() == 0) return;
    gpu::Device& device = draw.device;
    Material* first = mesh.partAt(0)->material();

    const std::uint32_t lighting = device.getRenderState(RenderState::Lighting);
    if (style.unlit) device.setRenderState(RenderState::Lighting, 0);
    const NoFogScope noFog(device, mesh.noFog());

    // The body marks the stencil with 1 wherever it is drawn.
    applyStencilState(device, StencilState::mark(1));
    const Ref<gpu::Texture> baseTexture = first ? first->baseTexture() : nullptr;
    const Ref<gpu::Texture> envTexture = first ? first->envTexture() : nullptr;
    const std::int32_t blendMode = first ? first->blendMode() : BLEND_OPAQUE;
    if (first) first->setBlendMode(BLEND_OPAQUE);
    placeAt(mesh, style.bodyScale, draw.graphics);
    drawParts(device, mesh);

    // The larger copy, untextured and darkening, only where nothing is marked.
    if (first) {
        applyStencilState(device, StencilState::onlyWhere(0));
        first->setBaseTexture(nullptr);
        first->setEnvTexture(nullptr);
        first->setBlendMode(BLEND_DARKEN);
        placeAt(mesh, style.outlineScale, draw.graphics);
        drawParts(device, mesh);
        // Other meshes may draw with this material too. The usual outline
        // leaves the darkening blend on the material until its next call;
        // another mesh or pass drawing with it in between would come out
        // dark, so the blend mode is given back with the textures.
        first->setBaseTexture(baseTexture);
        first->setEnvTexture(envTexture);
        first->setBlendMode(blendMode);
    }

    applyStencilState(device, StencilState{});
    device.setRenderState(RenderState::Lighting, lighting);
}

}  // namespace

RenderCallback stencilOutline(const OutlineStyle& style) {
    return [style](SceneObject& object, const DrawContext& draw, FrameContext& ctx) {
        if (ctx.pass != 0 || object.kind() != KIND_MESH) return;
        drawOutlined(draw, static_cast<SceneMesh&>(object), style);
    };
}

}  // namespace kelmar
