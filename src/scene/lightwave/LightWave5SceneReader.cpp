// Reading LightWave 5 scene text into a LightWave5Scene.

#include "scene/lightwave/LightWaveScene.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/SceneTextValues.h"

namespace kelmar {
namespace {

// For example, 255 maps to 1.
constexpr float kByteToUnit = 0.003921569f;  // 1/255

// Statement values are positions in this space-separated table, so a keyword added or moved here
// must be added or moved in the enum too.
constexpr std::string_view kStatements =
    "FirstFrame LastFrame FrameStep FramesPerSecond AmbientColor AmbIntensity FogType FogMinDist "
    "FogMaxDist FogMinAmount FogMaxAmount FogColor LoadObject AddNullObject ShowCamera AddLight";
enum Statement {
    FIRST_FRAME, LAST_FRAME, FRAME_STEP, FRAMES_PER_SECOND, AMBIENT_COLOR, AMB_INTENSITY, FOG_TYPE,
    FOG_MIN_DIST, FOG_MAX_DIST, FOG_MIN_AMOUNT, FOG_MAX_AMOUNT, FOG_COLOR, LOAD_OBJECT,
    ADD_NULL_OBJECT, SHOW_CAMERA, ADD_LIGHT,
};

// Block statements. Object and null blocks share the first eight; objects
// read bone and morph statements only to step over their envelopes. Every
// table ends with the behaviour line of format 2 motions.
constexpr std::string_view kObjectBlock =
    "ObjectMotion ParentObject TargetObject UnseenByCamera UnaffectedByFog UnseenByRays ShadowOptions "
    "PivotPoint MetaMorph MorphTarget MorphSurfaces BoneFalloffType AddBone BoneName ShowBone BoneActive "
    "BoneRestPosition BoneRestDirection BoneRestLength ScaleBoneStrength BoneStrength BoneMotion "
    "BoneLimitedRange BoneMinRange BoneMaxRange BoneJointComp BoneJointCompParent BoneMuscleFlex "
    "BoneMuscleFlexParent Pre/PostBehavior";
// The named values are the table positions that need handling, and the explicit numbers keep them
// in step with kObjectBlock: AddBone is the thirteenth name and so 12. Names without a value still
// match and reach the default branch.
enum ObjectStatement {
    OBJECT_MOTION, PARENT_OBJECT, TARGET_OBJECT, UNSEEN_BY_CAMERA, UNAFFECTED_BY_FOG, UNSEEN_BY_RAYS,
    SHADOW_OPTIONS, PIVOT_POINT, META_MORPH, ADD_BONE = 12, BONE_MOTION = 21, BONE_JOINT_COMP = 25,
    BONE_MUSCLE_FLEX_PARENT = 28, OBJECT_BEHAVIOURS = 29,
};
constexpr std::string_view kNullBlock =
    "ObjectMotion ParentObject TargetObject UnseenByCamera UnaffectedByFog UnseenByRays ShadowOptions "
    "PivotPoint Pre/PostBehavior";
// Pre/PostBehavior sits at position 8 in kNullBlock; objectBlock maps it to OBJECT_BEHAVIOURS so
// that both tables share one switch.
constexpr int NULL_BEHAVIOURS = 8;
constexpr std::string_view kCameraBlock = "CameraMotion ParentObject TargetObject ZoomFactor Pre/PostBehavior";
enum CameraStatement { CAMERA_MOTION, CAMERA_PARENT, CAMERA_TARGET, ZOOM_FACTOR, CAMERA_BEHAVIOURS };
constexpr std::string_view kLightBlock =
    "LightMotion ParentObject TargetObject LightName LightType LightColor LgtIntensity LightFalloff "
    "LightRange ConeAngle EdgeAngle ShadowType NoDiffuse NoSpecular Pre/PostBehavior";
enum LightStatement {
    LIGHT_MOTION, LIGHT_PARENT, LIGHT_TARGET, LIGHT_NAME, LIGHT_TYPE, LIGHT_COLOR, LGT_INTENSITY,
    LIGHT_FALLOFF, LIGHT_RANGE, CONE_ANGLE, EDGE_ANGLE, SHADOW_TYPE, NO_DIFFUSE, NO_SPECULAR,
    LIGHT_BEHAVIOURS,
};

// A value is either an envelope or a plain number after the keyword.
void readValue(LineReader& r, LightWave5Value& out) {
    if (r.hasEnvelopeMarker()) out.envelope = readLightWave5Envelope(r);
    else out.value = floatAfterKeyword(r);
}

// A motion of format 2: the channel count, then per channel the key count and
// one line per key (value, time in seconds, span type, tension, continuity,
// bias). The behaviours come on a later Pre/PostBehavior line.
EnvelopeGroup readChannelMotion(LineReader& r) {
    EnvelopeGroup group;
    std::int32_t channels = 0;
    // Without a readable channel count, the motion is empty.
    if (!r.readLine() || !r.readInt(channels)) return group;
    for (std::int32_t c = 0; c < channels; ++c) {
        std::int32_t keys = 0;
        if (!r.readLine()) return group;
        // An unreadable key count stays 0 and leaves an envelope with no keys. Each channel still
        // gets its envelope, so behaviours pair up with channels by position.
        r.readInt(keys);
        Envelope& envelope = group.emplace_back();
        for (std::int32_t k = 0; k < keys; ++k) {
            // Text that ends mid-motion keeps the channels and keys read so far.
            if (!r.readLine()) return group;
            EnvelopeKey& key = envelope.keys.emplace_back();
            // The span type is read only to get past it to tension.
            std::int32_t span = 0;
            r.readFloat(key.value);
            r.readFloat(key.time);
            r.readInt(span);
            r.readFloat(key.tension);
            r.readFloat(key.continuity);
            r.readFloat(key.bias);
        }
    }
    return group;
}

void readBehaviours(LineReader& r, EnvelopeGroup& group) {
    // After the keyword come a pre and a post behaviour for each channel, in channel order. With a
    // format 1 motion, channelMotion is empty and nothing is read.
    r.skipToken();
    for (Envelope& e : group) {
        r.readInt(e.preBehaviour);
        r.readInt(e.postBehaviour);
    }
}

class Lw5SceneReader {
public:
    explicit Lw5SceneReader(LightWave5Scene& scene) : s_(scene) {}

