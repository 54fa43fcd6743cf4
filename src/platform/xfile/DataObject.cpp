/*
 * Maps standard template identifiers and names to ObjectType, and gives ValueReader its typed
 * reads over a DataObject's flat value list. Every read goes through take(), which hands out the
 * next value and advances. Once the list runs out or any read meets the wrong kind, each later
 * read fails too, so a decoder can read a whole record and check failed() once.
 */
#include "platform/xfile/DataObject.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace kelmar::xfile {

namespace {

struct KnownType {
    ObjectType type;
    const char* name;
    const char* guid;
};

const KnownType kKnownTypes[] = {
    {ObjectType::Header, "Header", "3d82ab43-62da-11cf-ab39-0020af71e433"},
    {ObjectType::Frame, "Frame", "3d82ab46-62da-11cf-ab39-0020af71e433"},
    {ObjectType::FrameTransformMatrix, "FrameTransformMatrix", "f6f23f41-7686-11cf-8f52-0040333594a3"},
    {ObjectType::Mesh, "Mesh", "3d82ab44-62da-11cf-ab39-0020af71e433"},
    {ObjectType::MeshNormals, "MeshNormals", "f6f23f43-7686-11cf-8f52-0040333594a3"},
    {ObjectType::MeshTextureCoords, "MeshTextureCoords", "f6f23f40-7686-11cf-8f52-0040333594a3"},
    {ObjectType::MeshVertexColors, "MeshVertexColors", "1630b821-7842-11cf-8f52-0040333594a3"},
    {ObjectType::MeshMaterialList, "MeshMaterialList", "f6f23f42-7686-11cf-8f52-0040333594a3"},
    {ObjectType::Material, "Material", "3d82ab4d-62da-11cf-ab39-0020af71e433"},
    {ObjectType::TextureFilename, "TextureFilename", "a42790e1-7810-11cf-8f52-0040333594a3"},
    {ObjectType::XSkinMeshHeader, "XSkinMeshHeader", "3cf169ce-ff7c-44ab-93c0-f78f62d172e2"},
    {ObjectType::SkinWeights, "SkinWeights", "6f0d123b-bad2-4167-a0d0-80224f25fabb"},
    {ObjectType::VertexDuplicationIndices, "VertexDuplicationIndices", "b8d65549-d7c9-4995-89cf-53a9a8b031e3"},
    {ObjectType::AnimTicksPerSecond, "AnimTicksPerSecond", "9e415a43-7ba6-4a73-8743-b73d47e88476"},
    {ObjectType::AnimationSet, "AnimationSet", "3d82ab50-62da-11cf-ab39-0020af71e433"},
    {ObjectType::Animation, "Animation", "3d82ab4f-62da-11cf-ab39-0020af71e433"},
    {ObjectType::AnimationKey, "AnimationKey", "10dd46a8-775b-11cf-8f52-0040333594a3"},
    {ObjectType::AnimationOptions, "AnimationOptions", "e2bf56c0-840f-11cf-8f52-0040333594a3"},
};

}  // namespace

ObjectType objectTypeOf(const Guid& templateGuid) {
    // The table is built on the first call and kept. Each parseGuid result is dereferenced as it
    // is, so every entry in kKnownTypes must be a well-formed identifier.
    static const std::vector<std::pair<Guid, ObjectType>> byGuid = [] {
        std::vector<std::pair<Guid, ObjectType>> table;
        for (const KnownType& k : kKnownTypes) table.emplace_back(*parseGuid(k.guid), k.type);
        return table;
    }();
    // A linear search over the table; an identifier not in it gives Unknown.
    for (const auto& [guid, type] : byGuid)
        if (guid == templateGuid) return type;
    return ObjectType::Unknown;
}

ObjectType objectTypeNamed(std::string_view templateName) {
    // Matches ignoring case, so "mesh" and "MESH" both give ObjectType::Mesh.
    for (const KnownType& k : kKnownTypes)
        if (equalsIgnoreCase(k.name, templateName)) return k.type;
    return ObjectType::Unknown;
}

const Value* ValueReader::take() {
    // The failed flag is sticky: once it is set, take() returns null even when values remain.
    if (failed_ || at_ >= object_.values.size()) {
        failed_ = true;
        return nullptr;
    }
    return &object_.values[at_++];
}

bool ValueReader::u32(std::uint32_t& out) {
    const Value* v = take();
    if (!v) return false;
    switch (v->kind) {
        case Value::Kind::Unsigned: out = v->u; return true;
        case Value::Kind::Float:
            // A whole number written with a fraction ("24.0") still counts.
            if (v->f >= 0.0f && v->f < 4294967296.0f && std::floor(v->f) == v->f) {
                out = static_cast<std::uint32_t>(v->f);
                return true;
            }
            break;
        default: break;
    }
    failed_ = true;
    return false;
}

bool ValueReader::f32(float& out) {
    const Value* v = take();
    if (!v) return false;
    switch (v->kind) {
        case Value::Kind::Float: out = v->f; return true;
        // Every numeric kind converts to float. Only a String value fails.
        case Value::Kind::Unsigned: out = static_cast<float>(v->u); return true;
        case Value::Kind::Negative: out = static_cast<float>(v->i); return true;
        default: failed_ = true; return false;
    }
}

bool ValueReader::string(std::string_view& out) {
    const Value* v = take();
    if (!v) return false;
    // v->u is an index into the object's strings, so an index past their end counts as a failed
    // read.
    if (v->kind != Value::Kind::String || v->u >= object_.strings.size()) {
        failed_ = true;
        return false;
    }
    // The view points into the DataObject's own string, so it is valid only as long as the object
    // lives.
    out = object_.strings[v->u];
    return true;
}

bool ValueReader::vec3(Vec3& out) {
    Vec3 v;
    // Reading into a temporary leaves out untouched when any component fails, though the reader
    // stays marked as failed.
    if (!f32(v.x) || !f32(v.y) || !f32(v.z)) return false;
    out = v;
    return true;
}

bool ValueReader::matrix(Matrix& out) {
    Matrix m;
    // The values fill the matrix row by row in file order: value 5 (counting from 0) goes to
    // m[1][1].
    for (int i = 0; i < 16; ++i)
        if (!f32(m.m[i / 4][i % 4])) return false;
    out = m;
    return true;
}

}  // namespace kelmar::xfile
