// Real archives made by RAR and WinRAR: every RAR 1.5 and 2.0 entry and
// every stored entry of any version extracts with the CRC of its reference
// listing, `kelmar-pack list --json` agrees with that listing, entries packed
// by later versions are listed and refused by version, and an archive inside
// a self-extracting program is found without being told where.

#include "RarTestKit.h"

#include "io/rar/Crc32.h"
#include "io/rar/RarArchive.h"
#include "support/Patterns.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace kelmar {
namespace {

namespace fs = std::filesystem;

// One entry of a reference listing (.exp): the fields as rarfile printed them.
struct ExpectedEntry {
    // at() throws on a missing key instead of inserting an empty value, so a listing without a
    // field fails loudly.
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& key) const { return fields.at(key); }
};

// A "FILE:" line opens an entry and keeps the text after "is=". The name and crc lines are taken
// whole, because names and date_time contain spaces. Comment and mtime lines are skipped. Every
// other line is split into key=value pairs. Lines before the first "FILE:" are ignored.
std::vector<ExpectedEntry> readReferenceListing(const fs::path& path) {
    std::vector<ExpectedEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("FILE:", 0) == 0) {
            entries.emplace_back();
            entries.back().fields["is"] = line.substr(line.find("is=") + 3);
            continue;
        }
        if (entries.empty() || line.rfind("  comment=", 0) == 0 || line.rfind("  mtime=", 0) == 0) continue;
        if (line.rfind("  name=", 0) == 0) {
            entries.back().fields["name"] = line.substr(7);
        } else if (line.rfind("  crc=", 0) == 0) {
            // The crc is the text from column 6 up to the next space. The same line carries
            // date_time up to its end.
            entries.back().fields["crc"] = line.substr(6, line.find(' ', 6) - 6);
            entries.back().fields["date_time"] = line.substr(line.find("date_time=") + 10);
        } else {
            for (const test::Match& field : test::findAll(line, R"(([a-z_]+)=(0x[0-9a-f]+|\S+))"))
                entries.back().fields[field[1]] = field[2];
        }
    }
    return entries;
}

// Lets names compare regardless of the separator or a trailing slash. For example, "dir\\sub\\"
// becomes "dir/sub".
std::string slashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.back() == '/') name.pop_back();
    return name;
}

// Takes the first value of the key in one JSON object line: either a quoted string that allows
// escaped characters, or a bare token of digits and lowercase letters such as numbers, true or
// false. A missing key yields "<missing key>", so the failing EXPECT shows which key was absent.
std::string jsonField(const std::string& object, const std::string& key) {
    const std::vector<test::Match> found = test::findAll(object, "\"" + key + R"(": ("(?:[^"\\]|\\.)*"|[0-9a-z]+))");
    if (found.empty()) return "<missing " + key + ">";
    std::string value = found[0][1];
    if (value.front() == '"') {
        value = value.substr(1, value.size() - 2);
        value = test::replaceAll(value, R"(\\\\)", "\\");
    }
    return value;
}

// Each archive is named by its listing without the ".exp" suffix. The list is sorted because
// directory order is unspecified.
std::vector<fs::path> referenceArchives() {
    std::vector<fs::path> archives;
    for (const auto& file : fs::directory_iterator(test::fixturesDir() / "rar"))
        if (file.path().extension() == ".exp") archives.push_back(file.path().parent_path() / file.path().stem());
    std::sort(archives.begin(), archives.end());
    return archives;
}

