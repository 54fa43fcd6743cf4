// The README's examples run as written, so it cannot drift from the programs:
// each block marked "example: file PATH" is written there (with stand-ins for
// the media it names), each marked "example: run" runs in a shell with no
// display, and each marked "example: run with a display" runs on a virtual
// one, all in one folder that looks like the checkout (build/ links to this
// build, examples/ to the checkout's) with the built programs on the PATH, as
// if installed. A block marked "example: part of PATH" quotes the checkout's
// file PATH word for word.

#include <gtest/gtest.h>

#include <fstream>

#include "app/KelmarRun.h"
#include "support/Patterns.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

struct Example {
    std::string kind;  // "file PATH", "part of PATH", "run" or "run with a display"
    std::string text;
    int line = 0;      // where the block starts in the README
};

// The fenced block after each "<!-- example: KIND -->" line.
std::vector<Example> readmeExamples() {
    std::ifstream in(sourceDir() / "README.md");
    std::vector<Example> examples;
    std::optional<Example> pending;
    bool inBlock = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<Match> marker = findAll(line, R"(^<!-- example: (.+) -->$)");
        if (!inBlock && !marker.empty()) {
            pending = Example{marker[0][1], "", number};
        } else if (line.rfind("```", 0) == 0) {
            if (inBlock && pending) {
                examples.push_back(*pending);
                pending.reset();
            }
            inBlock = !inBlock;
        } else if (inBlock && pending) {
            pending->text += line + "\n";
        }
    }
    return examples;
}

// A stand-in for every picture and script the demo script names, and the
// loading picture; the soundtrack is left out, as a production may leave it.
void writeNamedMedia(const fs::path& root, const std::string& script) {
    for (const Match& named : findAll(script, R"re((filename|file)="([^"]+)")re")) {
        const fs::path file = root / named[2];
        if (file.extension() == ".xml")
            writeFileText(file, "<demo/>\n");
        else
            writeLoadingPicture(file);
    }
    writeLoadingPicture(root / "media/loading.jpg");
}

// Standard-error lines other than the one a production without a soundtrack gives.
std::string unexpectedLines(const std::string& err) {
    std::string out, line;
    std::istringstream lines(err);
    while (std::getline(lines, line))
        if (line.find("media/zelmo.mp3: ") != 0) out += line + "\n";
    return out;
}

TEST(Readme, ExamplesRunAsWritten) {
    const std::vector<Example> examples = readmeExamples();
    ASSERT_GE(examples.size(), 4u) << "the README's marked examples";
    TempDir work;
    fs::create_directory_symlink(buildDir(), work / "build");
    fs::create_directory_symlink(sourceDir() / "examples", work / "examples");
    const std::string path = (work / "build/src").string() + ":" + (work / "build/tools/kelmar-pack").string() +
                             ":" + (work / "build/tools/kelmar-inspect").string() + ":/usr/bin:/bin";

    for (const Example& example : examples) {
        SCOPED_TRACE("README.md:" + std::to_string(example.line) + " (" + example.kind + ")");
        if (example.kind.rfind("file ", 0) == 0) {
            const fs::path file = work / example.kind.substr(5);
            writeFileText(file, example.text);
            writeNamedMedia(file.parent_path().parent_path(), example.text);
            continue;
        }
        if (example.kind.rfind("part of ", 0) == 0) {
            const std::vector<unsigned char> whole = readFileBytes(sourceDir() / example.kind.substr(8));
            EXPECT_NE(std::string(whole.begin(), whole.end()).find(example.text), std::string::npos)
                << "not found word for word:\n" << example.text;
            continue;
        }
        ASSERT_TRUE(example.kind == "run" || example.kind == "run with a display") << "unknown kind";
        std::optional<XvfbSession> display;
        std::vector<std::string> environment = {"-C", work.path().string(), "-u", "SDL_VIDEODRIVER",
                                                "SDL_AUDIODRIVER=dummy", "PATH=" + path};
        if (example.kind == "run") {
            environment.insert(environment.begin(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
        } else {
            display.emplace(800, 600);
            if (!display->running()) GTEST_SKIP() << "Xvfb is not available";
        }
        std::vector<std::string> args = environment;
        args.insert(args.end(), {"timeout", "300", "sh", "-eu", "-c", example.text});
        const ProgramRun run = runProgram("/usr/bin/env", args, work);
        EXPECT_EQ(run.exitCode, 0) << example.text << run.err;
        EXPECT_EQ(unexpectedLines(run.err), "") << example.text;

        // Every capture it asked for was written.
        for (const Match& capture : findAll(example.text, R"(--capture (\S+))"))
            EXPECT_TRUE(fs::exists(work / capture[1] / "frame_000000.png")) << capture[1];
    }
}

}  // namespace
}  // namespace kelmar::test
