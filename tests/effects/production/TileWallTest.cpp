// explode and imagefx: the wall of tiles drawn on Mesa, the tiles' motion
// and shrinking, and the state their instances share.

#include <gtest/gtest.h>

#include "effects/EngineFixture.h"
#include "effects/production/explode/Explode.h"
#include "effects/production/imagefx/ImageFx.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using test::Rgb;

constexpr Rgb kTopLeft{200, 40, 40}, kTopRight{40, 200, 40}, kBottomLeft{40, 40, 200}, kBottomRight{200, 200, 40};

// A 64 x 48 picture with four solid quarters (TGA keeps colours exact).
PixelBlock quarters() {
    PixelBlock block{64, 48, std::vector<std::uint32_t>(64 * 48)};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgb c = y < 24 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
            block.pixels[y * 64 + x] = packPixel(c.r, c.g, c.b);
        }
    return block;
}

class TileWalls : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(media_ / "media");
        test::writeFileBytes(media_ / "media/sphereback.tga", encodeTga(quarters()));
        test::writeFileBytes(media_ / "media/blobbback.tga", encodeTga(quarters()));
    }

    template <class E>
    Ref<E> loaded(std::initializer_list<std::pair<const char*, const char*>> values = {}) {
        Ref<EffectInstance> instance = engine_->findEffect(E::kName)->createInstance();
        for (const auto& [name, text] : values) instance->properties().find(name)->setText(text);
        EXPECT_TRUE(instance->loadMedia());
        return Ref<E>(static_cast<E*>(instance.get()));
    }

    // Draws one frame of `instance` at local time `time` with step `delta` over black.
    void draw(EffectInstance& instance, float time, float delta) {
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        instance.localTime = time;
        instance.renderFrame(delta);
    }

    template <class E>
    typename E::Shared& shared() {
        return static_cast<typename E::Kind&>(*engine_->findEffect(E::kName)).shared();
    }
};

// The camera 400 in front of the wall's centre sees x 320 +- 307.9 and
// y 240 +- 230.9 (60 degrees high, 4:3); the wall covers -8 ... 632 by
// -8 ... 472, the picture upright on it. The quarters meet at wall x 312 and
// y 232, about screen (312, 248): pixels well inside each quarter show it.
TEST_F(TileWalls, TheStillWallShowsEachQuarterOfThePictureInItsQuarterOfTheScreen) {
    for (const char* id : {"explode", "imagefx"}) {
        Ref<EffectInstance> wall = id == std::string("explode") ? Ref<EffectInstance>(loaded<Explode>())
                                                                : Ref<EffectInstance>(loaded<ImageFx>());
        draw(*wall, 1.0f, 0.04f);
        test::expectRgb(pixel(150, 120), kTopLeft, 1, std::string(id) + " top left");
        test::expectRgb(pixel(480, 120), kTopRight, 1, std::string(id) + " top right");
        test::expectRgb(pixel(150, 380), kBottomLeft, 1, std::string(id) + " bottom left");
        test::expectRgb(pixel(480, 380), kBottomRight, 1, std::string(id) + " bottom right");
    }
}

TEST_F(TileWalls, ExplodingTilesMoveFromWhereTheyStoodAndFreezeWhenSwitchedOff) {
    Ref<Explode> first = loaded<Explode>();
    auto& tiles = shared<Explode>().tiles;
    const Explode::Tile start = tiles[0];
    EXPECT_EQ(start.position.x, 0.0f);

    draw(*first, 0.0f, 0.5f);  // "explode" 0: nothing moves
    EXPECT_EQ(tiles[0].position.x, start.position.x);

    first->properties().find("explode")->setText("1");
    draw(*first, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(tiles[0].position.x, start.position.x - 0.5f * start.velocity.x);
    EXPECT_FLOAT_EQ(tiles[0].velocity.y, start.velocity.y - 0.5f * start.acceleration.y);
    EXPECT_FLOAT_EQ(tiles[0].rotation.z, -0.5f * start.spin.z);

    first->properties().find("explode")->setText("0");
    const Vec3 frozen = tiles[0].position;
    draw(*first, 1.0f, 0.5f);
    EXPECT_EQ(tiles[0].position.x, frozen.x);

    // A second item shares the tiles and goes on from where they stopped.
    Ref<Explode> second = loaded<Explode>({{"explode", "1"}});
    const Explode::Tile before = tiles[0];
    draw(*second, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(tiles[0].position.x, before.position.x - 0.25f * before.velocity.x);
}

TEST_F(TileWalls, DestroyingOneOfTwoInstancesLeavesTheOtherDrawing) {
    Ref<ImageFx> kept = loaded<ImageFx>();
    Ref<ImageFx> dropped = loaded<ImageFx>();
    dropped = nullptr;
    EXPECT_NE(shared<ImageFx>().wall.current(), nullptr);
    draw(*kept, 1.0f, 0.04f);
    test::expectRgb(pixel(150, 120), kTopLeft, 1, "after the other instance went");

    kept = nullptr;
    EXPECT_EQ(shared<ImageFx>().wall.current(), nullptr) << "the last instance releases the wall";
}

TEST_F(TileWalls, ImageFxTilesShrinkInADiagonalSweepFromTheLowerLeft) {
    Ref<ImageFx> fx = loaded<ImageFx>({{"explode", "1"}});
    auto& tiles = shared<ImageFx>().tiles;
    const float rate0 = tiles[0].rate;
    EXPECT_GE(rate0, 0.3f * 3.1f);
    EXPECT_LE(rate0, 3.1f);

    // At item time 0.1: tiles whose start time is below it shrink, strictly.
    draw(*fx, 0.1f, 0.1f);
    EXPECT_FLOAT_EQ(tiles[0].scale, 1.0f - 0.1f * rate0);  // lower-left, starts at 0
    EXPECT_LT(tiles[9].scale, 1.0f);                       // column 9 of row 0: 0.09
    EXPECT_EQ(tiles[11].scale, 1.0f);                      // 0.11: not yet
    EXPECT_LT(tiles[40 * 3].scale, 1.0f);                  // row 3, column 0: 0.09
    EXPECT_EQ(tiles[40 * 4].scale, 1.0f);                  // row 4, column 0: 0.12
    EXPECT_EQ(tiles[TileWall::kTiles - 1].scale, 1.0f);   // upper-right, starts at 1.26

    // Long after the sweep every tile is gone and nothing is drawn.
    for (int frame = 0; frame < 40; ++frame) draw(*fx, 1.3f + 0.1f * frame, 0.1f);
    for (const ImageFx::Tile& tile : tiles) EXPECT_LE(tile.scale, 0.0f);
    test::expectRgb(pixel(320, 240), {0, 0, 0}, 0, "all tiles gone");
}

TEST_F(TileWalls, AMissingPictureIsNamedAndTheInstanceDrawsNothing) {
    std::filesystem::remove(media_ / "media/sphereback.tga");
    Ref<EffectInstance> instance = engine_->findEffect("explode")->createInstance();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(instance->loadMedia());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("media/sphereback.tga"), std::string::npos) << err;
    draw(*instance, 1.0f, 0.04f);
    test::expectRgb(pixel(320, 240), {0, 0, 0}, 0, "nothing drawn");
}

}  // namespace
}  // namespace kelmar
