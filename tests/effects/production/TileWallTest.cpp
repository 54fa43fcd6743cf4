// explode and imagefx: the wall of tiles drawn on Mesa, the tiles' motion
// and shrinking, and the state their instances share.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
        engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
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

// Each tile's shrink rate is the next value of the shared sequence in
// 0.3 ... 1, times 3.1, drawn row by row.
TEST_F(TileWalls, ImageFxRatesComeFromTheSharedSequenceInTileOrder) {
    Random replay = engine_->random();
    Ref<ImageFx> fx = loaded<ImageFx>();
    const auto& tiles = shared<ImageFx>().tiles;
    for (int n = 0; n < TileWall::kTiles; ++n) ASSERT_EQ(tiles[n].rate, replay.range(0.3f, 1.0f) * 3.1f) << n;
    EXPECT_EQ(engine_->random().next(), replay.next()) << "one draw per tile";
}

// The camera and wall of imagefx (and, for zoom and size, explode). At
// distance 400 x zoom the screen shows
// 2 x tan 30 deg x 400 x zoom of the wall in height, so one wall unit is
// 1.0392 pixels at zoom 1 and 0.5196 at zoom 2 about the screen's centre,
// which sees wall point (320, 240); the wall spans -8 ... 632 by -8 ... 472
// and its quarters meet at (312, 232).
TEST_F(TileWalls, ImageFxPlacesTurnsZoomsAndSizesItsWall) {
    const Rgb black{0, 0, 0};
    const struct {
        const char* name;
        bool explodeToo;
        std::vector<std::pair<const char*, const char*>> values;
        struct Probe {
            int x, y;
            Rgb expected;
        };
        std::vector<Probe> probes;
    } cases[] = {
        // The wall 100 units right: its left edge at pixel 83.1, the
        // quarters' border at 415.6.
        {"position", false, {{"position", "100,0,0"}}, {{78, 120, black}, {100, 120, kTopLeft}, {410, 120, kTopLeft},
                                                 {421, 120, kTopRight}}},
        // Twice as far: edges at pixels x 149.6 and 482.1, y 119.5 and 368.9.
        {"zoom", true, {{"zoom", "2"}}, {{146, 240, black}, {153, 240, kTopLeft}, {200, 116, black}, {200, 123, kTopLeft},
                                   {486, 300, black}, {478, 300, kBottomRight}, {300, 372, black}}},
        // Rolled half a turn the picture stands on its head; the other two
        // angles do nothing.
        {"roll", false, {{"rotation", "0,0,180"}}, {{150, 120, kBottomRight}, {480, 120, kBottomLeft},
                                             {150, 380, kTopRight}, {480, 380, kTopLeft}}},
        {"pitch and yaw", false, {{"rotation", "30,40,0"}}, {{150, 120, kTopLeft}, {480, 380, kBottomRight}}},
        // Half-size tiles leave gaps: wall point (144, 352) is a tile's
        // centre (pixel 137.1, 123.6), (152, 360) between four tiles (145.4, 115.3).
        {"size", true, {{"size", "0.5"}}, {{137, 124, kTopLeft}, {145, 115, black}}},
    };
    for (const auto& c : cases) {
        for (const char* id : {ImageFx::kName, Explode::kName}) {
            if (id == Explode::kName && !c.explodeToo) continue;
            Ref<EffectInstance> wall = engine_->findEffect(id)->createInstance();
            for (const auto& [name, text] : c.values) wall->properties().find(name)->setText(text);
            ASSERT_TRUE(wall->loadMedia());
            draw(*wall, 1.0f, 0.04f);
            for (const auto& p : c.probes)
                test::expectRgb(pixel(p.x, p.y), p.expected, 1,
                                std::string(id) + " " + c.name + " at " + std::to_string(p.x) + "," +
                                    std::to_string(p.y));
        }
    }
}

// A tile is 16 units times "size" across, about its home. At zoom 3 one
// wall unit is 0.34641 pixels and, with size 8, the wall's left edge (the
// first column's homes at x 0, less 64) falls on pixel 186.98; the device
// samples pixels at their whole-numbered centres. A tile one unit larger or
// smaller moves that edge by 2.8 pixels.
TEST_F(TileWalls, TilesAreSixteenUnitsTimesTheirSize) {
    for (const char* id : {ImageFx::kName, Explode::kName}) {
        SCOPED_TRACE(id);
        Ref<EffectInstance> wall = engine_->findEffect(id)->createInstance();
        wall->properties().find("zoom")->setText("3");
        wall->properties().find("size")->setText("8");
        ASSERT_TRUE(wall->loadMedia());
        draw(*wall, 1.0f, 0.04f);
        // Row 289 sees wall y 100, well inside the picture's lower half.
        for (int x : {183, 185, 186}) EXPECT_EQ(test::rgbOf(test::backBufferArgb(*engine_->graphics().device(), x, 289)).b, 0) << x;
        for (int x : {188, 190}) EXPECT_GT(test::rgbOf(test::backBufferArgb(*engine_->graphics().device(), x, 289)).b, 100) << x;
    }
}

// Explode draws its tiles row by row from the lower left, each over those
// before: tile 1035 (wall (560, 400), top right of the picture, pixel
// (569, 74)) moved onto tile 205 (wall (80, 80), bottom left, pixel
// (71, 406)) covers it; tile 205 moved onto tile 1035 is covered by it.
TEST_F(TileWalls, ExplodeDrawsLaterTilesOverEarlierOnes) {
    Ref<Explode> wall = loaded<Explode>();
    auto& tiles = shared<Explode>().tiles;
    ASSERT_EQ(TileWall::home(205).x, 80.0f);
    ASSERT_EQ(TileWall::home(1035).y, 400.0f);
    tiles[1035].position = TileWall::home(205);
    draw(*wall, 1.0f, 0.04f);
    test::expectRgb(pixel(71, 406), kTopRight, 1, "the later tile on top");
    tiles[1035].position = TileWall::home(1035);
    tiles[205].position = TileWall::home(1035);
    draw(*wall, 1.0f, 0.04f);
    test::expectRgb(pixel(569, 74), kTopRight, 1, "the earlier tile beneath");
    test::expectRgb(pixel(71, 406), {0, 0, 0}, 1, "where the earlier tile left");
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
