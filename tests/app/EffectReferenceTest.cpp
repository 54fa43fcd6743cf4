// The README's effect reference is the player's own effect table: one
// heading per registered effect, in registration order, a sentence about it
// and its block exactly as `kelmar --list-effects` prints it. An effect or
// property added, removed or renamed without the README fails here.

#include <gtest/gtest.h>

#include <fstream>

#include "app/EffectListing.h"
#include "effects/AllEffects.h"
#include "support/TestSupport.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

struct ReferenceEntry {
    std::string name;   // the "### name" heading
    std::string prose;  // the text between the heading and the block
    std::string block;  // the fenced block under it
};

// The entries of the README's "## Effect reference" section.
std::vector<ReferenceEntry> readmeEffectReference() {
    std::ifstream in(test::sourceDir() / "README.md");
    std::vector<ReferenceEntry> entries;
    bool inSection = false, inBlock = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!inBlock && line.rfind("## ", 0) == 0) {
            inSection = line == "## Effect reference";
            continue;
        }
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
        } else if (inBlock) {
            if (!entries.empty()) entries.back().block += line + "\n";
        } else if (line.rfind("### ", 0) == 0) {
            entries.push_back({line.substr(4), "", ""});
        } else if (!entries.empty() && !line.empty()) {
            entries.back().prose += line + " ";
        }
    }
    return entries;
}

TEST(EffectReference, ReadmeQuotesEveryRegisteredEffectInOrderWithASentence) {
    Engine engine;
    registerAllEffects(engine);
    const std::vector<ReferenceEntry> entries = readmeEffectReference();

    std::vector<std::string> registered, documented;
    for (std::size_t i = 0; i < engine.effectTypeCount(); ++i) registered.push_back(engine.effectTypeAt(i)->name());
    for (const ReferenceEntry& entry : entries) documented.push_back(entry.name);
    ASSERT_EQ(documented, registered) << "README.md's effect reference must name the effects `kelmar --list-effects` "
                                         "prints, in its order";

    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("README.md, effect reference: " + entries[i].name);
        EXPECT_EQ(entries[i].block, effectListing(*engine.effectTypeAt(i)))
            << "paste this effect's block from `kelmar --list-effects`";
        const std::string& prose = entries[i].prose;
        EXPECT_GT(prose.size(), 20u) << "a sentence about what the effect draws";
        EXPECT_NE(prose.find(". "), std::string::npos) << "the sentence ends with a full stop";
    }
}

}  // namespace
}  // namespace kelmar
