// Loads one large skinned model (a wavy sheet of 300 x 300 vertices in
// quads, with normals, texture coordinates, two materials and 60 bones
// moving 4 vertices' worth each) as a text, a binary and a compressed text
// .x file, with our reader and with the Open Asset Import Library in the
// same run, and prints the times and their ratios.
//
// Ours: read the file, parse it, read each mesh for skinning and make it
// drawable (corner normals, quads fanned, triangles grouped by material,
// weights per vertex). Theirs: ReadFile, which parses and builds its meshes
// and bones. Each side runs several times; the median of the process's CPU
// time counts (both run on one thread), so builds sharing the machine do
// not decide the ratio.
//
//   bench_xfile_load [repetitions]

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/MedianSeconds.h"
#include "base/LoadProblems.h"
#include "platform/xfile/SkinnedMesh.h"
#include "xfile/XFileTestSupport.h"

namespace {

// 300 × 300 gives 90,000 vertices and 299 × 299 = 89,401 quads.
constexpr int kSide = 300;
constexpr int kBones = 60, kWeightsPerVertex = 4;

// One in-memory model that both file writers read, so the text and binary files describe the same
// sheet.
struct Model {
    std::vector<float> positions, normals, uvs;  // 3, 3, 2 per vertex
    std::vector<std::uint32_t> quads;            // 4 per face
    std::vector<std::uint32_t> faceMaterials;
    // Parallel per-bone lists: the vertex indices and their weights, matched entry for entry.
    std::vector<std::vector<std::uint32_t>> boneVertices;
    std::vector<std::vector<float>> boneWeights;
};

Model sheet() {
    Model m;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            m.positions.insert(m.positions.end(), {x * 0.1f, y * 0.1f, std::sin(x * 0.2f) * std::cos(y * 0.3f)});
            m.normals.insert(m.normals.end(), {0.0f, 0.0f, -1.0f});
            m.uvs.insert(m.uvs.end(), {float(x) / kSide, float(y) / kSide});
        }
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            const auto v = static_cast<std::uint32_t>(y * kSide + x);
            m.quads.insert(m.quads.end(), {v, v + kSide, v + kSide + 1, v + 1});
            // Faces in columns x < 150 use material 0; the rest use material 1.
            m.faceMaterials.push_back(x < kSide / 2 ? 0 : 1);
        }
    m.boneVertices.resize(kBones);
    m.boneWeights.resize(kBones);
    for (std::uint32_t v = 0; v < kSide * kSide; ++v)
        for (int k = 0; k < kWeightsPerVertex; ++k) {
            // Runs of 97 consecutive vertices share their four bones. For v = 100, v/97 is 1,
            // which gives bones 1, 14, 27 and 40.
            const int b = (v / 97 + k * 13) % kBones;
            m.boneVertices[b].push_back(v);
            m.boneWeights[b].push_back(0.25f);
        }
    return m;
}

