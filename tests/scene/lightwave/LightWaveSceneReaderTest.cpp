// Reading LightWave scene text of both generations: real files of formats 2,
// 3 and 5, and the statements that matter on small texts written here.

#include <gtest/gtest.h>

#include <string>

#include "scene/lightwave/LightWaveScene.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// Returns the fixture's bytes unchanged as a string, so any CR LF line ends reach the reader as
// written.
std::string fixtureText(const char* name) {
    const auto bytes = test::readFileBytes(test::fixturesDir() / "lws" / name);
    return std::string(bytes.begin(), bytes.end());
}

// Each fixture holds one object, one light and one camera. The checks after the loop look at the
// key values of "move_x.lws" only.
REAL_FILES_TEST(LightWaveSceneReader, RealLightWave6FilesOfFormats3And5, "lws") {
    const char* files[] = {"move_x.lws",          "move_x_oldformat_6.lws", "move_x_post_repeat.lws",
                           "move_x_post_reset.lws", "move_xz_hermite.lws",  "move_xz_linear.lws",
                           "move_xz_stepped.lws"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string text = fixtureText(file);
        auto scene = readLightWave6Scene(text);
        // Of these files, only "move_x_oldformat_6.lws" is written in format 3. The rest are
        // format 5.
        EXPECT_EQ(scene->version, std::string(file) == "move_x_oldformat_6.lws" ? 3 : 5);
        ASSERT_EQ(scene->items.size(), 3u);
        const LightWave6Item& object = scene->items[0];
        EXPECT_EQ(object.kind, LW6_OBJECT);
        EXPECT_EQ(object.layer, 1);
        // The expected path starts with a slash. Name and file name come out the same here.
        EXPECT_EQ(object.fileName, "/simple_cube.lwo");  // the item identifier of format 5 is not part of it
        EXPECT_EQ(object.name, "/simple_cube.lwo");
        // Object and light each carry nine motion envelopes, and the camera carries six.
        EXPECT_EQ(object.motion.size(), 9u);
        EXPECT_EQ(scene->items[1].kind, LW6_LIGHT);
        EXPECT_EQ(scene->items[1].name, "Light");
        EXPECT_EQ(scene->items[1].motion.size(), 9u);
        EXPECT_EQ(scene->items[2].kind, LW6_CAMERA);
        EXPECT_EQ(scene->items[2].name, "Camera");
        EXPECT_EQ(scene->items[2].motion.size(), 6u);
        EXPECT_FLOAT_EQ(scene->items[2].zoomFactor.value, 3.2f);
        EXPECT_FLOAT_EQ(scene->ambientIntensity.value, 0.05f);
        EXPECT_FLOAT_EQ(scene->framesPerSecond, 30.0f);
        // These index lists point into `items` by kind, so each holds the single position of its
        // item.
        EXPECT_EQ(scene->objectItems, std::vector<std::size_t>{0});
        EXPECT_EQ(scene->lightItems, std::vector<std::size_t>{1});
        EXPECT_EQ(scene->cameraItems, std::vector<std::size_t>{2});
    }
    // x moves with three keys, y and z hold one each.
    auto scene = readLightWave6Scene(fixtureText("move_x.lws"));
    const EnvelopeGroup& motion = scene->items[0].motion;
    ASSERT_EQ(motion[0].keys.size(), 3u);
    EXPECT_EQ(motion[1].keys.size(), 1u);
    // The second of the three x keys, read at full precision from the format 5 text.
    EXPECT_FLOAT_EQ(motion[0].keys[1].value, 2.0691125392913818f);
    EXPECT_FLOAT_EQ(motion[0].keys[1].time, 0.66666666666666663f);
}

// A format 2 file goes through the LightWave 5 reader. Its motion is split into per-channel
// envelopes.
REAL_FILES_TEST(LightWaveSceneReader, RealFileOfFormat2ReadsItsChannelMotions, "lws") {
    const std::string text = fixtureText("move_x_oldformat_56.lws");
    EXPECT_EQ(lightWaveSceneVersion(text), 2);
    auto scene = readLightWave5Scene(text);
    ASSERT_EQ(scene->items.size(), 3u);
    const LightWave5Item& object = scene->items[0];
    EXPECT_EQ(object.kind, LW5_OBJECT);
    EXPECT_EQ(object.name, "simple_cube.lwo");
    ASSERT_EQ(object.channelMotion.size(), 9u);
    ASSERT_EQ(object.channelMotion[0].keys.size(), 3u);
    EXPECT_FLOAT_EQ(object.channelMotion[0].keys[2].value, -2.374866f);
    EXPECT_FLOAT_EQ(object.channelMotion[0].keys[2].time, 1.333333f);
    EXPECT_FLOAT_EQ(object.channelMotion[6].keys[0].value, 0.9797581f);
    // The last of the nine channels has post behaviour 1.
    EXPECT_EQ(object.channelMotion[8].postBehaviour, 1);
    const LightWave5Item& light = scene->items[1];
    EXPECT_EQ(light.kind, LW5_LIGHT);
    EXPECT_EQ(light.name, "Light");
    EXPECT_FLOAT_EQ(light.channelMotion[3].keys[0].value, 45.0f);  // heading in degrees
    // The expectation is written as the same product 255 * 0.003921569 rather than 1.0f. This lets
    // EXPECT_EQ compare the floats exactly.
    EXPECT_EQ(light.colour, (Float3{255 * 0.003921569f, 255 * 0.003921569f, 255 * 0.003921569f}));
    EXPECT_EQ(scene->items[2].kind, LW5_CAMERA);
    EXPECT_EQ(scene->items[2].channelMotion.size(), 6u);
}