    // Statements that open a block read that block's lines themselves, so this loop resumes after
    // the block's empty line.
    void read(LineReader& r) {
        while (r.readLine()) statement(r, r.matchKeyword(kStatements));
    }

private:
    // Items are kept in statement order, and the 1-based parent and target numbers count items in
    // this order.
    LightWave5Item& add(int kind, std::string name) {
        LightWave5Item& item = s_.items.emplace_back();
        item.kind = kind;
        item.name = std::move(name);
        return item;
    }

    void readMotion(LineReader& r, LightWave5Item& item) {
        // The version set before reading decides the motion format for every item.
        if (s_.version == 2) item.channelMotion = readChannelMotion(r);
        else item.motion = readLightWave5Envelope(r);
    }

    // Calls handle(index) for every line of the block that follows a new item,
    // up to the first empty line.
    template <class Handler>
    void block(LineReader& r, std::string_view table, Handler&& handle) {
        while (r.readLine() && r.tokenCount() > 0) handle(r.matchKeyword(table));
    }

    void statement(LineReader& r, int index) {
        switch (index) {
        case FIRST_FRAME: s_.firstFrame = floatAfterKeyword(r); break;
        case LAST_FRAME: s_.lastFrame = floatAfterKeyword(r); break;
        case FRAME_STEP: s_.frameStep = floatAfterKeyword(r); break;
        case FRAMES_PER_SECOND: s_.framesPerSecond = floatAfterKeyword(r); break;
        case AMBIENT_COLOR: s_.ambientColour = colourAfterKeyword(r, kByteToUnit); break;
        case AMB_INTENSITY: readValue(r, s_.ambIntensity); break;
        case FOG_TYPE: s_.fogType = intAfterKeyword(r); break;
        case FOG_MIN_DIST: readValue(r, s_.fogMinDist); break;
        case FOG_MAX_DIST: readValue(r, s_.fogMaxDist); break;
        case FOG_MIN_AMOUNT: readValue(r, s_.fogMinAmount); break;
        case FOG_MAX_AMOUNT: readValue(r, s_.fogMaxAmount); break;
        case FOG_COLOR: s_.fogColour = colourAfterKeyword(r, kByteToUnit); break;
        case LOAD_OBJECT: {
            const std::string_view line = r.line();
            const std::size_t space = line.find(' ');
            // The path is everything after the first space, spaces included, so "LoadObject a
            // b.lwo" keeps "a b.lwo". A line without a space gives an empty path.
            const std::string path(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
            // Taken before add, so it is the new item's position.
            const std::size_t itemIndex = s_.items.size();
            add(LW5_OBJECT, std::string(baseNameOf(path))).fileName = path;
            objectBlock(r, itemIndex, true);
            break;
        }
        case ADD_NULL_OBJECT: {
            std::string name;
            r.skipToken();
            r.readString(name);
            const std::size_t itemIndex = s_.items.size();
            add(LW5_NULL, std::move(name));
            objectBlock(r, itemIndex, false);
            break;
        }
        case SHOW_CAMERA:
            // Every camera and light starts with the same fixed name; a LightName line replaces a
            // light's name.
            add(LW5_CAMERA, "lw5.camera");
            // size() - 1 is the item just added.
            cameraBlock(r, s_.items.size() - 1);
            break;
        case ADD_LIGHT:
            add(LW5_LIGHT, "lw5.light");
            lightBlock(r, s_.items.size() - 1);
            break;
        default: break;
        }
    }

    // Blocks address their item by position in the item list.
    void objectBlock(LineReader& r, std::size_t itemIndex, bool isObject) {
        // Once AddBone is seen, the rest of the block describes bones, so later ParentObject lines
        // are ignored for the object itself.
        bool boneCurrent = false;
        block(r, isObject ? kObjectBlock : kNullBlock, [&](int index) {
            LightWave5Item& item = s_.items[itemIndex];
            if (!isObject && index == NULL_BEHAVIOURS) index = OBJECT_BEHAVIOURS;
            switch (index) {
            case OBJECT_MOTION: readMotion(r, item); break;
            case PARENT_OBJECT:
                if (!boneCurrent) item.parentIndex = intAfterKeyword(r);
                break;
            case TARGET_OBJECT: item.targetIndex = intAfterKeyword(r); break;
            case UNSEEN_BY_CAMERA: item.unseenByCamera = intAfterKeyword(r); break;
            case UNAFFECTED_BY_FOG: item.unaffectedByFog = intAfterKeyword(r); break;
            case UNSEEN_BY_RAYS: item.unseenByRays = intAfterKeyword(r); break;
            case SHADOW_OPTIONS: item.shadowOptions = intAfterKeyword(r); break;
            case PIVOT_POINT:
                r.skipToken();
                // Three floats follow the keyword.
                for (float& v : item.pivot) r.readFloat(v);
                break;
            case ADD_BONE: boneCurrent = true; break;
            // A bone's motion is read and discarded so that its key lines are not taken as
            // statements.
            case BONE_MOTION: readLightWave5Envelope(r); break;
            case OBJECT_BEHAVIOURS: readBehaviours(r, item.channelMotion); break;
            default:
                // Morph and bone values: their envelopes are stepped over.
                if ((index == META_MORPH || (index >= BONE_JOINT_COMP && index <= BONE_MUSCLE_FLEX_PARENT)) &&
                    r.hasEnvelopeMarker())
                    readLightWave5Envelope(r);
                break;
            }
        });
    }

    void cameraBlock(LineReader& r, std::size_t itemIndex) {
        block(r, kCameraBlock, [&](int index) {
            LightWave5Item& item = s_.items[itemIndex];
            switch (index) {
            case CAMERA_MOTION: readMotion(r, item); break;
            case CAMERA_PARENT: item.parentIndex = intAfterKeyword(r); break;
            case CAMERA_TARGET: item.targetIndex = intAfterKeyword(r); break;
            case ZOOM_FACTOR: readValue(r, item.zoomFactor); break;
            case CAMERA_BEHAVIOURS: readBehaviours(r, item.channelMotion); break;
            default: break;
            }
        });
    }

    void lightBlock(LineReader& r, std::size_t itemIndex) {
        block(r, kLightBlock, [&](int index) {
            LightWave5Item& item = s_.items[itemIndex];
            switch (index) {
            case LIGHT_MOTION: readMotion(r, item); break;
            case LIGHT_PARENT: item.parentIndex = intAfterKeyword(r); break;
            case LIGHT_TARGET: item.targetIndex = intAfterKeyword(r); break;
            case LIGHT_NAME:
                r.skipToken();
                // This replaces the fixed name given by add.
                r.readString(item.name);
                break;
            case LIGHT_TYPE: item.lightType = intAfterKeyword(r); break;
            case LIGHT_COLOR: item.colour = colourAfterKeyword(r, kByteToUnit); break;
            case LGT_INTENSITY: readValue(r, item.intensity); break;
            case LIGHT_FALLOFF: item.falloff = intAfterKeyword(r); break;
            case LIGHT_RANGE: readValue(r, item.range); break;
            case CONE_ANGLE: readValue(r, item.coneAngle); break;
            case EDGE_ANGLE: readValue(r, item.edgeAngle); break;
            case SHADOW_TYPE: item.shadowType = intAfterKeyword(r); break;
            case NO_DIFFUSE: item.noDiffuse = intAfterKeyword(r); break;
            case NO_SPECULAR: item.noSpecular = intAfterKeyword(r); break;
            case LIGHT_BEHAVIOURS: readBehaviours(r, item.channelMotion); break;
            default: break;
            }
        });
    }

    LightWave5Scene& s_;
};

}  // namespace

Ref<LightWave5Scene> readLightWave5Scene(std::string_view text) {
    auto scene = makeRef<LightWave5Scene>();
    // A version of 0 or less leaves the scene's default. The version must be set before reading,
    // because readMotion picks the motion format from it.
    const int version = lightWaveSceneVersion(text);
    if (version > 0) scene->version = version;
    LineReader reader(text);
    Lw5SceneReader(*scene).read(reader);
    // This runs once all items are read, so names repeated anywhere in the scene, such as the
    // fixed camera and light names, are handled together.
    numberDuplicateNames(scene->items);
    return scene;
}

}  // namespace kelmar
