// The RAR 1.5 and 2.0 decoders and ciphers on streams built token by token,
// checked against what the tokens mean and against unar, an independent reader.

#include "RarTestKit.h"

#include "io/rar/Crc32.h"
#include "io/rar/Rar15Cipher.h"
#include "io/rar/Rar20Cipher.h"
#include "io/rar/RarArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

using test::Rar20StreamWriter;
using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<RarEntryHeader, Bytes>>;

RarEntryHeader compressedHeader(const std::string& name, const Bytes& content, std::uint8_t version = 20) {
    RarEntryHeader h;
    h.name = name;
    h.unpackedSize = content.size();
    h.fileChecksum = crc32(content.data(), content.size());
    h.unpackVersion = version;
    h.method = '3';
    h.fileTime = RarWriter::dosTime(1000000000);
    return h;
}

struct Extracted {
    bool ok = false;
    Bytes data;
    std::vector<std::string> messages;
};

Extracted extractWithUs(const std::filesystem::path& archive, std::size_t index, const char* password = nullptr) {
    Extracted result;
    RarArchive reader([&](const std::string& line) { result.messages.push_back(line); });
    if (!reader.open(FileSource::open(archive.string()), 0, archive.string())) return result;
    result.ok = reader.extract(index, password, [&](const std::uint8_t* d, std::size_t n) {
        result.data.insert(result.data.end(), d, d + n);
        return true;
    });
    return result;
}

// Checks that unar extracts `name` from the archive to exactly `expected`.
void expectUnarAgrees(const std::filesystem::path& archive, const test::TempDir& dir, const std::string& name,
                      const Bytes& expected, const std::string& password = "") {
    if (!test::haveUnar()) GTEST_SKIP() << "unar is not installed";
    std::string log;
    const auto out = test::unarExtract(archive, dir.path(), password, &log);
    ASSERT_TRUE(out) << "unar refused " << archive << ": " << log;
    EXPECT_EQ(test::readFileBytes(*out / name), expected) << "unar disagrees on " << name;
}

// A stream using every kind of LZ token, with a table switch to delta-coded tables.
Rar20StreamWriter everyLzToken() {
    Rar20StreamWriter w;
    w.lzTables(0);
    const std::string text = "The quick brown fox jumps over the lazy dog. ";
    for (char c : text) w.literal(static_cast<std::uint8_t>(c));
    w.match(20, static_cast<std::uint32_t>(text.size()));
    w.repeatLast();
    w.shortMatch(4);
    w.shortMatch(200);
    w.oldDistance(2, 9);
    w.oldDistance(0, 300 - 58);
    for (int i = 0; i < 300; ++i) w.literal(static_cast<std::uint8_t>(i * 7));
    w.newTables(1);
    w.match(258, 1);        // a long run of one byte
    w.match(40, 0x2100);    // a distance that adds one to the length
    w.oldDistance(3, 5);
    for (int i = 0; i < 10; ++i) w.literal(static_cast<std::uint8_t>('a' + i));
    w.newTables(0);
    w.match(3, 10);
    return w;
}

class RarDecoderTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(RarDecoderTest, Rar20LzTokensDecodeToTheirMeaning) {
    Rar20StreamWriter w = everyLzToken();
    const Bytes packed = w.finish();
    const Bytes& expected = w.expected();
    const auto archive = test::writeArchive(dir / "lz.rar", {{compressedHeader("lz.bin", expected), packed}});
    const Extracted ours = extractWithUs(archive, 0);
    ASSERT_TRUE(ours.ok) << (ours.messages.empty() ? "" : ours.messages[0]);
    EXPECT_EQ(ours.data, expected);
    expectUnarAgrees(archive, dir, "lz.bin", expected);
}

TEST_F(RarDecoderTest, Rar20LongDistancesReachAcrossTheWindow) {
    Rar20StreamWriter w;
    w.lzTables(0);
    const Bytes noise = test::pseudoRandomBytes(0x50000, 3);
    for (std::uint8_t b : noise) w.literal(b);
    w.match(100, 0x4FF00);  // distance >= 0x40000 adds two to the length
    w.match(50, 0x2000);
    const Bytes packed = w.finish();
    // Encrypted too: the packed data then spans many reads of the decoder's
    // input, none of them a whole number of cipher blocks.
    Bytes encrypted = packed;
    encrypted.resize((encrypted.size() + 15) / 16 * 16);
    Rar20Cipher("far").encrypt(encrypted.data(), encrypted.size());
    RarEntryHeader sealed = compressedHeader("far-encrypted.bin", w.expected());
    sealed.encrypted = true;
    const auto archive = test::writeArchive(
        dir / "far.rar", {{compressedHeader("far.bin", w.expected()), packed}, {sealed, encrypted}});
    for (std::size_t index : {0u, 1u}) {
        const Extracted ours = extractWithUs(archive, index, "far");
        ASSERT_TRUE(ours.ok) << index;
        EXPECT_EQ(ours.data, w.expected());
    }
    expectUnarAgrees(archive, dir, "far-encrypted.bin", w.expected(), "far");
}

