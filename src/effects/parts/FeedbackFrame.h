#pragma once
// The off-screen feedback frame several effects draw through: the previous
// frame's result (target 2) is laid, turned, enlarged and faded, into
// target 1; the fresh picture is drawn into target 0; target 1 is laid over
// it; target 0 goes to the screen, magnified; then targets 0 and 2 are
// exchanged, so the picture just shown is the history of the next frame
// (for every later user of the targets too).
//
// Per frame: target0(n) = overlay x history(target0(n-1)) + (1 - overlay) x fresh(n),
// with history() the turn, enlargement and historyAlpha fade.

#include <functional>
#include <string_view>

#include "platform/math/Vector.h"
#include "scene/Material.h"

namespace kelmar {

class EffectServices;
class Graphics;

struct FeedbackLook {
    float historyTurn = 0.0f;              // radians about the screen's axis
    Vec3 historyScale{1.0f, 1.0f, 1.0f};   // about the screen's centre
    float historyAlpha = 1.0f;             // the history's weight against black
    std::uint32_t freshClear = 3;          // what the fresh picture's target clears: 1 colour, 3 with depth
    Vec3 overlayScale{1.0f, 1.0f, 1.0f};
    float overlayAlpha = 0.9f;             // the history's weight over the fresh picture
    float showScale = 1.0f;                // magnification on the screen
};

// Draws one feedback frame: `drawFresh` draws the new picture into the
// selected target 0 (with its own state bracket); `afterShow`, when given,
// draws on the screen after the result and before the exchange. False (and
// nothing drawn) when the targets cannot be made.
bool drawFeedbackFrame(Graphics& graphics, const FeedbackLook& look, const std::function<void()>& drawFresh,
                       const std::function<void()>& afterShow = {});

}  // namespace kelmar

namespace kelmar {

// The material the feedback effects draw their fresh picture with: the
// picture `file` (loaded once per name), smooth, coloured by the vertices,
// no specular, white diffuse. Null, with a line naming the effect, when the
// name is empty; null when the picture cannot be loaded (the texture
// manager has said why).
Ref<Material> feedbackMaterial(EffectServices& services, const char* effect, std::string_view file, MaterialBlend blend,
                               std::uint32_t cullMode);

}  // namespace kelmar
