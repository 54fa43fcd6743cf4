#pragma once
// The contents of LightWave scene files (.lws) as read, before a Scene is
// built from them: the scene values and the items (objects, nulls, lights,
// cameras) with their parents, targets and motions as raw envelope keys.
//
// Two generations: LightWave 6 scene text (format 3, and the later formats 4
// and 5 where their statements are the same) keys motions in seconds with
// rotations in radians; LightWave 5 scene text (format 1, and format 2 of
// later LightWave 5 releases) keys them in frames with rotations in degrees
// and colours on a 0..255 scale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "scene/lightwave/Envelope.h"
#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

// The format version on the second line of a scene file ("LWSC", version);
// -1 when the text does not start that way.
int lightWaveSceneVersion(std::string_view text);

// A value given either by a number or by an envelope (LightWave 6 form).
struct EnvelopedValue {
    float value = 0.0f;
    Envelope envelope;  // no keys: the value counts
    bool hasEnvelope() const { return !envelope.keys.empty(); }
};

enum LightWave6ItemKind { LW6_OBJECT = 0, LW6_LIGHT = 1, LW6_CAMERA = 2 };

struct LightWave6Item {
    int kind = LW6_OBJECT;
    std::string name;
    std::int32_t parentIndex = -1;  // into the list of the parent's kind
    std::int32_t parentKind = 0;    // 1 object, 2 light, 3 camera
    std::int32_t targetIndex = 0;   // 1-based position among the built objects; 0 none
    EnvelopeGroup motion;
    std::int32_t instance = -1;     // number among items of the same name; -1 unique
    // Objects.
    bool isNull = false;
    std::int32_t layer = 0;  // 1-based
    std::string fileName;
    // Lights.
    std::int32_t lightType = 0;
    std::int32_t quality = 0;
    Float3 colour{1.0f, 1.0f, 1.0f};
    EnvelopeGroup colourEnvelopes;  // red, green, blue
    EnvelopedValue intensity{1.0f, {}};
    EnvelopedValue range{1.0f, {}};
    EnvelopedValue coneAngle;  // degrees
    EnvelopedValue edgeAngle;  // degrees
    // Cameras.
    EnvelopedValue zoomFactor{3.2f, {}};
};

class LightWave6Scene : public RefObject {
public:
    int version = 3;
    float firstFrame = 0.0f, lastFrame = 0.0f, frameStep = 0.0f, framesPerSecond = 0.0f;
    Float3 ambientColour{};
    EnvelopedValue ambientIntensity{1.0f, {}};
    EnvelopedValue globalLightIntensity{1.0f, {}};
    std::int32_t fogType = 0;
    EnvelopedValue fogMinDist, fogMaxDist, fogMinAmount, fogMaxAmount;
    Float3 fogColour{};
    std::vector<LightWave6Item> items;
    // Positions in `items` of each kind, in file order.
    std::vector<std::size_t> objectItems, lightItems, cameraItems;
};

// Reads LightWave 6 scene text. Never fails: lines it does not know are
// skipped, numbers it cannot read are 0.
Ref<LightWave6Scene> readLightWave6Scene(std::string_view text);

// A value given by a number or a LightWave 5 envelope.
struct LightWave5Value {
    float value = 0.0f;
    LightWave5Envelope envelope;
    bool hasEnvelope() const { return !envelope.keys.empty(); }
};

enum LightWave5ItemKind { LW5_OBJECT = 1, LW5_CAMERA = 2, LW5_LIGHT = 4, LW5_NULL = 8 };

struct LightWave5Item {
    int kind = LW5_OBJECT;
    std::string name;
    std::int32_t parentIndex = 0;  // 1-based into the items; 0 none
    std::int32_t targetIndex = 0;  // 1-based into the items; 0 none
    // Format 1: one envelope of nine values per key (x, y, z, heading, pitch,
    // bank, scale x, y, z; six for cameras and lights).
    LightWave5Envelope motion;
    // Format 2: one envelope per channel in the same order, keyed in seconds,
    // rotations in degrees.
    EnvelopeGroup channelMotion;
    std::int32_t instance = -1;
    // Objects and nulls.
    std::int32_t unseenByCamera = 0, unaffectedByFog = 0, unseenByRays = 0, shadowOptions = 0;
    Float3 pivot{};
    std::string fileName;
    // Cameras.
    LightWave5Value zoomFactor{3.2f, {}};
    // Lights.
    std::int32_t lightType = 0;
    Float3 colour{1.0f, 1.0f, 1.0f};  // 0..1
    LightWave5Value intensity{1.0f, {}};
    std::int32_t falloff = 0;
    LightWave5Value range;
    LightWave5Value coneAngle, edgeAngle;  // degrees
    std::int32_t shadowType = 0, noDiffuse = 0, noSpecular = 0;
};

class LightWave5Scene : public RefObject {
public:
    int version = 1;
    float firstFrame = 0.0f, lastFrame = 0.0f, frameStep = 0.0f, framesPerSecond = 0.0f;
    Float3 ambientColour{};  // 0..1
    LightWave5Value ambIntensity{1.0f, {}};
    std::int32_t fogType = 0;
    LightWave5Value fogMinDist, fogMaxDist, fogMinAmount, fogMaxAmount;
    Float3 fogColour{};  // 0..1
    std::vector<LightWave5Item> items;
};

// Reads LightWave 5 scene text; as readLightWave6Scene.
Ref<LightWave5Scene> readLightWave5Scene(std::string_view text);

// Gives every item whose name (ignoring ASCII case) is shared with another
// its number among them (`instance`, from 0) and renames it
// "<name> (<instance + 1>)"; unique names keep instance -1.
void numberDuplicateNames(std::vector<LightWave6Item>& items);
void numberDuplicateNames(std::vector<LightWave5Item>& items);

}  // namespace kelmar
