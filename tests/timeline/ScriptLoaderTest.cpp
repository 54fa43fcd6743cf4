// The demo script grammar: what a script builds, what it skips, and the
// hooks the engine sees while loading.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/MediaFiles.h"
#include "timeline/Engine.h"
#include "timeline/ScriptLoader.h"

namespace kelmar {
namespace {

// Name tables for the probe's choice properties; load warnings print them as "0 opaque, 1 add" and
// "1 picture, 2 depth".
constexpr NamedValue kProbeBlends[] = {{0, "opaque"}, {1, "add"}};
constexpr NamedValue kProbeBits[] = {{1, "picture"}, {2, "depth"}};

// Declares one property for each kind of bound: a range (tint), a list of choices (blend), a set
// of bits (clear), a unit alone (angle) and none (color, value, file). It counts its load and
// handleElement calls so the tests can check how often the loader reaches them.
class ProbeInstance : public EffectInstance {
public:
    explicit ProbeInstance(EffectType& type) : EffectInstance(type) {
        properties().declare("color", PROP_FLOAT | PROP_COLOR, 4, "0,0,0,0");
        properties().declare("value", PROP_FLOAT, 3, "0,0,0");
        properties().declare("file", PROP_TEXT | PROP_FILE, 0, "");
        // A range only yields a warning; a value outside 0 to 1 is still used.
        properties().declare("tint", PROP_FLOAT | PROP_COLOR, 2, "0,0", {.low = 0.0f, .high = 1.0f});
        properties().declare("blend", PROP_INT, 1, "0", {.choices = kProbeBlends});
        // With flags set, any sum of the listed bits is allowed: 3 = 1 + 2 passes, while 4 warns.
        properties().declare("clear", PROP_INT, 1, "1", {.choices = kProbeBits, .flags = true});
        properties().declare("angle", PROP_FLOAT, 1, "0", {.unit = "degrees"});
    }
    bool load() override {
        ++loads;
        return true;
    }
    // Receives each effect child the loader does not handle itself, such as <custom/>; property
    // elements do not reach it.
    void handleElement(const tinyxml2::XMLElement&) override { ++handledElements; }
    int loads = 0;
    int handledElements = 0;
};

class ProbeType : public EffectType {
public:
    ProbeType(Engine& engine, const char* name) : EffectType(engine), name_(name) {}
    const char* name() const override { return name_; }
    Ref<EffectInstance> createInstance() override { return makeRef<ProbeInstance>(*this); }
    // Counted to show that each type in use is prepared once per load, however many instances and
    // included files use it.
    bool prepare() override {
        ++prepares;
        return true;
    }
    void render(const FrameContext*, EffectInstance*) override {}
    int prepares = 0;

private:
    const char* name_;
};

// An engine that reads scripts from an in-memory map by exact name and records the loader's layer
// and progress hooks in call order.
class ScriptEngine : public Engine {
public:
    ScriptEngine() {
        setMediaSource(media_);
        registerEffect(makeRef<ProbeType>(*this, "clearscreen"));
        registerEffect(makeRef<ProbeType>(*this, "image"));
    }
    // As the include test shows, count is the number of layers in the file being read and index is
    // the layer's place in that file.
    void onLayerLoad(int count, int index) override { layerCalls.emplace_back(count, index); }
    void onLoadProgress(int total, int index) override { progressCalls.emplace_back(total, index); }

    // The cast holds because both registered types are ProbeTypes, so every instance a script
    // builds is a ProbeInstance.
    ProbeInstance& instance(std::size_t layer, std::size_t index) {
        return static_cast<ProbeInstance&>(*layerAt(layer)->instanceAt(index));
    }

