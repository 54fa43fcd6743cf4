#pragma once
// What a change of the device state makes stale. The device names the
// groups a setter touched; the renderer counts the changes of each group,
// and whatever it made from the state (the uniforms each compiled program
// holds, the shader key, GL's fixed state, the texture bindings) remembers
// the counts it was made from, and is made again when they moved.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

namespace kelmar::gpu {

enum class StateGroup : std::uint8_t {
    // Uniforms of the generated shaders.
    Transforms,
    Viewport,
    Lighting,
    Fog,
    TextureMatrices,
    Misc,  // texture factor, alpha reference, point sizes
    // What decides the shader variant.
    ShaderKey,
    // GL state outside the shaders: blending, depth, stencil, culling, viewport.
    FixedState,
    // The textures and samplers bound to the stages.
    Textures,
};
constexpr std::size_t kStateGroupCount = 9;
constexpr std::size_t groupIndex(StateGroup group) { return static_cast<std::size_t>(group); }
static_assert(groupIndex(StateGroup::Textures) + 1 == kStateGroupCount);

class StateGroups {
public:
    constexpr StateGroups(std::initializer_list<StateGroup> groups) {
        for (StateGroup g : groups) bits_ |= 1u << groupIndex(g);
    }
    static constexpr StateGroups all() { return StateGroups((1u << kStateGroupCount) - 1); }

    // Calls f(index) for each group in the set.
    template <typename F>
    void forEach(F&& f) const {
        for (std::uint32_t bits = bits_; bits; bits &= bits - 1) f(static_cast<std::size_t>(std::countr_zero(bits)));
    }

private:
    explicit constexpr StateGroups(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_ = 0;
};

// How many times each group has changed.
using ChangeCounts = std::array<std::uint64_t, kStateGroupCount>;

inline bool changedSince(const ChangeCounts& now, const ChangeCounts& seen, StateGroup group) {
    return now[groupIndex(group)] != seen[groupIndex(group)];
}

inline void catchUp(ChangeCounts& seen, const ChangeCounts& now, StateGroup group) {
    seen[groupIndex(group)] = now[groupIndex(group)];
}

}  // namespace kelmar::gpu
