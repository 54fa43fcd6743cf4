#include "scene/studio3ds/Studio3DSScene.h"

#include "base/Text.h"

namespace kelmar {

namespace {

template <class Item>
const Item* findByName(const std::vector<Item>& items, std::string_view name) {
    for (const Item& item : items)
        if (equalsIgnoreCase(item.name, name)) return &item;
    return nullptr;
}

}  // namespace

const NodeTrack* KeyframerNode::track(std::uint32_t trackKind) const {
    for (const NodeTrack& t : tracks)
        if (t.kind == trackKind) return &t;
    return nullptr;
}

const EditorMesh* Studio3DSScene::findMeshWithFaces(std::string_view name) const {
    for (const EditorMesh& mesh : meshes)
        if (!mesh.vertices.empty() && !mesh.faces.empty() && equalsIgnoreCase(mesh.name, name)) return &mesh;
    return nullptr;
}

const EditorCamera* Studio3DSScene::findCamera(std::string_view name) const { return findByName(cameras, name); }

const EditorLight* Studio3DSScene::findLight(std::string_view name) const { return findByName(lights, name); }

std::int32_t Studio3DSScene::materialIndex(std::string_view name) const {
    const EditorMaterial* material = findByName(materials, name);
    return material ? static_cast<std::int32_t>(material - materials.data()) : -1;
}

}  // namespace kelmar
