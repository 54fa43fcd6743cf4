/*
 * Keeps a registry of tests that read fixture folders, filled by declareRealFilesTest during
 * static initialisation. absentRealFiles serves the skip in each test's SetUp. When GoogleTest is
 * only listing, leaveOutRealFilesTestsWithoutTheirFiles adds every test whose folders are not all
 * present to the negative part of the filter.
 */
#include "support/RealFiles.h"

#include <filesystem>
#include <vector>

#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

struct RealFilesTest {
    std::string fullName;  // suite.name, as GoogleTest's filter spells it
    std::vector<const char*> folders;
};

// A function-local static, so registrations made from other files' static initialisers always find
// it constructed.
std::vector<RealFilesTest>& declaredTests() {
    static std::vector<RealFilesTest> tests;
    return tests;
}

std::string absentOf(const std::vector<const char*>& folders) {
    const std::filesystem::path root = fixturesDir();
    for (const char* folder : folders)
        if (!std::filesystem::is_directory(root / folder))
            return (root / folder).string() + " is absent: the real-world files this test reads are not there";
    return "";
}

}  // namespace

bool declareRealFilesTest(const char* suite, const char* name, std::initializer_list<const char*> folders) {
    declaredTests().push_back({std::string(suite) + "." + name, folders});
    return true;
}

std::string absentRealFiles(std::initializer_list<const char*> folders) { return absentOf(folders); }

void leaveOutRealFilesTestsWithoutTheirFiles() {
    if (!GTEST_FLAG_GET(list_tests)) return;
    std::string filter = GTEST_FLAG_GET(filter);
    // The filter is "positive patterns[-negative patterns]", each list ':'-separated.
    char separator = filter.find('-') == std::string::npos ? '-' : ':';
    for (const RealFilesTest& test : declaredTests()) {
        if (absentOf(test.folders).empty()) continue;
        filter += separator;
        filter += test.fullName;
        separator = ':';
    }
    GTEST_FLAG_SET(filter, filter);
}

}  // namespace kelmar::test
