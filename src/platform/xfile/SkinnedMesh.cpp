/*
 * Builds a drawable, CPU-skinned mesh from a parsed skin mesh and draws it one material at a time.
 * generate copies any file vertex that meets more than one normal and lays out interleaved
 * vertices. It gathers each vertex's bone weights into flat per-vertex ranges and fans the faces
 * into triangles, with one range per material. It ends with update(nullptr), so the vertex data
 * holds the bind pose. update rewrites positions and normals from blended bone matrices and marks
 * the data as not yet sent; createBuffers must run before drawSubset, which sends changed data
 * before drawing.
 */
#include "platform/xfile/SkinnedMesh.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gpu/Device.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/xfile/SkinMesh.h"

namespace kelmar::xfile {

namespace {

// Marks a drawable vertex that has no normal yet; generate also uses it as the starting minimum of
// a range's vertex span.
constexpr std::uint32_t kUnassigned = 0xFFFFFFFFu;

// The drawable vertex of each face corner: a file vertex keeps its index
// for the first normal it meets; each further normal makes a copy.
struct VertexSplit {
    // Indexed like mesh.cornerVertices, so it holds one entry per face corner.
    std::vector<std::uint32_t> cornerVertex;  // drawable vertex per corner
    std::vector<std::uint32_t> fileVertex;    // per drawable vertex
    std::vector<std::uint32_t> normal;        // per drawable vertex (kUnassigned: none)
};

// Every file vertex stays a drawable vertex at its own index, whether or not a corner uses it.
// Copies are appended after the file vertices. For example, with 10 file vertices, corners that
// give vertex 5 the normals 2, 7, 2 and 7 map to 5, 10, 5 and 10.
VertexSplit splitVertices(const SkinMesh& mesh) {
    VertexSplit s;
    const std::uint32_t fileCount = static_cast<std::uint32_t>(mesh.positions.size());
    s.fileVertex.resize(fileCount);
    for (std::uint32_t v = 0; v < fileCount; ++v) s.fileVertex[v] = v;
    s.normal.assign(fileCount, kUnassigned);
    std::unordered_map<std::uint64_t, std::uint32_t> copies;
    s.cornerVertex.resize(mesh.cornerVertices.size());
    // Each corner's vertex must be below positions.size(), and cornerNormals must have an entry
    // for every corner.
    for (std::size_t c = 0; c < mesh.cornerVertices.size(); ++c) {
        const std::uint32_t v = mesh.cornerVertices[c];
        const std::uint32_t n = mesh.cornerNormals[c];
        // The first normal a file vertex meets becomes its own, so its first corner never makes a
        // copy.
        if (s.normal[v] == kUnassigned) s.normal[v] = n;
        if (s.normal[v] == n) {
            s.cornerVertex[c] = v;
            continue;
        }
        // The vertex sits in the high 32 bits and the normal in the low 32, so each pair gets its
        // own key.
        const std::uint64_t key = (static_cast<std::uint64_t>(v) << 32) | n;
        // When the pair already has a copy, emplace keeps the existing index, so repeated corners
        // share one copy. A new copy takes the next free index.
        auto [it, added] = copies.emplace(key, static_cast<std::uint32_t>(s.fileVertex.size()));
        if (added) {
            s.fileVertex.push_back(v);
            s.normal.push_back(n);
        }
        s.cornerVertex[c] = it->second;
    }
    return s;
}

}  // namespace

std::unique_ptr<SkinnedMesh> SkinnedMesh::generate(const SkinMesh& mesh) {
    // The triangle count is not checked here, so faces with fewer than three corners still give a
    // mesh, just one with no triangles.
    if (mesh.faces.empty()) return nullptr;
    std::unique_ptr<SkinnedMesh> out(new SkinnedMesh());
    SkinnedMesh& d = *out;
    VertexSplit split = splitVertices(mesh);
    // Counts the copies as well, so it can exceed mesh.positions.size().
    d.vertexCount_ = static_cast<std::uint32_t>(split.fileVertex.size());
    d.fileVertex_ = std::move(split.fileVertex);

    const bool colours = !mesh.colors.empty();
    // Floats 0 to 2 hold the position and 3 to 5 the normal. With colours, float 6 carries the 4
    // colour bytes and the texture coordinates move from 6 to 7, making a stride of 36 bytes
    // instead of 32.
    d.fvf_ = gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Tex1 | (colours ? gpu::fvf::Diffuse : 0u);
    d.strideFloats_ = colours ? 9 : 8;
    const std::uint32_t uvAt = colours ? 7 : 6;
    // Zero-filled, so texture coordinates stay 0 when the file has none. Positions and normals are
    // written later by update.
    d.vertices_.assign(static_cast<std::size_t>(d.vertexCount_) * d.strideFloats_, 0.0f);
    d.bindPositions_.resize(d.vertexCount_);
    d.bindNormals_.resize(d.vertexCount_);
    for (std::uint32_t i = 0; i < d.vertexCount_; ++i) {
        const std::uint32_t v = d.fileVertex_[i];
        d.bindPositions_[i] = mesh.positions[v];
        const std::uint32_t n = split.normal[i];
        // A vertex no corner uses keeps kUnassigned, which is never below normals.size(), so its
        // bind normal is zero.
        d.bindNormals_[i] = n < mesh.normals.size() ? mesh.normals[n] : Vec3{};
        float* out = &d.vertices_[static_cast<std::size_t>(i) * d.strideFloats_];
        // Colours and texture coordinates are looked up by file vertex, so copies share them.
        if (colours) std::memcpy(out + 6, &mesh.colors[v], 4);
        if (!mesh.texCoords.empty()) {
            out[uvAt] = mesh.texCoords[v].x;
            out[uvAt + 1] = mesh.texCoords[v].y;
        }
    }

    // Weights by file vertex, then copied to every drawable vertex made from it.
    d.boneCount_ = static_cast<std::uint32_t>(mesh.bones.size());
    // A counting sort over file vertices. The count for vertex v goes in slot v+1, so that after
    // the running sum perFile[v] and perFile[v+1] bound v's entries. Take 3 vertices, with bone 0
    // weighting vertices 0 and 2 and bone 1 weighting vertex 0. The counts are [0,2,0,1] and the
    // sums [0,2,2,3].
    std::vector<std::uint32_t> perFile(mesh.positions.size() + 1, 0);
    for (const Bone& b : mesh.bones)
        for (std::size_t k = 0; k < b.vertices.size(); ++k)
            if (b.weights[k] != 0.0f) ++perFile[b.vertices[k] + 1];
    for (std::size_t v = 1; v < perFile.size(); ++v) perFile[v] += perFile[v - 1];
    std::vector<std::uint32_t> fileBone(perFile.back());
    std::vector<float> fileWeight(perFile.back());
    // The write cursor of each file vertex starts at its first slot.
    std::vector<std::uint32_t> fill(perFile.begin(), perFile.end() - 1);
    // Bones are visited in order, so each vertex's influences come out in ascending bone order.
    for (std::uint32_t bone = 0; bone < mesh.bones.size(); ++bone) {
        const Bone& b = mesh.bones[bone];
        for (std::size_t k = 0; k < b.vertices.size(); ++k) {
            if (b.weights[k] == 0.0f) continue;
            const std::uint32_t at = fill[b.vertices[k]]++;
            fileBone[at] = bone;
            fileWeight[at] = b.weights[k];
        }
    }
    // Each copy of a file vertex gets its own copy of that vertex's weights. The extra final entry
    // lets update read the end of the last vertex's range as influenceStart_[v + 1].
    d.influenceStart_.resize(d.vertexCount_ + 1);
    for (std::uint32_t i = 0; i < d.vertexCount_; ++i) {
        const std::uint32_t v = d.fileVertex_[i];
        d.influenceStart_[i] = static_cast<std::uint32_t>(d.influenceBone_.size());
        d.influenceBone_.insert(d.influenceBone_.end(), fileBone.begin() + perFile[v], fileBone.begin() + perFile[v + 1]);
        d.influenceWeight_.insert(d.influenceWeight_.end(), fileWeight.begin() + perFile[v],
                                  fileWeight.begin() + perFile[v + 1]);
    }
    d.influenceStart_[d.vertexCount_] = static_cast<std::uint32_t>(d.influenceBone_.size());

    // Triangles grouped by material, faces in file order within each.
    std::vector<std::uint32_t> order(mesh.faces.size());
    for (std::uint32_t f = 0; f < order.size(); ++f) order[f] = f;
    // A stable sort keeps file order within a material and puts equal materials next to each
    // other, so each material gets exactly one range.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return mesh.faces[a].material < mesh.faces[b].material;
    });
    d.indices_.reserve(mesh.triangleCount() * 3);
    std::uint32_t lowest = kUnassigned, highest = 0;  // vertices of the current range
    for (std::uint32_t f : order) {
        const SkinMesh::Face& face = mesh.faces[f];
        // A new material opens a range whose first triangle is the current triangle count, and it
        // resets the vertex span.
        if (d.attributes_.empty() || d.attributes_.back().attribId != face.material) {
            AttributeRange r;
            r.attribId = face.material;
            r.faceStart = static_cast<std::uint32_t>(d.indices_.size() / 3);
            d.attributes_.push_back(r);
            lowest = kUnassigned;
            highest = 0;
        }
        AttributeRange& r = d.attributes_.back();
        const std::uint32_t* corner = &split.cornerVertex[face.firstCorner];
        // Fans the face from its first corner. A 5-corner face gives (0,1,2), (0,2,3) and (0,3,4);
        // a face with fewer than 3 corners gives none.
        for (std::uint32_t k = 1; k + 1 < face.cornerCount; ++k) {
            const std::uint32_t tri[3] = {corner[0], corner[k], corner[k + 1]};
            d.indices_.insert(d.indices_.end(), tri, tri + 3);
            ++r.faceCount;
            for (std::uint32_t v : tri) {
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
        // Rewritten after every face, so the range spans the lowest to highest vertex of all its
        // triangles so far.
        r.vertexStart = lowest;
        r.vertexCount = highest - lowest + 1;
    }
    // Fills positions and normals with the bind pose, since no matrices are given.
    d.update(nullptr);
    return out;
}

Vec3 SkinnedMesh::position(std::uint32_t vertex) const {
    // Reads the interleaved data, so the result reflects the last update rather than the bind
    // pose.
    const float* p = &vertices_[static_cast<std::size_t>(vertex) * strideFloats_];
    return {p[0], p[1], p[2]};
}

Vec3 SkinnedMesh::normal(std::uint32_t vertex) const {
    const float* p = &vertices_[static_cast<std::size_t>(vertex) * strideFloats_ + 3];
    return {p[0], p[1], p[2]};
}

// When boneMatrices is given, it must have an entry for every bone index stored in influenceBone_.
void SkinnedMesh::update(const Matrix* boneMatrices) {
    float* out = vertices_.data();
    for (std::uint32_t v = 0; v < vertexCount_; ++v, out += strideFloats_) {
        const Vec3& p = bindPositions_[v];
        const Vec3& n = bindNormals_[v];
        const std::uint32_t begin = influenceStart_[v], end = influenceStart_[v + 1];
        // Vertices without matrices or without influences are written from the bind pose.
        if (!boneMatrices || begin == end) {
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            out[3] = n.x, out[4] = n.y, out[5] = n.z;
            continue;
        }
        // The weighted sum of the bone matrices (three columns and the
        // translation row), then one transform of the position and normal.
        float m[12] = {};
        // Blending the matrices first costs one transform per vertex instead of one per influence.
        // With identity rotations, weights 0.5 and 0.5, and translations (2,0,0) and (0,0,0), a
        // point moves by (1,0,0).
        for (std::uint32_t i = begin; i < end; ++i) {
            const Matrix& b = boneMatrices[influenceBone_[i]];
            const float w = influenceWeight_[i];
            m[0] += w * b._11, m[1] += w * b._12, m[2] += w * b._13;
            m[3] += w * b._21, m[4] += w * b._22, m[5] += w * b._23;
            m[6] += w * b._31, m[7] += w * b._32, m[8] += w * b._33;
            m[9] += w * b._41, m[10] += w * b._42, m[11] += w * b._43;
        }
        // Row-vector form: the position times the blended rows, plus the translation row.
        out[0] = p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9];
        out[1] = p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10];
        out[2] = p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11];
        // Normals use only the 3x3 part, so translation does not move them. The result is stored
        // without normalising.
        out[3] = n.x * m[0] + n.y * m[3] + n.z * m[6];
        out[4] = n.x * m[1] + n.y * m[4] + n.z * m[7];
        out[5] = n.x * m[2] + n.y * m[5] + n.z * m[8];
    }
    // Tells drawSubset to send the new data before the next draw.
    uploaded_ = false;
}

