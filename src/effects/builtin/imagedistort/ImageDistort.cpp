/*
 * Lays a picture on an 80 by 60 grid in load(), then each frame ripples the grid by phase speed ×
 * local time + offset and draws it; an empty grid draws nothing.
 */
#include "effects/builtin/imagedistort/ImageDistort.h"

#include "gfx/TextureManager.h"

namespace kelmar {

bool ImageDistort::load() {
    // Emptied first, so any early return below leaves no grid from an earlier load.
    grid_ = DistortGrid();
    TextureManager* textures = assets().textures();
    if (imageFile_.text().empty() || !textures) return true;
    Ref<gpu::Texture> picture =
        textures->loadTexture(imageFile_.text(), TextureLoadParams::single());
    if (!picture) return true;
    if (!grid_.create(&engine(), kColumns, kRows)) return true;
    auto material = makeRef<Material>();
    material->setBlendMode(blend_.i());
    material->setCullMode(1);
    material->setBaseTexture(picture);
    material->setSmooth(false);
    material->setSpecularOn(false);
    grid_.setMaterial(material);
    return true;
}

void ImageDistort::frameUpdate(const FrameContext& context) { grid_.ripple(speed_.f() * context.time + offset_.f()); }

void ImageDistort::render(const FrameContext&) { grid_.draw(engine()); }

}  // namespace kelmar