    // Scripts from memory, by exact name.
    Ref<test::MediaFiles> media_ = makeRef<test::MediaFiles>();
    // Must stay declared after media_: members initialise in declaration order, and this
    // initialiser dereferences media_.
    std::map<std::string, std::string>& files = media_->files;
    std::vector<std::pair<int, int>> layerCalls;
    std::vector<std::pair<int, int>> progressCalls;
};

TEST(ScriptLoader, BuildsLayersInstancesAndChannels) {
    ScriptEngine engine;
    // Besides the parts checked below, the script holds an unknown top-level element, an effect
    // whose id names no type, an effect with no id and an empty layer; none of them fails the
    // load. Element names and ids match in any case.
    engine.files["demo.xml"] = R"(<?xml version="1.0"?>
<demo>
  <Layer start="10" end="20" Start="99">
    <EFFECT id="ClearScreen" start="1.5" end="4">
      <property color="1,0.5" second="ignored"/>
      <property value="1,2,3">
        <keyframe channels="3" pre="2" post="4">
          <Key time="0" interp="3" tcb="0.5,0.25,-1" channel="1,2"/>
          <key time="2" channel="4,,5,6,7"/>
        </keyframe>
      </property>
      <custom/>
    </EFFECT>
    <effect id="nothing-like-this" start="0" end="5"/>
    <effect start="0" end="5"/>
    <effect id="image" end="3"><property file="pic.jpg"/></effect>
  </Layer>
  <unknown/>
  <layer/>
</demo>)";
    ASSERT_TRUE(engine.loadScript("demo.xml"));
    ASSERT_EQ(engine.layerCount(), 2u);
    const Layer& layer = *engine.layerAt(0);
    EXPECT_EQ(layer.start, 10.0f);  // "Start" is another attribute
    EXPECT_EQ(layer.end, 20.0f);
    // A layer with no end attribute keeps an end of 0.
    EXPECT_EQ(engine.layerAt(1)->end, 0.0f);
    ASSERT_EQ(layer.instanceCount(), 2u);  // unknown and missing ids leave no trace

    ProbeInstance& clear = engine.instance(0, 0);
    EXPECT_EQ(clear.start, 1.5f);
    EXPECT_EQ(clear.end, 4.0f);
    // "1,0.5" sets the first two color components; the other two keep the default 0.
    EXPECT_EQ(clear.properties().find("color")->getFloat(1), 0.5f);
    EXPECT_EQ(clear.properties().find("color")->getFloat(2), 0.0f);
    // Only <custom/> reaches handleElement; the loader reads the two <property> elements itself.
    EXPECT_EQ(clear.handledElements, 1);

    Channel* channel = clear.properties().find("value")->channel();
    ASSERT_NE(channel, nullptr);
    // pre="2" reads as BEHAVIOUR_REPEAT and post="4" as BEHAVIOUR_OFFSET. interp="3" reads as
    // SHAPE_LINEAR, and tcb splits in order into tension, continuity and bias.
    EXPECT_EQ(channel->preBehaviour(), BEHAVIOUR_REPEAT);
    EXPECT_EQ(channel->postBehaviour(), BEHAVIOUR_OFFSET);
    ASSERT_EQ(channel->keyCount(), 2u);
    const Keyframe& first = *channel->key(0);
    EXPECT_EQ(first.shape, SHAPE_LINEAR);
    EXPECT_EQ(first.tension, 0.5f);
    EXPECT_EQ(first.continuity, 0.25f);
    EXPECT_EQ(first.bias, -1.0f);
    // Key values follow the text rules. "1,2" into three components leaves the third at 0.
    // "4,,5,6,7" reads 4, 5, 6: the double comma is one separator and the surplus 7 is dropped.
    EXPECT_EQ(first.values, (std::vector<float>{1, 2, 0}));
    EXPECT_EQ(channel->key(1)->time, 2.0f);
    EXPECT_EQ(channel->key(1)->values, (std::vector<float>{4, 5, 6}));

    EXPECT_EQ(engine.instance(0, 1).properties().find("file")->textValue(), "pic.jpg");
}

TEST(ScriptLoader, KeyframeEdgeCases) {
    ScriptEngine engine;
    // Each property element tries one keyframe case: two keyframes on one property, a property the
    // instance never declared, a negative channel count, a keyframe without a count on a text
    // property, and a keyframe under a property element with no attribute. None of them fails the
    // load.
    engine.files["k.xml"] = R"(<demo><layer end="9"><effect id="image" end="9">
      <property value="0,0,0">
        <keyframe channels="1"><key channel="1"/></keyframe>
        <keyframe channels="3"><key channel="7"/><key/></keyframe>
      </property>
      <property undeclared="5"><keyframe channels="2"><key channel="1,1"/></keyframe></property>
      <property color="1,1,1,1"><keyframe channels="-4"><key channel="1"/></keyframe></property>
      <property file="x.jpg"><keyframe><key channel="1"/></keyframe></property>
      <property><keyframe channels="1"/></property>
    </effect></layer></demo>)";
    ASSERT_TRUE(engine.loadScript("k.xml"));
    PropertySet& props = engine.instance(0, 0).properties();
    Channel* value = props.find("value")->channel();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->componentCount(), 3u);  // the second keyframe replaced the first
    // Both keys of the second keyframe remain, including the one with no channel attribute.
    EXPECT_EQ(value->keyCount(), 2u);
    EXPECT_EQ(props.find("color")->channel(), nullptr);  // negative channels: skipped
    EXPECT_EQ(props.find("color")->getFloat(3), 1.0f);
    // A text property gets no channel.
    EXPECT_EQ(props.find("file")->channel(), nullptr);
}

