#pragma once
// "radialscene": a stepped tunnel whose texture scrolls along it and
// ripples sideways with depth, drawn through the feedback frame with a
// history that grows a little each frame, so the walls smear into radial
// streaks.

#include <cstdint>
#include <vector>

#include "effects/kit/Effect.h"
#include "scene/Material.h"
#include "scene/MeshVertex.h"

namespace kelmar {

class RadialScene final : public Effect<RadialScene> {
public:
    static constexpr const char* kName = "radialscene";
    static constexpr PropertyDecl kProperties[] = {{"texture", kFileProperty, 1, ""}};
    static constexpr int kAngles = 32;  // segments around
    static constexpr int kDepths = 32;  // rings along

    // The colour every quad of depth ring k is drawn in: white, turning a
    // shade more yellow from ring 25 on.
    static std::uint32_t ringColour(int k) { return k <= 24 ? 0xFFFFFFFFu : k == 25 ? 0xFFFFFFFBu : 0xFFFFFFFAu; }
    // Position and texture of the tunnel point at angle index a and depth
    // index k, at item time t.
    static MeshVertex tunnelPoint(int a, int k, float t, std::uint32_t colour);

    struct Shared {
        std::vector<MeshVertex> vertices;    // two rings a depth step, rewritten every frame
        std::vector<std::uint16_t> indices;  // each quad as two triangles, depth by depth
    };

    using Effect::Effect;

    bool load() override;
    void render(const FrameContext& context) override;

private:
    void drawTunnel(float t);

    PropertyHandle texture_ = handle("texture");
    Ref<Material> material_;
};

}  // namespace kelmar
