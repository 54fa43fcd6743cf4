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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/MedianSeconds.h"
#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/ObjectGeometry.h"

namespace {

using Bytes = std::vector<unsigned char>;

void u2(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void u4(Bytes& b, std::uint32_t v) {
    u2(b, v >> 16);
    u2(b, v & 0xFFFF);
}
void f4(Bytes& b, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u4(b, bits);
}
void id(Bytes& b, const char* text) { b.insert(b.end(), text, text + 4); }
void vx(Bytes& b, std::uint32_t v) {
    if (v < 0xFF00) u2(b, v);
    else u4(b, 0xFF000000u | v);
}
void s0(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    if (b.size() % 2) b.push_back(0);
}
void chunk(Bytes& file, const char* name, const Bytes& body) {
    id(file, name);
    u4(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// A wavy grid so that smoothing has work to do, with one smooth surface
// carrying a planar image block.
Bytes gridObject(int n) {
    Bytes chunks, tags, layer, points, polygons, ptag, surface;
    s0(tags, "Ground");
    chunk(chunks, "TAGS", tags);
    u2(layer, 0);
    u2(layer, 0);
    for (int i = 0; i < 3; ++i) f4(layer, 0);
    s0(layer, "grid");
    chunk(chunks, "LAYR", layer);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            f4(points, static_cast<float>(x));
            f4(points, std::sin(x * 0.1f) * std::cos(z * 0.1f));
            f4(points, static_cast<float>(z));
        }
    chunk(chunks, "PNTS", points);
    id(polygons, "FACE");
    id(ptag, "SURF");
    std::uint32_t p = 0;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x, ++p) {
            const std::uint32_t a = static_cast<std::uint32_t>(z * (n + 1) + x);
            u2(polygons, 4);
            vx(polygons, a);
            vx(polygons, a + static_cast<std::uint32_t>(n + 1));
            vx(polygons, a + static_cast<std::uint32_t>(n + 2));
            vx(polygons, a + 1);
            vx(ptag, p);
            u2(ptag, 0);
        }
    chunk(chunks, "POLS", polygons);
    chunk(chunks, "PTAG", ptag);
    s0(surface, "Ground");
    s0(surface, "");
    const auto sub = [&](const char* name, const Bytes& body) {
        id(surface, name);
        u2(surface, static_cast<unsigned>(body.size()));
        surface.insert(surface.end(), body.begin(), body.end());
    };
    Bytes diff, sman;
    f4(diff, 1.0f);
    u2(diff, 0);
    f4(sman, 1.2f);
    sub("DIFF", diff);
    sub("SMAN", sman);
    chunk(chunks, "SURF", surface);
    Bytes file;
    id(file, "FORM");
    u4(file, static_cast<std::uint32_t>(chunks.size() + 4));
    id(file, "LWO2");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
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
