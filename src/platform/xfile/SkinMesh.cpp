/*
 * Reads a Mesh data object into a SkinMesh. It reads the vertex positions and face list first,
 * then each non-reference child in file order (normals, texture coordinates, colours, material
 * list, skin weights, duplication indices, skin header), and then packs the kept faces. Faces stay
 * as FileFace records in file order with a keep flag, so that normal faces and material indices
 * line up by file index; bad faces are marked, not removed, until the final copy renumbers their
 * corners. Every problem becomes a note, and a mesh is dropped only when its vertex or face list
 * is cut short. Normals come from the file when they fit every face; otherwise they are worked out
 * per vertex after packing.
 */
#include "platform/xfile/SkinMesh.h"

#include <algorithm>
#include <cmath>

#include "base/LoadProblems.h"
#include "platform/xfile/DataObject.h"
#include "platform/xfile/XFile.h"

namespace kelmar::xfile {

namespace {

// Maps a 0 to 1 channel to a byte with rounding, so 0.5 gives lround(127.5) = 128. Because the
// first test is written as !(c > 0), NaN also gives 0.
std::uint8_t colourByte(float c) {
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// Faces as the file lists them, before any is dropped, so that the lists
// that follow them (face normals, face materials) line up by file index.
struct FileFace {
    std::uint32_t firstCorner = 0, cornerCount = 0, material = 0;
    bool keep = true;
};

// A face list (the mesh's or its normals'): `count` faces of a corner count
// and that many indices each. False when the values run out.
bool readFaceList(ValueReader& in, std::uint32_t count, std::vector<FileFace>& faces,
                  std::vector<std::uint32_t>& corners) {
    // The count is checked against what the reader has left before the resize, so a damaged count
    // is refused rather than allocated.
    if (!in.canHold(count, 1)) return false;
    faces.resize(count);
    for (FileFace& f : faces) {
        std::uint32_t n = 0;
        if (!in.u32(n) || !in.canHold(n, 1)) return false;
        // Corners are appended to a shared list that may already hold entries, so each face
        // records its offset into that list rather than starting at 0.
        f.firstCorner = static_cast<std::uint32_t>(corners.size());
        f.cornerCount = n;
        for (std::uint32_t k = 0; k < n; ++k) {
            std::uint32_t index = 0;
            if (!in.u32(index)) return false;
            corners.push_back(index);
        }
    }
    return true;
}

// Replaces the corners' normals with the file's when they fit the faces.
void readNormals(const DataObject& object, SkinMesh& mesh, const std::vector<FileFace>& faces,
                 LoadProblems& problems) {
    ValueReader in(object);
    std::uint32_t count = 0, faceCount = 0;
    std::vector<Vec3> normals;
    if (in.u32(count) && in.canHold(count, 3)) {
        normals.resize(count);
        for (Vec3& n : normals) in.vec3(n);
    }
    std::vector<FileFace> normalFaces;
    std::vector<std::uint32_t> corners;
    if (in.failed() || !in.u32(faceCount) || !readFaceList(in, faceCount, normalFaces, corners)) {
        problems.note("mesh normals cut short (normals worked out from the faces instead)");
        return;
    }
    if (faceCount != faces.size()) {
        problems.note("mesh normals list a different number of faces than the mesh (normals worked out instead)");
        return;
    }
    // This is indexed by the mesh's unpacked corners, including those of faces already marked
    // dropped. Packing happens later in loadSkinMesh, which reads these entries by the same file
    // offsets.
    std::vector<std::uint32_t> cornerNormals(mesh.cornerVertices.size(), SkinMesh::kNoNormal);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const FileFace& f = faces[i];
        const FileFace& nf = normalFaces[i];
        // A single mismatched face abandons all of the file's normals. mesh.normals then stays
        // empty, so the caller works normals out from the faces.
        if (nf.cornerCount != f.cornerCount) {
            problems.note("a face's normals do not match its corners (normals worked out instead)");
            return;
        }
        for (std::uint32_t k = 0; k < f.cornerCount; ++k) {
            const std::uint32_t index = corners[nf.firstCorner + k];
            if (index >= normals.size()) {
                problems.note("a face names a normal past the end of the list (normals worked out instead)");
                return;
            }
            cornerNormals[f.firstCorner + k] = index;
        }
    }
    // The normals are stored only after every face has passed, so a failure anywhere leaves the
    // mesh unchanged.
    mesh.normals = std::move(normals);
    mesh.cornerNormals = std::move(cornerNormals);
}

void readTexCoords(const DataObject& object, SkinMesh& mesh, LoadProblems& problems) {
    ValueReader in(object);
    std::uint32_t count = 0;
    if (!in.u32(count) || !in.canHold(count, 2)) {
        problems.note("texture coordinates cut short (dropped)");
        return;
    }
    // A count that differs from the vertex count is noted but still read. For example, with 10
    // vertices and 8 coordinates, vertices 8 and 9 keep (0, 0), and any coordinates past the
    // vertex count are skipped.
    if (count != mesh.positions.size())
        problems.note("a different number of texture coordinates than vertices (the missing ones are 0, 0)");
    mesh.texCoords.assign(mesh.positions.size(), Vec2{});
    for (std::uint32_t i = 0; i < count; ++i) {
        Vec2 uv;
        in.f32(uv.x);
        in.f32(uv.y);
        if (i < mesh.texCoords.size()) mesh.texCoords[i] = uv;
    }
}

void readVertexColors(const DataObject& object, SkinMesh& mesh, LoadProblems& problems) {
    ValueReader in(object);
    std::uint32_t count = 0;
    // Each entry takes five values: a vertex index and the channels r, g, b, a.
    if (!in.u32(count) || !in.canHold(count, 5)) {
        problems.note("vertex colours cut short (dropped)");
        return;
    }
    // Vertices that no entry names stay opaque white.
    mesh.colors.assign(mesh.positions.size(), gpu::colorArgb(255, 255, 255, 255));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        float r = 0, g = 0, b = 0, a = 0;
        in.u32(index);
        in.f32(r);
        in.f32(g);
        in.f32(b);
        in.f32(a);
        // A failed read stops the loop, but colours already set are kept.
        if (in.failed()) break;
        if (index >= mesh.colors.size()) {
            problems.note("a vertex colour for a vertex past the end (dropped)");
            continue;
        }
        // colorArgb takes alpha first, while the file order is r, g, b, a.
        mesh.colors[index] = gpu::colorArgb(colourByte(a), colourByte(r), colourByte(g), colourByte(b));
    }
}

void readMaterialList(const DataObject& object, SkinMesh& mesh, std::vector<FileFace>& faces,
                      LoadProblems& problems) {
    ValueReader in(object);
    std::uint32_t materialCount = 0, indexCount = 0;
    if (!in.u32(materialCount) || !in.u32(indexCount) || !in.canHold(indexCount, 1)) {
        problems.note("a material list cut short (dropped)");
        return;
    }
    std::vector<std::uint32_t> indices(indexCount);
    for (std::uint32_t& i : indices) in.u32(i);
    for (const DataObject::Child& child : object.children) {
        const DataObject& data = child.data();
        if (data.type != ObjectType::Material) continue;
        SkinMaterial material;
        if (readMaterial(data, material))
            mesh.materials.push_back(std::move(material));
        else
            problems.note("a material cut short (dropped)");
    }
    if (mesh.materials.size() != materialCount)
        problems.note("a material list gives a different count than the materials it holds");
    // Faces past the end of the index list keep the last index.
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // With an empty index list, every face keeps material 0.
        if (indices.empty()) break;
        // With 5 faces and 2 indices, faces 2 to 4 all use indices[1].
        const std::uint32_t index = indices[std::min(f, indices.size() - 1)];
        if (index >= mesh.materials.size()) {
            // The note is made only for faces that are still kept, so a face already dropped for
            // bad corners is not noted twice.
            if (faces[f].keep) problems.note("a face names a material past the end of the list (face dropped)");
            faces[f].keep = false;
        }
        // The index is stored even on a dropped face, but dropped faces are never copied out.
        faces[f].material = index;
    }
}

