/*
 * Turns an engine-side scene into nested 3D Studio chunks and serialises them to bytes.
 * writeStudio3DS first builds an editor list: version, master scale, materials, ambient light,
 * fog, mesh objects, lights and cameras. It then builds a keyframer list: header, frame segment,
 * current frame and one node per keyframer node. studio3DSFile wraps both lists in the main chunk.
 * Every position, axis and target passes through fileAxes on the way out, and meshObject also
 * reverses faces and flips v. One mesh over the 16-bit count limit makes the whole result empty
 * rather than a partial file.
 */
#include "Studio3DSWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelmar::media {

namespace {

// Vertex, triangle and group-member counts are written as 16-bit values, so 65535 is the largest
// count meshObject accepts.
constexpr std::size_t kMaxCount = 0xFFFF;

// The engine's y-up axes to the file's z-up ones (the swap is its own inverse).
Vec3 fileAxes(const Vec3& v) { return {v.x, v.z, v.y}; }

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Studio3DSChunk colour(std::uint16_t id, const Vec3& c) { return studio3DSByteColour(id, byte(c.x), byte(c.y), byte(c.z)); }

// A chunk of the given ID holding one 0x0030 sub-chunk with a 16-bit value clamped to 0..100, so
// shininess 150 is stored as 100 and -5 as 0.
Studio3DSChunk percent(std::uint16_t id, int value) {
    return Studio3DSChunk(id).add(Studio3DSChunk(0x0030).u16(static_cast<std::uint16_t>(std::clamp(value, 0, 100))));
}

// A map chunk at full strength (100 percent), then the picture name as a NUL-terminated string,
// then a 0xA351 chunk holding zero.
Studio3DSChunk map(std::uint16_t id, const std::string& picture) {
    return Studio3DSChunk(id)
        .add(percent(0x0030, 100))
        .add(Studio3DSChunk(0xA300).str(picture))
        .add(Studio3DSChunk(0xA351).u16(0));
}

// The name chunk comes first, followed always by the three colours and the three percentages. Each
// flag chunk is empty and present only when its flag is set. Each map is written only for a
// non-empty path, in the order texture, opacity, reflection.
Studio3DSChunk material(const Studio3DSMaterial& m) {
    Studio3DSChunk c(0xAFFF);
    c.add(Studio3DSChunk(0xA000).str(m.name));
    c.add(colour(0xA010, m.ambient)).add(colour(0xA020, m.diffuse)).add(colour(0xA030, m.specular));
    c.add(percent(0xA040, m.shininess)).add(percent(0xA050, m.transparency)).add(percent(0xA084, m.selfIllumination));
    if (m.twoSided) c.add(Studio3DSChunk(0xA081));
    if (m.additive) c.add(Studio3DSChunk(0xA083));
    if (!m.texture.empty()) c.add(map(0xA200, m.texture));
    if (!m.opacityMap.empty()) c.add(map(0xA210, m.opacityMap));
    if (!m.reflectionMap.empty()) c.add(map(0xA220, m.reflectionMap));
    return c;
}

std::optional<Studio3DSChunk> meshObject(const Studio3DSMesh& m) {
    const Mesh& mesh = m.mesh;
    // The check is strict, so exactly 65535 vertices or triangles still pass; returning nullopt
    // makes writeStudio3DS give up on the whole file.
    if (mesh.positions.size() > kMaxCount || mesh.triangles.size() > kMaxCount) {
        std::fprintf(stderr, "3D Studio writer: mesh \"%s\": %zu vertices and %zu triangles, more than 65535\n",
                     m.name.c_str(), mesh.positions.size(), mesh.triangles.size());
        return std::nullopt;
    }
    Studio3DSChunk points(0x4110), uvs(0x4140), faces(0x4120), axes(0x4160);
    points.u16(static_cast<std::uint16_t>(mesh.positions.size()));
    for (const Vec3& p : mesh.positions) {
        // Swapping y and z maps the engine point (1, 2, 3) to (1, 3, 2) in the file.
        const Vec3 f = fileAxes(p);
        points.vec(f.x, f.y, f.z);
    }
    uvs.u16(static_cast<std::uint16_t>(mesh.uvs.size()));
    // The file's v runs up the picture, so v is flipped: 0.25 is stored as 0.75.
    for (const Vec2& uv : mesh.uvs) uvs.f32(uv.x).f32(1.0f - uv.y);
    // The object's own axes are the file's: vertices are where they are drawn.
    axes.vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 0, 0);

