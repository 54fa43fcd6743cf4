#pragma once
// Writes LightWave scene text (LWSC format 3, as LightWave 6 saves it):
// objects loaded from object files, nulls, lights and cameras with their
// motions as keyed envelopes, parents, targets, ambient light and fog.
// Motions are keyed in seconds with rotations in radians; objects come first
// in the file, then lights, then cameras.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace kelmar::media {

// Key shapes (how the curve leaves the key) and behaviours outside the keys.
enum class LightWaveShape { tcb = 0, hermite = 1, bezier = 2, linear = 3, stepped = 4 };
enum class LightWaveBehaviour { reset = 0, constant = 1, repeat = 2, oscillate = 3, offsetRepeat = 4, linear = 5 };

struct LightWaveKey {
    float time = 0.0f;  // seconds
    float value = 0.0f;
    LightWaveShape shape = LightWaveShape::tcb;
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
};

struct LightWaveEnvelope {
    std::vector<LightWaveKey> keys{};
    LightWaveBehaviour pre = LightWaveBehaviour::constant;
    LightWaveBehaviour post = LightWaveBehaviour::constant;
};

// A value that is either fixed or follows an envelope (when it has keys).
struct LightWaveValue {
    float value = 0.0f;
    LightWaveEnvelope envelope{};
};

// Nine envelopes: position x, y, z; heading, pitch, bank (radians); scale x, y, z.
struct LightWaveMotion {
    std::array<LightWaveEnvelope, 9> channels{};
    LightWaveBehaviour post = LightWaveBehaviour::constant;  // for every channel

    // A key on all nine channels at `time`.
    LightWaveMotion& key(float time, const Vec3& position, const Vec3& headingPitchBank = {},
                         const Vec3& scale = {1.0f, 1.0f, 1.0f}, LightWaveShape shape = LightWaveShape::tcb);
    // Standing still: one key at time 0.
    static LightWaveMotion at(const Vec3& position, const Vec3& headingPitchBank = {});
};

enum class LightWaveItemKind { object = 1, light = 2, camera = 3 };

// Another item of the scene: its kind and its position in that kind's list.
struct LightWaveItemRef {
    LightWaveItemKind kind = LightWaveItemKind::object;
    std::uint32_t index = 0;
};

struct LightWaveSceneObject {
    std::string file{};      // the object file as media are named, e.g. "media/arena.lwo"; empty: a null
    std::string nullName{};  // a null's name
    int layer = 1;         // 1-based
    LightWaveMotion motion = LightWaveMotion::at({});
    std::optional<LightWaveItemRef> parent{};
    std::optional<std::uint32_t> target{};  // an object to face, by index in the objects
};

enum class LightWaveLightType { distant = 0, point = 1, spot = 2 };

struct LightWaveLight {
    std::string name = "Light";
    LightWaveLightType type = LightWaveLightType::distant;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    LightWaveValue intensity{1.0f, {}};
    float coneAngle = 30.0f;  // spot lights, degrees
    float edgeAngle = 5.0f;
    LightWaveMotion motion = LightWaveMotion::at({});
    std::optional<LightWaveItemRef> parent{};
    std::optional<std::uint32_t> target{};
};

struct LightWaveCamera {
    std::string name = "Camera";
    LightWaveValue zoom{3.2f, {}};  // zoom factor: 3.2 is about 35 degrees of vertical view
    LightWaveMotion motion = LightWaveMotion::at({0.0f, 0.0f, -5.0f});
    std::optional<LightWaveItemRef> parent{};
    std::optional<std::uint32_t> target{};
};

struct LightWaveFog {
    int type = 0;  // 0 none, 1 linear, 2 nonlinear
    LightWaveValue minDistance{0.0f, {}}, maxDistance{10.0f, {}};
    float minAmount = 0.0f, maxAmount = 1.0f;
    Vec3 colour{};
};

struct LightWaveScene {
    int firstFrame = 0, lastFrame = 60;
    float framesPerSecond = 30.0f;
    Vec3 ambientColour{1.0f, 1.0f, 1.0f};
    LightWaveValue ambientIntensity{0.25f, {}};
    LightWaveFog fog{};
    std::vector<LightWaveSceneObject> objects{};
    std::vector<LightWaveLight> lights{};
    std::vector<LightWaveCamera> cameras{};
};

std::string writeLightWaveScene(const LightWaveScene& scene);

// The zoom factor giving a field of view of `degrees`: the view is
// 2 atan(1 / zoom) wide.
float lightWaveZoomForFov(float degrees);

}  // namespace kelmar::media