TEST(ScriptLoader, LongChannelTextIsCutAt2047Characters) {
    ScriptEngine engine;
    // 1023 fields of "1," fill 2046 characters; the 1024th value starts at
    // character 2047 and its second digit falls beyond the limit.
    std::string values;
    // 1023 copies of "1," plus "23" make 2048 characters, one past the 2047 kept.
    for (int i = 0; i < 1023; ++i) values += "1,";
    values += "23";
    engine.files["long.xml"] = "<demo><layer end='1'><effect id='image' end='1'><property value='0'>"
                               "<keyframe channels='1024'><key channel='" + values +
                               "'/></keyframe></property></effect></layer></demo>";
    ASSERT_TRUE(engine.loadScript("long.xml"));
    const Keyframe& key = *engine.instance(0, 0).properties().find("value")->channel()->key(0);
    EXPECT_EQ(key.values[1022], 1.0f);
    // The last field is cut to "2", while the field at index 1022 is whole.
    EXPECT_EQ(key.values[1023], 2.0f);
}

TEST(ScriptLoader, HooksAndPostLoadPassCoverIncludes) {
    ScriptEngine engine;
    // Two includes are broken, one naming a missing file and one with no file attribute. Both are
    // passed over, and the load still succeeds.
    engine.files["main.xml"] = R"(<demo>
      <layer end="1"><effect id="image" end="1"/></layer>
      <include file="missing.xml"/>
      <include/>
      <layer end="1"><effect id="image" end="1"/><effect id="image" end="1"/></layer>
      <include file="part.xml"/>
      <layer end="1"/>
    </demo>)";
    engine.files["part.xml"] = R"(<demo><layer end="2"><effect id="clearscreen" end="2"/></layer></demo>)";
    ASSERT_TRUE(engine.loadScript("main.xml"));

    using Calls = std::vector<std::pair<int, int>>;
    // The included file's single layer is reported as (1, 0) at the include's place, between
    // main's second and third layers.
    EXPECT_EQ(engine.layerCalls, (Calls{{3, 0}, {3, 1}, {1, 0}, {3, 2}}));
    ASSERT_EQ(engine.layerCount(), 4u);  // the included layer stands where the include was
    EXPECT_EQ(engine.layerAt(2)->end, 2.0f);
    // One pass after everything is read: each instance loads once.
    EXPECT_EQ(engine.progressCalls, (Calls{{4, 0}, {4, 1}, {4, 2}, {4, 3}}));
    // Layer 3 has no instances, so only layers 0 to 2 are checked.
    for (std::size_t l : {0, 1, 2})
        for (std::size_t i = 0; i < engine.layerAt(l)->instanceCount(); ++i)
            EXPECT_EQ(engine.instance(l, i).loads, 1) << l << "," << i;
    // "image" backs three instances on two layers, yet its type is prepared once.
    EXPECT_EQ(static_cast<ProbeType*>(engine.findEffect("image"))->prepares, 1);
    EXPECT_EQ(static_cast<ProbeType*>(engine.findEffect("clearscreen"))->prepares, 1);
}

TEST(ScriptLoader, AnIncludeTreeOf255FilesLoadsEachInstanceOnce) {
    // Every file below the eighth level includes two more: 2^8 - 1 files,
    // each placing one instance.
    ScriptEngine engine;
    // File n includes 2n and 2n + 1 while 2n + 1 is at most 255, so files 1 to 127 include two
    // more and files 128 to 255 are leaves.
    for (int file = 1; file <= 255; ++file) {
        std::string text = "<demo><layer end='1'><effect id='image' end='1'/></layer>";
        if (file * 2 + 1 <= 255)
            text += "<include file='" + std::to_string(file * 2) + ".xml'/><include file='" +
                    std::to_string(file * 2 + 1) + ".xml'/>";
        engine.files[std::to_string(file) + ".xml"] = text + "</demo>";
    }
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(engine.loadScript("1.xml"));
    // Eight levels of includes must load without any warning.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(engine.layerCount(), 255u);
    for (std::size_t l = 0; l < 255; ++l) EXPECT_EQ(engine.instance(l, 0).loads, 1) << "layer " << l;
    EXPECT_EQ(engine.progressCalls.size(), 255u);
    // The final call carries index 254 with total 255, so the index counts from 0.
    EXPECT_EQ(engine.progressCalls.back(), std::make_pair(255, 254));
    EXPECT_EQ(static_cast<ProbeType*>(engine.findEffect("image"))->prepares, 1);
}

