// kelmar-pack as a user runs it: archives it creates are read byte for byte
// by unar (an independent reader) and by itself; extraction stays inside its
// folder; bad passwords and damage fail cleanly.

#include "RarTestKit.h"

#include "io/FileSystem.h"
#include "io/rar/Crc32.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelmar {
namespace {

namespace fs = std::filesystem;

std::string tool() { return "'" + test::packTool().string() + "'"; }

// Runs a kelmar-pack command in `cwd`; its exit status, with stderr in `errors`.
int pack(const fs::path& cwd, const std::string& args, std::string* errors = nullptr) {
    const fs::path log = cwd / ".stderr";
    const int status = test::run("cd '" + cwd.string() + "' && " + tool() + " " + args + " >/dev/null 2>'" + log.string() + "'");
    if (errors) {
        const auto bytes = test::readFileBytes(log);
        errors->assign(bytes.begin(), bytes.end());
    }
    fs::remove(log);
    return status;
}

void expectSameTree(const fs::path& a, const fs::path& b) {
    std::vector<fs::path> left, right;
    for (const auto& e : fs::recursive_directory_iterator(a)) left.push_back(fs::relative(e.path(), a));
    for (const auto& e : fs::recursive_directory_iterator(b)) right.push_back(fs::relative(e.path(), b));
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    ASSERT_EQ(left, right) << a << " vs " << b;
    for (const fs::path& p : left) {
        if (!fs::is_regular_file(a / p)) continue;
        EXPECT_EQ(test::readFileBytes(a / p), test::readFileBytes(b / p)) << p;
    }
}

// media/zelmo.xml as the player reads it from the archive it finds in `player`.
std::string scriptInPlayer(const fs::path& player, const char* password) {
    auto files = makeRef<FileSystem>();
    if (!files->openArchive(player.c_str(), password, 0)) return "<no archive>";
    Ref<FileStream> stream = files->createStream();
    if (!stream->open("media/zelmo.xml", OpenExisting | AccessRead)) return "<no script>";
    std::uint32_t size = 0;
    HeapBlock data = stream->loadAll(size);
    return data ? std::string(reinterpret_cast<char*>(data.get()), size) : "<unreadable>";
}

class KelmarPackTest : public ::testing::Test {
protected:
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
    for (const std::string password : {"", "tarnwick"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        const std::string flag = password.empty() ? "" : " -p " + password;
        ASSERT_EQ(pack(dir / "src", "create ../media.rar" + flag + " media"), 0);

        ASSERT_EQ(pack(dir.path(), "extract media.rar" + flag + " -o ours"), 0);
        expectSameTree(dir / "src", dir / "ours");
        fs::remove_all(dir / "ours");

        if (!test::haveUnar()) GTEST_SKIP() << "unar is not installed";
        std::string log;
        const auto theirs = test::unarExtract(dir / "media.rar", dir.path(), password, &log);
        ASSERT_TRUE(theirs) << log;
        expectSameTree(dir / "src", *theirs);
        fs::remove_all(*theirs);
    }
}

TEST_F(KelmarPackTest, CreateRefusesPathsThatClimbOut) {
    for (const std::string path : {"../src/media", "/etc/hostname"}) {
        std::string errors;
        EXPECT_EQ(pack(dir / "src", "create ../bad.rar " + path, &errors), 1) << path;
        EXPECT_FALSE(errors.empty());
    }
}

TEST_F(KelmarPackTest, ExtractNeverWritesOutsideItsFolder) {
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
    fs::create_symlink(dir / "elsewhere", dir / "out" / "through");

    std::string errors;
    EXPECT_EQ(pack(dir.path(), "extract evil.rar -o out", &errors), 1);
    EXPECT_TRUE(fs::is_regular_file(dir / "out/fine/ok.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir / "escaped2.txt"));
    EXPECT_FALSE(fs::exists("/absolute.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/link"));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 8) << errors;  // seven refusals and a summary
}

TEST_F(KelmarPackTest, WrongPasswordAndDamageFailCleanly) {
    ASSERT_EQ(pack(dir / "src", "create ../media.rar -p right media"), 0);
    std::string errors;
    EXPECT_EQ(pack(dir.path(), "extract media.rar -p wrong -o out", &errors), 1);
    EXPECT_NE(errors.find("CRC mismatch"), std::string::npos) << errors;
    EXPECT_NE(errors.find("zelmo.xml"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out/media/zelmo.xml")) << "no unverified file may be left";

    // One flipped byte in the packed data, then one in a header.
    auto bytes = test::readFileBytes(dir / "media.rar");
    const std::size_t dataByte = bytes.size() - 7 - 100;  // inside the last file's data
    bytes[dataByte] ^= 0x20;
    test::writeFileBytes(dir / "flipped.rar", bytes);
    EXPECT_EQ(pack(dir.path(), "extract flipped.rar -p right -o out2", &errors), 1);
    EXPECT_NE(errors.find("CRC mismatch"), std::string::npos) << errors;

    bytes = test::readFileBytes(dir / "media.rar");
    bytes[7 + 13 + 10] ^= 0x01;  // the first file header
    test::writeFileBytes(dir / "header.rar", bytes);
    EXPECT_EQ(pack(dir.path(), "list header.rar", &errors), 0);
    EXPECT_NE(errors.find("checksum"), std::string::npos) << errors;
}

TEST_F(KelmarPackTest, AppendedArchiveIsFoundByTheMediaArchive) {
    ASSERT_EQ(pack(dir / "src", "create ../media.rar -p tarnwick media"), 0);
    test::writeFileBytes(dir / "player", test::pseudoRandomBytes(123457, 3));
    ASSERT_EQ(pack(dir.path(), "append player media.rar"), 0);
    EXPECT_NE(pack(dir.path(), "append player player"), 0) << "only archives may be appended";

    EXPECT_EQ(scriptInPlayer(dir / "player", "tarnwick"), "<demo length=\"253\"/>\n");
}

TEST_F(KelmarPackTest, AppendingAgainReplacesTheArchiveAppendedBefore) {
    ASSERT_EQ(pack(dir / "src", "create ../old.rar -p tarnwick media"), 0);
    test::writeFileText(dir / "src/media/zelmo.xml", "<demo length=\"45\"/>\n");
    ASSERT_EQ(pack(dir / "src", "create ../new.rar -p lantern media"), 0);
    const auto program = test::pseudoRandomBytes(123457, 3);
    test::writeFileBytes(dir / "player", program);
    fs::permissions(dir / "player", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(pack(dir.path(), "append player old.rar"), 0);

    const std::string said = dir.path() / "said.txt";
    ASSERT_EQ(test::run("cd '" + dir.path().string() + "' && " + tool() + " append player new.rar >'" + said + "'"), 0);
    const auto text = test::readFileBytes(said);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "player: archive appended at offset 123457, in place of the one appended before\n");
    // The program's bytes, then the new archive only; still runnable.
    auto expected = program;
    const auto added = test::readFileBytes(dir / "new.rar");
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(test::readFileBytes(dir / "player"), expected);
    EXPECT_EQ(fs::status(dir / "player").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(std::none_of(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.path().filename().string().rfind("player.", 0) == 0; }))
        << "no temporary file left beside the program";

    EXPECT_EQ(scriptInPlayer(dir / "player", "lantern"), "<demo length=\"45\"/>\n");

    EXPECT_NE(pack(dir.path(), "append new.rar old.rar"), 0) << "an archive is not a program";
}

}  // namespace
}  // namespace kelmar
