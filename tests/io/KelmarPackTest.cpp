// kelmar-pack as a user runs it: archives it creates are read byte for byte
// by unar (an independent reader) and by itself; extraction stays inside its
// folder; bad passwords and damage fail cleanly.

#include "RarTestKit.h"

#include "io/MediaSource.h"
#include "io/rar/Crc32.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelmar {
namespace {

namespace fs = std::filesystem;

// The path is wrapped in single quotes so the shell reads a path with spaces as one word.
std::string tool() { return "'" + test::packTool().string() + "'"; }

// Runs a kelmar-pack command in `cwd`; its exit status, with stderr in `errors`.
int pack(const fs::path& cwd, const std::string& args, std::string* errors = nullptr) {
    // Stderr goes to a file in `cwd` that is removed after reading, so it never shows up in trees
    // that are compared later.
    const fs::path log = cwd / ".stderr";
    // Stdout is discarded, and the status is whatever test::run reports for the whole shell line.
    const int status = test::run("cd '" + cwd.string() + "' && " + tool() + " " + args + " >/dev/null 2>'" + log.string() + "'");
    if (errors) {
        const auto bytes = test::readFileBytes(log);
        errors->assign(bytes.begin(), bytes.end());
    }
    fs::remove(log);
    return status;
}

// Both sides list every entry, folders included, as paths relative to their root. The lists are
// sorted because directory order is unspecified, must be equal, and then each regular file is
// compared byte for byte.
void expectSameTree(const fs::path& a, const fs::path& b) {
    std::vector<fs::path> left, right;
    for (const auto& e : fs::recursive_directory_iterator(a)) left.push_back(fs::relative(e.path(), a));
    for (const auto& e : fs::recursive_directory_iterator(b)) right.push_back(fs::relative(e.path(), b));
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    // ASSERT_EQ in this void helper returns only from the helper, so the byte comparison is
    // skipped when the listings differ.
    ASSERT_EQ(left, right) << a << " vs " << b;
    for (const fs::path& p : left) {
        if (!fs::is_regular_file(a / p)) continue;
        EXPECT_EQ(test::readFileBytes(a / p), test::readFileBytes(b / p)) << p;
    }
}

// media/zelmo.xml as the player reads it from the archive it finds in `player`.
std::string scriptInPlayer(const fs::path& player, const char* password) {
    // Each failure returns its own marker, so a failed equality check shows which step went wrong.
    auto media = makeRef<MediaSource>();
    if (!media->openArchive(player.c_str(), password, 0)) return "<no archive>";
    const MediaBytes script = media->read("media/zelmo.xml");
    return script ? std::string(script.text()) : "<no script>";
}

class KelmarPackTest : public ::testing::Test {
protected:
    // The tree holds a script, a zero-length file, a 70000-byte file four folders deep and an
    // empty folder, so entries of no data, deep nesting and folder-only entries are all exercised.
    void SetUp() override {
        test::writeFileText(dir / "src/media/zelmo.xml", "<demo length=\"253\"/>\n");
        test::writeFileText(dir / "src/media/empty.txt", "");
        test::writeFileBytes(dir / "src/media/scenes/deep/nested/arena.lws", test::pseudoRandomBytes(70000, 1));
        fs::create_directories(dir / "src/media/empty-folder");
    }
    test::TempDir dir;
};

TEST_F(KelmarPackTest, CreatedArchivesExtractByteIdenticallyWithUnarAndOurselves) {
    // A 50 MB file as well, to cross the 32-bit-safe sizes and many buffers.
    test::writeFileBytes(dir / "src/media/zelmo.mp3", test::pseudoRandomBytes(50u << 20, 2));
    // The same round trip runs twice, first without a password and then with one.
    for (const std::string password : {"", "tarnwick"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        const std::string flag = password.empty() ? "" : " -p " + password;
        // It runs inside src and names "media" relatively, so entries are stored under media/ and
        // extraction recreates the layout found under src.
        ASSERT_EQ(pack(dir / "src", "create ../media.rar" + flag + " media"), 0);

        ASSERT_EQ(pack(dir.path(), "extract media.rar" + flag + " -o ours"), 0);
        expectSameTree(dir / "src", dir / "ours");
        // The extraction folder is removed so the next round starts with it empty.
        fs::remove_all(dir / "ours");

        // GTEST_SKIP ends the whole test, so without unar the encrypted round is not reached.
        if (!test::haveUnar()) GTEST_SKIP() << "unar is not installed";
        std::string log;
        const auto theirs = test::unarExtract(dir / "media.rar", dir.path(), password, &log);
        ASSERT_TRUE(theirs) << log;
        expectSameTree(dir / "src", *theirs);
        fs::remove_all(*theirs);
    }
}

TEST_F(KelmarPackTest, CreateRefusesPathsThatClimbOut) {
    // One path climbs out through "..", the other is absolute. Each must make create exit with 1
    // and print a message.
    for (const std::string path : {"../src/media", "/etc/hostname"}) {
        std::string errors;
        EXPECT_EQ(pack(dir / "src", "create ../bad.rar " + path, &errors), 1) << path;
        EXPECT_FALSE(errors.empty());
    }
}

TEST_F(KelmarPackTest, ExtractNeverWritesOutsideItsFolder) {
    // Every entry carries the same four bytes with a matching CRC, so only its name, host and
    // attributes decide whether it is refused.
    auto header = [](const std::string& name, std::uint8_t host = 0, std::uint32_t attributes = 0x20) {
        RarEntryHeader h;
        h.name = name;
        h.unpackedSize = 4;
        h.fileChecksum = crc32("evil", 4);
        h.fileTime = RarWriter::dosTime(1000000000);
        h.hostSystem = host;
        h.attributes = attributes;
        return h;
    };
    const std::vector<std::uint8_t> evil {'e', 'v', 'i', 'l'};
    // Seven entries are meant to be refused: five names that climb out or are rooted, the link
    // entry, and the one that would pass through the planted link. Only fine\ok.txt is allowed.
    test::writeArchive(dir / "evil.rar", {
        {header("..\\escaped.txt"), evil},
        {header("a\\..\\..\\escaped2.txt"), evil},
        {header("\\absolute.txt"), evil},
        {header("/absolute2.txt"), evil},
        {header("C:\\drive.txt"), evil},
        {header("link", 3, 0xA1FF), evil},  // a Unix symbolic link to "evil"
        {header("through\\planted.txt"), evil},
        {header("fine\\ok.txt"), evil},
    });
    // A link planted in the output folder must not redirect a write.
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    // out/through is a symlink to elsewhere, so following it would put through\planted.txt outside
    // out.
    fs::create_symlink(dir / "elsewhere", dir / "out" / "through");

    std::string errors;
    // Status 1 reports the refusals even though ok.txt is still extracted.
    EXPECT_EQ(pack(dir.path(), "extract evil.rar -o out", &errors), 1);
    EXPECT_TRUE(fs::is_regular_file(dir / "out/fine/ok.txt"));
    // elsewhere staying empty shows the planted link was not written through.
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir / "escaped2.txt"));
    EXPECT_FALSE(fs::exists("/absolute.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/link"));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 8) << errors;  // seven refusals and a summary
}