REAL_FILES_TEST(RarConformance, JsonListingAgreesWithTheReferenceListings, "rar") {
    test::TempDir dir;
    for (const fs::path& archive : referenceArchives()) {
        SCOPED_TRACE(archive.filename().string());
        const auto expected = readReferenceListing(archive.string() + ".exp");
        const test::ProgramRun listing = test::runProgram(test::packTool(), {"list", "--json", archive.string()}, dir);
        EXPECT_EQ(listing.exitCode, 0) << listing.err;
        std::vector<std::string> objects;
        std::istringstream lines(listing.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  {", 0) == 0) objects.push_back(line);
        ASSERT_EQ(objects.size(), expected.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string& o = objects[i];
            const ExpectedEntry& e = expected[i];
            EXPECT_EQ(slashes(jsonField(o, "name")), slashes(e["name"]));
            // JSON gives flags in decimal and the listing gives them in hex, so both are parsed to
            // numbers first.
            EXPECT_EQ(std::stoul(jsonField(o, "flags")), std::stoul(e["flags"], nullptr, 16));
            EXPECT_EQ(jsonField(o, "host_os"), e["os"].substr(0, e["os"].find(':')));
            EXPECT_EQ(jsonField(o, "unpack_version"), e["ver"]);
            EXPECT_EQ(jsonField(o, "method"), e["meth"]);
            EXPECT_EQ(jsonField(o, "packed_size"), e["cmp"]);
            EXPECT_EQ(jsonField(o, "unpacked_size"), e["dec"]);
            EXPECT_EQ(std::stoul(jsonField(o, "crc32")), std::stoul(e["crc"], nullptr, 16));
            EXPECT_EQ(jsonField(o, "time"), e["date_time"]);
            EXPECT_EQ(jsonField(o, "directory"), e["is"].find('D') != std::string::npos ? "true" : "false");
            // Flag bit 0x4 of the listing marks an encrypted entry.
            EXPECT_EQ(jsonField(o, "encrypted"), (std::stoul(e["flags"], nullptr, 16) & 0x4) ? "true" : "false");
        }
    }
}

// RAR 1.5 and 2.0 entries and stored entries (method "0") must extract and match the listed CRC
// and size. Every other non-directory entry must be refused with the single RAR 3.x message.
REAL_FILES_TEST(RarConformance, StoredEntriesOfEveryVersionAndOldMethodsExtractAndLaterPackingIsRefusedByVersion, "rar") {
    int extracted = 0, storedByRar3 = 0;
    for (const fs::path& archive : referenceArchives()) {
        SCOPED_TRACE(archive.filename().string());
        std::vector<std::string> messages;
        RarArchive reader([&](const std::string& line) { messages.push_back(line); });
        ASSERT_TRUE(reader.open(FileSource::open(archive.string()), 0, archive.string()));
        const auto expected = readReferenceListing(archive.string() + ".exp");
        ASSERT_EQ(reader.entries().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (reader.entries()[i].info.directory) continue;
            std::vector<std::uint8_t> data;
            // Messages are cleared for each entry, so the one-message check sees only this
            // extraction.
            messages.clear();
            const bool ok = reader.extract(i, "password", [&](const std::uint8_t* d, std::size_t n) {
                data.insert(data.end(), d, d + n);
                return true;
            });
            const int version = std::stoi(expected[i]["ver"]);
            if (version == 15 || version == 20 || expected[i]["meth"] == "0") {
                EXPECT_TRUE(ok) << expected[i]["name"];
                EXPECT_EQ(crc32(data.data(), data.size()), std::stoul(expected[i]["crc"], nullptr, 16));
                EXPECT_EQ(data.size(), std::stoul(expected[i]["dec"]));
                ++extracted;
                if (version == 29) ++storedByRar3;
            } else {
                EXPECT_FALSE(ok) << expected[i]["name"];
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0], archive.string() + ": " + expected[i]["name"] +
                                           ": packed by RAR 3.x (unpack version 29): packed data of that version is not read");
            }
        }
    }
    // These totals pin the archive set in the rar fixtures folder, so adding or removing an
    // archive there means updating them.
    EXPECT_EQ(storedByRar3, 4);
    EXPECT_EQ(extracted, 10);
}

REAL_FILES_TEST(RarConformance, ArchiveInsideASelfExtractorIsFoundWithoutAnOffset, "rar") {
    const fs::path sfx = test::fixturesDir() / "rar" / "testfile.rar3.wincon.sfx.exe";
    const auto source = test::readFileBytes(test::fixturesDir() / "rar" / "testfile-sources" / "testfile.txt");
    RarArchive reader;
    // The offset passed is 0, yet archiveOffset() comes back above 0, so the reader located the
    // archive inside the program on its own.
    ASSERT_TRUE(reader.open(FileSource::open(sfx.string()), 0, sfx.string()));
    EXPECT_GT(reader.archiveOffset(), 0u);
    const std::size_t index = reader.find("testfile.txt");
    ASSERT_NE(index, std::string::npos);
    EXPECT_EQ(reader.entries()[index].info.fileChecksum, crc32(source.data(), source.size()));
}

REAL_FILES_TEST(RarConformance, Rar5StoredEntryExtractsWithItsCrcAndTime, "rar") {
    const fs::path rar5 = test::fixturesDir() / "rar" / "testfile.rar5.rar";
    const auto source = test::readFileBytes(test::fixturesDir() / "rar" / "testfile-sources" / "testfile.txt");
    std::vector<std::string> messages;
    RarArchive reader([&](const std::string& line) { messages.push_back(line); });
    ASSERT_TRUE(reader.open(FileSource::open(rar5.string()), 0, rar5.string()));
    ASSERT_EQ(reader.entries().size(), 1u);
    const ArchiveEntryInfo& e = reader.entries()[0].info;
    EXPECT_EQ(e.name, "testfile.txt");
    // Unpack version 50 is what RAR 5 entries report. The expected size of 12 bytes is the length
    // of the source text.
    EXPECT_EQ(e.unpackVersion, 50);
    EXPECT_EQ(e.unpackedSize, 12u);
    EXPECT_EQ(e.fileChecksum, crc32(source.data(), source.size()));
    // Unix time 978325200 in the header: 2001-01-01 05:00:00.
    EXPECT_EQ(e.fileTime, (21u << 25) | (1u << 21) | (1u << 16) | (5u << 11));
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(reader.extract(0, nullptr, [&](const std::uint8_t* d, std::size_t n) {
        data.insert(data.end(), d, d + n);
        return true;
    }));
    EXPECT_EQ(data, source);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace kelmar
