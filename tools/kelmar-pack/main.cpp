// kelmar-pack: the media archive tool.
//   kelmar-pack list FILE [--json]
//   kelmar-pack extract FILE [-p PASSWORD|-] [-o DIR]
//   kelmar-pack create OUT.rar [-p PASSWORD|-] FILES...
//   kelmar-pack append EXE ARCHIVE

#include "Commands.h"
#include "KelmarVersion.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace kelmar::pack {

void complain(const std::string& line) { std::fprintf(stderr, "kelmar-pack: %s\n", line.c_str()); }

namespace {

constexpr const char* kUsage =
    "usage: kelmar-pack list FILE [--json]\n"
    "       kelmar-pack extract FILE [-p PASSWORD] [-o DIR]\n"
    "       kelmar-pack create OUT.rar [-p PASSWORD] FILES...\n"
    "       kelmar-pack append EXE ARCHIVE\n"
    "       kelmar-pack --version\n"
    "A password of '-' is read from the first line of standard input.\n";

// A malformed command line: the usage on standard error, exit code 2.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The command's operands and options; false on a malformed command line.
struct Arguments {
    std::vector<std::string> operands;
    std::string password;
    std::string outputDir = ".";
    bool json = false;

    bool parse(int argc, char** argv) {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if ((arg == "-p" || arg == "-o") && i + 1 < argc) {
                (arg == "-p" ? password : outputDir) = argv[++i];
            } else if (arg == "--json") {
                json = true;
            } else if (arg.size() > 1 && arg[0] == '-') {
                complain("unknown option " + arg);
                return false;
            } else {
                operands.push_back(arg);
            }
        }
        if (password == "-" && !std::getline(std::cin, password)) password.clear();
        return true;
    }
};

}  // namespace
}  // namespace kelmar::pack

int main(int argc, char** argv) {
    using namespace kelmar::pack;
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("kelmar-pack %s\n", kelmar::kVersion);
        return 0;
    }
    Arguments args;
    if (!args.parse(argc, argv)) return usage();
    const auto& ops = args.operands;
    if (command == "list" && ops.size() == 1) return listArchive(ops[0], args.json);
    if (command == "extract" && ops.size() == 1) return extractArchive(ops[0], args.password, args.outputDir);
    if (command == "create" && ops.size() >= 2)
        return createArchive(ops[0], args.password, std::vector<std::string>(ops.begin() + 1, ops.end()));
    if (command == "append" && ops.size() == 2) return appendArchive(ops[0], ops[1]);
    return usage();
}
