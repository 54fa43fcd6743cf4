#pragma once
// The whole drawing state of the device as plain values. A state block is a
// copy of this record; capturing and applying one are copies, and the card is
// brought up to date lazily when the next draw call needs it.

#include <array>
#include <cstdint>

#include "base/RefObject.h"
#include "platform/gpu/GpuBuffers.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/Texture.h"
#include "platform/math/Matrix.h"

namespace kelmar::gpu {

struct DeviceState {
    std::array<std::uint32_t, kRenderStateCount> renderStates{};
    std::array<std::array<std::uint32_t, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<Ref<Texture>, kMaxTextureStages> textures{};
    Matrix world, view, projection;
    std::array<Matrix, kMaxTextureStages> textureMatrices{};
    Material material;
    std::array<Light, kMaxLights> lights{};
    std::array<bool, kMaxLights> lightEnabled{};
    Viewport viewport;
    std::uint32_t vertexFormat = 0;
    Ref<VertexBuffer> streamSource;
    std::uint32_t streamStride = 0;
    Ref<IndexBuffer> indices;
    std::uint32_t baseVertexIndex = 0;

    std::uint32_t renderState(RenderState s) const { return renderStates[static_cast<std::uint32_t>(s)]; }
    std::uint32_t stageState(std::uint32_t stage, TextureStageState s) const {
        return stageStates[stage][static_cast<std::uint32_t>(s)];
    }

    // The values a freshly created device starts with.
    static DeviceState defaults();
};

// A saved copy of the device state (everything in DeviceState; the render
// target and depth-stencil surface are not part of it).
class StateBlock : public RefObject {
public:
    const DeviceState& state() const { return state_; }

private:
    friend class Device;
    DeviceState state_;
};

}  // namespace kelmar::gpu
