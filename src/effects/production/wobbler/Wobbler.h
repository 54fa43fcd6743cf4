#pragma once
// "wobbler": a LightWave scene whose first mesh bulges and ripples like
// jelly: every frame each vertex is pushed by sines of time and of its
// direction from the mesh's origin, always starting from the shape the mesh
// had at load, so the deformation never accumulates. The mesh also spins.

#include <vector>

#include "effects/kit/Effect.h"
#include "effects/parts/TurnedMesh.h"
#include "scene/MeshVertex.h"
#include "scene/Scene.h"

namespace kelmar {

class Wobbler final : public Effect<Wobbler> {
public:
    static constexpr const char* kName = "wobbler";
    // How a wave moves a vertex.
    static constexpr NamedValue kMatrixMethods[] = {{0, "scale"}, {1, "scale"}, {2, "move"}, {3, "turn"}};
    static constexpr PropertyDecl kProperties[] = {
        {"file", kFileProperty, 1, ""},  // the LightWave scene
        {"radius", kFloatProperty, 1, "1.8", vocabulary::kFactor},  // strength of the deformation
        // How far the waves turn across the mesh (over the directions from its centre).
        {"xmul", kFloatProperty, 1, "5.5", vocabulary::kRadians},
        {"ymul", kFloatProperty, 1, "5.5", vocabulary::kRadians},
        {"zmul", kFloatProperty, 1, "5.5", vocabulary::kRadians},
        {"xdamp", kFloatProperty, 1, "2.4", vocabulary::kRadiansPerSecond},  // how fast they change in time
        {"ydamp", kFloatProperty, 1, "3.1", vocabulary::kRadiansPerSecond},
        {"zdamp", kFloatProperty, 1, "3.8", vocabulary::kRadiansPerSecond},
        {"xrotspeed", kFloatProperty, 1, "4.9", vocabulary::kRadiansPerSecond},  // spin
        {"yrotspeed", kFloatProperty, 1, "-3.03", vocabulary::kRadiansPerSecond},
        {"zrotspeed", kFloatProperty, 1, "3.45", vocabulary::kRadiansPerSecond},
        {"matrixmethod", kIntProperty, 1, "0", {.choices = kMatrixMethods}},  // others leave the mesh
        {"speed", kFloatProperty, 1, "1.0", vocabulary::kFactor},  // time scale of the waves
    };

    // How the deformation moves one vertex at wave time T.
    struct Wave {
        float radius;
        Vec3 mul, damp;
        int method;
    };
    // The vertex of the untouched mesh, deformed; a vertex at the mesh's
    // origin has no direction and stays where it is.
    static MeshVertex deform(const MeshVertex& rest, float waveTime, const Wave& wave);

    using Effect::Effect;

    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;
    // The spin, which adds up from frame to frame.
    void settle(const FrameContext& context) override;
    void rewind() override { turned_.rewind(); }

    Scene* scene() const { return scene_.get(); }

private:
    PropertyHandle file_ = handle("file");
    PropertyHandle radius_ = handle("radius");
    PropertyHandle xmul_ = handle("xmul"), ymul_ = handle("ymul"), zmul_ = handle("zmul");
    PropertyHandle xdamp_ = handle("xdamp"), ydamp_ = handle("ydamp"), zdamp_ = handle("zdamp");
    PropertyHandle xspin_ = handle("xrotspeed"), yspin_ = handle("yrotspeed"), zspin_ = handle("zrotspeed");
    PropertyHandle method_ = handle("matrixmethod");
    PropertyHandle speed_ = handle("speed");

    Ref<Scene> scene_;
    Ref<SceneMesh> mesh_;             // the first mesh, the one that wobbles
    std::vector<MeshVertex> rest_;    // its vertices as loaded
    TurnedMesh turned_;               // the same mesh, spun
};

}  // namespace kelmar
