/*
 * Writes a scene as text in the X file format: a tick rate, then a frame hierarchy holding meshes
 * with normals, mapping coordinates, materials and skin weights, then animation sets. XText
 * gathers the output as indented lines. Every helper appends to the same XText in document order,
 * so the order of calls is the order in the file. Numbers go through number, and geometry and
 * indices are written as given, with no axis change or face reversal.
 */
#include "XFileWriter.h"

#include <algorithm>

#include "SceneText.h"

namespace kelmar::media {

namespace {

// Accumulates the whole document; indentation is one space per depth level.
class XText {
public:
    void line(int depth, const std::string& text) { out_ += std::string(static_cast<std::size_t>(depth), ' ') + text + "\n"; }

    // Array elements are separated by commas; the last ends the array with
    // a semicolon, and `close` adds the enclosing structure's.
    template <class T, class Format>
    void list(int depth, const std::vector<T>& items, Format format, const char* close = ";") {
        // An empty vector writes no lines at all, so the count line before it stands alone. With
        // three positions, the first two lines end in "," and the last in ";;", the vector's own
        // ";" plus close.
        for (std::size_t i = 0; i < items.size(); ++i)
            line(depth, format(items[i]) + (i + 1 < items.size() ? "," : close));
    }

    void matrix(int depth, const Matrix& m) {
        std::string text;
        // Writes row by row, m[i / 4][i % 4], as sixteen comma-separated numbers ending in ";;".
        for (int i = 0; i < 16; ++i) text += number(m.m[i / 4][i % 4]) + (i < 15 ? "," : ";;");
        line(depth, text);
    }

