// The media door over loose files: a disk path as given, or a name looked
// up in a media folder as the archive looks it up, never leaving the folder,
// and never reading more than a file of its kind may hold.

#include "io/MediaSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace kelmar {
namespace {

// Renders a read as one string so each case compares a single value: the bytes as text on success,
// or the problem in angle brackets on failure. An empty file gives "", which stays distinct from
// any failure such as "<not a regular file>".
std::string readText(MediaSource& media, const std::string& name) {
    const MediaBytes bytes = media.read(name);
    return bytes ? std::string(bytes.text()) : "<" + bytes.problem + ">";
}

// Each test gets a fresh TempDir and a MediaSource with no media folder set, so disk-path tests
// see only the files they write themselves.
class MediaSourceTest : public ::testing::Test {
protected:
    // A media folder as an author leaves it: names in whatever case.
    MediaSource& folder() {
        test::writeFileText(dir / "show/media/font.xml", "font");
        // The directory and the file are both mixed case, so a lookup must ignore case on every
        // path component, not only the last one.
        test::writeFileText(dir / "show/media/Pics/Logo.JPG", "logo");
        // The file sits beside "show", outside the media folder, so a name that reaches it proves
        // it has escaped the folder.
        test::writeFileText(dir / "secret.txt", "outside");
        media.setMediaFolder((dir / "show").string());
        return media;
    }

    test::TempDir dir;
    MediaSource media;
};

// Absolute disk paths are used as given. Each case checks either the whole content or the exact
// reason for failure: an OS error text for a missing file, or "not a regular file" for a directory
// or pipe.
TEST_F(MediaSourceTest, ADiskPathReadsWholeOrSaysWhyNot) {
    test::writeFileText(dir / "a.txt", "hello, door");
    test::writeFileText(dir / "empty.txt", "");
    // Creates a named pipe, and the test stops if that fails. Opening a pipe for reading blocks
    // until a writer appears, so the pipe must be refused by its type before it is opened.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        std::string name;
        std::string read;
    } cases[] = {
        {(dir / "a.txt").string(), "hello, door"},
        {(dir / "empty.txt").string(), ""},
        {(dir / "missing.txt").string(), "<No such file or directory>"},
        {dir.path().string(), "<not a regular file>"},
        {(dir / "pipe").string(), "<not a regular file>"},  // and no hang waiting for a writer
    };
    for (const auto& c : cases) EXPECT_EQ(readText(media, c.name), c.read) << c.name;
}

// readOrSay reports failure by returning false and printing one line: the name, ": cannot read the
// scene file: ", and the problem. The kind argument supplies the word "scene". An empty file
// counts as a failure here, even though read() returns it as "".
TEST_F(MediaSourceTest, ReadOrSaySaysOneLineNamingTheFileAndTheProblem) {
    test::writeFileText(dir / "empty.lws", "");
    const struct {
        std::string name;
        std::string said;
    } cases[] = {
        {(dir / "missing.lws").string(), ": cannot read the scene file: No such file or directory\n"},
        {(dir / "empty.lws").string(), ": cannot read the scene file: empty\n"},
    };
    // Capture starts again for every case, so each captured line belongs to exactly one name.
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(media.readOrSay(c.name, "scene")) << c.name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.name + c.said);
    }
}

// Either slash separates parts, case is ignored in every part, and "." and ".." are resolved
// before the lookup. A near-miss name, or a path that treats a file as a directory, is simply not
// found.
TEST_F(MediaSourceTest, FolderNamesMatchIgnoringCaseWithEitherSlash) {
    MediaSource& media = folder();
    const struct {
        const char* name;
        const char* read;
    } cases[] = {
        {"media/font.xml", "font"},
        {"media/FONT.XML", "font"},
        {"MEDIA\\Font.Xml", "font"},
        {"media/pics/logo.jpg", "logo"},
        {"./media/../media/PICS\\LOGO.jpg", "logo"},  // down and up again stays inside
        {"media/fonts.xml", "<No such file or directory>"},
        {"media/font.xml/more", "<No such file or directory>"},
    };
    for (const auto& c : cases) EXPECT_EQ(readText(media, c.name), c.read) << c.name;
}

