// What a file's load problems print: one line per kind, in the order the
// kinds first came, however many there were.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/LoadProblems.h"
#include "support/ProblemLines.h"

namespace kelmar::test {
namespace {

template <class Note>
std::string printed(Note&& note) {
    return problemLines([&] {
        LoadProblems problems("model.x");
        note(problems);
    });
}

TEST(LoadProblems, EachKindIsOneLineNamingItsFirstAndCountingTheRest) {
    // 50,000 of each kind, interleaved: merged by kind however many kinds
    // came between.
    const std::string text = printed([](LoadProblems& problems) {
        for (int i = 0; i < 50000; ++i) {
            problems.note("a bone names no frame", "bone b" + std::to_string(i) + " names no frame");
            problems.note("a face names a missing vertex (dropped)");
            if (i % 10000 == 0) problems.note("a reference names no object", "a reference to r" + std::to_string(i));
        }
    });
    EXPECT_EQ(text,
              "model.x: bone b0 names no frame (and 49999 more like it)\n"
              "model.x: a face names a missing vertex (dropped) (50000 times)\n"
              "model.x: a reference to r0 (and 4 more like it)\n");
}

TEST(LoadProblems, AFlushStartsAfresh) {
    const std::string text = printed([](LoadProblems& problems) {
        problems.note("a kind", "the first");
        problems.flush();
        EXPECT_TRUE(problems.empty());
        problems.note("a kind", "the second");
    });
    EXPECT_EQ(text, "model.x: the first\nmodel.x: the second\n");
}

}  // namespace
}  // namespace kelmar::test