    const std::string& text() const { return out_; }

private:
    std::string out_;
};

std::string vector3(const Vec3& v) { return number(v.x) + ";" + number(v.y) + ";" + number(v.z) + ";"; }

// Always a three-index face: {0, 1, 2} becomes "3;0,1,2;".
std::string face(const std::array<std::uint32_t, 3>& t) {
    return "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";";
}

void material(XText& x, int d, const XMaterial& m) {
    x.line(d, "Material {");
    // The face colour has four components, alpha last; the extra ";" closes the colour, as with
    // the vector3 lines below.
    x.line(d + 1, number(m.faceColour.x) + ";" + number(m.faceColour.y) + ";" + number(m.faceColour.z) + ";" +
                      number(m.faceColour.w) + ";;");
    x.line(d + 1, number(m.power) + ";");
    x.line(d + 1, vector3(m.specular) + ";");
    x.line(d + 1, vector3(m.emissive) + ";");
    if (!m.texture.empty()) {
        x.line(d + 1, "TextureFilename {");
        x.line(d + 2, "\"" + m.texture + "\";");
        x.line(d + 1, "}");
    }
    x.line(d, "}");
}

void mesh(XText& x, int d, const XMesh& m) {
    const Mesh& g = m.mesh;
    x.line(d, "Mesh " + m.name + " {");
    x.line(d + 1, std::to_string(g.positions.size()) + ";");
    x.list(d + 1, g.positions, vector3, ";");
    x.line(d + 1, std::to_string(g.triangles.size()) + ";");
    x.list(d + 1, g.triangles, face, ";");

    // Normals are written only when there is one per vertex, so the normal faces can reuse the
    // triangle indices unchanged.
    if (g.normals.size() == g.positions.size() && !g.normals.empty()) {
        x.line(d + 1, "MeshNormals {");
        x.line(d + 2, std::to_string(g.normals.size()) + ";");
        x.list(d + 2, g.normals, vector3, ";");
        x.line(d + 2, std::to_string(g.triangles.size()) + ";");
        x.list(d + 2, g.triangles, face, ";");
        x.line(d + 1, "}");
    }
    // Likewise, mapping coordinates are written only with one per vertex, with v as given.
    if (g.uvs.size() == g.positions.size() && !g.uvs.empty()) {
        x.line(d + 1, "MeshTextureCoords {");
        x.line(d + 2, std::to_string(g.uvs.size()) + ";");
        x.list(d + 2, g.uvs, [](const Vec2& uv) { return number(uv.x) + ";" + number(uv.y) + ";"; }, ";");
        x.line(d + 1, "}");
    }
    if (!m.materials.empty()) {
        // Triangles past the end of triangleGroups use material 0, and larger groups are clamped
        // to the last material: with two materials, group 5 becomes 1.
        std::vector<std::uint32_t> groups(g.triangles.size(), 0);
        for (std::size_t t = 0; t < groups.size() && t < g.triangleGroups.size(); ++t)
            groups[t] = std::min<std::uint32_t>(g.triangleGroups[t], static_cast<std::uint32_t>(m.materials.size() - 1));
        x.line(d + 1, "MeshMaterialList {");
        x.line(d + 2, std::to_string(m.materials.size()) + ";");
        x.line(d + 2, std::to_string(groups.size()) + ";");
        x.list(d + 2, groups, [](std::uint32_t v) { return std::to_string(v); }, ";");
        for (const XMaterial& mat : m.materials) material(x, d + 2, mat);
        x.line(d + 1, "}");
    }
    if (!m.skin.empty()) {
        // The most bones any vertex, and any face, is moved by.
        std::vector<std::uint32_t> perVertex(g.positions.size(), 0);
        // Counts, for each vertex, how many bone entries list it; out-of-range indices are
        // ignored.
        for (const XSkinWeights& s : m.skin)
            for (std::uint32_t v : s.vertices)
                if (v < perVertex.size()) ++perVertex[v];
        std::uint32_t maxVertex = 0, maxFace = 0;
        for (std::uint32_t n : perVertex) maxVertex = std::max(maxVertex, n);
        // A face's count is the number of bones touching any of its three corners; the break stops
        // one bone being counted twice for the same face. This scans every bone's list for every
        // triangle.
        for (const auto& t : g.triangles) {
            std::vector<std::size_t> bones;
            for (std::size_t b = 0; b < m.skin.size(); ++b)
                for (std::uint32_t v : m.skin[b].vertices)
                    if (v == t[0] || v == t[1] || v == t[2]) {
                        bones.push_back(b);
                        break;
                    }
            maxFace = std::max(maxFace, static_cast<std::uint32_t>(bones.size()));
        }
        x.line(d + 1, "XSkinMeshHeader {");
        // The header holds the most bones per vertex, then per face, then the bone count.
        x.line(d + 2, std::to_string(maxVertex) + ";");
        x.line(d + 2, std::to_string(maxFace) + ";");
        x.line(d + 2, std::to_string(m.skin.size()) + ";");
        x.line(d + 1, "}");
        for (const XSkinWeights& s : m.skin) {
            x.line(d + 1, "SkinWeights {");
            x.line(d + 2, "\"" + s.bone + "\";");
            x.line(d + 2, std::to_string(s.vertices.size()) + ";");
            x.list(d + 2, s.vertices, [](std::uint32_t v) { return std::to_string(v); }, ";");
            // Indices and weights are separate lists, paired by position, followed by the bone's
            // offset matrix.
            x.list(d + 2, s.weights, [](float w) { return number(w); }, ";");
            x.matrix(d + 2, s.offset);
            x.line(d + 1, "}");
        }
    }
    x.line(d, "}");
}

// Recursive: a frame's matrix comes first, then its meshes, then its child frames, each one depth
// level deeper.
void frame(XText& x, int d, const XFrame& f) {
    x.line(d, "Frame " + f.name + " {");
    x.line(d + 1, "FrameTransformMatrix {");
    x.matrix(d + 2, f.transform);
    x.line(d + 1, "}");
    for (const XMesh& m : f.meshes) mesh(x, d + 1, m);
    for (const XFrame& child : f.children) frame(x, d + 1, child);
    x.line(d, "}");
}

// An AnimationKey of `type` (0 rotation, 1 scale, 2 position): each key a
// time and a list of values.
template <class Key, class Values>
void animationKey(XText& x, int d, int type, const std::vector<Key>& keys, Values values) {
    // An empty track writes nothing, not even an empty AnimationKey.
    if (keys.empty()) return;
    x.line(d, "AnimationKey {");
    x.line(d + 1, std::to_string(type) + ";");
    x.line(d + 1, std::to_string(keys.size()) + ";");
    x.list(d + 1, keys,
           [&](const Key& k) {
               const std::vector<float> v = values(k);
               // Each key reads "tick;count;values;;": a position key at tick 10 with value (1, 2,
               // 3) gives "10;3;1,2,3;;", followed by the list's "," or ";".
               std::string text = std::to_string(k.tick) + ";" + std::to_string(v.size()) + ";";
               for (std::size_t i = 0; i < v.size(); ++i) text += number(v[i]) + (i + 1 < v.size() ? "," : ";;");
               return text;
           },
           ";");
    x.line(d, "}");
}

void animationSet(XText& x, const XAnimationSet& set) {
    x.line(0, "AnimationSet " + set.name + " {");
    for (const XAnimation& a : set.animations) {
        x.line(1, "Animation {");
        // The animated frame is referred to by its name in braces, the same name written in its
        // Frame line.
        x.line(2, "{" + a.frame + "}");
        // Quaternions are stored w first, conjugated.
        animationKey(x, 2, 0, a.rotation, [](const XRotationKey& k) {
            return std::vector<float>{k.rotation.w, -k.rotation.x, -k.rotation.y, -k.rotation.z};
        });
        auto vector = [](const XVectorKey& k) { return std::vector<float>{k.value.x, k.value.y, k.value.z}; };
        animationKey(x, 2, 1, a.scale, vector);
        animationKey(x, 2, 2, a.position, vector);
        x.line(2, "AnimationOptions {");
        x.line(3, std::string(a.loops ? "0" : "1") + ";");  // 0 closed (loops), 1 open
        x.line(3, "1;");                                     // keys are interpolated as splines
        x.line(2, "}");
        x.line(1, "}");
    }
    x.line(0, "}");
}

}  // namespace

std::string writeXFile(const XFile& file) {
    XText x;
    // The header marks a text-format file.
    x.line(0, "xof 0303txt 0032");
    x.line(0, "");
    x.line(0, "AnimTicksPerSecond {");
    x.line(1, std::to_string(file.ticksPerSecond) + ";");
    x.line(0, "}");
    x.line(0, "");
    for (const XFrame& f : file.frames) frame(x, 0, f);
    // Animation sets follow all frames, each after a blank line.
    for (const XAnimationSet& set : file.animationSets) {
        x.line(0, "");
        animationSet(x, set);
    }
    return x.text();
}

}  // namespace kelmar::media
