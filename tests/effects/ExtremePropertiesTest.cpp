// Every effect of the built-in show with each of its numeric properties at
// an extreme (NaN, an infinity, a number past any integer): it loads or
// gives up, and draws without a crash. Run under the sanitizers, this is
// where a float turned into an integer out of range shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "effects/EngineFixture.h"
#include "timeline/EffectInstance.h"
#include "timeline/Layer.h"

namespace kelmar::test {
namespace {

class ExtremeProperties : public EngineTest {};

TEST_F(ExtremeProperties, EveryEffectOfTheShowLoadsOrGivesUpAndDraws) {
    const std::filesystem::path production = std::filesystem::path(KELMAR_BINARY_DIR) / "production";
    if (!std::filesystem::exists(production / "media/zelmo.xml")) GTEST_SKIP() << "the built-in show is not built";
    engine_->assets().media().setMediaFolder(production.string());
    testing::internal::CaptureStderr();
    const bool loaded = engine_->loadScript("media/zelmo.xml");
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);

    // One placement of each effect is enough: the values, not the
    // placements, are what is tried.
    std::set<std::string> tried;
    for (std::size_t l = 0; l < engine_->layerCount(); ++l) {
        const Layer& layer = *engine_->layerAt(l);
        for (std::size_t k = 0; k < layer.instanceCount(); ++k) {
            EffectInstance& instance = *layer.instanceAt(k);
            if (!tried.insert(instance.effectType().name()).second) continue;
            SCOPED_TRACE(instance.effectType().name());
            for (const char* extreme : {"nan", "inf", "-inf", "1e30", "-1e30", "3e9"}) {
                SCOPED_TRACE(extreme);
                PropertySet& properties = instance.properties();
                for (std::size_t p = 0; p < properties.count(); ++p) {
                    Property& property = *properties.get(p);
                    if (!property.isNumeric()) continue;
                    std::string text = extreme;
                    for (std::uint32_t c = 1; c < property.count(); ++c) text += std::string(",") + extreme;
                    property.setChannel(nullptr);
                    property.setText(text.c_str());
                }
                testing::internal::CaptureStderr();
                if (instance.loadMedia()) {
                    for (float t : {0.0f, 0.5f, 30.0f}) {
                        instance.localTime = t;
                        instance.renderFrame(0.02f);
                    }
                }
                testing::internal::GetCapturedStderr();
            }
        }
    }
    EXPECT_GE(tried.size(), 20u) << "effects of the show";
}

}  // namespace
}  // namespace kelmar::test
