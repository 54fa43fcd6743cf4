#pragma once
// Eight thin tubes spiralling out of the centre: each follows one cube
// corner turned further the nearer it is to the centre, so the paths wind
// outwards; their twist drifts with time.

#include <array>
#include <vector>

#include "platform/math/Vector.h"
#include "scene/MeshVertex.h"

namespace kelmar {

class Swirl {
public:
    static constexpr int kPaths = 8;
    static constexpr int kPoints = 91;  // per path, from the centre outwards
    static constexpr int kSides = 10;   // of each tube
    static constexpr int kVerticesPerPath = (kPoints - 1) * kSides * 6;
    using Path = std::array<Vec3, kPoints>;

    Swirl();

    // The paths at swirl time x (125 times the scene's seconds).
    static std::array<Path, kPaths> paths(double x);

    // The tubes around `paths` as one triangle list, white, normals pointing
    // out of each tube.
    const std::vector<MeshVertex>& build(const std::array<Path, kPaths>& paths);

private:
    std::array<float, kSides> sines_{}, cosines_{};
    std::vector<MeshVertex> vertices_;
};

}  // namespace kelmar
