// textwriter and the font script: reading fonts (and refusing broken ones in
// one line), the line layout against positions worked out by hand, one font
// per script name, and the text and its trail drawn by the real device on
// Mesa in the colours the formulas give.

#include <gtest/gtest.h>

#include "effects/EngineFixture.h"
#include "effects/builtin/textwriter/TextWriter.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using test::Rgb;

// Reads the text as a font script with stderr captured, under problems named font.xml, and hands
// back the script, the reader's result in ok and everything printed in said; the braces end
// problems before the capture stops, so anything it prints as it goes out of scope is caught as
// well.
FontScript readQuietly(const std::string& text, bool& ok, std::string& said) {
    FontScript script;
    testing::internal::CaptureStderr();
    {
        LoadProblems problems("font.xml");
        ok = readFontScript(text, script, problems);
    }
    said = testing::internal::GetCapturedStderr();
    return script;
}

TEST(FontScript, CellsSpaceWidthAndTextureAreRead) {
    bool ok = false;
    std::string said;
    // The kerning element is not a char entry and is skipped, CHAR is taken as char, the second
    // entry for 66 replaces the first, and 67 gives no numbers at all.
    const FontScript script = readQuietly(R"(<font file="media/font.tga" spacewidth="12.5">
        <char ascii="65" x="1" y="2" width="20" height="28"/>
        <CHAR ascii="66" x="30" y="0" width="18"/>
        <kerning ascii="67" width="99"/>
        <char ascii="66" x="40" y="4" width="16" height="24"/>
        <char ascii="67"/>
    </font>)",
                                          ok, said);
    ASSERT_TRUE(ok);
    EXPECT_EQ(said, "");
    EXPECT_EQ(script.textureFile, "media/font.tga");
    EXPECT_FLOAT_EQ(script.spaceWidth, 12.5f);
    const struct {
        unsigned char code;
        bool defined;
        float x, y, width, height;
        const char* what;
    } cases[] = {
        {'A', true, 1, 2, 20, 28, "a full entry"},
        {'B', true, 40, 4, 16, 24, "the later entry wins, whatever the element's case"},
        {'C', true, 0, 0, 0, 0, "missing numbers read as 0; other elements skipped"},
        {'D', false, 0, 0, 0, 28, "no entry: the cell as made"},
    };
    // Cells are indexed by character code; D has no entry, so its cell keeps what a fresh script
    // holds, here height 28 with everything else 0.
    for (const auto& c : cases) {
        const GlyphCell& cell = script.cells[c.code];
        EXPECT_EQ(cell.defined, c.defined) << c.what;
        EXPECT_EQ(cell.x, c.x) << c.what;
        EXPECT_EQ(cell.y, c.y) << c.what;
        EXPECT_EQ(cell.width, c.width) << c.what;
        EXPECT_EQ(cell.height, c.height) << c.what;
    }
    // A advances by its cell width, 20; a space has no cell and advances by spacewidth, 12.5.
    EXPECT_FLOAT_EQ(script.advance('A'), 20.0f);
    EXPECT_FLOAT_EQ(script.advance(' '), 12.5f);
}

TEST(FontScript, BadEntriesAreDroppedWithOneLineEachKind) {
    bool ok = false;
    std::string said;
    // Codes 0, 255, 300 and -1 fall outside 1 ... 254, and nan and inf are not finite; each kind
    // of fault is reported once with its count, and of these entries only 72 is kept.
    const FontScript script = readQuietly(R"(<font file="f.tga" spacewidth="10">
        <char ascii="0" width="5"/><char ascii="255" width="5"/><char ascii="300" width="5"/><char ascii="-1" width="5"/>
        <char ascii="70" width="nan"/><char ascii="71" x="inf"/>
        <char ascii="72" width="9"/>
    </font>)",
                                          ok, said);
    ASSERT_TRUE(ok) << "the rest of the font stands";
    // 254 is in range but never given, so it stays undefined as well.
    for (int code : {0, 70, 71, 254}) EXPECT_FALSE(script.cells[static_cast<std::size_t>(code)].defined) << code;
    EXPECT_TRUE(script.cells[72].defined);
    EXPECT_NE(said.find("font.xml: a char whose ascii code is not 1 ... 254 (ignored) (4 times)"), std::string::npos)
        << said;
    EXPECT_NE(said.find("font.xml: a char with a number that is not finite (ignored) (2 times)"), std::string::npos)
        << said;
}

