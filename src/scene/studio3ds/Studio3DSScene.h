#pragma once
// The contents of a 3D Studio file as read, before a Scene is built from it:
// the editor's materials, meshes, cameras and lights, the atmosphere, and the
// keyframer's nodes with their tracks. Coordinates are as in the file (z up);
// the build swaps them into the scene's y-up axes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "gfx/ColorF.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"
#include "scene/StudioTrackChannels.h"

namespace kelmar {

// A picture used by a material, with its placement (kept, not used).
struct MaterialMap {
    std::string name;  // file name as stored
    std::uint32_t tiling = 0;
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float rotation = 0.0f;
};

struct EditorMaterial {
    std::string name;
    ColorF ambient{0, 0, 0, 1};
    ColorF diffuse{1, 1, 1, 1};
    ColorF specular{1, 1, 1, 1};
    std::uint16_t shading = 0;
    bool twoSided = false;
    bool wireframe = false;
    bool additive = false;
    bool soften = false;
    float transparency = 0.0f;
    float selfIllumination = 0.0f;
    float shininess = 0.0f;
    float shininessStrength = 0.0f;
    float bumpPercentage = 0.0f;
    std::optional<MaterialMap> textureMap;
    std::optional<MaterialMap> opacityMap;
    std::optional<MaterialMap> reflectionMap;
    std::optional<MaterialMap> bumpMap;
    std::optional<MaterialMap> textureMask;
    std::optional<MaterialMap> opacityMask;
    std::optional<MaterialMap> reflectionMask;
    std::optional<MaterialMap> bumpMask;
};

struct EditorFace {
    std::uint16_t a = 0, b = 0, c = 0;
    std::uint16_t flags = 0;
    std::int32_t materialIndex = -1;  // into Studio3DSScene::materials; -1: none (drawn in the default grey)
    Vec3 normal{};
};

struct EditorVertex {
    Vec3 position{};
    Vec3 normal{};
    float u = 0.0f, v = 0.0f;
    std::uint16_t flags = 0;
};

// Kind codes of the editor objects.
enum EditorObjectKind : std::uint32_t { EDITOR_CAMERA = 1, EDITOR_LIGHT = 2, EDITOR_MESH = 4 };

struct EditorMesh {
    std::string name;
    bool hidden = false;
    std::vector<EditorVertex> vertices;
    std::vector<EditorFace> faces;
    // As read: rows x axis, y axis, z axis, origin of the object in the
    // file's space. After preparation: the inverse of that placement in the
    // scene's axes, which takes file positions into the object's own space.
    Matrix localAxes = matrixIdentity();
    // After preparation: the origin of the placement in the scene's axes.
    Vec3 origin{};
};

struct EditorCamera {
    std::string name;
    bool hidden = false;
    Vec3 position{0, 0, 0};
    Vec3 target{0, 0, 1};
    float bank = 0.0f;  // degrees
    float lens = 60.0f;
    bool seeCone = false;
    float nearPlane = 0.001f;
    float farPlane = 1000.0f;
};

struct EditorLight {
    std::string name;
    bool hidden = false;
    ColorF colour{1, 1, 1, 1};
    Vec3 position{};
    bool spot = false;
    bool seeCone = false;
    Vec3 spotTarget{};
    float roll = 0.0f;
    bool off = false;
    float outerRange = 0.0f;
    float innerRange = 0.0f;
    float multiplier = 1.0f;
    float attenuation = 0.0f;
    float aspect = 0.0f;
    float hotspot = 0.0f;
    float falloff = 0.0f;
};

// One editor object in file order: which list it is in, and where.
struct EditorObjectRef {
    std::uint32_t kind = 0;  // EditorObjectKind
    std::size_t index = 0;
};

// Kind codes of the keyframer nodes.
enum KeyframerNodeKind : std::uint32_t {
    NODE_AMBIENT = 1,
    NODE_MESH = 2,
    NODE_CAMERA = 4,
    NODE_CAMERA_TARGET = 8,
    NODE_OMNI_LIGHT = 16,
    NODE_SPOT_TARGET = 32,
    NODE_SPOT_LIGHT = 64,
};

// Kind codes of the node tracks.
enum NodeTrackKind : std::uint32_t {
    TRACK_POSITION = 1,
    TRACK_ROTATION = 2,
    TRACK_SCALE = 4,
    TRACK_FOV = 8,
    TRACK_ROLL = 16,
};

struct NodeTrack {
    std::uint32_t kind = 0;  // NodeTrackKind
    std::uint16_t flags = 0;
    std::vector<StudioTrackKey> keys;
};

constexpr std::uint16_t kNoParent = 0xFFFF;

struct KeyframerNode {
    std::uint32_t kind = 0;  // KeyframerNodeKind
    std::uint16_t nodeId = 0;
    std::string name;
    std::uint16_t flags1 = 0, flags2 = 0;
    std::uint16_t parentIndex = 0;  // position in the node list; kNoParent for none
    std::optional<std::string> instanceName;
    std::int32_t targetId = -1;  // target nodes: the nodeId of the node they belong to
    Vec3 pivot{};
    std::vector<NodeTrack> tracks;

    // The first track of that kind, or null.
    const NodeTrack* track(std::uint32_t trackKind) const;
};

// Fog, layer fog and distance cue: read and kept for inspection only.
struct Atmosphere {
    bool useFog = false;
    ColorF fogColour{0, 0, 0, 1};
    float fogNearPlane = 0.0f, fogFarPlane = 0.0f;
    float fogNearDensity = 0.0f, fogFarDensity = 0.0f;
    bool fogBackground = false;
    bool useLayerFog = false;
    ColorF layerFogColour{0, 0, 0, 1};
    float layerFogNearY = 0.0f, layerFogFarY = 0.0f, layerFogDensity = 0.0f;
    std::uint32_t layerFogFlags = 0;
    bool useDistanceCue = false;
    float cueNearPlane = 0.0f, cueNearDimming = 0.0f;
    float cueFarPlane = 0.0f, cueFarDimming = 0.0f;
    bool cueBackground = false;
};

class Studio3DSScene : public RefObject {
public:
    std::string currentObjectName;  // of the last named-object chunk
    std::vector<EditorMaterial> materials;
    std::vector<EditorObjectRef> editorObjects;
    std::vector<EditorCamera> cameras;
    std::vector<EditorLight> lights;
    std::vector<EditorMesh> meshes;
    std::vector<KeyframerNode> nodes;
    Atmosphere atmosphere;
};

}  // namespace kelmar
