// How the production tool places segments on the show's clock and what it
// refuses, and that the real show's script names only media its segments
// write (font scripts' textures included) and cuts on the tune's beats.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MediaFolder.h"
#include "base/Keyframe.h"
#include "base/Text.h"
#include "effects/builtin/BuiltinEffects.h"
#include "effects/builtin/textwriter/FontScript.h"
#include "effects/production/ProductionEffects.h"
#include "timeline/Engine.h"
#include "ShowScript.h"
#include "segments/Segments.h"
#include "support/TestSupport.h"

namespace kelmar::production {
namespace {

// Builds a segment that writes no media and whose layers are the given XML text, returned
// unchanged on every call; the lambda captures the string by value, so it outlives this call.
Segment layersOnly(std::string name, double length, std::string layers) {
    return {.name = std::move(name), .length = length, .writeMedia = nullptr, .layers = [layers] { return layers; }};
}

// A layer's start and end exactly as written in the script, compared as text, so "9.5" and "9.50"
// would not match; the defaulted equality lets whole vectors of spans be compared.
struct Span {
    std::string start, end;
    bool operator==(const Span&) const = default;
};

// Gathers the start and end of each top-level layer of the demo element in document order; nested
// elements are not visited.
std::vector<Span> layerSpans(const tinyxml2::XMLElement& demo) {
    std::vector<Span> spans;
    for (auto* l = demo.FirstChildElement("layer"); l; l = l->NextSiblingElement("layer"))
        spans.push_back({l->Attribute("start"), l->Attribute("end")});
    return spans;
}

// Worked case: "first" runs 0 to 10 and "second" starts where it ends, so the show is 16 s long;
// second's layers move by 10, so -0.5..0.5 becomes 9.5..10.5 and 0..6 becomes 10..16.
TEST(ShowScript, SegmentsFollowOneAnotherAndTheMusicSpansThem) {
    const std::vector<Segment> segments = {
        layersOnly("first", 10, R"(<layer start="0" end="10"><effect id="image" start="1.5" end="9"/></layer>)"),
        layersOnly("second", 6, R"(<!-- across the cut -->
            <layer start="-0.5" end="0.5"><effect id="fadescreen" start="0" end="1"/></layer>
            <layer start="0" end="6"/>)"),
    };
    // An empty result means the build was refused; the other tests check that.
    const auto script = composeScript(segments);
    ASSERT_TRUE(script);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(script->c_str()), tinyxml2::XML_SUCCESS) << *script;
    const tinyxml2::XMLElement* demo = doc.FirstChildElement("demo");
    ASSERT_NE(demo, nullptr);
    // The length goes through the short seconds format, so 16.0 is written "16".
    EXPECT_STREQ(demo->Attribute("length"), "16");

    // The whole-show layer first, then each segment's layers in order, moved
    // by the segment's start; effect times stay relative to their layer.
    EXPECT_EQ(layerSpans(*demo), (std::vector<Span>{{"0", "16"}, {"0", "10"}, {"9.5", "10.5"}, {"10", "16"}}));
    // Skips the whole-show layer to reach the first segment's layer. Its effect keeps its own 1.5
    // s start rather than a show time.
    const auto* firstEffect = demo->FirstChildElement("layer")->NextSiblingElement("layer")->FirstChildElement();
    EXPECT_STREQ(firstEffect->Attribute("start"), "1.5");
    // XML comments inside a segment's layers are carried into the script.
    EXPECT_NE(script->find("across the cut"), std::string::npos);

