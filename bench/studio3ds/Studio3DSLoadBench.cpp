// Loads one large 3D Studio file (16 objects at the format's limit of 65,535
// vertices each: 16,383 separately textured quads, as exporters write faceted
// or seamed models) with our loader and with the Open Asset Import Library,
// in the same run, and prints both times and their ratio.
//
// Ours: read the file, walk its chunks (tracing them), prepare the meshes
// (normals, inverted axes) and make each node's vertices and triangles ready
// for the device. Theirs: ReadFile, which parses and builds its meshes with
// normals. Each side runs several times; the median counts.
//
//   bench_studio3ds_load [repetitions]

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/MedianSeconds.h"
#include "scene/studio3ds/Studio3DSFileWriter.h"
#include "base/LoadProblems.h"
#include "scene/studio3ds/Studio3DSGeometry.h"
#include "scene/studio3ds/Studio3DSReader.h"

namespace {

using kelmar::media::Studio3DSChunk;

constexpr int kObjects = 16;
constexpr int kQuadsPerObject = 16383;  // 65,532 vertices, 32,766 faces

// A wavy sheet of quads, each with its own four corners.
Studio3DSChunk sheet(const std::string& name, float offset) {
    Studio3DSChunk points(0x4110), uvs(0x4140), faces(0x4120), group(0x4130), smoothing(0x4150);
    // ceil(sqrt(16383)) = 128, so the quads are laid out in rows of 128. The last of the 128 rows
    // holds 127 quads.
    const int side = static_cast<int>(std::ceil(std::sqrt(kQuadsPerObject)));
    // Each count goes before its data and fits in 16 bits: 65,532 points and 32,766 faces.
    points.u16(kQuadsPerObject * 4);
    uvs.u16(kQuadsPerObject * 4);
    faces.u16(kQuadsPerObject * 2);
    // The group names "Stone", the same name as the material made in largeFile, and then lists its
    // faces.
    group.str("Stone").u16(kQuadsPerObject * 2);
    for (int q = 0; q < kQuadsPerObject; ++q) {
        // Quad q sits at column q % side and row q / side. For example, q = 130 gives x = 2, y =
        // 1.
        const float x = static_cast<float>(q % side), y = static_cast<float>(q / side);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            const float px = x + c[0], py = y + c[1];
            // Each sheet spans x from 0 to 128 before the offset. The offsets are 150 apart, so
            // the sheets never overlap.
            points.vec(px + offset, py, std::sin(px * 0.3f) * std::cos(py * 0.2f));
            // Dividing by side maps the sheet onto texture coordinates from 0 to 1.
            uvs.f32(px / side).f32(py / side);
        }
        // The largest base is 16382 * 4 = 65,528, which still fits the 16-bit index.
        const auto base = static_cast<std::uint16_t>(q * 4);
        // Two triangles per quad, corners (0,1,2) and (0,2,3), each followed by the same fourth
        // value.
        faces.u16(base).u16(base + 1).u16(base + 2).u16(7);
        faces.u16(base).u16(base + 2).u16(base + 3).u16(7);
        // Face indices q*2 and q*2+1 put every face in the group exactly once; the highest is
        // 32,765.
        group.u16(static_cast<std::uint16_t>(q * 2)).u16(static_cast<std::uint16_t>(q * 2 + 1));
        // One 32-bit value per face, all of them 1.
        smoothing.u32(1).u32(1);
    }
    // The group and smoothing chunks are nested inside the faces chunk, after the face list.
    faces.add(group).add(smoothing);
    Studio3DSChunk axes(0x4160);
    // Three unit vectors, then the same offset that was added to the points.
    axes.vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(offset, 0, 0);
    return Studio3DSChunk(0x4000).str(name).add(Studio3DSChunk(0x4100).add(points).add(uvs).add(axes).add(faces));
}