// A row-major 4×4 identity. The binary writer uses it for each bone frame's transform and for the
// matrix that ends each SkinWeights block.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Writes a text .x file. A Root frame holds 60 identity bone frames and then the mesh. Nested
// inside the mesh are its normals, texture coordinates, material list and skin weights.
std::string textFile(const Model& m) {
    std::string s = "xof 0303txt 0032\nFrame Root {\n";
    char buf[128];
    // Writes each group of `per` values as "v;", with "," between groups and ";" after the last.
    // Two positions come out as "…;…;…;," on the first line and "…;…;…;;" on the second.
    auto list = [&](const std::vector<float>& v, int per) {
        const std::size_t n = v.size() / per;
        for (std::size_t i = 0; i < n; ++i) {
            for (int k = 0; k < per; ++k) {
                std::snprintf(buf, sizeof buf, "%.6f;", v[i * per + k]);
                s += buf;
            }
            s += i + 1 < n ? ",\n" : ";\n";
        }
    };
    const std::string identity =
        "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
        "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n";
    for (int b = 0; b < kBones; ++b)
        s += "Frame Bone" + std::to_string(b) + " {\nFrameTransformMatrix {\n" + identity + "}\n}\n";
    s += "Mesh Sheet {\n" + std::to_string(m.positions.size() / 3) + ";\n";
    list(m.positions, 3);
    // Writes the face count, then "4;a,b,c,d;" per face with "," or a final ";". It is called
    // twice because the normals have one per vertex and so reuse the same indices.
    auto faces = [&] {
        const std::size_t n = m.quads.size() / 4;
        s += std::to_string(n) + ";\n";
        for (std::size_t f = 0; f < n; ++f) {
            std::snprintf(buf, sizeof buf, "4;%u,%u,%u,%u;%s\n", m.quads[f * 4], m.quads[f * 4 + 1], m.quads[f * 4 + 2],
                          m.quads[f * 4 + 3], f + 1 < n ? "," : ";");
            s += buf;
        }
    };
    faces();
    // MeshNormals is opened inside Mesh and closed by the "}" at the start of the next line
    // written.
    s += "MeshNormals {\n" + std::to_string(m.normals.size() / 3) + ";\n";
    list(m.normals, 3);
    faces();
    s += "}\nMeshTextureCoords {\n" + std::to_string(m.uvs.size() / 2) + ";\n";
    list(m.uvs, 2);
    // Declares two materials and then one material index per face. The block is closed after the
    // second Material.
    s += "}\nMeshMaterialList {\n2;\n" + std::to_string(m.faceMaterials.size()) + ";\n";
    for (std::size_t f = 0; f < m.faceMaterials.size(); ++f)
        s += std::to_string(m.faceMaterials[f]) + (f + 1 < m.faceMaterials.size() ? ",\n" : ";\n");
    s += "Material { 0.8;0.7;0.6;1.0;; 20.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;; }\n";
    s += "Material { 0.3;0.4;0.5;1.0;; 20.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;; TextureFilename { \"stone.jpg\"; } }\n}\n";
    // Declares the 60 bones that the following SkinWeights blocks name.
    s += "XSkinMeshHeader { 4; 12; " + std::to_string(kBones) + "; }\n";
    for (int b = 0; b < kBones; ++b) {
        // Each block gives the bone's quoted name, the weight count, the vertex indices, the
        // weights, and finally the identity matrix.
        s += "SkinWeights {\n\"Bone" + std::to_string(b) + "\";\n" + std::to_string(m.boneVertices[b].size()) + ";\n";
        for (std::size_t i = 0; i < m.boneVertices[b].size(); ++i)
            s += std::to_string(m.boneVertices[b][i]) + (i + 1 < m.boneVertices[b].size() ? ",\n" : ";\n");
        for (std::size_t i = 0; i < m.boneWeights[b].size(); ++i) {
            std::snprintf(buf, sizeof buf, "%.6f%s\n", m.boneWeights[b][i], i + 1 < m.boneWeights[b].size() ? "," : ";");
            s += buf;
        }
        s += identity + "}\n";
    }
    // Closes Mesh, then Root.
    return s + "}\n}\n";
}

// Builds the same structure in binary form through BinaryX. name/open begins a block, close ends
// the innermost one, and float lists are passed as doubles.
std::string binaryFile(const Model& m) {
    using kelmar::test::BinaryX;
    auto floats = [](const std::vector<float>& v) { return std::vector<double>(v.begin(), v.end()); };
    BinaryX b;
    b.name("Frame").name("Root").open();
    for (int i = 0; i < kBones; ++i)
        b.name("Frame").name("Bone" + std::to_string(i)).open().name("FrameTransformMatrix").open()
            .floats(std::vector<double>(kIdentity, kIdentity + 16)).close().close();
    std::vector<std::uint32_t> faces{static_cast<std::uint32_t>(m.quads.size() / 4)};
    // A count, then 4 and the four indices per face, the same layout as the text faces. It is
    // reused for the normals.
    for (std::size_t f = 0; f < m.quads.size(); f += 4) faces.insert(faces.end(), {4, m.quads[f], m.quads[f + 1], m.quads[f + 2], m.quads[f + 3]});
    b.name("Mesh").name("Sheet").open().integers({static_cast<std::uint32_t>(m.positions.size() / 3)})
        .floats(floats(m.positions)).integers(faces);
    b.name("MeshNormals").open().integers({static_cast<std::uint32_t>(m.normals.size() / 3)}).floats(floats(m.normals))
        .integers(faces).close();
    b.name("MeshTextureCoords").open().integers({static_cast<std::uint32_t>(m.uvs.size() / 2)}).floats(floats(m.uvs)).close();
    std::vector<std::uint32_t> materials{2, static_cast<std::uint32_t>(m.faceMaterials.size())};
    materials.insert(materials.end(), m.faceMaterials.begin(), m.faceMaterials.end());
    // MeshMaterialList stays open so that the two Materials nest inside it.
    b.name("MeshMaterialList").open().integers(materials);
    // Eleven values, matching the text file's Material: RGBA, power, specular RGB, emissive RGB.
    b.name("Material").open().floats({0.8, 0.7, 0.6, 1, 20, 0.2, 0.2, 0.2, 0, 0, 0}).close();
    b.name("Material").open().floats({0.3, 0.4, 0.5, 1, 20, 0.2, 0.2, 0.2, 0, 0, 0})
        .name("TextureFilename").open().string("stone.jpg").close().close();
    // Closes MeshMaterialList. The closes at the end then shut Mesh and Root.
    b.close();
    b.name("XSkinMeshHeader").open().integers({4, 12, kBones}).close();
    for (int i = 0; i < kBones; ++i) {
        std::vector<std::uint32_t> counts{static_cast<std::uint32_t>(m.boneVertices[i].size())};
        counts.insert(counts.end(), m.boneVertices[i].begin(), m.boneVertices[i].end());
        std::vector<double> values(m.boneWeights[i].begin(), m.boneWeights[i].end());
        // The weights and the 16 identity values go out in one float list.
        values.insert(values.end(), kIdentity, kIdentity + 16);
        b.name("SkinWeights").open().string("Bone" + std::to_string(i)).integers(counts).floats(values).close();
    }
    b.close().close();
    return b.bytes();
}