bool SkinnedMesh::createBuffers(gpu::Device& device) {
    // 16-bit indices reach 65535, which covers exactly 65536 vertices. Only larger meshes need
    // 32-bit indices.
    const bool wide = vertexCount_ > 65536;
    // The vertex buffer is dynamic because update rewrites it. The index buffer is written only
    // here, so it is write-only and not dynamic.
    Ref<gpu::VertexBuffer> vb = device.createVertexBuffer(
        static_cast<std::uint32_t>(vertices_.size() * 4), gpu::usage::WriteOnly | gpu::usage::Dynamic, fvf_,
        gpu::Pool::Default);
    Ref<gpu::IndexBuffer> ib = device.createIndexBuffer(static_cast<std::uint32_t>(indices_.size() * (wide ? 4 : 2)),
                                                        gpu::usage::WriteOnly,
                                                        wide ? gpu::Format::Index32 : gpu::Format::Index16,
                                                        gpu::Pool::Default);
    // On any failure the members keep their earlier buffers, since they are replaced only after
    // the indices are written.
    if (!vb || !ib) return false;
    void* data = nullptr;
    if (!ib->lock(0, 0, &data, 0)) return false;
    if (wide) {
        std::memcpy(data, indices_.data(), indices_.size() * 4);
    } else {
        auto* narrow = static_cast<std::uint16_t*>(data);
        // Narrows each index. This is lossless because wide is false only when every vertex index
        // fits in 16 bits.
        for (std::size_t i = 0; i < indices_.size(); ++i) narrow[i] = static_cast<std::uint16_t>(indices_[i]);
    }
    ib->unlock();
    vertexBuffer_ = std::move(vb);
    indexBuffer_ = std::move(ib);
    // The new vertex buffer is still empty, so the current vertices are sent at once.
    uploaded_ = false;
    return upload();
}

