#pragma once
// The camera a scene without one is seen through: most 3D Studio files and
// LightWave object previews carry no camera, and drawing nothing would show
// an empty screen. It looks at the middle of the bounding box of the scene's
// meshes, from the front (along +z), a little from above, with a 60 degree
// field of view and far enough back for the whole box to fit.

#include "base/RefObject.h"
#include "scene/SceneCamera.h"

namespace kelmar {

class Scene;

// How far above the horizontal the framing camera looks down, in radians.
constexpr float kFramingCameraPitch = 0.2617994f;  // 15 degrees

// The box's corners, in world space, of every mesh that is not hidden, as
// the meshes stand now (after the scene's update). Empty when the scene has
// no vertices or their positions are not finite.
struct SceneBounds {
    Vec3 min{}, max{};
    bool empty = true;
};
SceneBounds sceneBounds(const Scene& scene);

// A still camera framing `bounds` (an empty box: at the origin, looking
// along +z). Its world matrix is set.
Ref<SceneCamera> makeFramingCamera(const SceneBounds& bounds);

}  // namespace kelmar
