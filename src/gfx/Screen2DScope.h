#pragma once
// The state every 2D draw shares, held for as long as the scope lives: the
// device state pushed and the scene begun; no lighting, fog, culling or depth
// test; flat shading; texture stage 0 showing `texture` (none: white)
// modulated by the vertex colour, alpha from the vertex colour when blending
// by alpha; stage 1 off; blending as `blend`. Leaving the scope ends the scene
// and pops the state. Without a device it does nothing.

#include "gfx/ScreenQuad.h"

namespace kelmar {

namespace gpu {
class Texture;
}
class Graphics;

class Screen2DScope {
public:
    Screen2DScope(Graphics& graphics, gpu::Texture* texture, QuadBlend blend);
    ~Screen2DScope();
    Screen2DScope(const Screen2DScope&) = delete;
    Screen2DScope& operator=(const Screen2DScope&) = delete;

private:
    Graphics& graphics_;
};

}  // namespace kelmar