TEST(ScriptLoader, UnreadableScriptsFailWithOneLine) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        // The parser's complaint in words, at the line it names.
        {"mismatched", "<demo>\n<layer>\n</demo>",
         "bad.xml:2: not a readable demo script: <layer> is closed by a tag of another name\n"},
        {"broken off", "<demo>\n\n<layer end='1'",
         "bad.xml:3: not a readable demo script: <layer> is broken off or never closed\n"},
        {"unquoted value", "<demo>\n<layer end=1/>\n</demo>",
         "bad.xml:2: not a readable demo script: an attribute of <layer> is malformed"},
        {"open comment", "<demo>\n<!-- unfinished\n</demo>",
         "bad.xml:2: not a readable demo script: a comment is never closed\n"},
        {"empty", "", "bad.xml:1: not a readable demo script: the file is empty\n"},
        // The parser stops at a NUL byte, which would pass for an empty or a cut-off file.
        {"a NUL first", std::string("\0<demo/>", 8),
         "bad.xml:1: not a readable demo script: a NUL byte at offset 0, which XML text cannot hold\n"},
        {"a NUL inside", std::string("<demo>\n<la\0yer/></demo>", 23),
         "bad.xml:2: not a readable demo script: a NUL byte at offset 10, which XML text cannot hold\n"},
        {"no demo root", "<Demo><layer end='1'/></Demo>", "no \"demo\" element"},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.files["bad.xml"] = c.text;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(engine.loadScript("bad.xml")) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        // A failure costs exactly one line on standard error, and no layer from the broken script
        // is kept.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what;
        EXPECT_EQ(engine.layerCount(), 0u);
    }
    ScriptEngine engine;
    // A name the media source does not hold fails as well.
    EXPECT_FALSE(engine.loadScript("absent.xml"));
}

TEST(ScriptLoader, TheShowLengthIsFiniteAndAtMostADay) {
    // Lengths above 86400, or not finite, warn once and leave the engine's own length, 253 here.
    // NaN, zero and negative values leave that length without a word.
    const struct {
        const char* declared;
        float length;
        bool complains;
    } cases[] = {
        {"120", 120.0f, false},
        {"86400", 86400.0f, false},
        {"86401", 253.0f, true},
        {"inf", 253.0f, true},
        {"1e30", 253.0f, true},
        {"nan", 253.0f, false},  // not a length at all, like 0 or a word
        {"0", 253.0f, false},
        {"-5", 253.0f, false},
    };
    for (const auto& c : cases) {
        ScriptEngine engine;
        engine.files["s.xml"] = std::string("<demo length='") + c.declared + "'/>";
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(engine.loadScript("s.xml")) << c.declared;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(engine.showLength(), c.length) << c.declared;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.complains ? 1 : 0) << c.declared << ": " << err;
        if (c.complains) {
            EXPECT_NE(err.find("s.xml: the show's length"), std::string::npos) << err;
        }

        // The length read ahead says the same, and the load of the text read
        // ahead says nothing more.
        ScriptEngine ahead;
        const std::vector<unsigned char> text(engine.files["s.xml"].begin(), engine.files["s.xml"].end());
        // The header starts with the engine's length and a title, and readShowHeader overwrites
        // only what the script declares.
        ScriptLoader::ShowHeader header{ahead.showLength(), "kept"};
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(ScriptLoader::readShowHeader("s.xml", text, header));
        EXPECT_EQ(header.length, c.length) << c.declared;
        EXPECT_EQ(header.title, "kept") << c.declared;  // none declared
        // The read-ahead length is applied first, and the load below must print exactly what the
        // plain load did, not the complaint a second time.
        ahead.setShowLength(header.length);
        ASSERT_TRUE(ahead.loadScript("s.xml", text));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), err) << c.declared;
        EXPECT_EQ(ahead.showLength(), c.length) << c.declared;
    }
}

