// The stream rules every loader relies on: -1 / null results, clamping and
// unsigned seeking on memory, and disk files opened only with a valid mode.

#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmar {
namespace {

// storage must outlive the stream, which reads and writes it in place. Byte i holds i, so read
// values equal their positions.
Ref<MemoryStream> hundredBytes(std::vector<std::uint8_t>& storage) {
    storage.resize(100);
    for (std::size_t i = 0; i < storage.size(); ++i) storage[i] = static_cast<std::uint8_t>(i);
    auto stream = makeRef<MemoryStream>();
    EXPECT_TRUE(stream->attachBlock(storage.data(), 100));
    return stream;
}

TEST(MemoryStream, SeekClampsWithUnsignedArithmetic) {
    struct Case {
        std::int32_t start, offset, origin, expected;
    };
    // Offsets act as unsigned and clamp to the end: from 5, -8 wraps past 100 and lands at 100,
    // and -1 from the beginning also gives 100. An origin of 7 leaves the position at 30.
    const Case cases[] = {
        {0, -4, SeekEnd, 96},      {0, 10, SeekEnd, 100},     {0, -1, SeekBegin, 100},
        {0, 42, SeekBegin, 42},    {50, -8, SeekCurrent, 42}, {5, -8, SeekCurrent, 100},
        {50, 80, SeekCurrent, 100}, {0, -200, SeekEnd, 100},  {30, 5, 7, 30},
    };
    std::vector<std::uint8_t> storage;
    auto stream = hundredBytes(storage);
    for (const Case& c : cases) {
        // Each case resets its start, so the cases do not depend on one another.
        stream->seek(c.start, SeekBegin);
        EXPECT_EQ(stream->seek(c.offset, c.origin), c.expected)
            << "from " << c.start << " seek(" << c.offset << ", " << c.origin << ")";
        // The value seek returns must agree with tell.
        EXPECT_EQ(stream->tell(), c.expected);
    }
}

TEST(MemoryStream, ReadIsClampedAtTheEnd) {
    std::vector<std::uint8_t> storage;
    auto stream = hundredBytes(storage);
    stream->seek(90, SeekBegin);
    std::uint8_t buffer[50] = {};
    // Only the 10 bytes left are read. At the end, and for a zero count, read gives 0, whereas
    // FileStream gives -1 for a zero count.
    EXPECT_EQ(stream->read(buffer, 50), 10);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(buffer[9], 99);
    EXPECT_EQ(stream->tell(), 100);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_EQ(stream->read(buffer, 50), 0);
    EXPECT_EQ(stream->read(buffer, 0), 0);
}

TEST(MemoryStream, WriteNeverGrowsTheBlock) {
    std::vector<std::uint8_t> storage;
    auto stream = hundredBytes(storage);
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    stream->seek(-3, SeekEnd);
    // Three of the eight bytes fit; they land straight in the caller's storage, and the size stays
    // 100.
    EXPECT_EQ(stream->write(data, 8), 3);
    EXPECT_EQ(storage[97], 1);
    EXPECT_EQ(storage[99], 3);
    EXPECT_EQ(stream->size(), 100);
}

TEST(MemoryStream, LoadAllCopiesTheWholeBlockWhateverThePosition) {
    std::vector<std::uint8_t> storage;
    auto stream = hundredBytes(storage);
    stream->seek(60, SeekBegin);
    std::uint32_t size = 0;
    // loadAll copies from byte 0 and leaves the position at 60.
    HeapBlock copy = stream->loadAll(size);
    ASSERT_TRUE(copy);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(copy[0], 0);
    EXPECT_EQ(copy[99], 99);
    EXPECT_EQ(stream->tell(), 60);
}

TEST(MemoryStream, EmptyStreamRefuses) {
    auto stream = makeRef<MemoryStream>();
    std::uint8_t byte = 0;
    // Zero sizes and null blocks are refused. The stream then stays unattached: -1 results, atEnd
    // true, and a null loadAll.
    EXPECT_FALSE(stream->attachBlock(&byte, 0));
    EXPECT_FALSE(stream->attachBlock(static_cast<std::uint8_t*>(nullptr), 4));
    EXPECT_EQ(stream->size(), -1);
    EXPECT_EQ(stream->read(&byte, 1), -1);
    EXPECT_EQ(stream->write(&byte, 1), -1);
    EXPECT_TRUE(stream->atEnd());
    std::uint32_t size = 7;
    EXPECT_FALSE(stream->loadAll(size));
}

TEST(MemoryStream, OwnedBlockIsServedAndReleased) {
    auto stream = makeRef<MemoryStream>();
    HeapBlock block(new std::uint8_t[4] {9, 8, 7, 6});
    // Moving the HeapBlock in gives the stream ownership; freeBlock releases it and returns the
    // stream to the unattached -1 state.
    ASSERT_TRUE(stream->attachBlock(std::move(block), 4));
    std::uint8_t out[4] = {};
    EXPECT_EQ(stream->read(out, 4), 4);
    EXPECT_EQ(out[3], 6);
    stream->freeBlock();  // ASan reports a leak or a double free here if ownership is wrong
    EXPECT_EQ(stream->size(), -1);
}

class FileStreamTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(FileStreamTest, ReadsAWholeFile) {
    test::writeFileText(dir / "a.txt", "hello, stream");
    auto stream = makeRef<FileStream>();
    ASSERT_TRUE(stream->open((dir / "a.txt").c_str(), OpenExisting | AccessRead));
    EXPECT_EQ(stream->size(), 13);
    stream->seek(7, SeekBegin);
    std::uint32_t size = 0;
    // Even from position 7 the whole file comes back, and afterwards the stream stands at its end,
    // unlike MemoryStream, which keeps its position.
    HeapBlock data = stream->loadAll(size);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "hello, stream");
    EXPECT_TRUE(stream->atEnd());
}