void readSkinWeights(const DataObject& object, SkinMesh& mesh, LoadProblems& problems) {
    ValueReader in(object);
    Bone bone;
    std::string_view name;
    std::uint32_t count = 0;
    // Each weight takes two values, a vertex index and a weight, and the two arrays follow one
    // after the other.
    if (!in.string(name) || !in.u32(count) || !in.canHold(count, 2)) {
        problems.note("skin weights cut short (bone dropped)");
        return;
    }
    bone.frameName = std::string(name);
    std::vector<std::uint32_t> vertices(count);
    std::vector<float> weights(count);
    for (std::uint32_t& v : vertices) in.u32(v);
    for (float& w : weights) in.f32(w);
    // The offset matrix comes after both arrays. A failure in any of them drops the whole bone.
    in.matrix(bone.offset);
    if (in.failed()) {
        problems.note("skin weights cut short (bone dropped)");
        return;
    }
    // Vertex and weight stay paired by position. A bad vertex loses only its own weight, and the
    // bone is still kept.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (vertices[i] >= mesh.positions.size()) {
            problems.note("a skin weight names a vertex past the end (weight dropped)");
            continue;
        }
        bone.vertices.push_back(vertices[i]);
        bone.weights.push_back(weights[i]);
    }
    mesh.bones.push_back(std::move(bone));
}