// Only called once a vertex buffer exists. Discard replaces the whole contents, which is why every
// vertex is copied, not just the ones that changed.
bool SkinnedMesh::upload() {
    void* data = nullptr;
    if (!vertexBuffer_->lock(0, 0, &data, gpu::lock::Discard)) return false;
    std::memcpy(data, vertices_.data(), vertices_.size() * 4);
    vertexBuffer_->unlock();
    uploaded_ = true;
    return true;
}

bool SkinnedMesh::drawSubset(gpu::Device& device, std::uint32_t attribId) {
    if (!hasBuffers()) return false;
    // A failed send leaves uploaded_ false, so the next draw tries again.
    if (!uploaded_ && !upload()) return false;
    // Each material has at most one range, so the first match is the only one.
    for (const AttributeRange& r : attributes_) {
        if (r.attribId != attribId) continue;
        device.setVertexFormat(fvf_);
        device.setStreamSource(0, vertexBuffer_.get(), stride());
        device.setIndices(indexBuffer_.get(), 0);
        // The index offset is in indices, hence three per triangle. vertexStart and vertexCount
        // bound the vertices those triangles touch.
        return device.drawIndexedPrimitive(gpu::PrimitiveType::TriangleList, r.vertexStart, r.vertexCount,
                                           r.faceStart * 3, r.faceCount);
    }
    // A material with no range counts as drawn.
    return true;
}

}  // namespace kelmar::xfile
