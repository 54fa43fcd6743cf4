// The show's LightWave scenes turn their items at a speed an audience can
// follow: a rotation key written in degrees where the scene reads radians
// spins a model some 57 times too fast and strobes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "MediaFolder.h"
#include "platform/math/Angles.h"
#include "scene/lightwave/LightWaveScene.h"
#include "segments/Segments.h"
#include "support/TestSupport.h"

namespace kelmar::production {
namespace {

TEST(Show, SceneItemsTurnAtMostOnceASecond) {
    test::TempDir dir;
    MediaFolder media(dir / "media");
    for (const Segment& s : showSegments())
        if (s.writeMedia) {
            ASSERT_TRUE(s.writeMedia(media)) << s.name;
        }
    int scenes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "media")) {
        if (entry.path().extension() != ".lws") continue;
        ++scenes;
        const std::vector<unsigned char> bytes = test::readFileBytes(entry.path());
        const Ref<LightWave6Scene> scene =
            readLightWave6Scene({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(scene) << entry.path();
        for (const LightWave6Item& item : scene->items)
            for (std::size_t channel = 3; channel < 6 && channel < item.motion.size(); ++channel) {
                const auto& keys = item.motion[channel].keys;
                for (std::size_t k = 1; k < keys.size(); ++k) {
                    const double turn = std::fabs(keys[k].value - keys[k - 1].value);
                    const double seconds = keys[k].time - keys[k - 1].time;
                    EXPECT_LE(turn, 2.0 * kPi * seconds)
                        << entry.path().filename() << " " << item.name << " channel " << channel << " key " << k;
                }
            }
    }
    EXPECT_GT(scenes, 0);
}

}  // namespace
}  // namespace kelmar::production