void readDuplicationIndices(const DataObject& object, SkinMesh& mesh, LoadProblems& problems) {
    ValueReader in(object);
    std::uint32_t count = 0, originals = 0;
    if (!in.u32(count) || !in.u32(originals) || !in.canHold(count, 1)) {
        problems.note("vertex duplication indices cut short (dropped)");
        return;
    }
    mesh.duplicationIndices.resize(count);
    for (std::uint32_t& i : mesh.duplicationIndices) {
        in.u32(i);
        // One out-of-range index clears the whole list, so no partial mapping is left.
        if (i >= mesh.positions.size()) {
            problems.note("a vertex duplication index past the end (dropped)");
            mesh.duplicationIndices.clear();
            return;
        }
    }
}

// One normal per vertex: the sum of the (area-weighted) normals of the
// faces around it, for meshes whose file gives none.
void workOutNormals(SkinMesh& mesh) {
    // This runs after packing, so only kept faces contribute. A vertex that no kept face uses sums
    // to a zero vector.
    mesh.normals.assign(mesh.positions.size(), Vec3{});
    for (const SkinMesh::Face& f : mesh.faces) {
        const std::uint32_t* c = &mesh.cornerVertices[f.firstCorner];
        const Vec3& p0 = mesh.positions[c[0]];
        Vec3 n;
        // Fans the face from corner 0. The summed cross products give a vector whose length grows
        // with the face's area, so larger faces weigh more in each vertex's normal.
        for (std::uint32_t k = 1; k + 1 < f.cornerCount; ++k)
            n += vec3Cross(mesh.positions[c[k]] - p0, mesh.positions[c[k + 1]] - p0);
        for (std::uint32_t k = 0; k < f.cornerCount; ++k) mesh.normals[c[k]] += n;
    }
    for (Vec3& n : mesh.normals) n = vec3Normalize(n);
    // Because the normals here are per vertex, each corner's normal index is simply its vertex
    // index.
    mesh.cornerNormals = mesh.cornerVertices;
}

}  // namespace

std::size_t SkinMesh::triangleCount() const {
    std::size_t n = 0;
    // Every kept face has at least three corners, so this never underflows. A quad adds 2 and a
    // triangle adds 1.
    for (const Face& f : faces) n += f.cornerCount - 2;
    return n;
}

bool readMaterial(const DataObject& object, SkinMaterial& out) {
    ValueReader in(object);
    gpu::Material& m = out.material;
    // The material is reset, so values that are not read keep gpu::Material's defaults.
    m = gpu::Material{};
    in.f32(m.diffuse.r);
    in.f32(m.diffuse.g);
    in.f32(m.diffuse.b);
    in.f32(m.diffuse.a);
    in.f32(m.power);
    in.f32(m.specular.r);
    in.f32(m.specular.g);
    in.f32(m.specular.b);
    in.f32(m.emissive.r);
    in.f32(m.emissive.g);
    in.f32(m.emissive.b);
    if (in.failed()) return false;
    out.textureFile.clear();
    for (const DataObject::Child& child : object.children) {
        const DataObject& data = child.data();
        // The first TextureFilename whose string reads wins; one that cannot be read is skipped.
        if (data.type != ObjectType::TextureFilename) continue;
        ValueReader name(data);
        std::string_view file;
        if (name.string(file)) {
            out.textureFile = std::string(file);
            break;
        }
    }
    return true;
}

