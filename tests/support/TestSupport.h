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

// The real-world conformance files next to the checkout (KELMAR_FIXTURES_DIR
// names another place); tests that read them are declared in RealFiles.h.
std::filesystem::path fixturesDir();
// This build's folder and the checkout it was configured from. They are
// known to the support library alone, so that the suites' objects do not
// depend on where the checkout is.
std::filesystem::path buildDir();
std::filesystem::path sourceDir();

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