// Totals that main compares. Zero triangles marks a failed load.
struct Counts {
    std::size_t vertices = 0, triangles = 0;
};

// Follows the player's path through each mesh: read the document, load its skin meshes, generate
// each drawable mesh, and sum the counts. An unreadable file yields zero counts.
Counts loadOurs(const std::filesystem::path& path) {
    // Read as the player reads media: into a block that is not cleared first.
    const std::size_t size = std::filesystem::file_size(path);
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    kelmar::LoadProblems problems(path.string());
    Counts c;
    const auto document = kelmar::xfile::readXFile(bytes.get(), size, problems);
    if (!document) return c;
    for (const auto& skin : kelmar::xfile::loadSkinMeshes(*document, problems))
        if (const auto mesh = kelmar::xfile::SkinnedMesh::generate(*skin)) {
            c.vertices += mesh->vertexCount();
            c.triangles += mesh->triangleCount();
        }
    return c;
}

Counts loadTheirs(const std::filesystem::path& path) {
    // Constructed inside each timed run, so the importer's setup and the freeing of its scene are
    // both counted.
    Assimp::Importer importer;
    // No post-processing steps are requested, so mNumFaces counts faces as the importer builds
    // them, and these need not be triangles.
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    Counts c;
    if (scene)
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            c.vertices += scene->mMeshes[m]->mNumVertices;
            c.triangles += scene->mMeshes[m]->mNumFaces;
        }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to 5 runs. A zero, negative or non-numeric argument becomes 1.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Model model = sheet();
    const std::string text = textFile(model);
    const std::pair<const char*, std::string> files[] = {
        {"text", text}, {"binary", binaryFile(model)}, {"compressed text", kelmar::test::compressX(text)}};
    const auto dir = std::filesystem::temp_directory_path();
    std::printf("Skinned sheet of %d vertices, %d quads, %d bones x %d weights per vertex; median CPU time of %d runs\n",
                kSide * kSide, (kSide - 1) * (kSide - 1), kBones, kWeightsPerVertex, repetitions);
    int status = 0;
    for (const auto& [format, bytes] : files) {
        // One temporary path is written, timed and removed for each format in turn, so both
        // loaders read identical bytes.
        const auto path = dir / "kelmar-bench-sheet.x";
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Counts ours, theirs;
        const double ourTime =
            kelmar::bench::medianSeconds(repetitions, [&] { ours = loadOurs(path); }, kelmar::bench::cpuSeconds);
        const double theirTime =
            kelmar::bench::medianSeconds(repetitions, [&] { theirs = loadTheirs(path); }, kelmar::bench::cpuSeconds);
        std::filesystem::remove(path);
        std::printf("%s (%.1f MB)\n", format, bytes.size() / 1e6);
        std::printf("  kelmar  %8.1f ms  (%zu vertices, %zu triangles)\n", ourTime * 1e3, ours.vertices, ours.triangles);
        std::printf("  assimp  %8.1f ms  (%zu vertices, %zu triangles)\n", theirTime * 1e3, theirs.vertices,
                    theirs.triangles);
        // Their median time over ours; for example, 300 ms against 100 ms prints 3.00x.
        std::printf("  ratio   %8.2fx faster (target >= 2x)\n", theirTime / ourTime);
        // Once any format gives zero triangles on either side, the exit status stays 1.
        if (ours.triangles == 0 || theirs.triangles == 0) status = 1;
    }
    return status;
}
