#pragma once
// Six textured faces of a cube around the eye, drawn first and without
// depth so that everything else draws over them.

#include "base/RefObject.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

class Skybox : public RefObject {
public:
    // Makes the 24 vertices and 36 indices; without a device the box has no
    // geometry and draws nothing.
    Skybox();

    void setLeft(gpu::Texture* t) { left_ = t; }
    void setRight(gpu::Texture* t) { right_ = t; }
    void setUp(gpu::Texture* t) { up_ = t; }
    void setDown(gpu::Texture* t) { down_ = t; }
    void setFront(gpu::Texture* t) { front_ = t; }
    void setBack(gpu::Texture* t) { back_ = t; }

    bool hasGeometry() const { return vertexBuffer_ && indexBuffer_; }
    // True when all six textures are set: only then does draw draw.
    bool complete() const { return left_ && right_ && up_ && down_ && front_ && back_; }
    // Draws centred on the eye (the view's translation removed) and leaves
    // the view and the device state as they were.
    void draw();

private:
    void buildGeometry();

    Ref<VertexBuffer> vertexBuffer_;
    Ref<IndexBuffer> indexBuffer_;
    Ref<gpu::Texture> left_, right_, up_, down_, front_, back_;
};

}  // namespace kelmar