std::unique_ptr<SkinMesh> loadSkinMesh(const DataObject& object, LoadProblems& problems) {
    auto mesh = std::make_unique<SkinMesh>();
    mesh->name = object.name;
    ValueReader in(object);
    std::uint32_t vertexCount = 0, faceCount = 0;
    if (!in.u32(vertexCount) || !in.canHold(vertexCount, 3)) {
        problems.note("a mesh's vertex list is cut short (mesh dropped)",
                      "mesh " + object.name + ": its vertex list is cut short (mesh dropped)");
        return nullptr;
    }
    // This keeps the count the file gives, which is also the bound that corner, colour and weight
    // indices are checked against.
    mesh->fileVertexCount = vertexCount;
    mesh->positions.resize(vertexCount);
    for (Vec3& p : mesh->positions) in.vec3(p);
    std::vector<FileFace> faces;
    if (!in.u32(faceCount) || !readFaceList(in, faceCount, faces, mesh->cornerVertices)) {
        problems.note("a mesh's face list is cut short (mesh dropped)",
                      "mesh " + object.name + ": its face list is cut short (mesh dropped)");
        return nullptr;
    }
    mesh->fileFaceCount = faceCount;
    for (FileFace& f : faces) {
        // Dropping faces with fewer than three corners here is what lets triangleCount and
        // workOutNormals assume at least a triangle.
        if (f.cornerCount < 3) {
            problems.note("a face with fewer than three corners (dropped)");
            f.keep = false;
            continue;
        }
        for (std::uint32_t k = 0; k < f.cornerCount; ++k)
            if (mesh->cornerVertices[f.firstCorner + k] >= vertexCount) {
                problems.note("a face corner names a vertex past the end (face dropped)");
                f.keep = false;
                break;
            }
    }

    bool haveNormals = false;
    for (const DataObject::Child& child : object.children) {
        // Referenced children are skipped here, unlike the Material children inside
        // readMaterialList.
        if (child.isReference()) continue;
        const DataObject& data = *child.object;
        switch (data.type) {
            case ObjectType::MeshNormals:
                // A MeshNormals child is tried only while no earlier one has been accepted, so a
                // later one can still replace normals that failed.
                if (!haveNormals) readNormals(data, *mesh, faces, problems);
                haveNormals = !mesh->normals.empty();
                break;
            case ObjectType::MeshTextureCoords: readTexCoords(data, *mesh, problems); break;
            case ObjectType::MeshVertexColors: readVertexColors(data, *mesh, problems); break;
            case ObjectType::MeshMaterialList: readMaterialList(data, *mesh, faces, problems); break;
            case ObjectType::SkinWeights: readSkinWeights(data, *mesh, problems); break;
            case ObjectType::VertexDuplicationIndices: readDuplicationIndices(data, *mesh, problems); break;
            case ObjectType::XSkinMeshHeader: {
                ValueReader header(data);
                std::uint32_t perVertex = 0;
                // Only the header's first value is used; without a header the count stays 0.
                if (header.u32(perVertex)) mesh->maxWeightsPerVertex = perVertex;
                break;
            }
            default: break;
        }
    }

    // Keep the good faces, their corners packed.
    std::vector<std::uint32_t> corners, cornerNormals;
    for (const FileFace& f : faces) {
        if (!f.keep) continue;
        // Corner offsets are renumbered into the packed list, so a kept face that followed a
        // dropped one moves down.
        mesh->faces.push_back({static_cast<std::uint32_t>(corners.size()), f.cornerCount, f.material});
        for (std::uint32_t k = 0; k < f.cornerCount; ++k) {
            corners.push_back(mesh->cornerVertices[f.firstCorner + k]);
            // The old cornerNormals is read by unpacked corner offsets. This is why both lists are
            // replaced only after the loop.
            if (haveNormals) cornerNormals.push_back(mesh->cornerNormals[f.firstCorner + k]);
        }
    }
    mesh->cornerVertices = std::move(corners);
    mesh->cornerNormals = std::move(cornerNormals);
    // The normals are worked out only after packing, because workOutNormals reads mesh.faces.
    if (!haveNormals) workOutNormals(*mesh);
    return mesh;
}

std::vector<std::unique_ptr<SkinMesh>> loadSkinMeshes(const Document& document, LoadProblems& problems) {
    std::vector<std::unique_ptr<SkinMesh>> meshes;
    forEachObject(document, [&](const DataObject& o) {
        if (o.type != ObjectType::Mesh) return;
        // Meshes whose vertex or face list is cut short come back null and are left out; their
        // notes are already in problems.
        if (auto mesh = loadSkinMesh(o, problems)) meshes.push_back(std::move(mesh));
    });
    return meshes;
}

}  // namespace kelmar::xfile
