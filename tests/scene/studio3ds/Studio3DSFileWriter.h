#pragma once
// Pieces of 3D Studio files for tests, in the file's own terms (z up, values
// as stored): a mesh object and a material in the small layouts the tests
// expect. Built on the media writers' chunk builder, which also gives the
// keyframer's nodes and tracks; a test can still set a wrong length on purpose.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mediawriters/Studio3DSWriter.h"

namespace kelmar::test {

using media::Studio3DSChunk;

struct Vertex3ds {
    float x, y, z;
    float u = 0.0f, v = 0.0f;
};

struct MaterialGroup3ds {
    std::string material;
    std::vector<std::uint16_t> faces;
};

// A named object holding a triangle mesh (with texture coordinates and, when
// given, local axes: rows x, y, z axis and origin).
inline Studio3DSChunk meshObject(const std::string& name, const std::vector<Vertex3ds>& vertices,
                           const std::vector<std::array<std::uint16_t, 3>>& faces,
                           const std::vector<MaterialGroup3ds>& groups = {},
                           const std::optional<std::array<std::array<float, 3>, 4>>& axes = std::nullopt) {
    Studio3DSChunk points(0x4110), uvs(0x4140), faceList(0x4120), mesh(0x4100);
    points.u16(static_cast<std::uint16_t>(vertices.size()));
    uvs.u16(static_cast<std::uint16_t>(vertices.size()));
    for (const Vertex3ds& v : vertices) {
        points.vec(v.x, v.y, v.z);
        uvs.f32(v.u).f32(v.v);
    }
    faceList.u16(static_cast<std::uint16_t>(faces.size()));
    for (const auto& f : faces) faceList.u16(f[0]).u16(f[1]).u16(f[2]).u16(7);
    for (const MaterialGroup3ds& g : groups) {
        Studio3DSChunk group(0x4130);
        group.str(g.material).u16(static_cast<std::uint16_t>(g.faces.size()));
        for (std::uint16_t f : g.faces) group.u16(f);
        faceList.add(group);
    }
    mesh.add(points).add(uvs);
    if (axes) {
        Studio3DSChunk matrix(0x4160);
        for (const auto& row : *axes) matrix.vec(row[0], row[1], row[2]);
        mesh.add(matrix);
    }
    mesh.add(faceList);
    return Studio3DSChunk(0x4000).str(name).add(mesh);
}

struct Material3ds {
    explicit Material3ds(std::string materialName) : name(std::move(materialName)) {}
    Material3ds& withDiffuse(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        diffuse = {r, g, b};
        return *this;
    }

    std::string name;
    std::array<std::uint8_t, 3> diffuse{255, 255, 255};
    bool twoSided = false;
    bool additive = false;
    std::string texture;  // empty: none
};

inline Studio3DSChunk material(const Material3ds& m) {
    Studio3DSChunk chunk(0xAFFF);
    chunk.add(Studio3DSChunk(0xA000).str(m.name));
    chunk.add(media::studio3DSByteColour(0xA020, m.diffuse[0], m.diffuse[1], m.diffuse[2]));
    if (m.twoSided) chunk.add(Studio3DSChunk(0xA081));
    if (m.additive) chunk.add(Studio3DSChunk(0xA083));
    if (!m.texture.empty())
        chunk.add(Studio3DSChunk(0xA200).add(Studio3DSChunk(0xA300).str(m.texture)).add(Studio3DSChunk(0xA351).u16(0)));
    return chunk;
}

}  // namespace kelmar::test