TEST(LightWaveSceneReader, LineEndsLfAndCrLfReadAlike) {
    const std::string lf =
        "LWSC\n3\n\nFirstFrame 5\nAddNullObject Pivot\nAddLight\nLightName Sun\nLightType 2\n"
        "LightConeAngle 30\nAddCamera\nCameraName\nZoomFactor 2\n";
    std::string crlf;
    // Builds the CR LF copy by replacing each '\n' with "\r\n". Every other character is copied as
    // it is.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string* text : std::initializer_list<const std::string*>{&lf, &crlf}) {
        auto scene = readLightWave6Scene(*text);
        EXPECT_FLOAT_EQ(scene->firstFrame, 5.0f);
        ASSERT_EQ(scene->items.size(), 3u);
        // AddNullObject makes a null item whose name is its argument.
        EXPECT_TRUE(scene->items[0].isNull);
        EXPECT_EQ(scene->items[0].name, "Pivot");
        EXPECT_EQ(scene->items[1].name, "Sun");
        EXPECT_EQ(scene->items[1].lightType, 2);
        EXPECT_FLOAT_EQ(scene->items[1].coneAngle.value, 30.0f);
        // A bare CameraName leaves the camera with the name "lw.default.camera".
        EXPECT_EQ(scene->items[2].name, "lw.default.camera");
        EXPECT_FLOAT_EQ(scene->items[2].zoomFactor.value, 2.0f);
    }
}

// This test covers two layers of one file, parent and target links, multi-envelope colours, a name
// that collides with a keyword, and fog.
TEST(LightWaveSceneReader, ParentsEnvelopesAndDuplicateNames) {
    const std::string text =
        "LWSC\n3\n"
        "LoadObjectLayer 1 Objects\\ship.lwo\n"
        "LoadObjectLayer 2 Objects\\ship.lwo\n"
        "ParentItem 20000003\n"
        "TargetObject 1\n"
        "LoadObjectLayer 1 C:\\ship.lwo\n"
        "AddLight\n"
        "LightColor (envelope)\n"
        "{ Envelope\n  1\n  Key 0.5 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"
        "{ Envelope\n  2\n  Key 0.25 0 3 0 0 0 0 0 0\n  Key 1 2 3 0 0 0 0 0 0\n  Behaviors 1 2\n}\n"
        "{ Envelope\n  0\n  Behaviors 1 1\n}\n"
        "LightIntensity (envelope)\n"
        "{ Envelope\n  1\n  Key 0.8 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"
        "LightName FirstFrame\n"
        "FogType 1\nFogMinDistance 3\nFogMaxDist 9\n";
    auto scene = readLightWave6Scene(text);
    ASSERT_EQ(scene->items.size(), 4u);
    // The two loads of the same file are told apart by a bracketed number.
    EXPECT_EQ(scene->items[0].name, "/Objects\\ship.lwo (1)");
    EXPECT_EQ(scene->items[0].instance, 0);
    EXPECT_EQ(scene->items[1].name, "/Objects\\ship.lwo (2)");
    EXPECT_EQ(scene->items[1].fileName, "/Objects\\ship.lwo");
    EXPECT_EQ(scene->items[1].layer, 2);
    // ParentItem 20000003 splits into kind 2 from the leading digit and index 3 from the remaining
    // digits.
    EXPECT_EQ(scene->items[1].parentKind, 2);
    EXPECT_EQ(scene->items[1].parentIndex, 3);
    EXPECT_EQ(scene->items[1].targetIndex, 1);
    // A drive-letter path gets its slash after the colon, and it carries no bracketed number.
    EXPECT_EQ(scene->items[2].name, "C:/\\ship.lwo");
    // Instance -1 for the item loaded from the other path, against 0 for the first load of
    // Objects\ship.lwo.
    EXPECT_EQ(scene->items[2].instance, -1);
    const LightWave6Item& light = scene->items[3];
    // LightColor (envelope) takes the three Envelope blocks that follow it. This includes the
    // third one, which has no keys.
    ASSERT_EQ(light.colourEnvelopes.size(), 3u);
    EXPECT_EQ(light.colourEnvelopes[1].keys.size(), 2u);
    // "Behaviors 1 2" gives the second envelope post behaviour 2.
    EXPECT_EQ(light.colourEnvelopes[1].postBehaviour, 2);
    EXPECT_TRUE(light.intensity.hasEnvelope());
    // The value FirstFrame matches the earlier keyword of the table.
    EXPECT_EQ(light.name, "");
    EXPECT_EQ(scene->fogType, 1);
    EXPECT_FLOAT_EQ(scene->fogMinDist.value, 3.0f);
    // The fog distances are read from FogMinDistance and FogMaxDist as written in the text.
    EXPECT_FLOAT_EQ(scene->fogMaxDist.value, 9.0f);
}

