#pragma once
// A scene object with triangle geometry: one vertex buffer shared by parts,
// each an index buffer drawn with one material. Opaque parts draw in pass 0,
// blended parts in pass 1.

#include <string>
#include <string_view>
#include <vector>

#include "gfx/VertexBuffer.h"
#include "scene/Material.h"
#include "scene/MeshPart.h"
#include "scene/SceneObject.h"

namespace kelmar {

class SceneMesh : public SceneObject {
public:
    SceneMesh();

    std::uint32_t kind() const override { return KIND_MESH; }

    // Replaces the vertex buffer with one of `count` mesh vertices; false
    // for count <= 0 or when the device cannot make it.
    bool createVertexBuffer(gpu::Device& device, int count);
    // False for none (the current buffer stays).
    bool setVertexBuffer(Ref<VertexBuffer> buffer);
    VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }

    std::size_t partCount() const { return parts_.size(); }
    MeshPart* partAt(std::size_t index) const { return parts_[index].get(); }
    void addPart(Ref<MeshPart> part) { parts_.push_back(std::move(part)); }

    // Materials by name while a loader builds the mesh.
    void addMeshMaterial(Ref<Material> material) { meshMaterials_.push_back(std::move(material)); }
    Material* findMeshMaterial(std::string_view name) const;
    std::size_t meshMaterialCount() const { return meshMaterials_.size(); }

    // Texture transform of environment maps (camera-space normals -1..1 to 0..1).
    const Matrix& envMatrix() const { return envMatrix_; }
    void setEnvMatrix(const Matrix& m) { envMatrix_ = m; }

    // The distance of the farthest vertex from the mesh origin, read from
    // the vertex buffer.
    void computeRadius();
    float radius() const { return radius_; }
    // radius times the largest scale component.
    float boundingRadius() const;

    const std::string& sourceName() const { return sourceName_; }
    void setSourceName(std::string_view name) { sourceName_ = name; }

    // A new mesh sharing this one's vertex buffer and parts, with the same
    // envMatrix, radius and sourceName; everything else at creation values.
    Ref<SceneMesh> clone() const;

protected:
    // Nothing (children neither) when hidden or culled; else the callback or
    // the parts of this pass.
    bool drawOwn(const DrawContext& draw, FrameContext& ctx) override;

private:
    void drawParts(gpu::Device& device, bool blended) const;

    std::string sourceName_;
    Ref<VertexBuffer> vertexBuffer_;
    std::vector<Ref<MeshPart>> parts_;
    std::vector<Ref<Material>> meshMaterials_;
    Matrix envMatrix_;
    float radius_ = 0.0f;
};

}  // namespace kelmar
