// The media archive behind the media door: listing once, name matching, and
// no fallback to disk.

#include "RarTestKit.h"

#include "io/MediaSource.h"
#include "io/rar/Crc32.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a stored entry's header with the size and CRC of `content`; the content itself is passed
// separately to writeArchive.
RarEntryHeader storedHeader(const std::string& name, const std::string& content) {
    RarEntryHeader h;
    h.name = name;
    h.unpackedSize = content.size();
    h.fileChecksum = crc32(content.data(), content.size());
    h.fileTime = RarWriter::dosTime(1000000000);
    return h;
}

// A folder entry has the directory flag and attribute 0x10 but no size or checksum.
RarEntryHeader folderHeader(const std::string& name) {
    RarEntryHeader h;
    h.name = name;
    h.directory = true;
    h.attributes = 0x10;
    return h;
}

class MediaArchiveTest : public ::testing::Test {
protected:
    // Two folders and three files with backslash separators; "abcdef" sits at the top level and
    // holds one byte.
    void SetUp() override {
        const std::string script = "<demo/>", logo = "JPEGDATA";
        archive = test::writeArchive(dir / "data.bin", {
            {folderHeader("media"), {}},
            {storedHeader("media\\zelmo.xml", script), Bytes(script.begin(), script.end())},
            {folderHeader("media\\pics"), {}},
            {storedHeader("media\\pics\\Logo.JPG", logo), Bytes(logo.begin(), logo.end())},
            {storedHeader("abcdef", "x"), Bytes {'x'}},
        });
    }

    // A failure becomes "<no open: problem>", so each test compares the content or the exact
    // message as one string.
    std::string loadThrough(MediaSource& media, const char* name) {
        const MediaBytes bytes = media.read(name);
        return bytes ? std::string(bytes.text()) : "<no open: " + bytes.problem + ">";
    }

    test::TempDir dir;
    std::filesystem::path archive;
};

TEST_F(MediaArchiveTest, FoldersAreNeitherCountedNorNamed) {
    auto media = makeRef<MediaArchive>();
    ASSERT_TRUE(media->open(archive.c_str(), nullptr, 0));
    // Only the three files count, so indices follow file order: 0 is zelmo.xml, 1 is Logo.JPG and
    // 2 is abcdef.
    EXPECT_EQ(media->entryCount(), 3);
    char name[64];
    ASSERT_TRUE(media->entryName(1, name, sizeof name));
    EXPECT_STREQ(name, "media\\pics\\Logo.JPG");
    // Indices 3 and -1 fall outside the count and are refused.
    EXPECT_FALSE(media->entryName(3, name, sizeof name));
    EXPECT_FALSE(media->entryName(-1, name, sizeof name));
    std::vector<std::uint8_t> bytes;
    std::string problem;
    // A folder's name cannot be read as a file.
    EXPECT_FALSE(media->read("media", bytes, problem));
}

TEST_F(MediaArchiveTest, EntryNameIsCutToTheBuffer) {
    auto media = makeRef<MediaArchive>();
    ASSERT_TRUE(media->open(archive.c_str(), nullptr, 0));
    char name[4] = {'?', '?', '?', '?'};
    // A 4-byte buffer takes three characters and the terminator, so "abcdef" becomes "abc".
    ASSERT_TRUE(media->entryName(2, name, 4));
    EXPECT_STREQ(name, "abc");
}

TEST_F(MediaArchiveTest, NamesMatchIgnoringCaseAndSeparator) {
    auto fs = makeRef<MediaSource>();
    ASSERT_TRUE(fs->openArchive(archive.c_str(), nullptr, 0));
    const char* names[] = {"media/zelmo.xml", "MEDIA\\ZELMO.XML", "Media/Zelmo.Xml"};
    for (const char* name : names) EXPECT_EQ(loadThrough(*fs, name), "<demo/>") << name;
    // A lower-case request still matches Logo.JPG as it is stored.
    EXPECT_EQ(loadThrough(*fs, "media/pics/logo.jpg"), "JPEGDATA");
}

TEST_F(MediaArchiveTest, NoFallbackToDisk) {
    test::writeFileText(dir / "media" / "only-on-disk.txt", "disk");
    auto fs = makeRef<MediaSource>();
    ASSERT_TRUE(fs->openArchive(archive.c_str(), nullptr, 0));
    // The file exists on disk at that path, yet the read fails with the archive's message.
    EXPECT_EQ(loadThrough(*fs, (dir / "media" / "only-on-disk.txt").c_str()), "<no open: not in the media archive>");
    // A failed archive still holds the door: nothing comes from disk.
    EXPECT_FALSE(fs->openArchive((dir / "missing.bin").c_str(), nullptr, 0));
    EXPECT_EQ(loadThrough(*fs, (dir / "media" / "only-on-disk.txt").c_str()),
              "<no open: not in the media archive (it holds no files)>");
}

