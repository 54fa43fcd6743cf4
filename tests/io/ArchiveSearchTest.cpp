// Archives found inside a container: after a program's bytes, several in a
// row (the last one is read), without end blocks, and one archive stored
// inside another, which is not one of the container's own.

#include "RarTestKit.h"

#include "io/rar/ArchiveSearch.h"
#include "io/rar/Crc32.h"
#include "io/rar/ProgramImage.h"
#include "io/rar/RarArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An archive of one stored entry, which.txt, holding `content`.
Bytes archiveOf(const test::TempDir& dir, const std::string& file, const std::string& content) {
    RarEntryHeader h;
    h.name = "which.txt";
    h.unpackedSize = content.size();
    h.fileChecksum = crc32(content.data(), content.size());
    h.fileTime = RarWriter::dosTime(1000000000);
    return test::readFileBytes(test::writeArchive(dir / file, {{h, Bytes(content.begin(), content.end())}}));
}

// The archive without its end block, as some writers leave it.
Bytes withoutEndBlock(const Bytes& archive) {
    const MemorySource source(archive.data(), archive.size());
    const RarListing listing = readRar15Listing(source, 0);
    const RarEntry& last = listing.entries.back();
    return Bytes(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(last.dataOffset + last.info.packedSize));
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// What which.txt holds in the archive RarArchive picks when it must search.
std::string readWhich(const Bytes& container) {
    RarArchive archive([](const std::string&) {});
    if (!archive.open(std::make_unique<MemorySource>(container.data(), container.size()), 0, "container"))
        return "<none>";
    const std::size_t index = archive.find("which.txt");
    std::string out;
    if (index == std::string::npos ||
        !archive.extract(index, nullptr, [&](const std::uint8_t* data, std::size_t size) {
            out.append(reinterpret_cast<const char*>(data), size);
            return true;
        }))
        return "<unreadable>";
    return out;
}

TEST(ArchiveSearch, EachArchiveIsFoundAfterTheOneBeforeAndTheLastIsRead) {
    test::TempDir dir;
    const Bytes program = test::pseudoRandomBytes(300000, 7);
    const Bytes a = archiveOf(dir, "a.rar", "first"), b = archiveOf(dir, "b.rar", "second");
    // An archive whose entry is another archive, stored as it is.
    const std::string inner(b.begin(), b.end());
    const Bytes nested = archiveOf(dir, "nested.rar", inner);
    const std::uint64_t p = program.size(), ae = p + a.size();
    const std::uint64_t cut = withoutEndBlock(a).size();

    const struct {
        const char* what;
        Bytes container;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        std::string read;
    } cases[] = {
        {"one appended", joined({program, a}), {{p, ae}}, "first"},
        {"appended twice", joined({program, a, b}), {{p, ae}, {ae, ae + b.size()}}, "second"},
        {"the first without its end block", joined({program, withoutEndBlock(a), b}),
         {{p, p + cut}, {p + cut, p + cut + b.size()}}, "second"},
        {"an archive stored in the appended one", joined({program, nested}), {{p, p + nested.size()}}, inner},
        {"trailing bytes after the archive", joined({program, a, Bytes(100, 0)}), {{p, ae}}, "first"},
        {"no archive", program, {}, "<none>"},
    };
    for (const auto& c : cases) {
        const MemorySource source(c.container.data(), c.container.size());
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        for (const ArchiveSpan& s : findArchives(source)) spans.emplace_back(s.start, s.end);
        EXPECT_EQ(spans, c.spans) << c.what;
        EXPECT_EQ(readWhich(c.container), c.read) << c.what;
    }
}

TEST(ArchiveSearch, AMarkerIsFoundWhereverItFallsAgainstTheReadChunks) {
    test::TempDir dir;
    const Bytes a = archiveOf(dir, "a.rar", "first");
    // The search reads in chunks of a power of two: put the marker across and
    // beside such boundaries.
    for (const std::size_t start : {std::size_t{65533}, std::size_t{65536}, std::size_t{131070}, std::size_t{1048573},
                                    std::size_t{1048576}}) {
        const Bytes container = joined({test::pseudoRandomBytes(start, 3), a});
        const MemorySource source(container.data(), container.size());
        const std::vector<ArchiveSpan> found = findArchives(source);
        ASSERT_EQ(found.size(), 1u) << start;
        EXPECT_EQ(found[0].start, start);
        EXPECT_EQ(found[0].end, start + a.size());
    }
}

// A 64-bit little-endian ELF file: its header, then `body` as one section,
// then the section table (an empty entry and that section's).
Bytes elfProgram(const Bytes& body, std::uint64_t claimedSectionSize) {
    Bytes out(64, 0);
    const auto put = [&](std::size_t at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(out.data(), "\x7f" "ELF\x02\x01\x01", 7);
    const std::uint64_t shoff = 64 + body.size();
    put(0x28, shoff, 8);  // e_shoff
    put(0x3a, 64, 2);     // e_shentsize
    put(0x3c, 2, 2);      // e_shnum
    out.insert(out.end(), body.begin(), body.end());
    out.resize(out.size() + 128, 0);
    put(shoff + 64 + 4, 1, 4);                    // sh_type: bits in the file
    put(shoff + 64 + 24, 64, 8);                  // sh_offset
    put(shoff + 64 + 32, claimedSectionSize, 8);  // sh_size
    return out;
}

TEST(ArchiveSearch, TheProgramsOwnBytesAreNotSearched) {
    test::TempDir dir;
    const Bytes inner = archiveOf(dir, "inner.rar", "inside the program");
    const Bytes appended = archiveOf(dir, "appended.rar", "appended");
    const Bytes program = elfProgram(inner, inner.size());
    const std::uint64_t end = program.size();
    const struct {
        const char* what;
        Bytes container;
        std::uint64_t imageEnd;
        std::vector<std::uint64_t> starts;
    } cases[] = {
        {"an archive among the program's sections", program, end, {}},
        {"an archive appended to it", joined({program, appended}), end, {end}},
        // Headers that point past the file: not trusted, the whole file is searched.
        {"a section running past the end", elfProgram(inner, 1u << 30), 0, {64}},
        {"not a program", joined({Bytes(64, 1), appended}), 0, {64}},
    };
    for (const auto& c : cases) {
        const MemorySource source(c.container.data(), c.container.size());
        EXPECT_EQ(programImageEnd(source), c.imageEnd) << c.what;
        std::vector<std::uint64_t> starts;
        for (const ArchiveSpan& s : findArchives(source)) starts.push_back(s.start);
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

TEST(ArchiveSearch, ARealProgramEndsWhereItsFileEnds) {
    // This test's own executable, as the player's is searched for its archive.
    const auto self = FileSource::open("/proc/self/exe");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(programImageEnd(*self), self->size());
}

}  // namespace
}  // namespace kelmar
