/*
 * Filesystem and process helpers for the tests. TempDir gives each object its own folder, named
 * from the process id and a counter. runProgram runs a program through the shell with its output
 * redirected to files in a TempDir and reads them back with readFileBytes. The build, source and
 * fixtures folders come from build-time macros, and the fixtures folder can be overridden by an
 * environment variable.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmar::test {

// The atomic counter keeps the names unique between objects in one process, and the pid keeps them
// unique between processes. remove_all first clears anything left at that path by an earlier
// process with the same pid.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    path_ = base / ("kelmar-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

// The error_code overload keeps the destructor from throwing when removal fails.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path fixturesDir() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KELMAR_FIXTURES_DIR"); env && *env) return env;
    return KELMAR_FIXTURES_DIR;
}

std::filesystem::path buildDir() { return KELMAR_BINARY_DIR; }

std::filesystem::path sourceDir() { return KELMAR_SOURCE_DIR; }

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const TempDir& dir) {
    std::string command = "'" + program.string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // -1 when the program did not exit normally, for example when it was killed by a signal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto text = [](const std::filesystem::path& p) {
        // readFileBytes throws when a file cannot be opened.
        const auto bytes = readFileBytes(p);
        return std::string(bytes.begin(), bytes.end());
    };
    run.out = text(dir / "out.txt");
    run.err = text(dir / "err.txt");
    return run;
}

std::filesystem::path inspectTool() {
    return buildDir() / "tools/kelmar-inspect/kelmar-inspect";
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    // The parent folders are created first, so any nested path can be written.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeFileText(const std::filesystem::path& file, const std::string& text) {
    writeFileBytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}


}  // namespace kelmar::test
