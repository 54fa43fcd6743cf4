#pragma once
// "blobb": a jelly-like blob wobbling and tumbling in a lit room. The room is
// the LightWave scene "media/room.lws"; the blob is the first mesh of
// "media/blobb.lws", moved into the room, wobbled every frame and drawn
// unlit with a dark stencil outline. The room's lights are made short-ranged
// so they pool around the blob; its fifth light sits just under it.

#include "effects/kit/Effect.h"
#include "effects/parts/TurnedMesh.h"
#include "effects/parts/MeshWobble.h"
#include "effects/parts/SceneRenderStep.h"
#include "scene/Scene.h"

namespace kelmar {

class Blobb final : public Effect<Blobb> {
public:
    static constexpr const char* kName = "blobb";
    static constexpr PropertyDecl kProperties[] = {
        {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},  // scene time = speed x local time + offset
        {"activecamera", kIntProperty, 1, "0", vocabulary::kIndex},
        {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},
    };
    static constexpr const char* kRoomFile = "media/room.lws";
    static constexpr const char* kBlobFile = "media/blobb.lws";
    static constexpr WobbleShape kWobble{1.0f, 2.5f, false};

    using Effect::Effect;

    // Builds the room and moves the blob into it. False, with one line naming
    // the file, when either scene cannot be read or the blob scene has no
    // mesh. A room with fewer than five lights is kept, said in one line.
    bool load() override;
    // Wobbles the blob at the local time, turns it by the frame's delta, and
    // holds the fifth light under it.
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;
    // The blob's turn, which adds up from frame to frame.
    void settle(const FrameContext& context) override;
    void rewind() override { turned_.rewind(); }

    Scene* room() const { return room_.get(); }
    SceneMesh* blob() const { return wobble_.mesh(); }

private:
    SceneRenderStep renderStep_{*this, SceneTimeMapping::ScaleThenOffset};

    Ref<Scene> room_;
    MeshWobble wobble_{kWobble};
    TurnedMesh turned_;  // the blob
};

}  // namespace kelmar
