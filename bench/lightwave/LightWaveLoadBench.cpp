// Loads one large LWO2 object (a 708 x 708 grid of quads, about 500,000
// polygons) with our loader and with the Open Asset Import Library, in the
// same run, and prints both times and their ratio.
//
// Ours: read the file, parse it and build the mesh geometry (triangle fans,
// smoothed normals, texture coordinates) ready for the vertex buffer. Theirs:
// ReadFile with triangulation, which parses, triangulates and computes normals.
// Each side runs several times; the median counts.
//
//   bench_lightwave_load [repetitions]

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../support/MedianSeconds.h"
#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/ObjectGeometry.h"

namespace {

using kelmar::media::IffBuilder;
using Bytes = IffBuilder::Bytes;

// A wavy grid of quads so that smoothing has work to do, all on one smooth
// surface.
Bytes gridObject(int n) {
    IffBuilder points, polygons, ptag;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            points.vec(static_cast<float>(x), std::sin(x * 0.1f) * std::cos(z * 0.1f), static_cast<float>(z));
    polygons.id("FACE");
    ptag.id("SURF");
    std::uint32_t p = 0;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x, ++p) {
            const std::uint32_t a = static_cast<std::uint32_t>(z * (n + 1) + x);
            polygons.u2(4).vx(a).vx(a + static_cast<std::uint32_t>(n + 1)).vx(a + static_cast<std::uint32_t>(n + 2)).vx(a + 1);
            ptag.vx(p).u2(0);
        }
    IffBuilder chunks;
    chunks.chunk("TAGS", IffBuilder().s0("Ground"))
        .chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0("grid"))
        .chunk("PNTS", points)
        .chunk("POLS", polygons)
        .chunk("PTAG", ptag)
        .chunk("SURF", IffBuilder()
                           .s0("Ground")
                           .s0("")
                           .sub("DIFF", IffBuilder().f4(1.0f).u2(0))
                           .sub("SMAN", IffBuilder().f4(1.2f)));
    return IffBuilder::form("LWO2", chunks);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int n = 708;
    const auto path = std::filesystem::temp_directory_path() / "kelmar-bench-grid.lwo";
    {
        const Bytes bytes = gridObject(n);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    std::size_t ourTriangles = 0, theirTriangles = 0;

    const double ours = kelmar::bench::medianSeconds(repetitions, [&] {
        std::ifstream in(path, std::ios::binary);
        Bytes bytes(std::filesystem::file_size(path));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        kelmar::Ref<kelmar::LightWave6Object> object = kelmar::readLightWave6Object(bytes.data(), bytes.size(), path.string());
        const std::vector<kelmar::Lwo2SurfacePlan> plan{kelmar::lightWave6SurfacePlan(object->surfaces[0], true)};
        ourTriangles = kelmar::lightWave6Geometry(*object, object->layers[0], plan).vertices.size() / 3;
    });
    const double theirs = kelmar::bench::medianSeconds(repetitions, [&] {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), aiProcess_Triangulate);
        theirTriangles = 0;
        if (scene)
            for (unsigned m = 0; m < scene->mNumMeshes; ++m) theirTriangles += scene->mMeshes[m]->mNumFaces;
    });
    std::filesystem::remove(path);

    std::printf("LWO2 grid of %d polygons, median of %d runs\n", n * n, repetitions);
    std::printf("  kelmar  %8.1f ms  (%zu triangles)\n", ours * 1e3, ourTriangles);
    std::printf("  assimp  %8.1f ms  (%zu triangles)\n", theirs * 1e3, theirTriangles);
    std::printf("  ratio   %8.2fx faster (target >= 2x)\n", theirs / ours);
    return theirTriangles == 0 ? 1 : 0;
}
