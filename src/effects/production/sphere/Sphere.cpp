/*
 * Load acquires one sphere scene shared by all instances. The SphereScene look updates and draws
 * it each frame.
 */
#include "effects/production/sphere/Sphere.h"

#include "effects/parts/SharedScene.h"

namespace kelmar {

bool Sphere::load() {
    scene_ = shared().scene.acquire([this] { return shareScene(SphereScene::load(assets())); });
    return scene_ != nullptr;
}

void Sphere::frameUpdate(const FrameContext&) { look_.update(*scene_); }

void Sphere::render(const FrameContext& context) { look_.render(*scene_, context); }

}  // namespace kelmar
