#pragma once
// A data object of a .x file as read: its template's name, its own name, its
// values in file order (the members flattened, as both encodings store
// them), and its children, each either an object of its own or a resolved
// reference to an object elsewhere in the file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Matrix.h"
#include "platform/xfile/Guid.h"

namespace kelmar::xfile {

// The data objects this reader knows by their standard identifiers.
enum class ObjectType : std::uint8_t {
    Unknown,
    Header,
    Frame,
    FrameTransformMatrix,
    Mesh,
    MeshNormals,
    MeshTextureCoords,
    MeshVertexColors,
    MeshMaterialList,
    Material,
    TextureFilename,
    XSkinMeshHeader,
    SkinWeights,
    VertexDuplicationIndices,
    AnimTicksPerSecond,
    AnimationSet,
    Animation,
    AnimationKey,
    AnimationOptions,
};

// The type of the standard template with this identifier (Unknown for others).
ObjectType objectTypeOf(const Guid& templateGuid);
// The type of the standard template of this name, ignoring case.
ObjectType objectTypeNamed(std::string_view templateName);

struct Value {
    enum class Kind : std::uint8_t { Unsigned, Negative, Float, String };
    Kind kind = Kind::Unsigned;
    union {
        std::uint32_t u;
        std::int32_t i;
        float f;
    };
    Value() : u(0) {}
};

class DataObject {
public:
    struct Child {
        std::unique_ptr<DataObject> object;  // an object of its own, or
        const DataObject* reference = nullptr;  // the object a { name } reference resolved to
        std::string referenceName;  // the name (or identifier) the reference gave

        bool isReference() const { return !object; }
        const DataObject& data() const { return object ? *object : *reference; }
    };

    ObjectType type = ObjectType::Unknown;
    std::string templateName;
    std::string name;
    bool hasGuid = false;
    Guid guid;
    std::vector<Value> values;
    std::vector<std::string> strings;  // what String values index
    std::vector<Child> children;
};

// Reads an object's values in order. A read that finds no value, or one of
// another kind, fails and marks the reader, so a decoder reads all its
// fields and asks once whether they were there.
class ValueReader {
public:
    explicit ValueReader(const DataObject& object) : object_(object) {}

    bool u32(std::uint32_t& out);
    bool f32(float& out);
    bool string(std::string_view& out);
    bool vec3(Vec3& out);
    bool matrix(Matrix& out);
    // Values not yet read.
    std::size_t remaining() const { return object_.values.size() - at_; }
    // True when `count` elements of `valuesEach` values each can still be
    // there (so a count from the file never sizes an allocation by itself).
    bool canHold(std::uint64_t count, std::uint64_t valuesEach) const {
        return count * valuesEach <= remaining();
    }
    bool failed() const { return failed_; }

private:
    const Value* take();
    const DataObject& object_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace kelmar::xfile
