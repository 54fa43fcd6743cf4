#pragma once
// Reads a 3D Studio file (little-endian chunks: a 2-byte ID and a 4-byte
// length that counts the 6-byte header) into a Studio3DSScene, writing a
// trace of every chunk it understands; other chunks are skipped by their
// lengths. Every length, count and index is checked against the data: a
// chunk that claims more bytes than its parent holds, values missing from a
// chunk, or a face naming a missing vertex drop that piece with one noted
// problem, and nothing is read outside the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/RefObject.h"
#include "base/LoadProblems.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

// The description of the file in data[0 .. size), its meshes prepared
// (see prepareStudio3DSMeshes). `trace` receives the chunk trace (null:
// none); damage goes to `problems`.
Ref<Studio3DSScene> readStudio3DS(const std::uint8_t* data, std::size_t size, std::FILE* trace,
                                  LoadProblems& problems);

// After reading: drops faces that name missing vertices, computes face and
// vertex normals, and turns each mesh's local axes into the matrix that takes
// file positions (axes swapped to y up) into the object's own space.
void prepareStudio3DSMeshes(Studio3DSScene& scene, LoadProblems& problems);

}  // namespace kelmar
