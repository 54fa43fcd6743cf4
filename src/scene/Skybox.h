#pragma once
// Six textured faces of a cube around the eye, drawn first and without
// depth so that everything else draws over them.

#include <array>
#include <cstddef>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

class FileSystem;
class TextureManager;
struct TextureLoadParams;

class Skybox : public RefObject {
public:
    // Makes the 24 vertices and 36 indices; without a device the box has no
    // geometry and draws nothing.
    Skybox();

    // The box of the six pictures named left, right, up, down, front, back,
    // or none when a name is empty. A picture that cannot be loaded (said by
    // the texture manager) leaves its face empty, so the box draws nothing.
    static Ref<Skybox> load(TextureManager& textures, FileSystem* fileSystem,
                            const std::array<std::string_view, 6>& faces, const TextureLoadParams& params);

    void setLeft(gpu::Texture* t) { left_ = t; }
    void setRight(gpu::Texture* t) { right_ = t; }
    void setUp(gpu::Texture* t) { up_ = t; }
    void setDown(gpu::Texture* t) { down_ = t; }
    void setFront(gpu::Texture* t) { front_ = t; }
    void setBack(gpu::Texture* t) { back_ = t; }

    // Left, right, up, down, front, back.
    gpu::Texture* face(std::size_t index) const { return faces()[index]; }

    bool hasGeometry() const { return vertexBuffer_ && indexBuffer_; }
    // True when all six textures are set: only then does draw draw.
    bool complete() const { return left_ && right_ && up_ && down_ && front_ && back_; }
    // Draws centred on the eye (the view's translation removed) and leaves
    // the view and the device state as they were.
    void draw();

private:
    void buildGeometry();
    std::array<gpu::Texture*, 6> faces() const {
        return {left_.get(), right_.get(), up_.get(), down_.get(), front_.get(), back_.get()};
    }

    Ref<VertexBuffer> vertexBuffer_;
    Ref<IndexBuffer> indexBuffer_;
    Ref<gpu::Texture> left_, right_, up_, down_, front_, back_;
};

}  // namespace kelmar