TEST(ScriptLoader, TheHeaderReadsTheShowsTitle) {
    // The title comes back with its entity decoded, "&amp;" as "&".
    const std::string script = R"(<demo length="30" title="Lanterns &amp; Tide"><layer end="1"/></demo>)";
    ScriptLoader::ShowHeader header{253.0f, {}};
    ASSERT_TRUE(ScriptLoader::readShowHeader("s.xml", std::vector<unsigned char>(script.begin(), script.end()), header));
    EXPECT_EQ(header.title, "Lanterns & Tide");
    EXPECT_EQ(header.length, 30.0f);
}

TEST(ScriptLoader, SelfIncludeEnds) {
    ScriptEngine engine;
    // loop.xml includes itself, both directly and through LOOP.xml, which is a separate file by
    // exact name. loop.xml is not read again, so its one layer is all that loads. Warnings are
    // captured and discarded, not checked.
    engine.files["loop.xml"] = R"(<demo><layer end="1"/><include file="LOOP.xml"/><include file="loop.xml"/></demo>)";
    engine.files["LOOP.xml"] = R"(<demo><include file="loop.xml"/></demo>)";
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(engine.loadScript("loop.xml"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine.layerCount(), 1u);
}

TEST(ScriptLoader, AValueOutsideWhatThePropertyMeansCostsOneLineAndIsUsedAsGiven) {
    const struct {
        const char* property;  // the property element, from line 2 of the script
        std::string line;      // what standard error says
        const char* name;
        float used;            // the first component after loading (a keyframe's: its last key)
    } cases[] = {
        {R"(<property tint="0.5,1"/>)", "", "tint", 0.5f},
        {R"(<property tint="0.5,1.25"/>)", "s.xml:2: image \"tint\" is 1.25, outside 0 to 1; it is used as given\n",
         "tint", 0.5f},
        {R"(<property tint="-1"/>)", "s.xml:2: image \"tint\" is -1, outside 0 to 1; it is used as given\n", "tint",
         -1.0f},
        {R"(<property blend="1"/>)", "", "blend", 1.0f},
        {R"(<property blend="1.7"/>)", "", "blend", 1.0f},  // an integer property reads 1
        {R"(<property blend="3"/>)",
         "s.xml:2: image \"blend\" is 3, outside 0 opaque, 1 add; it is used as given\n", "blend", 3.0f},
        {R"(<property clear="3"/>)", "", "clear", 3.0f},
        {R"(<property clear="4"/>)",
         "s.xml:2: image \"clear\" is 4, outside any sum of 1 picture, 2 depth; it is used as given\n", "clear", 4.0f},
        {R"(<property angle="-720"/>)", "", "angle", -720.0f},  // a unit alone bounds nothing
        {R"(<property value="1e9"/>)", "", "value", 1e9f},      // nor does a table that says nothing
        // Keys: the first one outside, at its line, and only one line for the element.
        {"<property tint=\"0\">\n<keyframe channels=\"1\">\n<key time=\"0\" channel=\"1\"/>\n"
         "<key time=\"1\" channel=\"2\"/>\n<key time=\"2\" channel=\"3\"/>\n</keyframe></property>",
         "s.xml:5: image \"tint\" is 2, outside 0 to 1; it is used as given\n", "tint", 3.0f},
        {"<property blend=\"0\"><keyframe channels=\"1\"><key time=\"0\" channel=\"1.9\"/></keyframe></property>",
         "", "blend", 1.0f},
        // Both the text and a key outside: still one line, the text's.
        {"<property blend=\"5\"><keyframe channels=\"1\"><key time=\"0\" channel=\"7\"/></keyframe></property>",
         "s.xml:2: image \"blend\" is 5, outside 0 opaque, 1 add; it is used as given\n", "blend", 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        ScriptEngine engine;
        engine.files["s.xml"] = std::string("<demo><layer end=\"9\"><effect id=\"image\" end=\"9\">\n") + c.property +
                                "\n</effect></layer></demo>";
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(engine.loadScript("s.xml"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        Property& property = *engine.instance(0, 0).properties().find(c.name);
        property.update(5.0f);
        EXPECT_EQ(property.getFloat(0), c.used);
    }
}

}  // namespace
}  // namespace kelmar
