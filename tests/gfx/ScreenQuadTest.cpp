// Screen quads on the virtual 640 x 480 screen (x right, y up).
#include <cmath>
#include <string>

#include "GraphicsFixture.h"

namespace kelmar::test {
namespace {

using namespace gpu;

TEST_F(GraphicsTest, FullScreenQuadShowsTheTextureUpright) {
    Ref<Texture> texture = fourColourTexture();
    // Default options cover the whole virtual screen with the whole texture.
    graphics_->drawQuad(texture.get(), {});
    // Quadrant centres sample texel centres exactly.
    expectRgb(pixel(160, 120), {255, 0, 0}, 1, "top-left");
    expectRgb(pixel(480, 120), {0, 255, 0}, 1, "top-right");
    expectRgb(pixel(160, 360), {0, 0, 255}, 1, "bottom-left");
    expectRgb(pixel(480, 360), {255, 255, 255}, 1, "bottom-right");
    EXPECT_EQ(graphics_->stateDepth(), 1);
}

TEST_F(GraphicsTest, TextureWindowPicksWhatLandsAtEachCorner) {
    Ref<Texture> texture = fourColourTexture();
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* name;
        // The four numbers are u left, v top, u right, v bottom. For example, {1, 0, 0, 1} swaps
        // left and right, and {0, 1, 1, 0} swaps top and bottom.
        QuadCorners window;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"mirrored left to right", {1, 0, 0, 1}, green, red, white, blue},
        {"upside down", {0, 1, 1, 0}, blue, white, red, green},
        {"half a turn", {1, 1, 0, 0}, white, blue, green, red},
    };
    for (const Case& c : cases) {
        graphics_->drawQuad(texture.get(), {.textureWindow = c.window});
        // Listed in the same quadrant order as the sample points xs and ys below.
        const Rgb at[] = {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
        const int xs[] = {160, 480, 160, 480}, ys[] = {120, 120, 360, 360};
        for (int i = 0; i < 4; ++i)
            expectRgb(pixel(xs[i], ys[i]), at[i], 1, std::string(c.name) + ", quadrant " + std::to_string(i));
    }
}

TEST_F(GraphicsTest, BarCoversThePixelsOfTheVirtualScreen) {
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    // Destination is left, bottom, right, top in virtual units with y up.
    graphics_->drawQuad(nullptr, {.destination = {62, 223, 100, 230}});
    // 38 x 7 units; the lower edge 223 above the bottom: rows 480 - 230 = 250
    // to 480 - 223 - 1 = 256.
    const LitBox box = litBox();
    EXPECT_EQ(box.left, 62);
    EXPECT_EQ(box.right, 99);
    EXPECT_EQ(box.top, 250);
    EXPECT_EQ(box.bottom, 256);
    // The right edge is exclusive: 100 - 62 = 38 columns, from 62 to 99.
    EXPECT_EQ(box.count, 38 * 7);
}

TEST_F(GraphicsTest, RotationTurnsTheQuadAboutItsCentre) {
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    Ref<Texture> texture = fourColourTexture();
    // A 200-unit square about the screen centre, a quarter turn about z: the
    // picture turns counter-clockwise, its top-left going to the bottom-left.
    graphics_->drawQuad(texture.get(), {.destination = {220, 140, 420, 340}, .rotation = {0, 0, 3.14159265f / 2}});
    // Each sample point lies 50 units inside a corner of the square.
    expectRgb(pixel(270, 190), {0, 255, 0}, 1, "top-left shows the top-right texel");
    expectRgb(pixel(370, 190), {255, 255, 255}, 1, "top-right shows the bottom-right texel");
    expectRgb(pixel(270, 290), {255, 0, 0}, 1, "bottom-left shows the top-left texel");
    expectRgb(pixel(370, 290), {0, 0, 255}, 1, "bottom-right shows the bottom-left texel");
    const LitBox box = litBox();
    EXPECT_EQ(box.left, 220);
    // After the turn the lit columns are still 220 to 419, which is 200 wide.
    EXPECT_EQ(box.right, 419);
}

TEST_F(GraphicsTest, BlendModesFollowTheirFormulas) {
    // Background (51, 102, 153); quad colour (76, 127, 25) = (0.3, 0.5, 0.1)
    // truncated, alpha 0.5 -> 127.
    const ColorF background{0.6f, 0.4f, 0.2f, 1};
    const ColorF quad = ColorF::fromRgba(0.3f, 0.5f, 0.1f, 0.5f);
    struct Case {
        const char* name;
        QuadBlend blend;
        Rgb expected;
    } cases[] = {
        {"opaque", QuadBlend::Opaque, {76, 127, 25}},
        // destination + source
        {"add", QuadBlend::Add, {127, 229, 178}},
        // destination x (1 - source): 51 x 179/255, 102 x 128/255, 153 x 230/255
        {"darken", QuadBlend::Darken, {36, 51, 138}},
        // source x a + destination x (1 - a), a = 127/255
        {"alpha", QuadBlend::Alpha, {63, 114, 89}},
    };
    for (const Case& c : cases) {
        graphics_->clear(background, 1.0f, 0, 1);
        graphics_->drawQuad(nullptr, {.color = quad, .blend = c.blend});
        expectRgb(pixel(320, 240), c.expected, 1, c.name);
    }
}

TEST_F(GraphicsTest, AddSaturates) {
    graphics_->clear({0, 0, 0.8f, 1}, 1.0f, 0, 1);  // red 204
    graphics_->drawQuad(nullptr, {.color = {0, 0, 0.5f, 1}, .blend = QuadBlend::Add});
    // Tolerance 0: 204 + 127 = 331 must clamp to exactly 255, not wrap.
    expectRgb(pixel(320, 240), {255, 0, 0}, 0, "204 + 127");
}

TEST_F(GraphicsTest, RenderTargetPicturesAreNotFlipped) {
    Ref<Texture> picture = fourColourTexture();
    // A 320 x 240 texture with one level, used as a render target.
    Ref<Texture> target = device().createTexture(320, 240, 1, usage::RenderTarget, Format::X8R8G8B8, Pool::Default);
    ASSERT_TRUE(target);
    Ref<Surface> targetSurface = target->getSurfaceLevel(0);
    Ref<Surface> back = device().getRenderTarget();
    Ref<Surface> depth = device().getDepthStencilSurface();

    // The target gets no depth surface. The back buffer and its depth are put back before the
    // second draw samples the target.
    ASSERT_TRUE(device().setRenderTarget(targetSurface.get(), nullptr));
    graphics_->drawQuad(picture.get(), {});
    ASSERT_TRUE(device().setRenderTarget(back.get(), depth.get()));
    graphics_->drawQuad(target.get(), {});

    // Two bilinear passes: the 640-pixel quadrant centre reads between
    // target pixels 79 and 80, and pixel 79 got 0.6% of the wrapped
    // neighbour texel (its centre sits 1/160 before u = 0.25).
    expectRgb(pixel(160, 120), {255, 0, 0}, 3, "top-left");
    expectRgb(pixel(480, 120), {0, 255, 0}, 3, "top-right");
    expectRgb(pixel(160, 360), {0, 0, 255}, 3, "bottom-left");
    expectRgb(pixel(480, 360), {255, 255, 255}, 3, "bottom-right");
}

class LargeBackBufferTest : public GraphicsTest {
protected:
    // Overrides SetUp without calling the base version, so the fixture opens an 800 x 600 back
    // buffer instead.
    void SetUp() override { open(800, 600); }
};

TEST_F(LargeBackBufferTest, VirtualScreenCoversTheWholeBackBuffer) {
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    // Both axes scale by 800 / 640 = 600 / 480 = 1.25.
    graphics_->drawQuad(nullptr, {.destination = {62, 223, 100, 230}});
    // x 62 .. 100 -> 77.5 .. 125 pixels; y 223 .. 230 from the bottom -> rows
    // 600 - 287.5 = 312.5 .. 600 - 278.75 = 321.25.
    const LitBox box = litBox();
    EXPECT_EQ(box.left, 78);
    EXPECT_EQ(box.right, 124);
    EXPECT_EQ(box.top, 313);
    EXPECT_EQ(box.bottom, 321);

    graphics_->drawQuad(nullptr, {});
    // A default quad must light every one of the 480000 back-buffer pixels.
    EXPECT_EQ(litBox().count, 800 * 600);
}

}  // namespace
}  // namespace kelmar::test