TEST_F(RarDecoderTest, Rar20AudioModeAgreesWithUnar) {
    for (int channels : {1, 2, 4}) {
        Rar20StreamWriter w;
        w.audioTables(channels);
        // A slowly varying wave per channel, coded as arbitrary deltas.
        const Bytes deltas = test::pseudoRandomBytes(3000, static_cast<std::uint32_t>(channels));
        for (std::size_t i = 0; i < deltas.size(); ++i) w.audioDelta(i % 5 == 0 ? deltas[i] : deltas[i] & 7);
        w.newTables(0);  // back to LZ in the same entry
        for (int i = 0; i < 64; ++i) w.literal(static_cast<std::uint8_t>(i));
        const Bytes packed = w.finish();

        // The wave's bytes come from the predictor, so the reference is unar.
        RarEntryHeader h = compressedHeader("wave.raw", Bytes(3064, 0));
        const auto probe = test::writeArchive(dir / "probe.rar", {{h, packed}});
        const Extracted ours = extractWithUs(probe, 0);  // fails its CRC, but yields the bytes
        ASSERT_EQ(ours.data.size(), 3064u);
        EXPECT_EQ(Bytes(ours.data.end() - 64, ours.data.end()), Bytes(w.expected().begin(), w.expected().end()));
        h.fileChecksum = crc32(ours.data.data(), ours.data.size());
        const auto archive = test::writeArchive(dir / ("wave" + std::to_string(channels) + ".rar"), {{h, packed}});
        ASSERT_TRUE(extractWithUs(archive, 0).ok);
        expectUnarAgrees(archive, dir, "wave.raw", ours.data);
    }
}

TEST_F(RarDecoderTest, Rar20SolidEntriesContinueTheStream) {
    // The second entry sends no tables and copies from the first; the third
    // starts with a table switch.
    Rar20StreamWriter w;
    w.lzTables(0);
    const std::string text = "solid archives share one window between entries. ";
    for (char c : text) w.literal(static_cast<std::uint8_t>(c));
    const Bytes packed1 = w.endEntry();
    const std::size_t size1 = w.expected().size();
    w.match(14, static_cast<std::uint32_t>(text.size()));
    w.literal('!');
    const Bytes packed2 = w.endEntry();
    const std::size_t size2 = w.expected().size();
    w.newTables(1);
    w.repeatLast();
    w.match(30, 60);
    const Bytes packed3 = w.finish();

    const Bytes& all = w.expected();
    const Bytes out1(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size1));
    const Bytes out2(all.begin() + static_cast<std::ptrdiff_t>(size1), all.begin() + static_cast<std::ptrdiff_t>(size2));
    const Bytes out3(all.begin() + static_cast<std::ptrdiff_t>(size2), all.end());
    RarEntryHeader h1 = compressedHeader("one.txt", out1), h2 = compressedHeader("two.txt", out2),
                   h3 = compressedHeader("three.txt", out3);
    h2.solid = h3.solid = true;
    const auto archive = test::writeArchive(dir / "solid.rar", {{h1, packed1}, {h2, packed2}, {h3, packed3}}, true);

    // Out of order (the stream is replayed) and in order (it continues).
    EXPECT_EQ(extractWithUs(archive, 2).data, out3);
    RarArchive reader;
    ASSERT_TRUE(reader.open(FileSource::open(archive.string()), 0, "solid.rar"));
    const Bytes* expected[] = {&out1, &out2, &out3};
    for (std::size_t i = 0; i < 3; ++i) {
        Bytes got;
        EXPECT_TRUE(reader.extract(i, nullptr, [&](const std::uint8_t* d, std::size_t n) {
            got.insert(got.end(), d, d + n);
            return true;
        }));
        EXPECT_EQ(got, *expected[i]) << "entry " << i;
    }
    expectUnarAgrees(archive, dir, "three.txt", out3);
}