// Each text fails the whole read with exactly one line starting with the given words; the NUL case
// is built with an explicit length of 21 so the leading NUL stays in the string, and the root
// element must be spelt font, although char entries are accepted as CHAR.
TEST(FontScript, TextsThatCannotBeAFontAreRefusedInOneLine) {
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        {"", "font.xml: not a readable font script: the file is empty"},
        {std::string("\0<font file=\"f.tga\"/>", 21),
         "font.xml: not a readable font script: a NUL byte at offset 0, which XML text cannot hold"},
        {"<font file=\"f.tga\"><char ascii=\"65\"></font>", "font.xml: not a readable font script:"},
        {"<Font file=\"f.tga\"/>", "font.xml: not a font script: no \"font\" element"},
        {"<font spacewidth=\"3\"/>", "font.xml: the font names no texture"},
        {"<font file=\"\"/>", "font.xml: the font names no texture"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        std::string said;
        readQuietly(c.text, ok, said);
        EXPECT_FALSE(ok) << c.text;
        // rfind from offset 0 can only match at the start, so this checks that the expected
        // message is a prefix of what was said.
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << c.text << " said: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// The line is centred on x 0: "A A" is 20 + 10 + 20 = 50 wide, so the first A starts at -25 and
// the second at -25 + 20 + 10 = 5; "AB" is 20 + 30 = 50 wide, with B at -5. B's cell is only 14
// high, yet its bottom is at -14 like A's.
TEST(Font, LinesAreCentredWithCellBottomsAt14Below) {
    FontScript script;
    script.spaceWidth = 10.0f;
    script.cells['A'] = GlyphCell{51, 102, 20, 28, true};
    script.cells['B'] = GlyphCell{0, 0, 30, 14, true};
    const Font font("font.xml", script, nullptr);
    const struct {
        const char* text;
        std::vector<float> lefts;  // of each drawn quad
        const char* what;
    } cases[] = {
        {"A", {-10}, "width 20 spans -10 ... 10"},
        {"A A", {-25, 5}, "a space advances by the space width"},
        {"AB", {-25, -5}, "advances add up"},
        {"\xff", {}, "code 255 never has a cell"},
        {"", {}, "nothing for an empty text"},
    };
    for (const auto& c : cases) {
        std::vector<GlyphVertex> vertices;
        font.layoutLine(c.text, vertices);
        // Six vertices per drawn character, two triangles each.
        ASSERT_EQ(vertices.size(), c.lefts.size() * 6) << c.what;
        for (std::size_t q = 0; q < c.lefts.size(); ++q) {
            const GlyphVertex& bottomLeft = vertices[q * 6];
            EXPECT_FLOAT_EQ(bottomLeft.x, c.lefts[q]) << c.what;
            EXPECT_FLOAT_EQ(bottomLeft.y, -14.0f) << c.what;
        }
    }
    // The A quad's corners and texture coordinates (pixels / 255).
    std::vector<GlyphVertex> a;
    font.layoutLine("A", a);
    // Pixel positions are divided by 255: u runs from 51 to 51 + 20 = 71 and v from 102 to 102 +
    // 28 = 130, with the larger v at the bottom of the quad.
    const float uLeft = 51 / 255.0f, uRight = 71 / 255.0f, vTop = 102 / 255.0f, vBottom = 130 / 255.0f;
    // The triangles are bottom-left, bottom-right, top-right and bottom-left, top-right, top-left.
    const GlyphVertex expected[6] = {{-10, -14, 0, 0, uLeft, vBottom}, {10, -14, 0, 0, uRight, vBottom},
                                     {10, 14, 0, 0, uRight, vTop},     {-10, -14, 0, 0, uLeft, vBottom},
                                     {10, 14, 0, 0, uRight, vTop},     {-10, 14, 0, 0, uLeft, vTop}};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(a[k].x, expected[k].x) << "corner " << k;
        EXPECT_FLOAT_EQ(a[k].y, expected[k].y) << "corner " << k;
        EXPECT_FLOAT_EQ(a[k].u, expected[k].u) << "corner " << k;
        EXPECT_FLOAT_EQ(a[k].v, expected[k].v) << "corner " << k;
    }
}

class TextWriterTest : public test::EngineTest {
protected:
    // Each test gets a 64 x 64 white picture and a font whose only cell, A, is 20 x 28 at the
    // picture's corner, with spaces 12 wide.
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        test::writeFileBytes(media_ / "white.tga",
                             encodeTga(PixelBlock{64, 64, std::vector<std::uint32_t>(64 * 64, packPixel(255, 255, 255))}));
        test::writeFileText(media_ / "font.xml", R"(<font file="white.tga" spacewidth="12">
            <char ascii="65" x="0" y="0" width="20" height="28"/></font>)");
    }

    // The effects after a black clear, on a fresh engine.
    void load(const std::string& effects) {
        // Dropping the engine and running the base SetUp again gives each load a fresh engine, so
        // loads in one test do not pile up; the clear is instance 0, which is why writer(index)
        // reads instance index + 1.
        engine_ = nullptr;
        EngineTest::SetUp();
        test::writeFileText(media_ / "show.xml",
                            R"(<demo><layer end="100"><effect id="clearscreen" end="100"><property color="0,0,0,1"/></effect>)" +
                                effects + "</layer></demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }
    TextWriter& writer(std::size_t index) {
        return static_cast<TextWriter&>(*engine_->layerAt(0)->instanceAt(index + 1));
    }
    void drawAt(float clock) {
        engine_->setClockValue(clock);
        engine_->renderLayers();
    }
    // Draw calls of the writer's own frame.
    std::uint64_t callsOf(TextWriter& instance) {
        // Counts only the calls added by rendering this one instance directly, outside the layer
        // pass.
        const std::uint64_t before = engine_->device()->stats().drawCalls;
        instance.renderFrame(0.0f);
        return engine_->device()->stats().drawCalls - before;
    }
};

// font.xml and FONT.XML name one script, so both instances get the same Font and the kind's shared
// table holds a single entry.
TEST_F(TextWriterTest, InstancesNamingOneScriptInAnyCaseShareOneFont) {
    load(R"(<effect id="textwriter" end="10"><property fontscript="font.xml"/></effect>
            <effect id="textwriter" end="10"><property fontscript="FONT.XML"/></effect>)");
    ASSERT_NE(writer(0).font(), nullptr);
    EXPECT_EQ(writer(0).font(), writer(1).font());
    const auto& fonts = static_cast<TextWriter::Kind&>(*engine_->findEffect("textwriter")).shared().fonts;
    EXPECT_EQ(fonts.size(), 1u);
}

TEST_F(TextWriterTest, AShowWrittenWhereCaseDoesNotMatterPlaysFromAMediaFolder) {
    // As an author on such a system leaves the folder: names in other cases.
    test::writeFileBytes(media_ / "media/Pics/White.tga", test::readFileBytes(media_ / "white.tga"));
    test::writeFileText(media_ / "media/font.xml", R"(<font file="MEDIA\PICS\WHITE.TGA" spacewidth="12">
        <char ascii="65" x="0" y="0" width="20" height="28"/></font>)");
    test::writeFileText(media_ / "media/show.xml",
                        R"(<demo><layer end="100"><effect id="textwriter" end="10"><property text="A"/>)"
                        R"(<property fontscript="media/FONT.XML"/></effect></layer></demo>)");
    testing::internal::CaptureStderr();
    // An empty stderr means every name was found despite the different case and separators.
    ASSERT_TRUE(engine_->loadScript("Media/Show.XML"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // This show has no clear, so the writer is instance 0.
    TextWriter& writer = static_cast<TextWriter&>(*engine_->layerAt(0)->instanceAt(0));
    ASSERT_NE(writer.font(), nullptr);
    EXPECT_GT(callsOf(writer), 0u) << "the glyph is drawn";
}

TEST_F(TextWriterTest, AFontThatCannotBeMadeIsSaidOnceAndDrawsNothing) {
    test::writeFileText(media_ / "broken.xml", "<font file=\"white.tga\"><char></font>");
    test::writeFileText(media_ / "notexture.xml", "<font file=\"missing.tga\"/>");
    const struct {
        const char* script;
        const char* said;
    } cases[] = {
        {"absent.xml", "absent.xml: cannot open the font script"},
        {"broken.xml", "broken.xml: not a readable font script"},
        {"notexture.xml", "missing.tga: cannot open the picture"},
    };
    // A script that is absent, one that does not parse and one whose texture is missing each
    // produce one line; the instance still counts as ready, holds no font and issues no draw
    // calls.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        load(std::string(R"(<effect id="textwriter" end="10"><property text="A"/><property fontscript=")") + c.script +
             R"("/></effect>)");
        const std::string said = testing::internal::GetCapturedStderr();
        TextWriter& instance = writer(0);
        EXPECT_TRUE(instance.ready()) << c.script;
        EXPECT_EQ(instance.font(), nullptr) << c.script;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(callsOf(instance), 0u) << c.script;
    }
}

TEST_F(TextWriterTest, OneGlyphInTheMiddleInTheTextColour) {
    // Scale 0.1 makes the 20 x 28 cell 2 x 2.8 units: seen from 10 units
    // with a 50 degree field of view (cot 25 = 2.1445) it spans x 320 +- 51.5
    // and y 240 +- 72.1 pixels.
    load(R"(<effect id="textwriter" end="10"><property fontscript="font.xml"/><property text="A"/>
            <property scale="0.1,0.1,0.1"/><property color="1,0.5,0.25,1"/></effect>)");
    drawAt(1.0f);
    // 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75 are expected as 127 and 63, within the tolerance of
    // 1.
    const Rgb colour{255, 127, 63}, black{0, 0, 0};
    const struct {
        int x, y;
        Rgb expected;
    } cases[] = {{320, 240, colour}, {366, 240, colour}, {275, 240, colour}, {320, 172, colour}, {320, 308, colour},
                 {377, 240, black},  {263, 240, black},  {320, 163, black},  {320, 317, black}};
    // Each pair of probes straddles an edge by four to six pixels: 366 and 377 straddle 371.5, 275
    // and 263 straddle 268.5, 172 and 163 straddle 167.9, and 308 and 317 straddle 312.1.
    for (const auto& c : cases)
        test::expectRgb(pixel(c.x, c.y), c.expected, 1, "at " + std::to_string(c.x) + "," + std::to_string(c.y));
}

TEST_F(TextWriterTest, ALineIsOneDrawCallWhateverItsLength) {
    // All 5000 characters have a cell and go out in one call; a lone space has no cell, so it
    // yields no quads and no call.
    const std::string longText(5000, 'A');
    load(R"(<effect id="textwriter" end="10"><property fontscript="font.xml"/><property text="AAAAA"/></effect>
            <effect id="textwriter" end="10"><property fontscript="font.xml"/><property text=")" + longText +
         R"("/></effect>
            <effect id="textwriter" end="10"><property fontscript="font.xml"/><property text=" "/></effect>)");
    drawAt(1.0f);
    EXPECT_EQ(callsOf(writer(0)), 1u);
    EXPECT_EQ(callsOf(writer(1)), 1u) << "5000 characters, all drawn";
    EXPECT_EQ(callsOf(writer(2)), 0u) << "nothing to draw";
}

TEST_F(TextWriterTest, TheTrailShowsEarlierMomentsFadingInButNotThePresent) {
    // x is keyed 0 at t 0 and 12 at t 2. "blur" 3 over 1.5 s at t = 1 draws
    // copy 1 at t 0 (x 0, a third of white) and copy 2 at t 0.5 (x 3, two
    // thirds); one unit is 320 x 2.1445 / 1.3333 / 10 = 51.5 pixels.
    load(R"(<effect id="textwriter" end="10"><property fontscript="font.xml"/><property text="A"/>
            <property scale="0.1,0.1,0.1"/><property blur="3"/><property blurtimedist="1.5"/>
            <property position="0,0,0"><keyframe channels="3">
              <key time="0" interp="3" channel="0,0,0"/><key time="2" interp="3" channel="12,0,0"/>
            </keyframe></property></effect>)");
    // The copies are k / 3 of white, 85 and 170. Copy 1 covers 268.5 ... 371.5 and copy 2 covers
    // 422.5 ... 525.5, so 400 falls between them; the present would be centred at 320 + 6 x 51.5 =
    // 629, and 610 lies inside it.
    drawAt(1.0f);
    const struct {
        int x;
        int level;
        const char* what;
    } cases[] = {
        {320, 85, "copy 1 at x 0"},
        {474, 170, "copy 2 at x 3 (474 pixels)"},
        {400, 0, "between the copies"},
        {610, 0, "the present (x 6) is not drawn"},
    };
    for (const auto& c : cases) test::expectRgb(pixel(c.x, 240), {c.level, c.level, c.level}, 1, c.what);
    // One draw call per trail copy and none for the present.
    EXPECT_EQ(callsOf(writer(0)), 2u);
    EXPECT_FLOAT_EQ(writer(0).properties().find("position")->getFloat(0), 6.0f)
        << "the trail leaves the property at the present";
}

TEST_F(TextWriterTest, AnEndlessTrailIsCutInOneLine) {
    testing::internal::CaptureStderr();
    load(R"(<effect id="textwriter" end="10"><property fontscript="font.xml"/><property text="A"/>
            <property scale="0.01,0.01,0.01"/><property blur="2000000000"/></effect>)");
    drawAt(1.0f);
    // The second frame adds no line, so the cut is reported only once.
    drawAt(1.5f);
    const std::string said = testing::internal::GetCapturedStderr();
    // The load says the value is past the table's range, the first frame what is drawn of it.
    EXPECT_EQ(said,
              "show.xml:2: textwriter \"blur\" is 2000000000, outside 0 to 257 trail steps; it is used as given\n"
              "textwriter: a trail of 1999999999 copies is cut to 256\n");
    // The cut still holds on a direct render: it issues kMaxTrailCopies calls, the 256 the message
    // names.
    EXPECT_EQ(callsOf(writer(0)), static_cast<std::uint64_t>(TextWriter::kMaxTrailCopies));
}

}  // namespace
}  // namespace kelmar
