// Reading LightWave 6 scene text into a LightWave6Scene.

#include "base/Text.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/lightwave/SceneTextValues.h"

namespace kelmar {
namespace {

// The statements understood, in the order matchKeyword reports them. The
// last two are the spellings real files use for the fog distances.
constexpr std::string_view kStatements =
    "FirstFrame LastFrame FrameStep FramesPerSecond ParentItem TargetObject LoadObjectLayer "
    "AddNullObject AmbientColor AmbientIntensity GlobalLightIntensity AddLight LightColor "
    "LightIntensity LightType LightQuality AddCamera ZoomFactor FogType FogMinDist FogMaxDist "
    "FogMinAmount FogMaxAmount FogColor LightFalloffType LightRange LightConeAngle LightEdgeAngle "
    "ObjectMotion LightMotion CameraMotion CameraName LightName FogMinDistance FogMaxDistance";

// The order must match `kStatements`, since `matchKeyword` gives a keyword's position in that
// table. An entry added to one but not the other shifts the meaning of every case after it.
enum Statement {
    FIRST_FRAME, LAST_FRAME, FRAME_STEP, FRAMES_PER_SECOND, PARENT_ITEM, TARGET_OBJECT,
    LOAD_OBJECT_LAYER, ADD_NULL_OBJECT, AMBIENT_COLOR, AMBIENT_INTENSITY, GLOBAL_LIGHT_INTENSITY,
    ADD_LIGHT, LIGHT_COLOR, LIGHT_INTENSITY, LIGHT_TYPE, LIGHT_QUALITY, ADD_CAMERA, ZOOM_FACTOR,
    FOG_TYPE, FOG_MIN_DIST, FOG_MAX_DIST, FOG_MIN_AMOUNT, FOG_MAX_AMOUNT, FOG_COLOR,
    LIGHT_FALLOFF_TYPE, LIGHT_RANGE, LIGHT_CONE_ANGLE, LIGHT_EDGE_ANGLE, OBJECT_MOTION,
    LIGHT_MOTION, CAMERA_MOTION, CAMERA_NAME, LIGHT_NAME, FOG_MIN_DISTANCE, FOG_MAX_DISTANCE,
};

// A number on the line, or the envelope block that follows it.
void readValue(LineReader& r, EnvelopedValue& out) {
    // The envelope branch reads the block on the following lines through `r`, leaving `out.value`
    // as it was. The number branch leaves the envelope untouched.
    if (r.hasEnvelopeMarker()) out.envelope = readEnvelope(r);
    else out.value = floatAfterKeyword(r);
}

// Up to four hexadecimal digits, stopping at the first other character.
std::uint32_t hexPrefix(std::string_view text) {
    // Example: "10000003" gives 0x1000, and the same call on its last four characters, "0003",
    // gives 3. An empty or non-hex start gives 0.
    std::uint32_t v = 0;
    for (char c : text.substr(0, 4)) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        v = v * 16 + static_cast<std::uint32_t>(digit);
    }
    return v;
}

// Exactly eight hexadecimal digits, in either case.
bool isItemId(std::string_view token) {
    if (token.size() != 8) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// The text after the n-th space of the line (empty when there is none).
std::string_view afterSpace(std::string_view line, int n) {
    // Spaces are counted one by one, not as runs, and tabs are not separators here. Example:
    // ("LoadObjectLayer 1 10000000 box.lwo", 2) gives "10000000 box.lwo", and n = 0 gives the
    // whole line.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = line.find(' ', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

// Formats 4 and later write an eight-digit item identifier before the
// name or path of a new item.
std::string_view withoutItemId(std::string_view rest, int version) {
    // The first word is dropped only when it is an eight-digit identifier, so a path without one
    // comes back whole.
    if (version < 4) return rest;
    const std::size_t space = rest.find(' ');
    if (space != std::string_view::npos && isItemId(rest.substr(0, space))) return rest.substr(space + 1);
    return rest;
}

// The object path as the scene names the object: a "/" goes in front of the
// folder part (after a drive letter).
std::string objectItemName(std::string_view path) {
    // Example: "C:Objects/box.lwo" becomes "C:/Objects/box.lwo", and "Objects/box.lwo" becomes
    // "/Objects/box.lwo".
    const std::size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    std::string name;
    name.reserve(path.size() + 1);
    name.append(path.substr(0, drive)).append(1, '/').append(path.substr(drive));
    return name;
}

// Fills the scene one line at a time. Light and camera statements go to the latest item of that
// kind, while parent, target and motion statements go to the latest item of any kind, so each must
// follow the statement that adds its item.
class Lw6SceneReader {
public:
    explicit Lw6SceneReader(LightWave6Scene& scene) : s_(scene) {}

    void read(LineReader& r) {
        while (r.readLine()) statement(r, r.matchKeyword(kStatements));
    }

private:
    LightWave6Item& add(int kind, std::vector<std::size_t>& list) {
        // The index is recorded before `emplace_back`, so it equals the new item's position. The
        // returned reference may be invalidated by a later add.
        list.push_back(s_.items.size());
        LightWave6Item& item = s_.items.emplace_back();
        item.kind = kind;
        return item;
    }
    LightWave6Item* last() { return s_.items.empty() ? nullptr : &s_.items.back(); }
    LightWave6Item* current(const std::vector<std::size_t>& list) {
        return list.empty() ? nullptr : &s_.items[list.back()];
    }
    // A value of the current item of a kind; read (and dropped) without one.
    void readItemValue(LineReader& r, LightWave6Item* item, EnvelopedValue LightWave6Item::*field) {
        // Without an item, the value is still read so that an envelope block's lines are consumed
        // rather than taken as statements.
        EnvelopedValue ignored;
        readValue(r, item ? item->*field : ignored);
    }

    void statement(LineReader& r, int index) {
        // Taken before the switch. Only the add cases grow `items`, and they do not use these
        // pointers.
        LightWave6Item* light = current(s_.lightItems);
        LightWave6Item* camera = current(s_.cameraItems);
        switch (index) {
        case FIRST_FRAME: s_.firstFrame = floatAfterKeyword(r); break;
        case LAST_FRAME: s_.lastFrame = floatAfterKeyword(r); break;
        case FRAME_STEP: s_.frameStep = floatAfterKeyword(r); break;
        case FRAMES_PER_SECOND: s_.framesPerSecond = floatAfterKeyword(r); break;
        case PARENT_ITEM: {
            std::string id;
            r.skipToken();
            r.readString(id);
            const std::uint32_t high = hexPrefix(id);
            // The identifier's high and low four hex digits. Example: "10000002" gives high 0x1000
            // and low 2, so parentIndex is 2 and parentKind is (0x10000000 + 2) >> 28 = 1, an
            // object.
            const std::uint32_t low = id.size() > 4 ? hexPrefix(std::string_view(id).substr(4)) : 0;
            if (LightWave6Item* item = last()) {
                item->parentIndex = static_cast<std::int32_t>(low & 0xFFFF);
                item->parentKind = static_cast<std::int32_t>(((high << 16) + low) >> 28);
            }
            break;
        }
        case TARGET_OBJECT:
            if (LightWave6Item* item = last()) item->targetIndex = intAfterKeyword(r);
            break;
        case LOAD_OBJECT_LAYER: {
            // Example: "LoadObjectLayer 1 10000000 Objects/box.lwo" gives layer 1 and file
            // "/Objects/box.lwo" in format 4. The path runs to the end of the line, spaces
            // included.
            const std::string_view line = r.line();
            const std::string_view layer = afterSpace(line, 1);
            LightWave6Item& item = add(LW6_OBJECT, s_.objectItems);
            item.layer = parseIntC(layer.substr(0, layer.find(' ')));
            item.fileName = objectItemName(withoutItemId(afterSpace(line, 2), s_.version));
            // The name equals the file name until `numberDuplicateNames` tells repeats apart.
            item.name = item.fileName;
            break;
        }
        case ADD_NULL_OBJECT: {
            // A null is an object item marked `isNull`, and it takes a place in `objectItems` like
            // a loaded object.
            LightWave6Item& item = add(LW6_OBJECT, s_.objectItems);
            item.isNull = true;
            item.name = std::string(withoutItemId(afterSpace(r.line(), 1), s_.version));
            break;
        }
        case AMBIENT_COLOR: s_.ambientColour = colourAfterKeyword(r); break;
        case AMBIENT_INTENSITY: readValue(r, s_.ambientIntensity); break;
        case GLOBAL_LIGHT_INTENSITY: readValue(r, s_.globalLightIntensity); break;
        case ADD_LIGHT: add(LW6_LIGHT, s_.lightItems); break;
        case LIGHT_COLOR:
            // All three envelopes (red, green, blue) are read even without a light, which keeps
            // their lines out of the statement loop.
            if (r.hasEnvelopeMarker()) {
                EnvelopeGroup colour;
                for (int k = 0; k < 3; ++k) colour.push_back(readEnvelope(r));
                if (light) light->colourEnvelopes = std::move(colour);
            } else if (light) {
                light->colour = colourAfterKeyword(r);
            }
            break;
        case LIGHT_INTENSITY: readItemValue(r, light, &LightWave6Item::intensity); break;
        case LIGHT_TYPE:
            if (light) light->lightType = intAfterKeyword(r);
            break;
        case LIGHT_QUALITY:
            if (light) light->quality = intAfterKeyword(r);
            break;
        case ADD_CAMERA: add(LW6_CAMERA, s_.cameraItems); break;
        case ZOOM_FACTOR: readItemValue(r, camera, &LightWave6Item::zoomFactor); break;
        case FOG_TYPE: s_.fogType = intAfterKeyword(r); break;
        // Both spellings fill the same fields.
        case FOG_MIN_DIST:
        case FOG_MIN_DISTANCE: readValue(r, s_.fogMinDist); break;
        case FOG_MAX_DIST:
        case FOG_MAX_DISTANCE: readValue(r, s_.fogMaxDist); break;
        case FOG_MIN_AMOUNT: readValue(r, s_.fogMinAmount); break;
        case FOG_MAX_AMOUNT: readValue(r, s_.fogMaxAmount); break;
        case FOG_COLOR: s_.fogColour = colourAfterKeyword(r); break;
        case LIGHT_FALLOFF_TYPE: break;  // the range is not used, so neither is its falloff
        case LIGHT_RANGE: readItemValue(r, light, &LightWave6Item::range); break;
        case LIGHT_CONE_ANGLE: readItemValue(r, light, &LightWave6Item::coneAngle); break;
        case LIGHT_EDGE_ANGLE: readItemValue(r, light, &LightWave6Item::edgeAngle); break;
        case OBJECT_MOTION:
        case LIGHT_MOTION:
        case CAMERA_MOTION: {
            // The motion is always read, to consume its lines, and goes to the last item added
            // whatever the keyword says.
            EnvelopeGroup motion = readMotion(r);
            if (LightWave6Item* item = last()) item->motion = std::move(motion);
            break;
        }
        case CAMERA_NAME:
            // The fallback applies only when the line has no space.
            if (camera) camera->name = nameAfterKeyword(r.line(), "lw.default.camera");
            break;
        case LIGHT_NAME:
            if (light) light->name = nameAfterKeyword(r.line(), "lw.default.Light");
            break;
        default: break;
        }
    }

    static std::string nameAfterKeyword(std::string_view line, std::string_view fallback) {
        const std::size_t space = line.find(' ');
        // The name is everything after the first space, spaces included. Example: "CameraName Main
        // Cam" gives "Main Cam".
        return std::string(space == std::string_view::npos ? fallback : line.substr(space + 1));
    }

    LightWave6Scene& s_;
};

}  // namespace

Ref<LightWave6Scene> readLightWave6Scene(std::string_view text) {
    auto scene = makeRef<LightWave6Scene>();
    const int version = lightWaveSceneVersion(text);
    // A missing header (-1) or a version of 0 leaves the default of 3.
    if (version > 0) scene->version = version;
    LineReader reader(text);
    // The header lines match no statement and fall to the default case.
    Lw6SceneReader(*scene).read(reader);
    // Numbering runs after every item is read, so all repeats of a name are seen.
    numberDuplicateNames(scene->items);
    return scene;
}

}  // namespace kelmar