// RAR's own reader takes a table switch standing after an entry's last byte
// as the next solid entry's tables (unar does not, so it is no oracle here).
TEST_F(RarDecoderTest, Rar20TableSwitchEndingASolidEntryServesTheNext) {
    Rar20StreamWriter w;
    w.lzTables(0);
    for (int i = 0; i < 100; ++i) w.literal(static_cast<std::uint8_t>(i));
    w.newTables(1);
    const Bytes packed1 = w.endEntry();
    const Bytes out1 = w.expected();
    for (int i = 0; i < 100; ++i) w.literal(static_cast<std::uint8_t>(255 - i));
    const Bytes packed2 = w.finish();
    const Bytes out2(w.expected().begin() + 100, w.expected().end());
    RarEntryHeader h1 = compressedHeader("a", out1), h2 = compressedHeader("b", out2);
    h2.solid = true;
    const auto archive = test::writeArchive(dir / "switch.rar", {{h1, packed1}, {h2, packed2}}, true);
    const Extracted second = extractWithUs(archive, 1);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.data, out2);
}

TEST_F(RarDecoderTest, EncryptedCompressedEntriesNeedTheRightPassword) {
    Rar20StreamWriter w = everyLzToken();
    Bytes packed = w.finish();
    packed.resize((packed.size() + 15) / 16 * 16, 0);
    Rar20Cipher("s3cret").encrypt(packed.data(), packed.size());
    RarEntryHeader h = compressedHeader("lz.bin", w.expected());
    h.encrypted = true;
    const auto archive = test::writeArchive(dir / "enc.rar", {{h, packed}});

    const Extracted right = extractWithUs(archive, 0, "s3cret");
    ASSERT_TRUE(right.ok);
    EXPECT_EQ(right.data, w.expected());
    for (const char* wrong : {"s3creT", "", static_cast<const char*>(nullptr)}) {
        const Extracted bad = extractWithUs(archive, 0, wrong);
        EXPECT_FALSE(bad.ok);
        ASSERT_EQ(bad.messages.size(), 1u);
        EXPECT_NE(bad.messages[0].find("lz.bin"), std::string::npos) << bad.messages[0];
        EXPECT_EQ(bad.messages[0].find("s3cre"), std::string::npos) << "the password must never be shown";
    }
    expectUnarAgrees(archive, dir, "lz.bin", w.expected(), "s3cret");
}

// RAR 1.5 codes every bit pattern to something, so random packed bytes are a
// valid stream: both readers must make the same bytes of them.
TEST_F(RarDecoderTest, Rar15DecoderAgreesWithUnarOnArbitraryStreams) {
    if (!test::haveUnar()) GTEST_SKIP() << "unar is not installed";
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const Bytes packed = test::pseudoRandomBytes(6000, seed);
        RarEntryHeader h = compressedHeader("r.bin", Bytes(4000, 0), 15);
        const auto probe = test::writeArchive(dir / "probe15.rar", {{h, packed}});
        const Extracted ours = extractWithUs(probe, 0);
        ASSERT_EQ(ours.data.size(), 4000u) << "seed " << seed;
        h.fileChecksum = crc32(ours.data.data(), ours.data.size());
        const auto archive = test::writeArchive(dir / ("r15-" + std::to_string(seed) + ".rar"), {{h, packed}});
        ASSERT_TRUE(extractWithUs(archive, 0).ok);
        expectUnarAgrees(archive, dir, "r.bin", ours.data);
    }
}

TEST_F(RarDecoderTest, Rar15CipherAgreesWithUnar) {
    const Bytes content = test::pseudoRandomBytes(5000, 99);
    Bytes packed = content;
    Rar15Cipher("old-school").apply(packed.data(), packed.size());
    RarEntryHeader h;
    h.name = "old.bin";
    h.unpackedSize = content.size();
    h.fileChecksum = crc32(content.data(), content.size());
    h.unpackVersion = 15;
    h.encrypted = true;
    h.fileTime = RarWriter::dosTime(1000000000);
    const auto archive = test::writeArchive(dir / "old.rar", {{h, packed}});
    const Extracted ours = extractWithUs(archive, 0, "old-school");
    ASSERT_TRUE(ours.ok);
    EXPECT_EQ(ours.data, content);
    EXPECT_FALSE(extractWithUs(archive, 0, "new-school").ok);
    expectUnarAgrees(archive, dir, "old.bin", content, "old-school");
}

TEST(RarCiphers, Rar20DecryptUndoesEncrypt) {
    Bytes data = test::pseudoRandomBytes(4096, 5);
    const Bytes original = data;
    Rar20Cipher("pw").encrypt(data.data(), data.size());
    EXPECT_NE(data, original);
    Rar20Cipher("pw").decrypt(data.data(), data.size());
    EXPECT_EQ(data, original);
}

TEST(RarCrc32, MatchesTheStandardCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(crc32(text, 9), 0xCBF43926u);
    // Pieces of any size continue the same checksum.
    EXPECT_EQ(crc32Update(crc32(text, 4), text + 4, 5), 0xCBF43926u);
}

}  // namespace
}  // namespace kelmar
