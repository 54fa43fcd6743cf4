#pragma once
// What the scene summaries of every scene format share: the offscreen device
// the scene is built on, and the objects of the built scene sampled over time.

#include <string>
#include <vector>

#include "base/JsonWriter.h"
#include "base/RefObject.h"
#include "gfx/Graphics.h"
#include "scene/Scene.h"

namespace kelmar::inspect {

// Meshes live in device buffers: an offscreen display holds them. Null, with
// `error` set, when there is none.
Ref<Graphics> openSceneDevice(std::string& error);

// "objects":[{"name","kind":"mesh"|"camera"|"light"|"null","parent":name or
// null,"vertices","triangles" (meshes: as drawn, three corners per triangle),
// "samples":[{"t","world":[16 numbers, row-major]}]}], the scene animated at
// each of `times` in its own time units.
void writeSceneObjects(Scene& scene, const std::vector<double>& times, JsonWriter& json);

}  // namespace kelmar::inspect
