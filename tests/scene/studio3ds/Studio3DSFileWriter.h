#pragma once
// Writes small 3D Studio files for tests: chunks built value by value, with
// helpers for the pieces most tests need (a mesh object, a material, a
// keyframer node with tracks). Lengths are filled in unless a test sets a
// wrong one on purpose.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelmar::test {

class Chunk3ds {
public:
    explicit Chunk3ds(std::uint16_t id) : id_(id) {}

    Chunk3ds& u8(std::uint8_t v) {
        body_.push_back(v);
        return *this;
    }
    Chunk3ds& u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        return u8(static_cast<std::uint8_t>(v >> 8));
    }
    Chunk3ds& u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        return u16(static_cast<std::uint16_t>(v >> 16));
    }
    Chunk3ds& f32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Chunk3ds& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    Chunk3ds& str(const std::string& text) {
        body_.insert(body_.end(), text.begin(), text.end());
        return u8(0);
    }
    Chunk3ds& add(const Chunk3ds& child) {
        const std::vector<std::uint8_t> b = child.bytes();
        body_.insert(body_.end(), b.begin(), b.end());
        return *this;
    }
    // Stores this length instead of the true one (a damaged file).
    Chunk3ds& claimLength(std::uint32_t length) {
        claimed_ = length;
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        const std::uint32_t length = claimed_ ? *claimed_ : static_cast<std::uint32_t>(body_.size() + 6);
        out.push_back(static_cast<std::uint8_t>(id_));
        out.push_back(static_cast<std::uint8_t>(id_ >> 8));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }

private:
    std::uint16_t id_;
    std::vector<std::uint8_t> body_;
    std::optional<std::uint32_t> claimed_;
};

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
inline Chunk3ds meshObject(const std::string& name, const std::vector<Vertex3ds>& vertices,
                           const std::vector<std::array<std::uint16_t, 3>>& faces,
                           const std::vector<MaterialGroup3ds>& groups = {},
                           const std::optional<std::array<std::array<float, 3>, 4>>& axes = std::nullopt) {
    Chunk3ds points(0x4110), uvs(0x4140), faceList(0x4120), mesh(0x4100);
    points.u16(static_cast<std::uint16_t>(vertices.size()));
    uvs.u16(static_cast<std::uint16_t>(vertices.size()));
    for (const Vertex3ds& v : vertices) {
        points.vec(v.x, v.y, v.z);
        uvs.f32(v.u).f32(v.v);
    }
    faceList.u16(static_cast<std::uint16_t>(faces.size()));
    for (const auto& f : faces) faceList.u16(f[0]).u16(f[1]).u16(f[2]).u16(7);
    for (const MaterialGroup3ds& g : groups) {
        Chunk3ds group(0x4130);
        group.str(g.material).u16(static_cast<std::uint16_t>(g.faces.size()));
        for (std::uint16_t f : g.faces) group.u16(f);
        faceList.add(group);
    }
    mesh.add(points).add(uvs);
    if (axes) {
        Chunk3ds matrix(0x4160);
        for (const auto& row : *axes) matrix.vec(row[0], row[1], row[2]);
        mesh.add(matrix);
    }
    mesh.add(faceList);
    return Chunk3ds(0x4000).str(name).add(mesh);
}

// A colour chunk holding 24-bit red, green, blue.
inline Chunk3ds byteColour(std::uint16_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Chunk3ds(id).add(Chunk3ds(0x0011).u8(r).u8(g).u8(b));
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

inline Chunk3ds material(const Material3ds& m) {
    Chunk3ds chunk(0xAFFF);
    chunk.add(Chunk3ds(0xA000).str(m.name));
    chunk.add(byteColour(0xA020, m.diffuse[0], m.diffuse[1], m.diffuse[2]));
    if (m.twoSided) chunk.add(Chunk3ds(0xA081));
    if (m.additive) chunk.add(Chunk3ds(0xA083));
    if (!m.texture.empty())
        chunk.add(Chunk3ds(0xA200).add(Chunk3ds(0xA300).str(m.texture)).add(Chunk3ds(0xA351).u16(0)));
    return chunk;
}

struct Key3ds {
    Key3ds(std::uint32_t keyFrame, std::vector<float> keyValues, std::vector<std::pair<int, float>> splineValues = {})
        : frame(keyFrame), values(std::move(keyValues)), spline(std::move(splineValues)) {}

    std::uint32_t frame = 0;
    std::vector<float> values;  // 3 position/scale, 4 rotation (angle, axis), 1 roll/fov
    std::vector<std::pair<int, float>> spline;  // (bit, value): 0 tension .. 4 ease from
};

inline Chunk3ds track(std::uint16_t id, const std::vector<Key3ds>& keys, std::uint16_t flags = 0) {
    Chunk3ds chunk(id);
    chunk.u16(flags);
    for (int i = 0; i < 8; ++i) chunk.u8(0);
    chunk.u32(static_cast<std::uint32_t>(keys.size()));
    for (const Key3ds& key : keys) {
        std::uint16_t bits = 0;
        for (const auto& s : key.spline) bits = static_cast<std::uint16_t>(bits | (1u << s.first));
        chunk.u32(key.frame).u16(bits);
        for (int bit = 0; bit < 16; ++bit)
            for (const auto& s : key.spline)
                if (s.first == bit) chunk.f32(s.second);
        for (float v : key.values) chunk.f32(v);
    }
    return chunk;
}

struct Node3ds {
    Node3ds(std::uint16_t blockId, std::uint16_t nodeId, std::string nodeName)
        : block(blockId), id(nodeId), name(std::move(nodeName)) {}

    std::uint16_t block = 0xB002;  // 0xB002 a mesh node
    std::uint16_t id = 0;
    std::string name;
    std::uint16_t parent = 0xFFFF;
    std::optional<std::string> instance;
    std::optional<std::array<float, 3>> pivot;
    std::vector<Key3ds> position, rotation, scale, roll;
};

inline Chunk3ds node(const Node3ds& n) {
    Chunk3ds chunk(n.block);
    chunk.add(Chunk3ds(0xB030).u16(n.id));
    chunk.add(Chunk3ds(0xB010).str(n.name).u16(0x4000).u16(0).u16(n.parent));
    if (n.instance) chunk.add(Chunk3ds(0xB011).str(*n.instance));
    if (n.pivot) chunk.add(Chunk3ds(0xB013).vec((*n.pivot)[0], (*n.pivot)[1], (*n.pivot)[2]));
    if (!n.position.empty()) chunk.add(track(0xB020, n.position));
    if (!n.rotation.empty()) chunk.add(track(0xB021, n.rotation));
    if (!n.scale.empty()) chunk.add(track(0xB022, n.scale));
    if (!n.roll.empty()) chunk.add(track(0xB024, n.roll));
    return chunk;
}

// The main chunk around editor chunks (materials, objects) and keyframer nodes.
inline std::vector<std::uint8_t> file3ds(const std::vector<Chunk3ds>& editor, const std::vector<Chunk3ds>& nodes = {}) {
    Chunk3ds data(0x3D3D), keyframer(0xB000), main(0x4D4D);
    for (const Chunk3ds& c : editor) data.add(c);
    for (const Chunk3ds& c : nodes) keyframer.add(c);
    main.add(Chunk3ds(0x0002).u32(3)).add(data);
    if (!nodes.empty()) main.add(keyframer);
    return main.bytes();
}

}  // namespace kelmar::test
