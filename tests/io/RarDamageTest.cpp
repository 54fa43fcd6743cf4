// Damaged archives: every single flipped byte and every truncation of a small
// archive with stored, compressed, encrypted and solid entries gives either
// the right bytes or a clean failure with a message -- never a crash, a hang
// or unchecked bytes. (Run under the sanitizers in CI.)

#include "RarTestKit.h"

#include "io/rar/Crc32.h"
#include "io/rar/Rar20Cipher.h"
#include "io/rar/RarArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
const char* const kNames[] = {"one", "two", "s"};

struct Sample {
    Bytes archive;
    std::vector<Bytes> contents;  // per entry
};

Sample buildSample(const test::TempDir& dir) {
    test::Rar20StreamWriter w;
    w.lzTables(0);
    for (int i = 0; i < 40; ++i) w.literal(static_cast<std::uint8_t>("abcdefgh"[i % 8]));
    w.match(30, 8);
    const Bytes packed1 = w.endEntry();
    const Bytes out1 = w.expected();
    w.match(20, 16);
    w.literal('z');
    Bytes packed2 = w.finish();
    const Bytes out2(w.expected().begin() + static_cast<std::ptrdiff_t>(out1.size()), w.expected().end());
    packed2.resize((packed2.size() + 15) / 16 * 16);
    Rar20Cipher("pw").encrypt(packed2.data(), packed2.size());

    auto header = [](const std::string& name, const Bytes& content, std::uint8_t method) {
        RarEntryHeader h;
        h.name = name;
        h.unpackedSize = content.size();
        h.fileChecksum = crc32(content.data(), content.size());
        h.method = method;
        h.fileTime = RarWriter::dosTime(1000000000);
        return h;
    };
    const Bytes stored {'s', 't', 'o', 'r', 'e', 'd'};
    RarEntryHeader h2 = header("two", out2, '3');
    h2.solid = h2.encrypted = true;
    const auto path = test::writeArchive(dir / "sample.rar",
                                         {{header("one", out1, '3'), packed1}, {h2, packed2}, {header("s", stored, '0'), stored}}, true);
    return {test::readFileBytes(path), {out1, out2, stored}};
}

// Opens and extracts everything; an entry either matches or fails with a message.
void readAll(const Bytes& archive, const std::vector<Bytes>& contents, const std::string& what) {
    std::vector<std::string> messages;
    RarArchive reader([&](const std::string& line) { messages.push_back(line); });
    if (!reader.open(std::make_unique<MemorySource>(archive.data(), archive.size()), 0, "sample")) {
        EXPECT_FALSE(messages.empty()) << what;
        return;
    }
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
        Bytes got;
        messages.clear();
        const bool ok = reader.extract(i, "pw", [&](const std::uint8_t* d, std::size_t n) {
            got.insert(got.end(), d, d + n);
            return got.size() <= (1u << 24);
        });
        if (ok) {
            // A damaged header may rename or reorder entries, but what is
            // delivered as good always passed its checksum.
            const auto& info = reader.entries()[i].info;
            EXPECT_EQ(crc32(got.data(), got.size()), info.fileChecksum) << what;
            if (i < contents.size() && info.name == kNames[i]) {
                EXPECT_EQ(got, contents[i]) << what;
            }
        } else {
            EXPECT_FALSE(messages.empty()) << what << " entry " << i;
        }
    }
}

TEST(RarDamage, EveryFlippedByteAndTruncationFailsCleanly) {
    test::TempDir dir;
    const Sample sample = buildSample(dir);
    readAll(sample.archive, sample.contents, "intact");
    for (std::size_t i = 0; i < sample.archive.size(); ++i) {
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = sample.archive;
            damaged[i] ^= mask;
            readAll(damaged, sample.contents, "byte " + std::to_string(i) + " ^ " + std::to_string(mask));
        }
        readAll(Bytes(sample.archive.begin(), sample.archive.begin() + static_cast<std::ptrdiff_t>(i)), sample.contents,
                "cut at " + std::to_string(i));
    }
}

}  // namespace
}  // namespace kelmar