// Every refusal has a problem that starts with "refused: " and names its reason. A name that
// climbs above the folder is refused even when the target exists, as secret.txt does. Drive-letter
// forms count as absolute even without a slash after the colon.
TEST_F(MediaSourceTest, FolderNamesNeverLeaveTheFolder) {
    MediaSource& media = folder();
    const std::string secret = (dir / "secret.txt").string();
    const struct {
        std::string name;
        const char* why;
    } cases[] = {
        {"../secret.txt", "climbs out"},
        {"media/../../secret.txt", "climbs out"},
        {"media\\..\\..\\secret.txt", "climbs out"},
        {"media/../../../../../../etc/passwd", "climbs out"},
        {"..", "climbs out"},
        {secret, "absolute"},
        {"\\etc\\passwd", "absolute"},
        {"C:\\secret.txt", "absolute"},
        {"C:secret.txt", "absolute"},
    };
    for (const auto& c : cases) {
        const MediaBytes bytes = media.read(c.name);
        EXPECT_FALSE(bytes) << c.name;
        // rfind from position 0 is a prefix test: it returns 0 only when the problem begins with
        // "refused: ".
        EXPECT_EQ(bytes.problem.rfind("refused: ", 0), 0u) << c.name << ": " << bytes.problem;
        EXPECT_NE(bytes.problem.find(c.why), std::string::npos) << c.name << ": " << bytes.problem;
    }
}

// When two files differ only in case, an exact spelling wins. Otherwise the first in byte order is
// taken, and 'T' (0x54) sorts before 't' (0x74). The warning names the requested name, so it is
// printed again for a different spelling but not for a name already warned about.
TEST_F(MediaSourceTest, NamesDifferingOnlyInCaseTakeTheExactSpellingElseTheFirstAndSayWhichOnce) {
    test::writeFileText(dir / "show/media/tune.mod", "lower");
    test::writeFileText(dir / "show/media/Tune.mod", "upper");
    media.setMediaFolder((dir / "show").string());
    const struct {
        const char* name;
        const char* read;
        const char* said;
    } cases[] = {
        {"media/tune.mod", "lower",
         "media/tune.mod: names differing only in letter case in the media folder; took tune.mod, not Tune.mod\n"},
        {"media/tune.mod", "lower", ""},  // said once
        {"media/Tune.mod", "upper",
         "media/Tune.mod: names differing only in letter case in the media folder; took Tune.mod, not tune.mod\n"},
        // No exact spelling: the first in byte order, where capitals come first.
        {"media/TUNE.MOD", "upper",
         "media/TUNE.MOD: names differing only in letter case in the media folder; took Tune.mod, not tune.mod\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(readText(media, c.name), c.read) << c.name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.name;
    }
}

// Limits depend on the extension, ignoring case (".LWS"). Script XML may be exactly 32 MiB but not
// one byte more. Pictures share an 80 MiB limit across JPG and TGA. A file at or under its limit
// is read in full.
TEST_F(MediaSourceTest, FilesOverTheLimitOfTheirKindAreRefusedBeforeAnyRead) {
    // Sparse files: nothing is written, and reading one whole would take
    // seconds and gigabytes.
    const std::uint64_t MiB = 1u << 20;
    const struct {
        const char* name;
        std::uint64_t size;
        bool reads;
    } cases[] = {
        {"script.xml", 32 * MiB, true},       {"script.xml", 32 * MiB + 1, false},
        {"scene.LWS", 2048 * MiB, false},     {"picture.jpg", 80 * MiB, true},
        {"picture.tga", 80 * MiB + 1, false}, {"music.wav", 4096 * MiB, false},
    };
    media.setMediaFolder(dir.path().string());
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        test::writeFileText(path, "");
        // Extends the empty file to the case's size without writing any data, so the file is
        // sparse.
        std::filesystem::resize_file(path, c.size);
        const MediaBytes bytes = media.read(c.name);
        EXPECT_EQ(static_cast<bool>(bytes), c.reads) << c.name << " " << c.size;
        if (c.reads) {
            EXPECT_EQ(bytes.data.size(), c.size) << c.name;
        } else {
            // The refusal must state the exact size, such as "33554433 bytes, over the limit of",
            // for script.xml at 32 MiB + 1.
            EXPECT_NE(bytes.problem.find(std::to_string(c.size) + " bytes, over the limit of"), std::string::npos)
                << bytes.problem;
        }
        // The same name ("script.xml") appears twice, so each file is removed before the next case
        // recreates it.
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace kelmar