TEST_F(MediaArchiveTest, EachReadOfTheOpenArchiveSaysOnlyItsOwnProblem) {
    // The archive stays open between reads: a failure must not colour the
    // reads after it, nor a success hide the next failure.
    RarEntryHeader damaged = storedHeader("media\\bad.xml", "bad");
    // Flipping one bit of the stored CRC makes only this entry fail.
    damaged.fileChecksum ^= 1;
    const std::filesystem::path file = test::writeArchive(
        dir / "mixed.bin", {{storedHeader("media\\a.xml", "a"), Bytes{'a'}},
                            {damaged, Bytes{'b', 'a', 'd'}},
                            {storedHeader("media\\c.xml", "c"), Bytes{'c'}}});
    auto fs = makeRef<MediaSource>();
    ASSERT_TRUE(fs->openArchive(file.c_str(), nullptr, 0));
    // The expected message carries the archive path and the entry name in its stored backslash
    // form.
    const std::string failed = "<no open: " + file.string() + ": media\\bad.xml: CRC mismatch (wrong password or damaged data)>";
    const struct {
        const char* name;
        std::string read;
    } reads[] = {
        {"media/a.xml", "a"}, {"media/bad.xml", failed}, {"media/c.xml", "c"},
        {"media/a.xml", "a"}, {"media/bad.xml", failed},
    };
    // Good and bad reads alternate, so each read must report only its own outcome.
    for (const auto& r : reads) EXPECT_EQ(loadThrough(*fs, r.name), r.read) << r.name;
}

TEST_F(MediaArchiveTest, ReopeningWithTheSameSettingsKeepsTheListedArchive) {
    auto fs = makeRef<MediaSource>();
    ASSERT_TRUE(fs->openArchive(archive.c_str(), nullptr, 0));
    MediaArchive* listed = fs->archive();
    ASSERT_TRUE(fs->openArchive(archive.c_str(), nullptr, 0));
    EXPECT_EQ(fs->archive(), listed) << "same settings: kept";
    const struct {
        const char* what;
        const char* password;
        std::uint32_t offset;
    } others[] = {{"a password", "tarn", 0}, {"another offset", nullptr, 7}};
    for (const auto& other : others) {
        Ref<MediaArchive> before(fs->archive());
        // The result is not checked, since only the replacement of the archive matters here.
        fs->openArchive(archive.c_str(), other.password, other.offset);
        EXPECT_NE(fs->archive(), before.get()) << other.what << ": a new archive";
        // Reopening with the first settings restores a readable archive for the final read.
        ASSERT_TRUE(fs->openArchive(archive.c_str(), nullptr, 0));
    }
    EXPECT_EQ(loadThrough(*fs, "media/zelmo.xml"), "<demo/>");
}

TEST_F(MediaArchiveTest, ContainerWithoutEntriesDoesNotOpen) {
    // An archive written with no entries is rejected just like plain text or a missing file, and
    // each leaves a count of 0.
    const auto empty = test::writeArchive(dir / "empty.rar", {});
    test::writeFileText(dir / "not-an-archive", "just text, no marker block");
    for (const auto& path : {empty, dir / "not-an-archive", dir / "missing"}) {
        auto media = makeRef<MediaArchive>();
        EXPECT_FALSE(media->open(path.c_str(), nullptr, 0)) << path;
        EXPECT_EQ(media->entryCount(), 0);
    }
    EXPECT_FALSE(makeRef<MediaArchive>()->open(nullptr, nullptr, 0));
}

TEST_F(MediaArchiveTest, ArchiveAppendedToAProgramIsFoundAtItsOffsetOrBySearch) {
    Bytes program = test::pseudoRandomBytes(300000, 7);
    // The lookalike is copied 1000 bytes into the program's bytes.
    const char fakeMarker[] = "Rar!\x1a\x07\x00 not an archive";  // a lookalike the search must skip
    std::memcpy(program.data() + 1000, fakeMarker, sizeof fakeMarker);
    const std::size_t offset = program.size();
    const Bytes tail = test::readFileBytes(archive);
    program.insert(program.end(), tail.begin(), tail.end());
    test::writeFileBytes(dir / "player.exe", program);

    // The start is the exact offset, then 0, then 12345, which falls inside the program's bytes.
    // The last two must find the archive by search.
    for (std::uint32_t start : {static_cast<std::uint32_t>(offset), 0u, 12345u}) {
        auto fs = makeRef<MediaSource>();
        ASSERT_TRUE(fs->openArchive((dir / "player.exe").c_str(), nullptr, start)) << start;
        EXPECT_EQ(loadThrough(*fs, "media/zelmo.xml"), "<demo/>") << start;
    }
}

