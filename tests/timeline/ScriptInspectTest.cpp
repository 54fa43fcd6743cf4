// kelmar-inspect on a demo script: what the engine builds from it.

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace kelmar {
namespace {

// The tool prints one JSON line: each layer's span and its effects, with ids lower-cased, an unset
// start as 0 and every declared property by its text, defaults such as "clearop" included. Ids
// with no registered effect go under "skipped". Tag names match in any case, so <Effect> counts.
TEST(ScriptInspect, SummarisesLayersEffectsPropertiesAndSkippedIds) {
    // The tool is a separately built program; without it every check below would fail for an
    // unrelated reason.
    ASSERT_TRUE(std::filesystem::exists(test::inspectTool()));
    test::TempDir dir;
    test::writeFileText(dir / "show.xml",
                        "<demo><layer start='1' end='2.5'><effect id='nope'/>"
                        "<Effect id='ClearScreen' end='3'><property color='1,0,0,1'/></Effect></layer></demo>");
    const test::ProgramRun run = test::runProgram(test::inspectTool(), {(dir / "show.xml").string()}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"kind\":\"script\",\"layers\":[{\"start\":1,\"end\":2.5,\"effects\":[{\"id\":\"clearscreen\","
              "\"start\":0,\"end\":3,\"properties\":{\"color\":\"1,0,0,1\",\"clearop\":\"1\"}}]}],"
              "\"skipped\":[\"nope\"],\"missing\":[]}\n");

    test::writeFileText(dir / "bad.xml", "<demo>\n<layer>\n</demo>");
    const test::ProgramRun bad = test::runProgram(test::inspectTool(), {(dir / "bad.xml").string()}, dir);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(":2:"), std::string::npos) << bad.err;
}

// A script's media names start at its production folder, wherever the tool
// runs; a name that is not there is listed and makes the run fail.
TEST(ScriptInspect, FindsTheScriptsMediaFromItsProductionFolderAndFailsOnAMissingOne) {
    // The script names three media files under "media/": a picture, a font script and an included
    // script.
    const std::string script =
        "<demo><layer end='2'>"
        "<effect id='image' end='2'><property filename='media/sky.jpg'/></effect>"
        "<effect id='textwriter' end='2'><property fontscript='media/font.xml'/><property text='HI'/></effect>"
        "</layer><include file='media/more.xml'/></demo>";
    // In every case the production folder is "show". That is the script's own folder when it sits
    // beside "media", and otherwise the folder above the "media" folder that holds the script,
    // however deep.
    const struct {
        const char* what;
        const char* scriptAt;  // under the test folder
        const char* runIn;     // the working folder, under the test folder
        const char* absent;    // a media file left out, or none
        int exitCode;
        const char* missing;
    } cases[] = {
        {"from outside the production", "show/media/zelmo.xml", "elsewhere", nullptr, 0, "[]"},
        {"from inside it", "show/media/zelmo.xml", "show", nullptr, 0, "[]"},
        {"from inside its media folder", "show/media/zelmo.xml", "show/media", nullptr, 0, "[]"},
        {"a script deeper in the media folder", "show/media/parts/one.xml", "elsewhere", nullptr, 0, "[]"},
        {"a script beside the media folder", "show/zelmo.xml", "elsewhere", nullptr, 0, "[]"},
        {"the font script missing", "show/media/zelmo.xml", "elsewhere", "media/font.xml", 2,
         "[\"media/font.xml\"]"},
        {"the picture missing", "show/media/zelmo.xml", "elsewhere", "media/sky.jpg", 2, "[\"media/sky.jpg\"]"},
        {"the include missing", "show/media/zelmo.xml", "show", "media/more.xml", 2, "[\"media/more.xml\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::filesystem::path production = dir / "show";
        std::filesystem::create_directories(dir / c.runIn);
        test::writeFileText(dir / c.scriptAt, script);
        const std::pair<const char*, const char*> media[] = {
            {"media/sky.jpg", "not decoded here"},
            {"media/font.xml", "<font file='media/font.tga'><char ascii='72' width='8' height='8'/></font>"},
            {"media/more.xml", "<demo/>"},
        };
        // Writes each media file under the production folder, except the one the case leaves out.
        for (const auto& [name, text] : media)
            if (!c.absent || std::string(name) != c.absent) test::writeFileText(production / name, text);

        // The path given to the tool is relative to its working folder, for example
        // "../show/media/zelmo.xml" when running in "elsewhere". The media must therefore be found
        // from the script's place, not from the working folder.
        const std::string path = std::filesystem::relative(dir / c.scriptAt, dir / c.runIn).string();
        const test::ProgramRun run = test::runProgram(
            "/usr/bin/env", {"-C", (dir / c.runIn).string(), test::inspectTool().string(), path}, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // "missing" is the last field of the summary, so the closing brace pins the whole list.
        EXPECT_NE(run.out.find(std::string("\"missing\":") + c.missing + "}"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"text\":\"HI\""), std::string::npos);  // the summary is printed either way
        if (c.absent) {
            // The error line names the script by the path it was given, then the production folder
            // and, after it, each absent name.
            EXPECT_NE(run.err.find("kelmar-inspect: " + path + ": named media not found under "), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find(std::string("show: ") + c.absent + "\n"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

}  // namespace
}  // namespace kelmar
