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

class TextureManager;
struct TextureLoadParams;

class Skybox : public RefObject {
public:
    enum Face : std::size_t { Left, Right, Up, Down, Front, Back, kFaceCount };

    // Makes the 24 vertices and 36 indices; without a device the box has no
    // geometry and draws nothing.
    Skybox();

    // A box of the six pictures named in Face order, loaded through
    // `textures`; none when any name is empty. A picture that cannot be
    // loaded (the texture manager says why) leaves its face empty, and the
    // box then draws nothing.
    static Ref<Skybox> load(TextureManager& textures, const std::array<std::string_view, kFaceCount>& names,
                            const TextureLoadParams& params);

    void setFace(Face face, Ref<gpu::Texture> texture) { faces_[face] = std::move(texture); }
    // By Face; none past the last.
    gpu::Texture* face(std::size_t face) const { return face < kFaceCount ? faces_[face].get() : nullptr; }

    bool hasGeometry() const { return vertexBuffer_ && indexBuffer_; }
    // True when all six textures are set: only then does draw draw.
    bool complete() const;
    // Draws centred on the eye (the view's translation removed) and leaves
    // the view and the device state as they were.
    void draw();

private:
    void buildGeometry();

    Ref<VertexBuffer> vertexBuffer_;
    Ref<IndexBuffer> indexBuffer_;
    std::array<Ref<gpu::Texture>, kFaceCount> faces_;
};

}  // namespace kelmar