    // The music fades in over 2 s and out over the last 3.
    std::vector<std::string> volumeKeys;
    // The music's volume is the second effect on the whole-show layer. Its first property's
    // keyframe lists keys as time and channel.
    const auto* volume = demo->FirstChildElement("layer")->FirstChildElement("effect")->NextSiblingElement("effect");
    ASSERT_STREQ(volume->Attribute("id"), "volume");
    for (auto* k = volume->FirstChildElement("property")->FirstChildElement("keyframe")->FirstChildElement("key"); k;
         k = k->NextSiblingElement("key"))
        volumeKeys.push_back(std::string(k->Attribute("time")) + "=" + k->Attribute("channel"));
    // Fade-in keys at 0 and 2; fade-out from 16 - 3 = 13 to 16.
    EXPECT_EQ(volumeKeys, (std::vector<std::string>{"0=0", "2=1", "13=1", "16=0"}));
}

// Each faulty segment follows a good two-second one, so the error has to name the segment that
// failed, not simply the first.
TEST(ShowScript, FaultySegmentsStopTheBuildNamingTheSegment) {
    const struct {
        const char* what;
        double length;
        const char* layers;
    } cases[] = {
        {"not XML", 4, "<layer start='0' end='4'>"},
        {"an effect outside a layer", 4, "<effect id='image' start='0' end='4'/>"},
        {"a layer without an end", 4, "<layer start='0'/>"},
        {"a layer ending before it starts", 4, "<layer start='3' end='2'/>"},
        {"a span that is not a number", 4, "<layer start='soon' end='2'/>"},
        {"no length", 0, "<layer start='0' end='1'/>"},
        // The next segment would start off the bar lines of the tune.
        {"a length that is not whole bars", 5, "<layer start='0' end='5'/>"},
        {"a length a beat short of whole bars", 4 - kBeat, "<layer start='0' end='3'/>"},
    };
    // Stderr is captured for each case so its message can be searched for the faulty segment's
    // name.
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(composeScript({layersOnly("good", 2, ""), layersOnly("faulty", c.length, c.layers)})) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("segment \"faulty\""), std::string::npos) << c.what << ": " << err;
    }
}

// Seconds are rounded to six decimals with trailing zeros dropped. A value that rounds to zero is
// written "0" with no sign, as the -1e-9 case shows.
TEST(ShowScript, SecondsAreWrittenShort) {
    EXPECT_EQ(scriptSeconds(12.0), "12");
    EXPECT_EQ(scriptSeconds(0.1 + 12.0), "12.1");  // not 12.0999999999999996
    EXPECT_EQ(scriptSeconds(-0.5), "-0.5");
    EXPECT_EQ(scriptSeconds(1e-9), "0");
    EXPECT_EQ(scriptSeconds(-1e-9), "0");
    EXPECT_EQ(scriptSeconds(1.0 / 3.0), "0.333333");
}

// A name may be written again only with the same bytes. Different bytes are refused, the first
// content stays, and stderr reports the name under "media/".
TEST(MediaFolder, TwoWritersOfOneNameMustAgree) {
    test::TempDir dir;
    MediaFolder media(dir.path());
    EXPECT_TRUE(media.writeText("a.txt", "same"));
    EXPECT_TRUE(media.writeText("a.txt", "same"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(media.writeText("a.txt", "other"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("media/a.txt: written twice"), std::string::npos);
    EXPECT_EQ(test::readFileBytes(dir / "a.txt"), (std::vector<unsigned char>{'s', 'a', 'm', 'e'}));

    // Folders in the name are created as needed.
    EXPECT_TRUE(media.writeText("sky/top.txt", "up"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "sky/top.txt"));

    ::testing::internal::CaptureStderr();
    // Names that leave the folder, and empty content, are refused; nothing is created for any of
    // them.
    EXPECT_FALSE(media.writeText("../outside.txt", "x"));
    EXPECT_FALSE(media.writeText("/tmp/outside.txt", "x"));
    EXPECT_FALSE(media.writeText("empty.txt", ""));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.txt"));
}

// The names of the file properties any effect declares ("filename",
// "imagefile", "fontscript", the sky box faces, ...), in lower case.
std::set<std::string> filePropertyNames() {
    // Both effect sets are registered, so file properties declared by either count.
    Engine engine;
    registerBuiltinEffects(engine);
    registerProductionEffects(engine);
    std::set<std::string> names;
    // PROP_FILE is a bit in the declared type, tested with a mask; names are lower-cased so
    // matching ignores case.
    for (std::size_t t = 0; t < engine.effectTypeCount(); ++t)
        for (const PropertyDecl& decl : engine.effectTypeAt(t)->declaredProperties())
            if (decl.type & PROP_FILE) names.insert(toLowerAscii(decl.name));
    return names;
}

// Every file the script's properties name, in the script and in the elements
// under it, with the property that names it.
void collectFiles(const tinyxml2::XMLElement& element, const std::set<std::string>& fileProperties,
                  std::set<std::pair<std::string, std::string>>& files) {
    // Only property elements, in any letter case, are read. Attributes with an empty value are
    // skipped.
    if (equalsIgnoreCase(element.Name(), "property"))
        for (auto* a = element.FirstAttribute(); a; a = a->Next())
            if (fileProperties.count(toLowerAscii(a->Name())) && *a->Value())
                files.insert({toLowerAscii(a->Name()), a->Value()});
    // Recurses into every child, so properties at any depth are collected.
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) collectFiles(*e, fileProperties, files);
}

// Media is written to dir/media but checked as dir/name. The script's file names must therefore
// include the media folder prefix.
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
    std::set<std::pair<std::string, std::string>> files;
    collectFiles(*demo, filePropertyNames(), files);
    EXPECT_FALSE(files.empty());
    for (const auto& [property, name] : files) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << property << " " << name;
        // Only font scripts are opened further. Any other file needs only to exist.
        if (property != "fontscript") continue;
        // A font script names its texture in turn.
        const std::vector<unsigned char> text = test::readFileBytes(dir / name);
        FontScript font;
        LoadProblems problems(name);
        EXPECT_TRUE(readFontScript({reinterpret_cast<const char*>(text.data()), text.size()}, font, problems)) << name;
        // The texture a font script names is also relative to dir, like the script's own names.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / font.textureFile)) << name << " names " << font.textureFile;
    }

    // The script's length must match the segments' total, and no layer may start before 0 or end
    // after it.
    const double length = demo->DoubleAttribute("length");
    EXPECT_DOUBLE_EQ(length, showLength(segments));
    for (auto* l = demo->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer")) {
        EXPECT_GE(l->DoubleAttribute("start"), 0.0) << l->GetLineNum();
        EXPECT_LE(l->DoubleAttribute("end"), length) << l->GetLineNum();
    }
}