    faces.u16(static_cast<std::uint16_t>(mesh.triangles.size()));
    // Swapping two axes mirrors the mesh and so reverses every triangle's winding; listing the
    // indices as t[2], t[1], t[0] turns it back, so faces keep pointing out.
    for (const auto& t : mesh.triangles)
        faces.u16(static_cast<std::uint16_t>(t[2])).u16(static_cast<std::uint16_t>(t[1]))
            .u16(static_cast<std::uint16_t>(t[0])).u16(7);  // all three edges visible
    // Triangle t belongs to group triangleGroups[t], or to group 0 when that list is shorter. Only
    // groups with a material name and at least one triangle get a chunk. Example: with materials
    // {"a", "b"}, three triangles and triangleGroups {1}, triangle 0 goes to "b" and triangles 1
    // and 2 go to "a".
    for (std::size_t g = 0; g < m.materials.size(); ++g) {
        std::vector<std::uint16_t> members;
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
            if ((t < mesh.triangleGroups.size() ? mesh.triangleGroups[t] : 0) == g)
                members.push_back(static_cast<std::uint16_t>(t));
        if (members.empty()) continue;
        Studio3DSChunk group(0x4130);
        group.str(m.materials[g]).u16(static_cast<std::uint16_t>(members.size()));
        for (std::uint16_t t : members) group.u16(t);
        // Group chunks sit inside the faces chunk after the face list. add copies the child's
        // bytes at the moment of the call, so faces must be complete before it is added to trimesh
        // below.
        faces.add(group);
    }

    Studio3DSChunk trimesh(0x4100);
    trimesh.add(points);
    // Without mapping coordinates the uv chunk is left out rather than written with a zero count.
    if (!mesh.uvs.empty()) trimesh.add(uvs);
    trimesh.add(axes).add(faces);
    // Each object chunk is the name followed by its contents; camera and light below use the same
    // named wrapper.
    return Studio3DSChunk(0x4000).str(m.name).add(trimesh);
}

// Position and target are both swapped into file axes; bank and lens are written as given,
// followed by a sub-chunk of near and far planes.
Studio3DSChunk camera(const Studio3DSCamera& c) {
    const Vec3 p = fileAxes(c.position), t = fileAxes(c.target);
    Studio3DSChunk chunk(0x4700);
    chunk.vec(p.x, p.y, p.z).vec(t.x, t.y, t.z).f32(c.bank).f32(c.lens);
    chunk.add(Studio3DSChunk(0x4720).f32(c.nearPlane).f32(c.farPlane));
    return Studio3DSChunk(0x4000).str(c.name).add(chunk);
}

Studio3DSChunk light(const Studio3DSLight& l) {
    const Vec3 p = fileAxes(l.position);
    Studio3DSChunk chunk(0x4600);
    chunk.vec(p.x, p.y, p.z);
    // The light's colour is written as three unclamped floats, unlike material colours, which go
    // through byte().
    chunk.add(Studio3DSChunk(0x0010).f32(l.colour.x).f32(l.colour.y).f32(l.colour.z));
    chunk.add(Studio3DSChunk(0x4659).f32(l.range));
    chunk.add(Studio3DSChunk(0x465B).f32(l.multiplier));
    // A spot light also stores its target in file axes and its hotspot and falloff angles; an omni
    // light stores none of these.
    if (l.spot) {
        const Vec3 t = fileAxes(l.spotTarget);
        chunk.add(Studio3DSChunk(0x4610).vec(t.x, t.y, t.z).f32(l.hotspot).f32(l.falloff));
    }
    return Studio3DSChunk(0x4000).str(l.name).add(chunk);
}

// Scale keys pass through fileAxes too, so a y scale lands on the file's z axis along with the
// geometry it scales.
std::vector<Studio3DSKey> vectorKeys(const std::vector<Studio3DSVectorKey>& keys) {
    std::vector<Studio3DSKey> out;
    for (const Studio3DSVectorKey& k : keys) {
        const Vec3 v = fileAxes(k.value);
        out.push_back({k.frame, {v.x, v.y, v.z}});
    }
    return out;
}

std::vector<Studio3DSKey> scalarKeys(const std::vector<Studio3DSScalarKey>& keys) {
    std::vector<Studio3DSKey> out;
    for (const Studio3DSScalarKey& k : keys) out.push_back({k.frame, {k.value}});
    return out;
}

