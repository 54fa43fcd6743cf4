/*
 * Reads triangles back from a built mesh's index and vertex buffers and writes them as JSON.
 * appendMeshTriangles locks each part's buffers read-only, appends three corners per whole
 * triangle to a shared list, then unlocks both buffers. writeTriangles emits that list three
 * corners at a time.
 */
#include "TriangleList.h"

#include "scene/MeshVertex.h"

namespace kelmar::inspect {

void appendMeshTriangles(const SceneMesh& mesh, std::vector<Vec3>& corners) {
    for (std::size_t p = 0; p < mesh.partCount(); ++p) {
        MeshPart& part = *mesh.partAt(p);
        IndexBuffer* indices = part.indexBuffer();
        VertexBuffer* vertices = part.vertexBuffer();
        if (!indices || !vertices) continue;
        // The vertex count comes from the buffer's byte size and is used below to reject indices
        // that point past the vertices.
        const std::uint32_t vertexCount = vertices->desc().size / sizeof(MeshVertex);
        // Indices are read as 32-bit for an Index32 buffer and as 16-bit otherwise.
        const bool wide = indices->desc().format == gpu::Format::Index32;
        // Rounds down to whole triangles: 10 indices give 9.
        const std::uint32_t indexCount = indices->indexCount() / 3 * 3;
        void* indexData = nullptr;
        void* vertexData = nullptr;
        // Skips a part with no whole triangle or whose index buffer cannot be locked. If only the
        // vertex lock fails, the index buffer is still unlocked below.
        if (indexCount == 0 || !indices->lock(0, 0, &indexData, gpu::lock::ReadOnly) || !indexData) continue;
        if (vertices->lock(0, 0, &vertexData, gpu::lock::ReadOnly) && vertexData) {
            const auto* v = static_cast<const MeshVertex*>(vertexData);
            const auto at = [&](std::uint32_t i) {
                return wide ? static_cast<const std::uint32_t*>(indexData)[i] : static_cast<const std::uint16_t*>(indexData)[i];
            };
            for (std::uint32_t i = 0; i < indexCount; i += 3) {
                const std::uint32_t a = at(i), b = at(i + 1), c = at(i + 2);
                // A triangle with any out-of-range index is dropped entirely rather than clamped.
                if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
                for (std::uint32_t k : {a, b, c}) corners.push_back({v[k].x, v[k].y, v[k].z});
            }
            vertices->unlock();
        }
        indices->unlock();
    }
}

void writeTriangles(const std::vector<Vec3>& corners, JsonWriter& json) {
    json.key("triangles").beginArray();
    // One or two trailing corners that do not make up a full triangle are not written.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        json.beginArray();
        for (std::size_t k = i; k < i + 3; ++k) json.value(double(corners[k].x)).value(double(corners[k].y)).value(double(corners[k].z));
        json.endArray();
    }
    json.endArray();
}

}  // namespace kelmar::inspect
