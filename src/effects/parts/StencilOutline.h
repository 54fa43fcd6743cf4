#pragma once
// A dark outline around a scene mesh, drawn with the stencil buffer: the mesh
// is drawn as usual and marks its pixels, then a slightly larger copy in the
// colour of its first material darkens the frame where nothing is marked, so
// only the rim the larger copy adds around the mesh shows.
//
// The marks are not cleared here: the show clears the stencil with each
// frame (clearscreen's clear operation 4), or the marks of earlier frames
// keep the outline off where the mesh has been.

#include "scene/SceneObject.h"

namespace kelmar {

struct OutlineStyle {
    float bodyScale;     // the mesh as it is seen
    float outlineScale;  // the copy whose rim is the outline
    bool unlit;          // the mesh is drawn without the scene's lights
};

// The render callback of a SceneMesh drawing it outlined in pass 0, and
// nothing in the blended and unlit passes. The mesh's scale is the callback's
// to set (its scale channel should be cleared). The first part's material is
// borrowed for the outline and given back as it was.
RenderCallback stencilOutline(const OutlineStyle& style);

}  // namespace kelmar
