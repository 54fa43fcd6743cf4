/*
 * Draws tiles cut from one 640 x 480 picture as textured squares. load makes the texture, camera,
 * target and material. Each frame, begin resets the camera and clears the tiles, add appends two
 * triangles per tile, and draw sends them all in one call.
 */
#include "effects/parts/TileWall.h"

#include "gfx/TextureManager.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

// Texture coordinates of a point of the 640 x 480 picture area, v from the bottom.
float u(float x) { return x * 0.0015625f; }
// For example, u(320) = 0.5, v(0) = 1 and v(480) = 0, so v runs opposite to picture y.
float v(float y) { return 1.0f - y * 0.0020833334f; }

// The point lies in the tile's own plane (z 0) before placement moves it. The vertex gets no
// normal, a white colour and zero second coordinates.
MeshVertex corner(const Matrix& placement, float x, float y, float tu, float tv) {
    const Vec3 p = vec3TransformCoord(Vec3{x, y, 0.0f}, placement);
    return MeshVertex{p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, tu, tv, 0.0f, 0.0f};
}

}  // namespace

std::shared_ptr<TileWall> TileWall::load(Engine& engine, std::string_view picture) {
    TextureManager* textures = engine.assets().textures();
    if (!textures) return nullptr;
    Ref<gpu::Texture> texture = textures->loadTexture(picture, TextureLoadParams::single());
    if (!texture) return nullptr;

    // The camera aims at the picture area's centre from 410 units in front. Reserving six vertices
    // per tile keeps add from reallocating for up to kTiles tiles.
    std::shared_ptr<TileWall> wall(new TileWall);
    wall->target_ = makeRef<SceneNull>();
    wall->target_->setPosition(Vec3{320.0f, 240.0f, 0.0f});
    wall->camera_ = makeRef<SceneCamera>();
    wall->camera_->setTarget(wall->target_);
    wall->camera_->setPosition(Vec3{320.0f, 240.0f, -410.0f});
    wall->material_ = makeRef<Material>();
    wall->material_->setBaseTexture(texture);
    wall->material_->setBlendMode(BLEND_OPAQUE);
    wall->material_->setCullMode(gpu::cull::None);
    wall->material_->setSmooth(false);
    wall->material_->setSpecularOn(false);
    wall->vertices_.reserve(kTiles * 6);
    return wall;
}

void TileWall::begin(float zoom, float roll) {
    // Zoom 1 puts the camera 400 units away and zoom 2 puts it 800. Roll replaces only the
    // rotation's z.
    camera_->setPosition(Vec3{320.0f, 240.0f, -400.0f * zoom});
    Vec4 rotation = camera_->rotation();
    rotation.z = roll;
    camera_->setRotation(rotation);
    vertices_.clear();
}

void TileWall::add(int tile, float half, const Matrix& placement) {
    // The tile's home picks its kTileSize square of the picture, which is drawn with side 2 x
    // half, centred on the placement's origin.
    const Vec3 corner0 = home(tile);
    const float tu0 = u(corner0.x), tu1 = u(corner0.x + kTileSize);
    const float tv0 = v(corner0.y), tv1 = v(corner0.y + kTileSize);
    const MeshVertex a = corner(placement, -half, -half, tu0, tv0);
    const MeshVertex b = corner(placement, half, -half, tu1, tv0);
    const MeshVertex c = corner(placement, half, half, tu1, tv1);
    const MeshVertex d = corner(placement, -half, half, tu0, tv1);
    // The fan a b c d as the triangles it is made of.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void TileWall::draw(Engine& engine, const Matrix& world) {
    gpu::Device* device = engine.device();
    if (!device || vertices_.empty()) return;
    using gpu::RenderState;

    // The state pushed here is popped at the end, so these render states end with the call.
    engine.pushState();
    engine.beginScene();
    device->setRenderState(RenderState::Clipping, 1);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ShadeMode, gpu::shade::Flat);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setRenderState(RenderState::CullMode, gpu::cull::None);
    // With depth testing and writing off, later-added tiles cover earlier ones.
    device->setRenderState(RenderState::ZEnable, gpu::zbuffer::False);
    device->setRenderState(RenderState::ZFunc, gpu::cmp::Always);
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setVertexFormat(kMeshVertexFormat);

    const Matrix identity = matrixIdentity();
    camera_->computeWorld(identity);
    target_->computeWorld(identity);
    engine.setPerspective(camera_->nearPlane(), camera_->farPlane(), camera_->fov(), camera_->aspect());
    engine.setViewTransform(camera_->world());
    material_->apply(identity);
    engine.setWorldTransform(world);
    // The triangle count is the vertex count over 3: two tiles give 12 vertices and 4 triangles.
    device->drawPrimitiveUP(gpu::PrimitiveType::TriangleList, static_cast<std::uint32_t>(vertices_.size() / 3),
                            vertices_.data(), sizeof(MeshVertex));

    engine.endScene();
    engine.popState();
}

}  // namespace kelmar