// The material comes first, then sixteen sheets. Node i gets id i and the name of sheet i, so
// meshes and nodes line up by order.
std::vector<std::uint8_t> largeFile() {
    kelmar::test::Material3ds stone("Stone");
    stone.withDiffuse(180, 170, 160).texture = "stone.jpg";
    std::vector<Studio3DSChunk> editor{kelmar::test::material(stone)}, nodes;
    for (int i = 0; i < kObjects; ++i) {
        const std::string name = "Sheet" + std::to_string(i);
        const float offset = static_cast<float>(i) * 150.0f;
        editor.push_back(sheet(name, offset));
        kelmar::media::Studio3DSFileNode node(0xB002, static_cast<std::uint16_t>(i), name);
        // The position moves from z = 0 to z = 50 between frames 0 and 100; scale has a single
        // key.
        node.position = {{0, {offset, 0, 0}}, {100, {offset, 0, 50}}};
        node.rotation = {{0, {0, 0, 0, 1}}, {100, {1.5f, 0, 0, 1}}};
        node.scale = {{0, {1, 1, 1}}};
        nodes.push_back(kelmar::media::studio3DSNode(node));
    }
    return kelmar::media::studio3DSFile(editor, nodes);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto path = std::filesystem::temp_directory_path() / "kelmar-bench-sheets.3ds";
    std::size_t fileSize = 0;
    {
        const std::vector<std::uint8_t> bytes = largeFile();
        fileSize = bytes.size();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // The trace is written to /dev/null, so tracing is part of the timed work but nothing is kept.
    std::FILE* trace = std::fopen("/dev/null", "w");
    std::size_t ourVertices = 0, ourTriangles = 0, theirVertices = 0, theirTriangles = 0;

    // Each run reads the file from disk again, so the read is timed too.
    const double ours = kelmar::bench::medianSeconds(repetitions, [&] {
        std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        kelmar::LoadProblems problems(path.string());
        kelmar::Ref<kelmar::Studio3DSScene> scene = kelmar::readStudio3DS(bytes.data(), bytes.size(), trace, problems);
        const std::vector<std::uint32_t> colours(scene->materials.size(), 0xFFB4AAA0u);
        // The counts are reset on every run, so the printout shows the last run rather than a sum.
        ourVertices = ourTriangles = 0;
        // Mesh i is paired with node i's pivot, which relies on the nodes having the same count
        // and order as the meshes (16 each here).
        for (std::size_t i = 0; i < scene->meshes.size(); ++i) {
            const kelmar::Studio3DSGeometry g =
                kelmar::studio3DSGeometry(scene->meshes[i], scene->nodes[i].pivot, colours);
            ourVertices += g.vertices.size();
            for (const auto& part : g.parts) ourTriangles += part.indices.size() / 3;
        }
    });
    const double theirs = kelmar::bench::medianSeconds(repetitions, [&] {
        Assimp::Importer importer;
        // A flags value of 0 asks for no post-processing.
        const aiScene* scene = importer.ReadFile(path.string(), 0);
        theirVertices = theirTriangles = 0;
        if (scene)
            for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
                theirVertices += scene->mMeshes[m]->mNumVertices;
                theirTriangles += scene->mMeshes[m]->mNumFaces;
            }
    });
    std::fclose(trace);
    std::filesystem::remove(path);

    std::printf("3D Studio file of %d objects x %d vertices (%.1f MB), median of %d runs\n", kObjects,
                kQuadsPerObject * 4, fileSize / 1e6, repetitions);
    std::printf("  kelmar  %8.1f ms  (%zu vertices, %zu triangles)\n", ours * 1e3, ourVertices, ourTriangles);
    std::printf("  assimp  %8.1f ms  (%zu vertices, %zu triangles)\n", theirs * 1e3, theirVertices, theirTriangles);
    // A ratio above 1 means our loader took less time.
    std::printf("  ratio   %8.2fx faster (target >= 2x)\n", theirs / ours);
    // The exit status is non-zero only when the library's scene gave no triangles.
    return theirTriangles == 0 ? 1 : 0;
}
