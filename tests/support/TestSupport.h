#pragma once
// Helpers shared by every test suite.

#include <filesystem>
#include <string>
#include <vector>

namespace kelmar::test {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The real-world conformance files next to the checkout, or an empty path when
// they are absent (tests then GTEST_SKIP()).
std::filesystem::path fixturesDir();

// Skips the calling test when the fixture folder `sub` is absent.
#define KELMAR_REQUIRE_FIXTURES(sub)                                                  \
    do {                                                                              \
        if (!std::filesystem::is_directory(::kelmar::test::fixturesDir() / (sub)))    \
            GTEST_SKIP() << "fixtures folder " << (sub) << " not present";            \
    } while (0)

// What a program run by a test printed and returned.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs `program` with `args` (each quoted), its output captured in `dir`.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const TempDir& dir);
// The media inspection tool of this build.
std::filesystem::path inspectTool();

std::vector<unsigned char> readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
void writeFileText(const std::filesystem::path& file, const std::string& text);

}  // namespace kelmar::test
