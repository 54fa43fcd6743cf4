#pragma once
// A scene that the instances of one effect share (SharedByInstances<Scene>):
// the shared pointer holds a reference to the scene, so the scene lives
// until the last instance holding it lets go, and never longer.

#include <memory>

#include "effects/kit/SharedByInstances.h"
#include "scene/Scene.h"

namespace kelmar {

// Null for none, so a failed load is not remembered.
inline std::shared_ptr<Scene> shareScene(Ref<Scene> scene) {
    Scene* raw = scene.get();
    if (!raw) return nullptr;
    return std::shared_ptr<Scene>(raw, [held = std::move(scene)](Scene*) mutable { held = nullptr; });
}

// The state shared by the instances of an effect that all draw one scene.
struct SharedSceneState {
    SharedByInstances<Scene> scene;
};

}  // namespace kelmar
