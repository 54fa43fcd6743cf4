// Hostile productions, run as a user runs the player: each either stops with
// exit code 1 or plays on, and costs one short line on standard error. The
// huge files are sparse, so they cost no disk and reading one whole would
// show as a run of many seconds and gigabytes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "app/KelmarRun.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;

// Creates the file empty, then resize_file extends it to `size`, which needs the file to exist
// already.
void writeSparse(const fs::path& file, std::uint64_t size) {
    fs::create_directories(file.parent_path());
    writeFileText(file, "");
    fs::resize_file(file, size);
}

// A small JPEG whose frame header claims `width` x `height`.
std::vector<unsigned char> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    // Starts from the 8 x 8 black loading picture and changes only the size in its frame header,
    // so the rest of the file stays the small picture.
    TempDir scratch;
    writeLoadingPicture(scratch / "small.jpg");
    auto bytes = readFileBytes(scratch / "small.jpg");
    // Looks for the first 0xFF 0xC0 or 0xFF 0xC2 frame marker after the two-byte start marker; the
    // two length bytes and one precision byte follow it, so height sits at i+5..i+6 and width at
    // i+7..i+8, big-endian. The i + 9 bound keeps i+8 inside the file. If no marker is found, the
    // bytes come back unchanged.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF || (bytes[i + 1] != 0xC0 && bytes[i + 1] != 0xC2)) continue;
        // For 8000 = 0x1F40 this writes 0x1F then 0x40.
        bytes[i + 5] = static_cast<unsigned char>(height >> 8);
        bytes[i + 6] = static_cast<unsigned char>(height);
        bytes[i + 7] = static_cast<unsigned char>(width >> 8);
        bytes[i + 8] = static_cast<unsigned char>(width);
        break;
    }
    return bytes;
}

// The name goes into the attribute as given, so a case can pass an XML character reference such as
// &#10; for the parser to turn into a newline.
std::string imageEffect(const std::string& file) {
    return "<effect id='image' end='1'><property filename='" + file + "'/></effect>";
}

// Bounds each line of standard error, so a ten-megabyte name must come out shortened (200
// characters and "...") and not whole.
std::size_t longestLine(const std::string& text) {
    std::size_t longest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    return longest;
}

TEST(HostileInput, EachStopsWithExitOneOrPlaysOnWithOneShortLine) {
    // Ten million characters, so a message quoting the name whole would run far past the
    // 400-character line limit.
    const std::string tenMegabyteName(10'000'000, 'n');
    const struct {
        const char* what;
        std::string layer;                    // inside the script's one layer
        std::string demoAttributes;           // on its "demo" element
        std::vector<std::string> arguments;   // added to the capture's
        bool hugeLoadingPicture;
        int exitCode;
        std::string said;
    } cases[] = {
        {"a loading picture of 2 GiB", "", "", {}, true, 0, "2147483648 bytes, over the limit"},
        {"an include of 2 GiB", "", "", {"--script", "media/includes.xml"}, false, 0, "media/huge.xml"},
        {"a script of 2 GiB", "", "", {"--script", "media/huge.xml"}, false, 1, "2147483648 bytes, over the limit"},
        {"a picture claiming 8000 x 8000", imageEffect("media/claims.jpg"), "", {}, false, 0, "8000x8000 is too large"},
        {"an endless show", "", "length='inf'", {"--to", "1"}, false, 0, "over 24 hours"},
        {"a show of 1e30 seconds", "", "length='1e30'", {"--to", "1"}, false, 0, "over 24 hours"},
        {"a ten-megabyte file name", imageEffect(tenMegabyteName + ".jpg"), "", {}, false, 0, std::string(200, 'n') + "..."},
        {"a control character in a name", imageEffect("a&#10;kelmar: fine.jpg"), "", {}, false, 0, "a\\x0Akelmar: fine.jpg"},
        {"a picture outside the media folder", imageEffect("../secret.jpg"), "", {}, false, 0, "climbs out of the media folder"},
        {"a script outside the media folder", "", "", {"--script", "../../../../etc/passwd"}, false, 1, "climbs out"},
    };
    // Each case gets a fresh folder holding every file the cases use, so they differ only in the
    // fields of their row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        const fs::path show = work / "show";
        writeFileText(show / "media/zelmo.xml", "<demo " + c.demoAttributes +
                                                    "><layer end='1'><effect id='clearscreen' end='1'/>" + c.layer +
                                                    "</layer></demo>");
        // The include case runs this script, which pulls in the 2 GiB file; the player is expected
        // to name that file and play on with exit code 0.
        writeFileText(show / "media/includes.xml", "<demo><include file='media/huge.xml'/><layer end='1'/></demo>");
        writeFileBytes(show / "media/claims.jpg", jpegClaiming(8000, 8000));
        // The file outside the folder exists, so the refusal can only come from the name climbing
        // out of the media folder, not from a missing file.
        writeLoadingPicture(work / "secret.jpg");
        writeSparse(show / "media/huge.xml", kTwoGiB);
        if (c.hugeLoadingPicture)
            writeSparse(show / "media/loading.jpg", kTwoGiB);
        else
            writeLoadingPicture(show / "media/loading.jpg");

        std::vector<std::string> arguments = {"--media-dir", show.string(), "--music", "",
                                              "--capture", (work / "out").string(), "--fps", "2", "--size", "160x120"};
        // Adds --to 1 only when the case has none, so no run is given --to twice.
        if (std::find(c.arguments.begin(), c.arguments.end(), "--to") == c.arguments.end())
            arguments.insert(arguments.end(), {"--to", "1"});
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runKelmarIn(work, {}, arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Exactly one newline: one line for the one hostile input. Failure output is cut to 2000
        // characters, as the long-name case could fill the log.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_LT(longestLine(run.err), 400u);
        // At 2 frames a second up to 1 s, frame_000001.png is the frame at 0.5 s, so its presence
        // shows that the show played on after the first frame.
        if (c.exitCode == 0) {
            EXPECT_TRUE(fs::exists(work / "out/frame_000001.png"));
        }
    }
}

}  // namespace
}  // namespace kelmar::test