// Each key the turn from the one before, about the axis in the file's axes.
// The file turns the other way round from the engine's quaternions, and the
// mirrored axes turn it back: the angle stays as it is.
std::vector<Studio3DSKey> rotationKeys(const std::vector<Studio3DSRotationKey>& keys) {
    std::vector<Studio3DSKey> out;
    // Starting from identity makes the first key's turn its whole orientation.
    Quaternion previous = quaternionIdentity();
    for (const Studio3DSRotationKey& k : keys) {
        const Quaternion q = quaternionNormalize(k.orientation);
        // The turn satisfies previous * turn = q, so chaining the stored turns in order rebuilds
        // each absolute orientation.
        const Quaternion turn = quaternionMultiply(quaternionInverse(previous), q);
        Vec3 axis{0.0f, 0.0f, 1.0f};
        float angle = 0.0f;
        // When the turn is at or near identity its axis is undefined, so the key keeps angle 0
        // about the default axis, which fileAxes maps to (0, 1, 0).
        if (std::fabs(turn.w) < 1.0f - 1e-7f) quaternionToAxisAngle(turn, &axis, &angle);
        const Vec3 a = fileAxes(vec3Normalize(axis));
        out.push_back({k.frame, {angle, a.x, a.y, a.z}});
        previous = q;
    }
    return out;
}

Studio3DSFileNode fileNode(const Studio3DSNode& n, std::size_t index) {
    Studio3DSFileNode f(static_cast<std::uint16_t>(n.kind), static_cast<std::uint16_t>(index), n.name);
    // Any negative parent means none and becomes 0xFFFF; parent 2 stays node ID 2, because node
    // IDs are list positions.
    f.parent = n.parent < 0 ? 0xFFFF : static_cast<std::uint16_t>(n.parent);
    f.instance = n.instance;
    // Only mesh nodes get a pivot chunk; the pivot of any other kind is dropped.
    if (n.kind == Studio3DSNodeKind::mesh) {
        const Vec3 p = fileAxes(n.pivot);
        f.pivot = std::array{p.x, p.y, p.z};
    }
    f.position = vectorKeys(n.position);
    f.rotation = rotationKeys(n.rotation);
    f.rotationFlags = n.rotationFlags;
    f.scale = vectorKeys(n.scale);
    f.fov = scalarKeys(n.fov);
    f.roll = scalarKeys(n.roll);
    return f;
}

// Builds the default node list in the order meshes, lights, cameras. Each spot light and camera is
// directly followed by its target node under the same name. Lights, cameras and targets get one
// position key at frame 0 from their editor place; mesh nodes get no keys.
std::vector<Studio3DSNode> stillNodes(const Studio3DSScene& s) {
    std::vector<Studio3DSNode> nodes;
    auto add = [&](Studio3DSNodeKind kind, const std::string& name, const Vec3* at) {
        Studio3DSNode& n = nodes.emplace_back();
        n.kind = kind;
        n.name = name;
        if (at) n.position = {{0, *at}};
    };
    for (const Studio3DSMesh& m : s.meshes) add(Studio3DSNodeKind::mesh, m.name, nullptr);
    for (const Studio3DSLight& l : s.lights) {
        add(l.spot ? Studio3DSNodeKind::spotLight : Studio3DSNodeKind::omniLight, l.name, &l.position);
        if (l.spot) add(Studio3DSNodeKind::spotTarget, l.name, &l.spotTarget);
    }
    for (const Studio3DSCamera& c : s.cameras) {
        add(Studio3DSNodeKind::camera, c.name, &c.position);
        add(Studio3DSNodeKind::cameraTarget, c.name, &c.target);
    }
    return nodes;
}

}  // namespace

Studio3DSChunk studio3DSTrack(std::uint16_t id, const std::vector<Studio3DSKey>& keys, std::uint16_t flags) {
    Studio3DSChunk chunk(id);
    chunk.u16(flags);
    // The track header is the flags, eight zero bytes, then the key count as 32 bits.
    for (int i = 0; i < 8; ++i) chunk.u8(0);
    chunk.u32(static_cast<std::uint32_t>(keys.size()));
    for (const Studio3DSKey& key : keys) {
        std::uint16_t bits = 0;
        // Each key's mask has one bit per spline value present, and the values are written in bit
        // order, not list order. For example, spline {{2, 0.5}, {0, 0.1}} gives mask 5 and writes
        // 0.1 then 0.5, all before the key's own values.
        for (const auto& s : key.spline) bits = static_cast<std::uint16_t>(bits | (1u << s.first));
        chunk.u32(key.frame).u16(bits);
        for (int bit = 0; bit < 16; ++bit)
            for (const auto& s : key.spline)
                if (s.first == bit) chunk.f32(s.second);
        for (float v : key.values) chunk.f32(v);
    }
    return chunk;
}

