// CPU skinning of one draw: a mesh of 20,000 vertices, each moved by 4 of
// 60 bones, updated from the bone matrices (target: under 1 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/xfile/SkinMesh.h"
#include "platform/xfile/SkinnedMesh.h"

namespace {

// 100 columns × 200 rows gives 20,000 vertices.
constexpr int kSide = 100, kRows = 200;  // 20,000 vertices
constexpr int kBones = 60, kWeightsPerVertex = 4;

// Builds a grid with z = sin(0.1x) and texture coordinates spread across [0,1). It has one
// four-corner face per cell, so 99 × 199 = 19,701 faces, and each vertex is weighted to four
// bones.
std::unique_ptr<kelmar::xfile::SkinnedMesh> gridMesh() {
    using namespace kelmar;
    xfile::SkinMesh mesh;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kSide; ++x) {
            mesh.positions.push_back({float(x), float(y), std::sin(x * 0.1f)});
            mesh.texCoords.push_back({float(x) / kSide, float(y) / kRows});
        }
    mesh.normals.assign(mesh.positions.size(), Vec3{0, 0, -1});
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            const auto v = static_cast<std::uint32_t>(y * kSide + x);
            // Each face records where its corners start in cornerVertices and how many corners it
            // has (4).
            mesh.faces.push_back({static_cast<std::uint32_t>(mesh.cornerVertices.size()), 4, 0});
            for (std::uint32_t c : {v, v + kSide, v + kSide + 1, v + 1}) mesh.cornerVertices.push_back(c);
        }
    // There is one normal per vertex, so the corner normal indices are the same as the corner
    // vertex indices.
    mesh.cornerNormals = mesh.cornerVertices;
    mesh.bones.resize(kBones);
    for (std::uint32_t v = 0; v < mesh.positions.size(); ++v)
        for (int k = 0; k < kWeightsPerVertex; ++k) {
            // (v/7 + 13k) % 60 gives four different bones per vertex; v = 0 gets bones 0, 13, 26
            // and 39. Four weights of 0.25 add up to 1.
            xfile::Bone& b = mesh.bones[(v / 7 + k * 13) % kBones];
            b.vertices.push_back(v);
            b.weights.push_back(0.25f);
        }
    return xfile::SkinnedMesh::generate(mesh);
}

void skinOneDraw(benchmark::State& state) {
    using namespace kelmar;
    const auto mesh = gridMesh();
    std::vector<Matrix> bones(kBones);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        // The matrices change with `t` on every iteration, and building the 60 matrices is part of
        // the timed work.
        for (int b = 0; b < kBones; ++b) bones[b] = matrixRotationY(t + b * 0.1f) * matrixTranslation(0, 0.1f * b, t);
        mesh->update(bones.data());
        benchmark::DoNotOptimize(mesh->vertexData());
    }
    // The vertex count of the drawable mesh, as produced by generate.
    state.counters["vertices"] = mesh->vertexCount();
}
BENCHMARK(skinOneDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
