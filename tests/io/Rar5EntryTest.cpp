// RAR 5 entries written here, header by header: stored ones extract and are
// checked against their CRC-32, times come from the header or the extra
// area's time record (Unix seconds with nanoseconds, or a Windows file
// time), and entries this player cannot read are refused in one line that
// says why.

#include "io/rar/ByteSource.h"
#include "io/rar/Crc32.h"
#include "io/rar/RarArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a variable-length integer 7 bits at a time, low bits first, with 0x80 set on every byte
// except the last. For example, 300 becomes 0xAC 0x02, and 0 becomes the single byte 0x00.
void vint(Bytes& b, std::uint64_t v) {
    do {
        std::uint8_t byte = v & 0x7F;
        v >>= 7;
        if (v) byte |= 0x80;
        b.push_back(byte);
    } while (v);
}

// Writes the low `bytes` bytes of v, least significant first. For example, le(b, 0x1234, 2) pushes
// 0x34 then 0x12.
void le(Bytes& b, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A header: its CRC-32, then the size of the fields and the fields.
Bytes header(const Bytes& fields) {
    // The CRC covers the size vint and the fields, but not the CRC itself. Getting this wrong
    // would make the reader reject the header.
    Bytes sized;
    vint(sized, fields.size());
    sized.insert(sized.end(), fields.begin(), fields.end());
    Bytes out;
    le(out, crc32(sized.data(), sized.size()), 4);
    out.insert(out.end(), sized.begin(), sized.end());
    return out;
}

// Describes one stored entry. Every default yields an entry that extracts cleanly, and each test
// changes only the field under test.
struct Rar5File {
    std::string name = "file.txt";
    std::string content = "Stored bytes\n";
    std::optional<std::uint32_t> crc{};     // default: the content's
    bool withCrc = true;
    std::optional<std::uint32_t> unixTime{};  // in the header
    Bytes extra{};                            // extra-area records
    std::uint64_t compression = 0;          // version (bits 0-5), method (bits 7-9)
};

// Builds an extra-area record: a vint size that counts the type vint plus the body, then the type,
// then the body.
Bytes record(std::uint64_t type, const Bytes& body) {
    Bytes fields;
    vint(fields, type);
    fields.insert(fields.end(), body.begin(), body.end());
    Bytes out;
    vint(out, fields.size());
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

// Builds a whole single-entry archive: the signature, a main header (type 1, no flags), one file
// header followed by its stored data, and an end header (type 5). The file header fields must
// appear in the order the reader parses them.
Bytes archive(const Rar5File& f) {
    Bytes out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
    const Bytes main = header({1, 0, 0});
    out.insert(out.end(), main.begin(), main.end());

    Bytes fields;
    vint(fields, 2);                                // file header
    // Header flag 0x2 announces the data area, and 0x1 announces the extra area. The extra size
    // that follows is written only when that flag is set.
    vint(fields, 0x2 | (f.extra.empty() ? 0 : 0x1));  // data area, extra area
    if (!f.extra.empty()) vint(fields, f.extra.size());
    vint(fields, f.content.size());
    // File flags: 0x2 means a 4-byte Unix time follows the attributes, and 0x4 means a 4-byte
    // CRC-32 follows that time.
    vint(fields, (f.unixTime ? 0x2 : 0) | (f.withCrc ? 0x4 : 0));
    vint(fields, f.content.size());
    vint(fields, 0x20);  // attributes
    if (f.unixTime) le(fields, *f.unixTime, 4);
    const auto* data = reinterpret_cast<const std::uint8_t*>(f.content.data());
    // An explicit crc overrides the content's real CRC, which lets a test produce a mismatch.
    if (f.withCrc) le(fields, f.crc.value_or(crc32(data, f.content.size())), 4);
    vint(fields, f.compression);
    vint(fields, 0);  // Windows
    vint(fields, f.name.size());
    fields.insert(fields.end(), f.name.begin(), f.name.end());
    fields.insert(fields.end(), f.extra.begin(), f.extra.end());
    const Bytes file = header(fields);
    out.insert(out.end(), file.begin(), file.end());
    // The data area directly follows the file header, and its length equals the data size written
    // at the start of the fields.
    out.insert(out.end(), data, data + f.content.size());

    const Bytes end = header({5, 0, 0});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Packs a DOS date and time. The year less 1980 goes from bit 25, then month, day, hour and
// minute. Seconds are stored halved in the low 5 bits, so an odd second is lost: 7 seconds is
// stored as 3 and reads back as 6.
std::uint32_t dosTime(int year, int month, int day, int hour, int minute, int second) {
    return std::uint32_t(year - 1980) << 25 | std::uint32_t(month) << 21 | std::uint32_t(day) << 16 |
           std::uint32_t(hour) << 11 | std::uint32_t(minute) << 5 | std::uint32_t(second / 2);
}

// Holds the bytes, the captured messages and the reader together. The reader is declared last, so
// it is built after, and destroyed before, the bytes whose pointer it is given and the vector its
// callback appends to.
struct Opened {
    explicit Opened(Bytes archiveBytes) : bytes(std::move(archiveBytes)) {}
    bool open() { return reader.open(std::make_unique<MemorySource>(bytes.data(), bytes.size()), 0, "test.rar"); }

    Bytes bytes;
    std::vector<std::string> messages;
    RarArchive reader{[this](const std::string& line) { messages.push_back(line); }};
};

TEST(Rar5Entry, TimesComeFromTheHeaderOrTheTimeRecord) {
    Bytes windowsTime, unixWithNanoseconds, createdOnly;
    // Modification time 2021-03-04 05:06:07.1234567 as a Windows file time.
    vint(windowsTime, 0x2);
    // The 8-byte time follows the flags because only flag 0x2 (modification time) is set.
    le(windowsTime, 132593079671234567ull, 8);
    // Unix times (flag 1) of modification 2001-02-03 04:05:06 and creation
    // two seconds later, then their nanoseconds (flag 0x10) in that order.
    vint(unixWithNanoseconds, 0x1 | 0x2 | 0x4 | 0x10);
    le(unixWithNanoseconds, 981173106, 4);
    le(unixWithNanoseconds, 981173108, 4);
    le(unixWithNanoseconds, 500000000, 4);
    le(unixWithNanoseconds, 999999999, 4);
    // A record with the creation time alone leaves the header's.
    vint(createdOnly, 0x1 | 0x4);
    le(createdOnly, 981173108, 4);
    struct Case {
        const char* what;
        std::optional<std::uint32_t> headerTime;
        Bytes extra;
        std::uint32_t dos;
        // The DOS time drops odd seconds and fractions, so those are kept here in 100 ns units.
        // For example, second 7 gives 10000000 for the odd second plus the fraction 1234567.
        // 500000000 ns becomes 5000000, and second 6 is even, so it adds nothing.
        std::uint32_t extra100ns;  // the odd second and the fraction
    } cases[] = {
        {"in the header", 978325200, {}, dosTime(2001, 1, 1, 5, 0, 0), 0},
        {"a Windows file time", std::nullopt, record(3, windowsTime), dosTime(2021, 3, 4, 5, 6, 6), 10000000 + 1234567},
        {"Unix seconds with nanoseconds", std::nullopt, record(3, unixWithNanoseconds), dosTime(2001, 2, 3, 4, 5, 6), 5000000},
        {"a record without the modification time", 978325200, record(3, createdOnly), dosTime(2001, 1, 1, 5, 0, 0), 0},
        {"none at all", std::nullopt, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rar5File f;
        f.unixTime = c.headerTime;
        f.extra = c.extra;
        Opened o(archive(f));
        ASSERT_TRUE(o.open());
        ASSERT_EQ(o.reader.entries().size(), 1u);
        EXPECT_EQ(o.reader.entries()[0].info.fileTime, c.dos);
        EXPECT_EQ(o.reader.entries()[0].info.fileTimeExtra, c.extra100ns);
        std::string data;
        // No password is passed because stored, unencrypted entries do not need one. The sink
        // returns true to keep extraction going.
        EXPECT_TRUE(o.reader.extract(0, nullptr, [&](const std::uint8_t* d, std::size_t n) {
            data.append(reinterpret_cast<const char*>(d), n);
            return true;
        }));
        EXPECT_EQ(data, f.content);
        // A readable entry must extract without printing any message.
        EXPECT_TRUE(o.messages.empty());
    }
}

// Each case alters one default field, and extraction must fail with exactly one line prefixed by
// the archive and entry names. Compression 3 << 7 sets method 3 with version bits 0, which reports
// unpack version 50. Adding 1 in the version bits reports 70.
TEST(Rar5Entry, EntriesThatCannotBeReadAreRefusedInOneLine) {
    struct Case {
        const char* what;
        Rar5File file;
        std::string line;
    } cases[] = {
        {"packed by RAR 5", {.compression = 3 << 7},
         "test.rar: file.txt: packed by RAR 5 (unpack version 50): packed data of that version is not read"},
        {"packed by RAR 7", {.compression = 1 | 3 << 7},
         "test.rar: file.txt: packed by RAR 7 (unpack version 70): packed data of that version is not read"},
        {"encrypted", {.extra = record(1, {0, 0})},
         "test.rar: file.txt: is encrypted with AES (RAR 3 and later), which is not supported"},
        {"without a CRC-32", {.withCrc = false},
         "test.rar: file.txt: carries no CRC-32 to check it against (only a BLAKE2 hash), so it is not extracted"},
        {"stored bytes that fail their CRC-32", {.crc = 0x12345678},
         "test.rar: file.txt: CRC mismatch (wrong password or damaged data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o(archive(c.file));
        ASSERT_TRUE(o.open());
        ASSERT_EQ(o.reader.entries().size(), 1u);
        // A password is passed, so the encrypted case is refused for its cipher rather than for a
        // missing password.
        EXPECT_FALSE(o.reader.extract(0, "password", ByteSink{}));
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], c.line);
    }
}

}  // namespace
}  // namespace kelmar