bool onBeat(double seconds) {
    const double beats = seconds / kBeat;
    return std::fabs(beats - std::round(beats)) < 1e-6;
}

// The beats drive the cuts: every effect of the show starts and stops on a
// beat of the tune, but for a short transition, whose middle is on one; a
// stepped key (an effect switching something at once) is on a beat too.
TEST(Show, EveryCutFallsOnABeatOfTheTune) {
    const std::vector<Segment> segments = showSegments();
    const auto script = composeScript(segments);
    ASSERT_TRUE(script);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(script->c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* demo = doc.FirstChildElement("demo");
    int effects = 0;
    for (auto* l = demo->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer"))
        for (auto* e = l->FirstChildElement("effect"); e; e = e->NextSiblingElement("effect")) {
            ++effects;
            // Effect times are relative to their layer, so the layer's start is added to give show
            // time.
            const double start = l->DoubleAttribute("start") + e->DoubleAttribute("start");
            const double end = l->DoubleAttribute("start") + e->DoubleAttribute("end");
            // A short transition passes when its middle is on a beat, even if its ends are not.
            // This holds only for spans of at most 2 s.
            const bool transition = end - start <= 2.0 && onBeat((start + end) / 2);
            EXPECT_TRUE((onBeat(start) && onBeat(end)) || transition)
                << e->Attribute("id") << " from " << start << " s to " << end << " s, line " << e->GetLineNum();
            for (auto* p = e->FirstChildElement("property"); p; p = p->NextSiblingElement("property"))
                for (auto* k = p->FirstChildElement("keyframe") ? p->FirstChildElement("keyframe")->FirstChildElement("key")
                                                                : nullptr;
                     k; k = k->NextSiblingElement("key"))
                    if (k->IntAttribute("interp") == SHAPE_STEPPED) {
                        // Key times count from the effect's start, which is already in show time.
                        EXPECT_TRUE(onBeat(start + k->DoubleAttribute("time")))
                            << e->Attribute("id") << " steps at " << start + k->DoubleAttribute("time") << " s, line "
                            << k->GetLineNum();
                    }
        }
    // Guards against a vacuous pass if the script held no effects at all.
    EXPECT_GT(effects, 0);
}

}  // namespace
}  // namespace kelmar::production
