#pragma once
// A mesh an effect turns a little more every frame it draws, on top of the
// turn it was loaded with. The turn outlasts each frame, so a seek puts the
// mesh back to its loaded turn before the skipped frames are replayed.

#include "scene/SceneMesh.h"

namespace kelmar {

class TurnedMesh {
public:
    TurnedMesh() = default;
    explicit TurnedMesh(SceneMesh* mesh) : mesh_(mesh), loaded_(mesh ? mesh->rotation() : Vec4{}) {}

    // Adds `by` (radians about x, y and z) to the mesh's turn.
    void turn(const Vec3& by) {
        if (!mesh_) return;
        Vec4 rotation = mesh_->rotation();
        rotation.x += by.x;
        rotation.y += by.y;
        rotation.z += by.z;
        mesh_->setRotation(rotation);
    }
    void rewind() {
        if (mesh_) mesh_->setRotation(loaded_);
    }

private:
    SceneMesh* mesh_ = nullptr;  // held by the effect's scene
    Vec4 loaded_{};
};

}  // namespace kelmar