// Format 1 text: items are separated by blank lines, and motions use the older block of channel
// count, key count, then a values line and a frame line per key.
TEST(LightWaveSceneReader, LightWave5BlocksItemsAndUnits) {
    const std::string text =
        "LWSC\n1\n\n"
        "AmbientColor 255 0 51\n"
        "LoadObject Objects/cube.lwo\n"
        "ObjectMotion (unnamed)\n  9\n  2\n"
        "  0 0 0 90 0 0 1 1 1\n  0 0 0 0 0\n"
        "  5 0 0 90 0 0 1 1 1\n  30 1 0 0 0\n"
        "EndBehavior 2\n"
        "UnseenByCamera 1\n"
        "AddBone\nParentObject 9\n"
        "\n"
        "LoadObject Objects/cube.lwo\n"
        "ParentObject 1\nTargetObject 3\nPivotPoint 1 2 3\n"
        "\n"
        "AddLight\nLightName Key\nLightColor 255 255 0\n"
        "ConeAngle (envelope)\n  1\n  1\n  40\n  0 0 0 0 0\nEndBehavior 1\n"
        "\n"
        "ShowCamera 1 2\nZoomFactor 4\n";
    auto scene = readLightWave5Scene(text);
    EXPECT_FLOAT_EQ(scene->ambientColour[0], 1.0f);
    // Colour components are scaled by 0.003921569, so 255 becomes 1 and 51 becomes 51 *
    // 0.003921569.
    EXPECT_FLOAT_EQ(scene->ambientColour[2], 51 * 0.003921569f);
    // The four items are two objects, the light and the camera. The bone added by AddBone is not
    // among them.
    ASSERT_EQ(scene->items.size(), 4u);
    const LightWave5Item& first = scene->items[0];
    EXPECT_EQ(first.name, "cube.lwo (1)");
    EXPECT_EQ(first.fileName, "Objects/cube.lwo");
    ASSERT_EQ(first.motion.keys.size(), 2u);
    // The key's second line "30 1 0 0 0" gives frame 30, and its second number sets `linear`.
    EXPECT_EQ(first.motion.keys[1].frame, 30);
    EXPECT_TRUE(first.motion.keys[1].linear);
    EXPECT_FLOAT_EQ(first.motion.keys[1].values[0], 5.0f);
    EXPECT_EQ(first.motion.endBehaviour, 2);
    EXPECT_EQ(first.unseenByCamera, 1);
    EXPECT_EQ(first.parentIndex, 0);  // that ParentObject was the bone's
    const LightWave5Item& second = scene->items[1];
    EXPECT_EQ(second.name, "cube.lwo (2)");
    // ParentObject 1 is kept as written. The first object, which has no ParentObject of its own,
    // stays at 0.
    EXPECT_EQ(second.parentIndex, 1);
    EXPECT_EQ(second.targetIndex, 3);
    EXPECT_EQ(second.pivot, (Float3{1, 2, 3}));
    const LightWave5Item& light = scene->items[2];
    EXPECT_EQ(light.kind, LW5_LIGHT);
    EXPECT_EQ(light.name, "Key");
    EXPECT_FLOAT_EQ(light.colour[1], 1.0f);
    EXPECT_FLOAT_EQ(light.colour[2], 0.0f);
    // The ConeAngle block has one channel and one key, whose value is 40.
    ASSERT_TRUE(light.coneAngle.hasEnvelope());
    EXPECT_FLOAT_EQ(light.coneAngle.envelope.keys[0].values[0], 40.0f);
    EXPECT_EQ(scene->items[3].kind, LW5_CAMERA);
    // The text never adds a camera, yet a fourth item is one. It is named "lw5.camera" and takes
    // ZoomFactor 4.
    EXPECT_EQ(scene->items[3].name, "lw5.camera");
    EXPECT_FLOAT_EQ(scene->items[3].zoomFactor.value, 4.0f);
}

// The version is the number on the line after "LWSC", with LF or CR LF line ends. Another magic or
// empty text gives -1.
TEST(LightWaveSceneReader, VersionOfTheHeader) {
    EXPECT_EQ(lightWaveSceneVersion("LWSC\n3\n"), 3);
    EXPECT_EQ(lightWaveSceneVersion("LWSC\r\n1\r\n"), 1);
    EXPECT_EQ(lightWaveSceneVersion("LWOB\n3\n"), -1);
    EXPECT_EQ(lightWaveSceneVersion(""), -1);
}

}  // namespace
}  // namespace kelmar
