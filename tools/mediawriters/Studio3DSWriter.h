#pragma once
// Writes 3D Studio files (.3ds): materials, triangle meshes with mapping
// coordinates and material groups, cameras, lights, and the keyframer's nodes
// with position, rotation, scale, roll and field-of-view tracks.
//
// Everything is given in the engine's axes (left-handed, y up, see Mesh.h)
// and written in the file's (z up): positions and axes swap y and z, faces
// are listed the other way round, v runs up the picture, and rotation keys
// become turns from the key before. Tracks are keyed in frames.
//
// The lower level, in the file's own terms, is public too: tests use it to
// lay out exactly the chunks they are about.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Mesh.h"
#include "Studio3DSChunk.h"
#include "platform/math/Quaternion.h"

namespace kelmar::media {

struct Studio3DSMaterial {
    std::string name{};
    Vec3 ambient{0.1f, 0.1f, 0.1f};
    Vec3 diffuse{0.8f, 0.8f, 0.8f};
    Vec3 specular{1.0f, 1.0f, 1.0f};
    int shininess = 20;         // percent
    int transparency = 0;       // percent
    int selfIllumination = 0;   // percent
    bool twoSided = false;
    bool additive = false;
    std::string texture{};        // picture paths as media are named; empty: none
    std::string reflectionMap{};
    std::string opacityMap{};
};

struct Studio3DSMesh {
    std::string name{};
    Mesh mesh{};                           // at most 65535 vertices and triangles
    std::vector<std::string> materials{};  // by triangle group; a group without one is drawn plain grey
};

struct Studio3DSCamera {
    std::string name{};
    Vec3 position{0.0f, 0.0f, -10.0f};
    Vec3 target{};
    float bank = 0.0f;  // degrees
    float lens = 45.0f;  // the engine takes it as the field of view in degrees
    float nearPlane = 0.1f, farPlane = 1000.0f;
};

struct Studio3DSLight {
    std::string name{};
    Vec3 position{};
    Vec3 colour{1.0f, 1.0f, 1.0f};
    float multiplier = 1.0f;
    float range = 0.0f;  // inner range; 0: unlimited
    bool spot = false;
    Vec3 spotTarget{};
    float hotspot = 30.0f, falloff = 45.0f;  // degrees
};

enum class Studio3DSNodeKind : std::uint16_t {
    ambient = 0xB001,
    mesh = 0xB002,
    camera = 0xB003,
    cameraTarget = 0xB004,
    omniLight = 0xB005,
    spotTarget = 0xB006,
    spotLight = 0xB007,
};

struct Studio3DSVectorKey {
    std::uint32_t frame = 0;
    Vec3 value{};
};
// Orientations are absolute; the writer stores each as the turn from the
// key before, as the format wants.
struct Studio3DSRotationKey {
    std::uint32_t frame = 0;
    Quaternion orientation{};
};
struct Studio3DSScalarKey {
    std::uint32_t frame = 0;
    float value = 0.0f;  // degrees
};

// One keyframer node. Nodes are numbered by their position in the list; a
// camera or spot light's target node comes right after it, with its name.
struct Studio3DSNode {
    Studio3DSNodeKind kind = Studio3DSNodeKind::mesh;
    std::string name;  // the mesh, camera or light it animates ("$$$DUMMY": a null)
    int parent = -1;   // position of the parent node in the list
    std::optional<std::string> instance{};  // a further copy of a mesh
    Vec3 pivot{};
    std::vector<Studio3DSVectorKey> position{}, scale{};
    std::vector<Studio3DSRotationKey> rotation{};
    std::vector<Studio3DSScalarKey> roll{}, fov{};
    std::uint16_t rotationFlags = 0;  // 2 repeat, 3 loop, as the file's track flags
};

struct Studio3DSFog {
    float nearPlane = 0.0f, nearDensity = 0.0f, farPlane = 100.0f, farDensity = 100.0f;  // densities in percent
    Vec3 colour{};
};

struct Studio3DSScene {
    std::vector<Studio3DSMaterial> materials{};
    std::vector<Studio3DSMesh> meshes{};
    std::vector<Studio3DSCamera> cameras{};
    std::vector<Studio3DSLight> lights{};
    Vec3 ambient{0.2f, 0.2f, 0.2f};
    std::optional<Studio3DSFog> fog{};
    std::uint32_t firstFrame = 0, lastFrame = 100;
    // Empty: one still node for each mesh, light and camera (with its target)
    // at the places the editor gives them.
    std::vector<Studio3DSNode> nodes{};
};

// The file's bytes; empty, with one line on standard error naming the mesh,
// when a mesh has more vertices or triangles than the format counts.
std::vector<std::uint8_t> writeStudio3DS(const Studio3DSScene& scene);

// --- The file's own terms (z up, turns as stored) ---

// A keyframer track key: the frame, the values (3 position/scale; 4 rotation:
// angle in radians then axis; 1 roll/fov), and spline values by flag bit
// (0 tension, 1 continuity, 2 bias, 3 ease to, 4 ease from).
struct Studio3DSKey {
    Studio3DSKey(std::uint32_t keyFrame, std::vector<float> keyValues, std::vector<std::pair<int, float>> splineValues = {})
        : frame(keyFrame), values(std::move(keyValues)), spline(std::move(splineValues)) {}

    std::uint32_t frame = 0;
    std::vector<float> values{};
    std::vector<std::pair<int, float>> spline{};
};

Studio3DSChunk studio3DSTrack(std::uint16_t id, const std::vector<Studio3DSKey>& keys, std::uint16_t flags = 0);

// A keyframer node as stored: its block ID (0xB002 a mesh node), node ID,
// name, parent's node ID (0xFFFF none), and tracks of stored keys.
struct Studio3DSFileNode {
    Studio3DSFileNode(std::uint16_t blockId, std::uint16_t nodeId, std::string nodeName)
        : block(blockId), id(nodeId), name(std::move(nodeName)) {}

    std::uint16_t block = 0xB002;
    std::uint16_t id = 0;
    std::string name;
    std::uint16_t parent = 0xFFFF;
    std::optional<std::string> instance;
    std::optional<std::array<float, 3>> pivot;
    std::vector<Studio3DSKey> position, rotation, scale, fov, roll;
    std::uint16_t rotationFlags = 0;
};
Studio3DSChunk studio3DSNode(const Studio3DSFileNode& node);

// A colour chunk holding 24-bit red, green, blue.
Studio3DSChunk studio3DSByteColour(std::uint16_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The main chunk around editor chunks (materials, objects) and keyframer
// chunks (nodes), with the version chunks; no keyframer without nodes.
std::vector<std::uint8_t> studio3DSFile(const std::vector<Studio3DSChunk>& editor,
                                        const std::vector<Studio3DSChunk>& keyframer = {});

}  // namespace kelmar::media
