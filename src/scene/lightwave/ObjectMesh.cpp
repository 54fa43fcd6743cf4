/*
 * Turns object geometry into a scene mesh held in device vertex and index buffers. The vertices
 * are copied into one or more vertex buffers, cut so that 16-bit indices can reach every vertex.
 * Each part then gets one index buffer per vertex buffer its range touches, all drawn with the
 * part's surface material. Any failure to make or lock a buffer drops the whole mesh. objectMesh
 * wraps this for the loaders, reporting a missing device or a failed mesh and handing over the
 * materials.
 */
#include "scene/lightwave/ObjectMesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gpu/Device.h"

namespace kelmar {
namespace {

// Whole triangles that 16-bit indices can reach.
constexpr std::uint32_t kChunkVertices = 65535;

Ref<VertexBuffer> filledVertexBuffer(gpu::Device& device, const MeshVertex* vertices, std::uint32_t count) {
    // Callers here never pass zero, because every chunk holds at least one vertex.
    if (count == 0) return nullptr;
    Ref<VertexBuffer> buffer = makeRef<VertexBuffer>(device);
    void* data = nullptr;
    if (!buffer->create(count, kMeshVertexFormat, 0) || !buffer->lock(0, 0, &data, 0) || !data)
        return nullptr;
    std::memcpy(data, vertices, count * sizeof(MeshVertex));
    buffer->unlock();
    return buffer;
}

float lengthSquared(const MeshVertex& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

Ref<SceneMesh> meshFromGeometry(gpu::Device& device, const ObjectGeometry& geometry,
                                const std::vector<Material*>& surfaceMaterials) {
    auto mesh = makeRef<SceneMesh>();
    const auto total = static_cast<std::uint32_t>(geometry.vertices.size());
    if (total == 0) return mesh;
    // Up to 65536 vertices fit in one buffer, since indices 0..65535 are all 16-bit. Larger meshes
    // are cut every 65535 vertices, a multiple of three, so no triangle is split across chunks.
    // For example, 70000 vertices give chunks [0,65535) and [65535,70000).
    const std::uint32_t chunkSize = total <= kChunkVertices + 1 ? total : kChunkVertices;
    std::vector<Ref<VertexBuffer>> chunks;
    std::size_t farthestChunk = 0;
    float farthest = -1.0f;
    for (std::uint32_t start = 0; start < total; start += chunkSize) {
        const std::uint32_t count = std::min(chunkSize, total - start);
        Ref<VertexBuffer> buffer = filledVertexBuffer(device, &geometry.vertices[start], count);
        if (!buffer) return nullptr;
        for (std::uint32_t i = start; i < start + count; ++i) {
            const float d = lengthSquared(geometry.vertices[i]);
            // Only a strictly greater distance moves the choice, so on a tie the earliest chunk
            // keeps it.
            if (d > farthest) {
                farthest = d;
                farthestChunk = chunks.size();
            }
        }
        chunks.push_back(buffer);
    }
    mesh->setVertexBuffer(chunks[farthestChunk]);

    for (std::size_t p = 0; p < geometry.parts.size(); ++p) {
        const ObjectGeometry::Part& range = geometry.parts[p];
        std::uint32_t at = range.firstVertex;
        const std::uint32_t end = range.firstVertex + range.vertexCount;
        while (at < end) {
            // A part from 64998 of 1002 vertices, with a chunk size of 65535, gives two pieces.
            // The first has 537 vertices in chunk 0 with indices 64998..65534, and the second has
            // 465 vertices in chunk 1 with indices 0..464.
            const std::uint32_t chunk = at / chunkSize;
            const std::uint32_t chunkEnd = std::min(end, (chunk + 1) * chunkSize);
            const std::uint32_t count = chunkEnd - at;
            auto part = makeRef<MeshPart>();
            // A surface index past the end of the material list draws with no material.
            part->setMaterial(range.surface < surfaceMaterials.size() ? surfaceMaterials[range.surface] : nullptr);
            part->setVertexBuffer(chunks[chunk]);
            void* data = nullptr;
            if (!part->createIndexBuffer(device, count) || !part->indexBuffer()->lock(0, 0, &data, 0) || !data)
                return nullptr;
            auto* indices = static_cast<std::uint16_t*>(data);
            for (std::uint32_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint16_t>(at - chunk * chunkSize + i);
            part->indexBuffer()->unlock();
            mesh->addPart(part);
            at = chunkEnd;
        }
    }
    mesh->computeRadius();
    return mesh;
}

Ref<SceneMesh> objectMesh(gpu::Device* device, const ObjectGeometry& geometry,
                          const std::vector<Material*>& surfaceMaterials, const LoaderMaterials& materials,
                          const std::string& path) {
    // A null device takes the same error path as buffers the device could not make.
    Ref<SceneMesh> mesh = device ? meshFromGeometry(*device, geometry, surfaceMaterials) : nullptr;
    if (!mesh) {
        std::fprintf(stderr, "%s: the device cannot hold the mesh\n", path.c_str());
        return nullptr;
    }
    // The materials are only handed to a mesh that was actually built.
    materials.giveTo(*mesh);
    return mesh;
}

}  // namespace kelmar
