#pragma once
// Tests that read the real-world sample files beside the checkout
// (fixturesDir()), declared with the fixture folders they read:
//   REAL_FILES_TEST(XFileConformance, EveryFixtureReads, "x") { ... }
//   REAL_FILES_TEST_F(ArenaForestTest, PlaysScenesMadeByOtherTools, "lws", "x", "3ds") { ... }
// Where one of its folders is absent, such a test is left out of the
// listing ctest registers tests from, so a checkout without the samples does
// not end with a long list of skipped tests: ctest's one RealWorldFixtures
// check says why they are missing. Run all the same (by hand, or from a
// list made while the files were there), it is skipped before its fixture
// is set up.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kelmar::test {

// Records that the test `suite.name` reads the given fixture folders.
bool declareRealFilesTest(const char* suite, const char* name, std::initializer_list<const char*> folders);

// Why a test that reads these folders cannot run, or "" when they are all there.
std::string absentRealFiles(std::initializer_list<const char*> folders);

// When GoogleTest is only listing, adds every declared test whose folders
// are not all there to the negative part of its filter. Call after
// InitGoogleTest.
void leaveOutRealFilesTestsWithoutTheirFiles();

}  // namespace kelmar::test

// The test class derives from a fixture of its own between the suite's
// fixture and the test, whose SetUp skips the test when its files are absent.
#define KELMAR_REAL_FILES_TEST(suite, name, parent, parentId, ...)                                 \
    [[maybe_unused]] static const bool kelmar_real_files_##suite##_##name =                       \
        ::kelmar::test::declareRealFilesTest(#suite, #name, {__VA_ARGS__});                        \
    class suite##_##name##_RealFiles : public parent {                                            \
    protected:                                                                                     \
        void SetUp() override {                                                                    \
            if (const std::string absent = ::kelmar::test::absentRealFiles({__VA_ARGS__}); !absent.empty()) \
                GTEST_SKIP() << absent;                                                            \
            parent::SetUp();                                                                       \
        }                                                                                          \
    };                                                                                             \
    GTEST_TEST_(suite, name, suite##_##name##_RealFiles, parentId)

#define REAL_FILES_TEST(suite, name, ...) \
    KELMAR_REAL_FILES_TEST(suite, name, ::testing::Test, ::testing::internal::GetTestTypeId(), __VA_ARGS__)
#define REAL_FILES_TEST_F(fixture, name, ...) \
    KELMAR_REAL_FILES_TEST(fixture, name, fixture, ::testing::internal::GetTypeId<fixture>(), __VA_ARGS__)