// A wrong password produces data that is only caught by its CRC, so the message names the CRC
// mismatch and the entry.
TEST_F(KelmarPackTest, WrongPasswordAndDamageFailCleanly) {
    ASSERT_EQ(pack(dir / "src", "create ../media.rar -p right media"), 0);
    std::string errors;
    EXPECT_EQ(pack(dir.path(), "extract media.rar -p wrong -o out", &errors), 1);
    EXPECT_NE(errors.find("CRC mismatch"), std::string::npos) << errors;
    EXPECT_NE(errors.find("zelmo.xml"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out/media/zelmo.xml")) << "no unverified file may be left";

    // One flipped byte in the packed data, then one in a header.
    auto bytes = test::readFileBytes(dir / "media.rar");
    // The 7 is taken as the end block, so 100 bytes before it still lies in the last file's data.
    // For example, with a 90000-byte archive the flipped byte is at 89893.
    const std::size_t dataByte = bytes.size() - 7 - 100;  // inside the last file's data
    bytes[dataByte] ^= 0x20;
    test::writeFileBytes(dir / "flipped.rar", bytes);
    EXPECT_EQ(pack(dir.path(), "extract flipped.rar -p right -o out2", &errors), 1);
    EXPECT_NE(errors.find("CRC mismatch"), std::string::npos) << errors;

    // The intact archive is read again so only the header flip is present in this copy.
    bytes = test::readFileBytes(dir / "media.rar");
    // A 7-byte marker and a 13-byte main header put the first block at 20, and 10 bytes further
    // lies inside that file header, which then fails its checksum.
    bytes[7 + 13 + 10] ^= 0x01;  // the first file header
    test::writeFileBytes(dir / "header.rar", bytes);
    EXPECT_EQ(pack(dir.path(), "list header.rar", &errors), 1);
    EXPECT_NE(errors.find("checksum"), std::string::npos) << errors;
}

std::uint16_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian: the byte at `at` is the low one. The shift happens after promotion to int, so
    // it does not overflow.
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The two 16-bit halves are combined with the low half first, which reads a little-endian
    // 32-bit value.
    return get16(b, at) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

// Where each block after the main header starts, walking the sizes.
std::vector<std::size_t> blockOffsets(const std::vector<std::uint8_t>& archive) {
    // Blocks start at 20, after the marker and main header. Each block's size is the 16-bit header
    // size at +5, plus the 32-bit value at +7 when flag 0x8000 at +3 is set. For example, a
    // 40-byte header whose added size is 5 puts the next block 45 bytes on. The walk stops when
    // fewer than 7 bytes remain.
    std::vector<std::size_t> offsets;
    for (std::size_t pos = 7 + 13; pos + 7 <= archive.size();) {
        offsets.push_back(pos);
        const std::uint16_t flags = get16(archive, pos + 3);
        pos += get16(archive, pos + 5) + ((flags & 0x8000) ? get32(archive, pos + 7) : 0);
    }
    return offsets;
}

// An archive of a folder and three small files, the first block after the
// main header at offset 20.
std::vector<std::uint8_t> fourEntryArchive(const fs::path& file) {
    auto entry = [](const std::string& name, const std::string& text) {
        RarEntryHeader h;
        h.name = name;
        h.unpackedSize = text.size();
        h.fileChecksum = crc32(text.data(), text.size());
        h.fileTime = RarWriter::dosTime(1000000000);
        return std::make_pair(h, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // The folder entry has the directory flag, attribute 0x10 and no data.
    RarEntryHeader folder;
    folder.name = "media";
    folder.directory = true;
    folder.attributes = 0x10;
    test::writeArchive(file, {{folder, {}}, entry("media\\a.txt", "alpha"), entry("media\\b.txt", "beta"),
                              entry("media\\c.txt", "gamma")});
    return test::readFileBytes(file);
}

TEST_F(KelmarPackTest, EveryDamagedArchiveFailsAndSaysWhere) {
    const auto intact = fourEntryArchive(dir / "intact.rar");
    const std::vector<std::size_t> blocks = blockOffsets(intact);
    ASSERT_EQ(blocks.size(), 5u);  // four entries and the end block
    ASSERT_EQ(blocks[0], 20u);

    // The folder's header claiming 2 GiB of data, its checksum made to hold.
    auto huge = intact;
    // Byte +10 is the highest byte of the 32-bit field at +7. The folder has no data, so that
    // field becomes 0x80000000, which is 2147483648, the figure in the expected message.
    huge[blocks[0] + 7 + 3] = 0x80;
    // The header CRC is recomputed over the bytes from offset 2 to the header's end, and its low
    // 16 bits are stored in the first two bytes, so only the size claim is wrong.
    const std::uint32_t crc = crc32(huge.data() + blocks[0] + 2, get16(huge, blocks[0] + 5) - 2);
    huge[blocks[0]] = static_cast<std::uint8_t>(crc);
    huge[blocks[0] + 1] = static_cast<std::uint8_t>(crc >> 8);
    auto flipped = intact;
    flipped[blocks[2] + 10] ^= 0x01;

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string said;
    } cases[] = {
        {"cut inside the third block's header", std::vector<std::uint8_t>(intact.begin(), intact.begin() + blocks[2] + 4),
         "damaged block header at offset " + std::to_string(blocks[2])},
        {"cut right after the main header", std::vector<std::uint8_t>(intact.begin(), intact.begin() + 20),
         "ends right after its main header"},
        {"cut inside the main header", std::vector<std::uint8_t>(intact.begin(), intact.begin() + 15), "no RAR archive"},
        {"a folder claiming 2 GiB", huge, "the block at offset 20 claims 2147483648 bytes"},
        {"a header failing its checksum", flipped, "offset " + std::to_string(blocks[2]) + " fails its checksum"},
    };
    for (const auto& c : cases) {
        test::writeFileBytes(dir / "damaged.rar", c.bytes);
        // Each kind of damage must give status 1 and the same located message from plain listing,
        // JSON listing and extraction.
        for (const std::string command : {"list damaged.rar", "list damaged.rar --json", "extract damaged.rar -o out"}) {
            std::string errors;
            EXPECT_EQ(pack(dir.path(), command, &errors), 1) << c.what << ": " << command;
            EXPECT_NE(errors.find(c.said), std::string::npos) << c.what << ": " << command << ": " << errors;
        }
        fs::remove_all(dir / "out");
    }
    // The untouched archive still lists with status 0, which shows the failures come from the
    // damage.
    EXPECT_EQ(pack(dir.path(), "list intact.rar"), 0);
}

TEST_F(KelmarPackTest, AFailingEntryNeverTouchesAnExistingFileAndLinksAreReplacedNotWrittenThrough) {
    ASSERT_EQ(pack(dir / "src", "create ../locked.rar -p right media"), 0);
    ASSERT_EQ(pack(dir / "src", "create ../plain.rar media"), 0);
    const std::string script = "<demo length=\"253\"/>\n";

    // A wrong password over a file already there: it stays as it was.
    test::writeFileText(dir / "out/media/zelmo.xml", "the user's own file\n");
    std::string errors;
    // The encrypted entries fail their CRC over a file the user already has at their destination.
    EXPECT_EQ(pack(dir.path(), "extract locked.rar -p wrong -o out", &errors), 1);
    EXPECT_NE(errors.find("CRC mismatch"), std::string::npos) << errors;
    const auto kept = test::readFileBytes(dir / "out/media/zelmo.xml");
    // The unchanged bytes show a failing entry never replaces an existing file.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the user's own file\n");

    // Hard and symbolic links planted where entries go: the files outside
    // keep their bytes, and the entries land in the output folder.
    test::writeFileText(dir / "outside-hard.txt", "outside\n");
    test::writeFileText(dir / "outside-soft.txt", "outside\n");
    fs::create_directories(dir / "linked/media");
    // The hard link shares its file with outside-hard.txt, so writing into it in place would
    // change the file outside.
    fs::create_hard_link(dir / "outside-hard.txt", dir / "linked/media/zelmo.xml");
    fs::create_symlink(dir / "outside-soft.txt", dir / "linked/media/empty.txt");
    EXPECT_EQ(pack(dir.path(), "extract plain.rar -o linked", &errors), 0) << errors;
    for (const char* outside : {"outside-hard.txt", "outside-soft.txt"}) {
        const auto bytes = test::readFileBytes(dir / outside);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "outside\n") << outside;
    }
    const auto extracted = test::readFileBytes(dir / "linked/media/zelmo.xml");
    EXPECT_EQ(std::string(extracted.begin(), extracted.end()), script);
    // A link count of 1 shows the entry became a new file rather than content written into the
    // shared one.
    EXPECT_EQ(fs::hard_link_count(dir / "linked/media/zelmo.xml"), 1u);
    EXPECT_FALSE(fs::is_symlink(dir / "linked/media/empty.txt"));
    // The symlink is replaced by a regular file holding the entry's zero bytes.
    EXPECT_EQ(fs::file_size(dir / "linked/media/empty.txt"), 0u);
    // No temporary file is left behind.
    for (const auto& e : fs::recursive_directory_iterator(dir / "linked"))
        EXPECT_EQ(e.path().filename().string().find(".kelmar-pack"), std::string::npos) << e.path();
}

TEST_F(KelmarPackTest, OfTwoEntriesOfOneNameADamagedSecondLeavesTheGoodFirst) {
    // The checksum is passed in, so an entry can be given a CRC that its data does not match.
    auto entry = [](const std::string& text, std::uint32_t checksum) {
        RarEntryHeader h;
        h.name = "twice.txt";
        h.unpackedSize = text.size();
        h.fileChecksum = checksum;
        return std::make_pair(h, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // The second entry's CRC is taken from "wrong!", so it fails, and it has the same name as the
    // good first entry.
    test::writeArchive(dir / "twice.rar", {entry("first", crc32("first", 5)), entry("second", crc32("wrong!", 6))});
    std::string errors;
    // Status 1 comes from the second entry, yet out/twice.txt must still hold the first entry's
    // bytes.
    EXPECT_EQ(pack(dir.path(), "extract twice.rar -o out", &errors), 1);
    const auto bytes = test::readFileBytes(dir / "out/twice.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
}

TEST_F(KelmarPackTest, NamesAreListedWithControlCharactersShownAndLongNamesCut) {
    auto entry = [](const std::string& name) {
        RarEntryHeader h;
        h.name = name;
        // Each entry is empty, so its CRC is that of zero bytes.
        h.fileChecksum = crc32("", 0);
        return std::make_pair(h, std::vector<std::uint8_t>{});
    };
    test::writeArchive(dir / "names.rar",
                       {entry("a.txt\nkelmar-pack: forged line"), entry("\x1B]0;title\x07.txt"), entry(std::string(300, 'n'))});
    const fs::path listed = dir / "listed.txt";
    ASSERT_EQ(test::run("cd '" + dir.path().string() + "' && " + tool() + " list names.rar >'" + listed.string() + "'"), 0);
    const auto bytes = test::readFileBytes(listed);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 3) << text;  // title, column heads, three entries
    // Control characters are shown as \x with two upper-case hex digits, so the newline cannot
    // start a line of its own.
    EXPECT_NE(text.find("a.txt\\x0Akelmar-pack: forged line"), std::string::npos) << text;
    EXPECT_NE(text.find("\\x1B]0;title\\x07.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
    // Long names are cut to 200 characters followed by "...", and no run of 201 remains.
    EXPECT_NE(text.find(std::string(200, 'n') + "..."), std::string::npos);
    EXPECT_EQ(text.find(std::string(201, 'n')), std::string::npos);
}

TEST_F(KelmarPackTest, AppendedArchiveIsFoundByTheMediaArchive) {
    ASSERT_EQ(pack(dir / "src", "create ../media.rar -p tarnwick media"), 0);
    test::writeFileBytes(dir / "player", test::pseudoRandomBytes(123457, 3));
    ASSERT_EQ(pack(dir.path(), "append player media.rar"), 0);
    // The second argument is the program itself, not an archive, so append must fail.
    EXPECT_NE(pack(dir.path(), "append player player"), 0) << "only archives may be appended";

    EXPECT_EQ(scriptInPlayer(dir / "player", "tarnwick"), "<demo length=\"253\"/>\n");
}

TEST_F(KelmarPackTest, AppendingAgainReplacesTheArchiveAppendedBefore) {
    ASSERT_EQ(pack(dir / "src", "create ../old.rar -p tarnwick media"), 0);
    test::writeFileText(dir / "src/media/zelmo.xml", "<demo length=\"45\"/>\n");
    ASSERT_EQ(pack(dir / "src", "create ../new.rar -p lantern media"), 0);
    const auto program = test::pseudoRandomBytes(123457, 3);
    test::writeFileBytes(dir / "player", program);
    // The mode is owner rwx and group r-x, checked again after the second append.
    fs::permissions(dir / "player", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(pack(dir.path(), "append player old.rar"), 0);

    const std::string said = dir.path() / "said.txt";
    ASSERT_EQ(test::run("cd '" + dir.path().string() + "' && " + tool() + " append player new.rar >'" + said + "'"), 0);
    const auto text = test::readFileBytes(said);
    // Offset 123457 is the program's size, so the new archive starts where the program ends and
    // the old one is gone.
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "player: archive appended at offset 123457, in place of the one appended before\n");
    // The program's bytes, then the new archive only; still runnable.
    auto expected = program;
    const auto added = test::readFileBytes(dir / "new.rar");
    expected.insert(expected.end(), added.begin(), added.end());
    // The file must be exactly the program followed by new.rar, with no trace of old.rar.
    EXPECT_EQ(test::readFileBytes(dir / "player"), expected);
    EXPECT_EQ(fs::status(dir / "player").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // No file whose name starts with "player." may remain in the folder.
    EXPECT_TRUE(std::none_of(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.path().filename().string().rfind("player.", 0) == 0; }))
        << "no temporary file left beside the program";

    EXPECT_EQ(scriptInPlayer(dir / "player", "lantern"), "<demo length=\"45\"/>\n");

    // Here the first argument, new.rar, is an archive and not a program, so append must fail.
    EXPECT_NE(pack(dir.path(), "append new.rar old.rar"), 0) << "an archive is not a program";
}

}  // namespace
}  // namespace kelmar
