// Hostile .x files made here, small on disk: a compressed file that claims
// to inflate far beyond what it could plausibly hold is refused before it is
// inflated, and files with tens of thousands of problems are read in linear
// time and said in one line per kind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "support/TestSupport.h"
#include "xfile/XFileTestSupport.h"

extern char** environ;

namespace kelmar::test {
namespace {

// A compressed text file declaring `declared` bytes in all, whose body is
// `blocks` MSZIP blocks of 32 KiB of zeros: about 40 bytes each on disk.
std::string zeroBomb(std::uint32_t declared, int blocks) {
    std::vector<unsigned char> zeros(32768, 0), packed(1024);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    const std::size_t packedSize = packed.size() - z.avail_out;
    deflateEnd(&z);
    std::string out = "xof 0303tzip0032";
    out.append(reinterpret_cast<const char*>(&declared), 4);
    const std::uint16_t sizes[2] = {32768, static_cast<std::uint16_t>(packedSize + 2)};
    for (int i = 0; i < blocks; ++i) {
        out.append(reinterpret_cast<const char*>(sizes), 4);
        out += "CK";
        out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    }
    return out;
}

// `n` copies of `pattern` with every "#" in it replaced by the copy's number.
std::string repeated(const std::string& pattern, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        std::string one = pattern;
        for (std::size_t at; (at = one.find('#')) != std::string::npos;) one.replace(at, 1, std::to_string(i));
        out += one;
    }
    return out;
}

// An identifier made from `i`, the same for the same i.
std::string guid(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-0000-0000-000000000000", static_cast<unsigned>(i));
    return text;
}

// `n` objects, each with an identifier of its own, and one frame referring
// to each of them by it.
std::string referencesByIdentifier(int n) {
    std::string out = "xof 0303txt 0032\n";
    for (int i = 0; i < n; ++i) out += "Frame F" + std::to_string(i) + " { <" + guid(i) + "> }\n";
    out += "Frame A {\n";
    for (int i = 0; i < n; ++i) out += "{ <" + guid(i) + "> }\n";
    return out + "}\n";
}

constexpr int kMany = 50000;

TEST(HostileX, ManyProblemsAreReadInLinearTimeAndSaidOncePerKind) {
    const std::string text = "xof 0303txt 0032\n";
    const struct {
        const char* what;
        std::string bytes;
        const char* said;
        bool meshes;  // the meshes are read from the document too
    } cases[] = {
        {"a bomb declaring 4 GiB", zeroBomb(0xFFFFFFFF, 100),
         "test.x: the compressed data says it inflates to 4294967279 bytes, more than a file of its size may "
         "(1048576: 64 times its compressed size, at most 256 MiB); refused\n", false},
        // 64 MiB from 2000 blocks of zeros, about 80 KB: within the absolute
        // cap, far beyond any real model's ratio.
        {"a bomb declaring what its blocks hold", zeroBomb(16 + 2000 * 32768, 2000),
         "test.x: the compressed data says it inflates to 65536000 bytes, more than a file of its size may ", false},
        {"objects of undeclared templates", text + repeated("Gizmo# { }\n", kMany),
         "test.x: data objects of the undeclared template Gizmo0 (skipped) (and 49999 more like it)\n", false},
        {"templates declared and used, each its own", text + repeated("template T# { <" + guid(0) + "> [...] }\n", kMany) +
                                                          repeated("T# O# { }\n", kMany),
         "", false},
        {"references to nothing", text + "Frame A {\n" + repeated("{ R# }\n", kMany) + "}\n",
         "test.x: a reference to R0, which names no object (dropped) (and 49999 more like it)\n", false},
        {"references by identifier, each found", referencesByIdentifier(kMany), "", false},
        {"meshes cut short", text + repeated("Mesh M# { 5; }\n", kMany),
         "test.x: mesh M0: its vertex list is cut short (mesh dropped) (and 49999 more like it)\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<xfile::Document> document;
        const std::string said = catchProblems([&](LoadProblems& problems) {
            document = xfile::readXFile(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), problems);
            if (document && c.meshes) {
                EXPECT_TRUE(xfile::loadSkinMeshes(*document, problems).empty());
            }
        });
        EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said) << said;
        EXPECT_EQ(lineCount(said), *c.said ? 1 : 0) << said;
    }
}

// Peak memory of a run of the inspection tool on `file`, in KiB; -1 when it
// did not end within a minute (a bound, not a speed target) and was killed.
long peakKilobytesOfInspecting(const std::filesystem::path& file, int& exitCode) {
    const std::string tool = inspectTool().string(), path = file.string();
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv, environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    rusage usage{};
    for (int waited = 0; ::wait4(pid, &status, WNOHANG, &usage) == 0; ++waited) {
        if (waited == 600) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            return -1;
        }
        ::usleep(100'000);
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage.ru_maxrss;
}

TEST(HostileX, TheToolRefusesABombWithoutGrowing) {
    TempDir dir;
    // Blocks of zeros declaring 4 GiB, and an honest file of 32,768 such
    // blocks (1.3 MB) declaring the 1 GiB they would inflate to were it let.
    const struct {
        const char* name;
        std::uint32_t declared;
        int blocks;
    } bombs[] = {{"four.x", 0xFFFFFFFF, 10000}, {"one.x", 16u + 32768u * 32768u, 32768}};
    int exitCode = -1;
    const long baseline = peakKilobytesOfInspecting(fixturesDir() / "none.x", exitCode);
    ASSERT_GT(baseline, 0);
    for (const auto& bomb : bombs) {
        writeFileText(dir / bomb.name, zeroBomb(bomb.declared, bomb.blocks));
        const long peak = peakKilobytesOfInspecting(dir / bomb.name, exitCode);
        ASSERT_GT(peak, 0) << bomb.name << " ran for more than a minute";
        EXPECT_EQ(exitCode, 2) << bomb.name;
        // The file read whole and nothing inflated: a few MB over the tool's own.
        EXPECT_LT(peak - baseline, 64 * 1024) << bomb.name << ": " << peak << " KiB at most, " << baseline
                                              << " KiB for a missing file";
    }
}

}  // namespace
}  // namespace kelmar::test
