// kelmar-inspect FILE [--at TIMES] [--triangles]: prints one JSON object
// summarising a media file as the engine reads it. Any failure is one line on standard error and exit code 2
// (after the summary, for a demo script whose named media are missing).

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "KelmarVersion.h"
#include "MediaInspector.h"
#include "io/MediaSource.h"

namespace {

// The exit status for every failure, usage errors included.
constexpr int kFailed = 2;

// Prefixes the message with the tool's name and returns the failure status, so callers can write
// `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "kelmar-inspect: %s\n", message.c_str());
    return kFailed;
}

// "1,2.5,3" as numbers; false when an entry is not one.
bool parseTimes(const std::string& list, std::vector<double>& times) {
    // The loop runs while `at` equals the size too, so a trailing comma produces an empty last
    // item that is rejected. An empty list likewise fails.
    std::size_t at = 0;
    while (at <= list.size()) {
        // When find returns npos because no comma is left, min turns it into the end of the
        // string.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        char* end = nullptr;
        const double t = std::strtod(item.c_str(), &end);
        // strtod must consume the whole item: "2s" stops at 's' and fails.
        if (item.empty() || *end != '\0') return false;
        times.push_back(t);
        at = comma + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmar::inspect;
    using kelmar::JsonWriter;
    constexpr const char* kUsage = "usage: kelmar-inspect FILE [--at T1,T2,...] [--triangles] | --version";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s\nPrints a JSON summary of a media file as the engine reads it (%s);\n"
                    "--at animates a scene to those seconds; --triangles lists the corners of every\n"
                    "triangle a model or scene draws (.lwo, .3ds, .x), in its object's own space.\n"
                    "A demo script's media are read from its production folder (above the media\n"
                    "folder that holds it); any it names that are missing make the exit status 2.\n",
                    kUsage, knownExtensions().c_str());
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("kelmar-inspect %s\n", kelmar::kVersion);
        return 0;
    }
    if (argc < 2) return fail(kUsage);
    MediaFile file{argv[1], {}, {}};
    bool withTimes = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // --at and --triangles are each accepted once. A repeat, an --at with no value after it,
        // or any other argument gives the usage failure.
        if (option == "--at" && i + 1 < argc && !withTimes) {
            withTimes = true;
            if (!parseTimes(argv[++i], file.times)) return fail(std::string("--at: not a list of numbers: ") + argv[i]);
        } else if (option == "--triangles" && !file.triangles) {
            file.triangles = true;
        } else {
            return fail(kUsage);
        }
    }
    // The inspector is chosen from the file name alone, before any bytes are read.
    const Inspector inspect = inspectorFor(file.name);
    if (!inspect) return fail(file.name + ": not a kind of media this tool reads (" + knownExtensions() + ")");
    kelmar::MediaBytes bytes = kelmar::MediaSource().read(file.name);
    if (!bytes) return fail(file.name + ": " + bytes.problem);
    file.bytes = std::move(bytes.data);
    std::string error;

    JsonWriter json;
    const bool read = inspect(file, json, error);
    // Whatever the writer holds is printed even when inspection fails, so a script with missing
    // media prints its summary before the error.
    if (!json.text().empty()) std::printf("%s\n", json.text().c_str());
    if (!read) return fail(file.name + ": " + error);
    // A failed flush of the summary also ends with the failure status.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the summary");
}
