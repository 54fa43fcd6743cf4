// What every effect's table says its numbers mean holds together: the
// defaults are values the table itself admits (else every script that leaves
// one alone would be warned about), every angle says whether it is in degrees
// or radians, and every colour runs from 0 to 1.

#include <gtest/gtest.h>

#include <string>

#include "effects/AllEffects.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

TEST(PropertyVocabulary, EveryTableAdmitsItsOwnDefaultsAndSaysWhatAnglesAndColoursAre) {
    Engine engine;
    registerAllEffects(engine);
    ASSERT_GT(engine.effectTypeCount(), 0u);
    for (std::size_t i = 0; i < engine.effectTypeCount(); ++i) {
        const EffectType& type = *engine.effectTypeAt(i);
        for (const PropertyDecl& decl : type.declaredProperties()) {
            SCOPED_TRACE(std::string(type.name()) + " \"" + decl.name + "\"");
            PropertySet set;
            const Property& property = *set.declare(decl);
            for (std::uint32_t c = 0; property.isNumeric() && c < property.count(); ++c) {
                EXPECT_TRUE(property.admits(property.getFloat(c))) << "default component " << c;
            }
            if (decl.type & PROP_ROTATION) {
                const std::string unit = decl.meaning.unit ? decl.meaning.unit : "";
                EXPECT_TRUE(unit == "degrees" || unit == "radians") << unit;
            }
            if (decl.type & PROP_COLOR) {
                EXPECT_EQ(decl.meaning.describe(), "0 to 1");
            }
        }
    }
}

}  // namespace
}  // namespace kelmar