TEST_F(MediaArchiveTest, EncryptedEntriesUseThePasswordSetting) {
    test::writeFileText(dir / "src" / "media" / "zelmo.xml", "<secret-demo/>");
    RarWriter writer;
    ASSERT_TRUE(writer.create((dir / "enc.rar").string()));
    ASSERT_TRUE(writer.addFile((dir / "src" / "media" / "zelmo.xml").string(), "media\\zelmo.xml", "tarn"));
    ASSERT_TRUE(writer.finish());

    auto fs = makeRef<MediaSource>();
    ASSERT_TRUE(fs->openArchive((dir / "enc.rar").c_str(), "tarn", 0));
    EXPECT_EQ(loadThrough(*fs, "media/zelmo.xml"), "<secret-demo/>");
    // Opening with the wrong password succeeds; the failure only appears when an entry is read.
    ASSERT_TRUE(fs->openArchive((dir / "enc.rar").c_str(), "qzx9", 0));
    // The door says why, for the loader's one line; the archive says nothing.
    testing::internal::CaptureStderr();
    const std::string message = loadThrough(*fs, "media/zelmo.xml");
    // Stderr staying empty shows the archive prints nothing itself.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(message.rfind("<no open: ", 0), 0u) << message;
    EXPECT_NE(message.find("media\\zelmo.xml"), std::string::npos) << message;
    EXPECT_NE(message.find("CRC"), std::string::npos) << message;
    EXPECT_EQ(message.find("qzx9"), std::string::npos) << "the password must never be shown";
}

TEST_F(MediaArchiveTest, AnEntryOverTheLimitOfItsKindIsRefusedFromItsHeader) {
    // The header claims 3 GiB of script; the data is never looked at.
    RarEntryHeader huge = storedHeader("media\\huge.xml", "x");
    // 3 << 30 is 3221225472, the figure in the expected message.
    huge.unpackedSize = std::uint64_t{3} << 30;
    test::writeArchive(dir / "huge.bin", {{huge, Bytes{'x'}}, {storedHeader("media\\ok.xml", "x"), Bytes{'x'}}});
    auto files = makeRef<MediaSource>();
    ::testing::internal::CaptureStderr();
    // Stderr is captured to keep the listing's output out of the test log; the archive still
    // opens.
    ASSERT_TRUE(files->openArchive((dir / "huge.bin").c_str(), nullptr, 0));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loadThrough(*files, "media/huge.xml"),
              "<no open: refused: 3221225472 bytes, over the limit of 33554432 bytes for a file of its kind>");
    // The refusal affects only that entry, and the next entry still reads.
    EXPECT_EQ(loadThrough(*files, "media/ok.xml"), "x");
}

TEST_F(MediaArchiveTest, AnEntryLostBehindDamageIsSaidToBe) {
    // Cut inside the header of the entry after the script.
    auto bytes = test::readFileBytes(archive);
    const std::string script = "<demo/>";
    // The 7-byte marker and 13-byte main header put the first block at 20.
    const std::size_t firstBlock = 7 + 13;
    std::size_t cut = firstBlock;
    for (int block = 0; block < 3; ++block) {
        // Only the low 16 bits of the data size at +7 are read, which is enough for these small
        // entries. Three blocks (media, zelmo.xml and media\pics) bring `cut` to the start of the
        // picture's header.
        const std::size_t headerSize = bytes[cut + 5] | bytes[cut + 6] << 8;
        const std::size_t dataSize = bytes[cut + 7] | bytes[cut + 8] << 8;
        cut += headerSize + dataSize;
    }
    bytes.resize(cut + 10);  // inside the picture's header
    test::writeFileBytes(dir / "cut.bin", bytes);
    auto files = makeRef<MediaSource>();
    ::testing::internal::CaptureStderr();
    // The archive opens even though its listing stops at the damage.
    ASSERT_TRUE(files->openArchive((dir / "cut.bin").c_str(), nullptr, 0));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string damage = "damaged block header at offset " + std::to_string(cut);
    EXPECT_NE(said.find(damage), std::string::npos) << said;
    // The entry before the damage still reads, while the picture's read names the damage with its
    // offset.
    EXPECT_EQ(loadThrough(*files, "media/zelmo.xml"), script);
    EXPECT_EQ(loadThrough(*files, "media/pics/logo.jpg"),
              "<no open: not in the media archive, whose listing stops at damage: " + damage + ">");
}

}  // namespace
}  // namespace kelmar