// The node ID chunk comes first, then the header with the name, two fixed words and the parent ID.
// Instance and pivot chunks appear only when set, and each track only when it has keys. Only the
// rotation track carries flags; the others get 0.
Studio3DSChunk studio3DSNode(const Studio3DSFileNode& n) {
    Studio3DSChunk c(n.block);
    c.add(Studio3DSChunk(0xB030).u16(n.id));
    c.add(Studio3DSChunk(0xB010).str(n.name).u16(0x4000).u16(0).u16(n.parent));
    if (n.instance) c.add(Studio3DSChunk(0xB011).str(*n.instance));
    if (n.pivot) c.add(Studio3DSChunk(0xB013).vec((*n.pivot)[0], (*n.pivot)[1], (*n.pivot)[2]));
    if (!n.position.empty()) c.add(studio3DSTrack(0xB020, n.position));
    if (!n.rotation.empty()) c.add(studio3DSTrack(0xB021, n.rotation, n.rotationFlags));
    if (!n.scale.empty()) c.add(studio3DSTrack(0xB022, n.scale));
    if (!n.fov.empty()) c.add(studio3DSTrack(0xB023, n.fov));
    if (!n.roll.empty()) c.add(studio3DSTrack(0xB024, n.roll));
    return c;
}

Studio3DSChunk studio3DSByteColour(std::uint16_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Studio3DSChunk(id).add(Studio3DSChunk(0x0011).u8(r).u8(g).u8(b));
}

// The editor chunk is always present, even when empty; the keyframer chunk is added only for a
// non-empty list.
std::vector<std::uint8_t> studio3DSFile(const std::vector<Studio3DSChunk>& editor,
                                        const std::vector<Studio3DSChunk>& keyframer) {
    Studio3DSChunk data(0x3D3D), frames(0xB000), main(0x4D4D);
    for (const Studio3DSChunk& c : editor) data.add(c);
    for (const Studio3DSChunk& c : keyframer) frames.add(c);
    main.add(Studio3DSChunk(0x0002).u32(3)).add(data);
    if (!keyframer.empty()) main.add(frames);
    return main.bytes();
}

std::vector<std::uint8_t> writeStudio3DS(const Studio3DSScene& scene) {
    std::vector<Studio3DSChunk> editor;
    editor.push_back(Studio3DSChunk(0x3D3E).u32(3));   // mesh version
    editor.push_back(Studio3DSChunk(0x0100).f32(1.0f));  // master scale
    for (const Studio3DSMaterial& m : scene.materials) editor.push_back(material(m));
    editor.push_back(Studio3DSChunk(0x2100).add(Studio3DSChunk(0x0010).f32(scene.ambient.x).f32(scene.ambient.y)
                                                    .f32(scene.ambient.z)));
    if (scene.fog) {
        const Studio3DSFog& f = *scene.fog;
        editor.push_back(Studio3DSChunk(0x2200)
                             .f32(f.nearPlane).f32(f.nearDensity).f32(f.farPlane).f32(f.farDensity)
                             .add(Studio3DSChunk(0x0010).f32(f.colour.x).f32(f.colour.y).f32(f.colour.z)));
        editor.push_back(Studio3DSChunk(0x2201));
    }
    for (const Studio3DSMesh& m : scene.meshes) {
        std::optional<Studio3DSChunk> object = meshObject(m);
        // One oversized mesh discards everything built so far; meshObject has already written the
        // message.
        if (!object) return {};
        editor.push_back(*object);
    }
    for (const Studio3DSLight& l : scene.lights) editor.push_back(light(l));
    for (const Studio3DSCamera& c : scene.cameras) editor.push_back(camera(c));

    std::vector<Studio3DSChunk> keyframer;
    // The keyframer header holds the word 5, an empty name and the last frame.
    keyframer.push_back(Studio3DSChunk(0xB00A).u16(5).str("").u32(scene.lastFrame));
    // The segment runs from firstFrame to lastFrame, and the current frame below starts at
    // firstFrame.
    keyframer.push_back(Studio3DSChunk(0xB008).u32(scene.firstFrame).u32(scene.lastFrame));
    keyframer.push_back(Studio3DSChunk(0xB009).u32(scene.firstFrame));
    // Without given nodes, stillNodes supplies one per mesh, light and camera; each node's list
    // position becomes its ID.
    const std::vector<Studio3DSNode> nodes = scene.nodes.empty() ? stillNodes(scene) : scene.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) keyframer.push_back(studio3DSNode(fileNode(nodes[i], i)));
    return studio3DSFile(editor, keyframer);
}

}  // namespace kelmar::media
