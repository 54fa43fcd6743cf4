// kelmar-inspect FILE: prints one JSON object summarising a media file as the
// engine reads it. Any failure is one line on standard error and exit code 2.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MediaInspector.h"

namespace {

constexpr int kFailed = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "kelmar-inspect: %s\n", message.c_str());
    return kFailed;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = code ? code.message() : (std::filesystem::exists(path) ? "not a regular file" : "no such file");
        return false;
    }
    const auto size = std::filesystem::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    if (!code) {
        bytes.resize(size);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    }
    if (code || !in) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmar::inspect;
    if (argc != 2) return fail("usage: kelmar-inspect FILE");

    MediaFile file{argv[1], {}};
    const Inspector inspect = inspectorFor(file.name);
    if (!inspect) return fail(file.name + ": not a kind of media this tool reads (" + knownExtensions() + ")");
    std::string error;
    if (!readWholeFile(file.name, file.bytes, error)) return fail(file.name + ": " + error);

    JsonWriter json;
    if (!inspect(file, json, error)) return fail(file.name + ": " + error);
    std::printf("%s\n", json.text().c_str());
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the summary");
}
