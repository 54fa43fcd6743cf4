// How the production tool places segments on the show's clock and what it
// refuses, and that the real show's script names only media its segments write.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MediaFolder.h"
#include "ShowScript.h"
#include "segments/Segments.h"
#include "support/TestSupport.h"

namespace kelmar::production {
namespace {

Segment layersOnly(std::string name, double length, std::string layers) {
    return {std::move(name), length, nullptr, [layers] { return layers; }};
}

struct Span {
    std::string start, end;
    bool operator==(const Span&) const = default;
};

std::vector<Span> layerSpans(const tinyxml2::XMLElement& demo) {
    std::vector<Span> spans;
    for (auto* l = demo.FirstChildElement("layer"); l; l = l->NextSiblingElement("layer"))
        spans.push_back({l->Attribute("start"), l->Attribute("end")});
    return spans;
}

TEST(ShowScript, SegmentsFollowOneAnotherAndTheMusicSpansThem) {
    const std::vector<Segment> segments = {
        layersOnly("first", 10, R"(<layer start="0" end="10"><effect id="image" start="1.5" end="9"/></layer>)"),
        layersOnly("second", 5.5, R"(<!-- across the cut -->
            <layer start="-0.5" end="0.5"><effect id="fadescreen" start="0" end="1"/></layer>
            <layer start="0" end="5.5"/>)"),
    };
    const auto script = composeScript(segments);
    ASSERT_TRUE(script);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(script->c_str()), tinyxml2::XML_SUCCESS) << *script;
    const tinyxml2::XMLElement* demo = doc.FirstChildElement("demo");
    ASSERT_NE(demo, nullptr);
    EXPECT_STREQ(demo->Attribute("length"), "15.5");

    // The whole-show layer first, then each segment's layers in order, moved
    // by the segment's start; effect times stay relative to their layer.
    EXPECT_EQ(layerSpans(*demo), (std::vector<Span>{{"0", "15.5"}, {"0", "10"}, {"9.5", "10.5"}, {"10", "15.5"}}));
    const auto* firstEffect = demo->FirstChildElement("layer")->NextSiblingElement("layer")->FirstChildElement();
    EXPECT_STREQ(firstEffect->Attribute("start"), "1.5");
    EXPECT_NE(script->find("across the cut"), std::string::npos);

    // The music fades in over 2 s and out over the last 3.
    std::vector<std::string> volumeKeys;
    const auto* volume = demo->FirstChildElement("layer")->FirstChildElement("effect")->NextSiblingElement("effect");
    ASSERT_STREQ(volume->Attribute("id"), "volume");
    for (auto* k = volume->FirstChildElement("property")->FirstChildElement("keyframe")->FirstChildElement("key"); k;
         k = k->NextSiblingElement("key"))
        volumeKeys.push_back(std::string(k->Attribute("time")) + "=" + k->Attribute("channel"));
    EXPECT_EQ(volumeKeys, (std::vector<std::string>{"0=0", "2=1", "12.5=1", "15.5=0"}));
}

TEST(ShowScript, FaultySegmentsStopTheBuildNamingTheSegment) {
    const struct {
        const char* what;
        double length;
        const char* layers;
    } cases[] = {
        {"not XML", 5, "<layer start='0' end='5'>"},
        {"an effect outside a layer", 5, "<effect id='image' start='0' end='5'/>"},
        {"a layer without an end", 5, "<layer start='0'/>"},
        {"a layer ending before it starts", 5, "<layer start='3' end='2'/>"},
        {"a span that is not a number", 5, "<layer start='soon' end='2'/>"},
        {"no length", 0, "<layer start='0' end='1'/>"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(composeScript({layersOnly("good", 1, ""), layersOnly("faulty", c.length, c.layers)})) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("segment \"faulty\""), std::string::npos) << c.what << ": " << err;
    }
}

TEST(ShowScript, SecondsAreWrittenShort) {
    EXPECT_EQ(scriptSeconds(12.0), "12");
    EXPECT_EQ(scriptSeconds(0.1 + 12.0), "12.1");  // not 12.0999999999999996
    EXPECT_EQ(scriptSeconds(-0.5), "-0.5");
    EXPECT_EQ(scriptSeconds(1e-9), "0");
    EXPECT_EQ(scriptSeconds(-1e-9), "0");
    EXPECT_EQ(scriptSeconds(1.0 / 3.0), "0.333333");
}

TEST(MediaFolder, TwoWritersOfOneNameMustAgree) {
    test::TempDir dir;
    MediaFolder media(dir.path());
    EXPECT_TRUE(media.writeText("a.txt", "same"));
    EXPECT_TRUE(media.writeText("a.txt", "same"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(media.writeText("a.txt", "other"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("media/a.txt: written twice"), std::string::npos);
    EXPECT_EQ(test::readFileBytes(dir / "a.txt"), (std::vector<unsigned char>{'s', 'a', 'm', 'e'}));

    EXPECT_TRUE(media.writeText("sky/top.txt", "up"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "sky/top.txt"));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(media.writeText("../outside.txt", "x"));
    EXPECT_FALSE(media.writeText("/tmp/outside.txt", "x"));
    EXPECT_FALSE(media.writeText("empty.txt", ""));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.txt"));
}

// Every file a layer names by its filename property, in the script and in the
// elements under it.
void collectFilenames(const tinyxml2::XMLElement& element, std::set<std::string>& names) {
    if (const char* file = element.Attribute("filename")) names.insert(file);
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) collectFilenames(*e, names);
}

TEST(Show, EveryNamedFileIsWrittenAndEveryLayerIsInsideTheShow) {
    const std::vector<Segment> segments = showSegments();
    const auto script = composeScript(segments);
    ASSERT_TRUE(script);
    test::TempDir dir;
    MediaFolder media(dir / "media");
    for (const Segment& s : segments)
        if (s.writeMedia) {
            EXPECT_TRUE(s.writeMedia(media)) << s.name;
        }

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(script->c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* demo = doc.FirstChildElement("demo");
    std::set<std::string> names;
    collectFilenames(*demo, names);
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name;

    const double length = demo->DoubleAttribute("length");
    EXPECT_DOUBLE_EQ(length, showLength(segments));
    for (auto* l = demo->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer")) {
        EXPECT_GE(l->DoubleAttribute("start"), 0.0) << l->GetLineNum();
        EXPECT_LE(l->DoubleAttribute("end"), length) << l->GetLineNum();
    }
}

}  // namespace
}  // namespace kelmar::production