TEST_F(FileStreamTest, ReadWholeFillsTheBufferFromTheStartWhereverTheStreamIs) {
    const struct {
        const char* content;
        long skipped;
    } cases[] = {{"hello, stream", 0}, {"hello, stream", 7}, {"", 0}};
    for (const auto& c : cases) {
        test::writeFileText(dir / "a.txt", c.content);
        auto stream = makeRef<FileStream>();
        ASSERT_TRUE(stream->open((dir / "a.txt").c_str(), OpenExisting | AccessRead));
        stream->seek(static_cast<std::int32_t>(c.skipped), SeekBegin);
        std::vector<std::uint8_t> bytes{1, 2, 3};  // replaced, not appended to
        EXPECT_TRUE(stream->readWhole(bytes)) << c.content;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);
    }
    auto closed = makeRef<FileStream>();
    std::vector<std::uint8_t> bytes{1};
    // A closed stream fails and still empties the vector.
    EXPECT_FALSE(closed->readWhole(bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileStreamTest, ZeroCountAndClosedStreamGiveMinusOne) {
    test::writeFileText(dir / "a.txt", "abc");
    auto stream = makeRef<FileStream>();
    std::uint8_t buffer[4];
    // Before open, every query returns -1 and atEnd is true.
    EXPECT_EQ(stream->read(buffer, 1), -1);
    EXPECT_EQ(stream->size(), -1);
    EXPECT_EQ(stream->tell(), -1);
    EXPECT_EQ(stream->seek(0, SeekBegin), -1);
    EXPECT_TRUE(stream->atEnd());
    ASSERT_TRUE(stream->open((dir / "a.txt").c_str(), 5));
    // On an open file a zero count or a null buffer gives -1. The fourth read gets the 3 bytes and
    // the next gets 0.
    EXPECT_EQ(stream->read(buffer, 0), -1);
    EXPECT_EQ(stream->read(nullptr, 3), -1);
    EXPECT_EQ(stream->read(buffer, 4), 3);
    EXPECT_EQ(stream->read(buffer, 4), 0);
}

TEST_F(FileStreamTest, LoadAllOfAnEmptyFileIsNull) {
    test::writeFileText(dir / "empty", "");
    auto stream = makeRef<FileStream>();
    ASSERT_TRUE(stream->open((dir / "empty").c_str(), 5));
    std::uint32_t size = 0;
    // An empty file gives null rather than a zero-size block.
    EXPECT_FALSE(stream->loadAll(size));
}

TEST_F(FileStreamTest, InvalidDispositionFailsWithoutTouchingTheDisk) {
    for (std::uint32_t mode : {0u, 3u, 4u, 7u, 8u | 4u}) {
        const auto path = dir / ("new-" + std::to_string(mode));
        auto stream = makeRef<FileStream>();
        // The file must not exist afterwards, so a bad mode creates nothing.
        EXPECT_FALSE(stream->open(path.c_str(), mode)) << mode;
        EXPECT_FALSE(std::filesystem::exists(path)) << mode;
    }
}

TEST_F(FileStreamTest, OpenAlwaysCreatesButNeverTruncates) {
    const auto path = dir / "kept";
    auto stream = makeRef<FileStream>();
    ASSERT_TRUE(stream->open(path.c_str(), OpenAlways | AccessRead | AccessWrite));
    EXPECT_EQ(stream->write("12345", 5), 5);
    stream->close();
    ASSERT_TRUE(stream->open(path.c_str(), OpenAlways | AccessWrite));
    EXPECT_EQ(stream->write("ab", 2), 2);
    stream->close();
    // Reopening writes from the start without truncating: "12345" becomes "ab345".
    EXPECT_EQ(test::readFileBytes(path), (std::vector<std::uint8_t> {'a', 'b', '3', '4', '5'}));
}

TEST_F(FileStreamTest, MissingFilesAndFoldersDoNotOpen) {
    auto stream = makeRef<FileStream>();
    EXPECT_FALSE(stream->open((dir / "missing").c_str(), 5));
    // A folder is refused just like a missing file.
    EXPECT_FALSE(stream->open(dir.path().c_str(), 5));
    EXPECT_FALSE(stream->open(nullptr, 5));
}

TEST_F(FileStreamTest, NamesThatClimbOutOfTheMediaFolderAreRefused) {
    test::writeFileText(dir / "secret.txt", "outside");
    test::writeFileText(dir / "media/media/a.txt", "inside");
    const struct {
        const char* name;
        bool opens;
    } cases[] = {
        {"media/a.txt", true},
        {"./media/../media/a.txt", true},  // down and up again stays inside
        {"media/./a.txt", true},
        {"../secret.txt", false},
        {"media/../../secret.txt", false},
        {"media\\..\\..\\secret.txt", false},
        {"media/../../../../../../etc/passwd", false},
        {"..", false},
    };
    for (const auto& c : cases) {
        auto stream = makeRef<FileStream>();
        // Names resolve below the disk folder, so "media/a.txt" reaches dir/media/media/a.txt.
        // Backslashes count as separators, and refusals leave their reason in problem().
        stream->setDiskFolder((dir / "media").string());
        EXPECT_EQ(stream->open(c.name, OpenExisting | AccessRead), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_NE(stream->problem().find("climbs out of the media folder"), std::string::npos) << c.name;
        }
    }
}

TEST_F(FileStreamTest, FilesOverTheLimitOfTheirKindAreRefusedBeforeAnyRead) {
    // Sparse files: nothing is written, and reading one whole would take
    // seconds and gigabytes.
    const std::uint64_t MiB = 1u << 20;
    const struct {
        const char* name;
        std::uint64_t size;
        bool opens;
    } cases[] = {
        {"script.xml", 32 * MiB, true},       {"script.xml", 32 * MiB + 1, false},
        {"scene.LWS", 2048 * MiB, false},     {"picture.jpg", 80 * MiB, true},
        {"picture.tga", 80 * MiB + 1, false}, {"music.mp3", 256 * MiB, true},
        {"music.wav", 4096 * MiB, false},
    };
    // The limits depend on the extension, case included, as "scene.LWS" shows. For example, 32 MiB
    // of XML opens and one byte more is refused.
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        test::writeFileText(path, "");
        std::filesystem::resize_file(path, c.size);
        auto stream = makeRef<FileStream>();
        EXPECT_EQ(stream->open(path.c_str(), OpenExisting | AccessRead), c.opens) << c.name << " " << c.size;
        if (!c.opens) {
            // The refusal message carries the file's exact size.
            EXPECT_NE(stream->problem().find(std::to_string(c.size) + " bytes, over the limit of"), std::string::npos)
                << stream->problem();
        }
        // Writing is not reading media: no limit.
        EXPECT_TRUE(stream->open(path.c_str(), OpenExisting | AccessWrite)) << c.name;
        // Each case removes its file, so cases sharing a name start over.
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace kelmar
