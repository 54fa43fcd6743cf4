// The off-screen targets Graphics makes, and the scope that puts the
// surfaces drawn into back.
#include "GraphicsFixture.h"
#include "gfx/OffscreenTargets.h"
#include "gfx/RenderTargetScope.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// Uses == on floats, so a viewport that is put back must carry exactly the minZ and maxZ values
// saved.
bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.minZ == b.minZ &&
           a.maxZ == b.maxZ;
}

// A Graphics that has opened no device has no targets to make.
TEST(OffscreenTargets, NoneWithoutADevice) {
    Ref<Graphics> graphics = makeRef<Graphics>();
    EXPECT_EQ(graphics->offscreenTargets(), nullptr);
}

TEST_F(GraphicsTest, OffscreenTargetsAreMadeOnceAt320x240) {
    OffscreenTargets* targets = graphics_->offscreenTargets();
    ASSERT_NE(targets, nullptr);
    // A second call must return the same pointer, so the targets are made once and reused.
    EXPECT_EQ(graphics_->offscreenTargets(), targets);
    for (int i = 0; i < OffscreenTargets::kCount; ++i) {
        ASSERT_TRUE(targets->textures[i]) << i;
        const SurfaceDesc& desc = targets->surfaces[i]->desc();
        EXPECT_EQ(desc.width, 320u) << i;
        EXPECT_EQ(desc.height, 240u) << i;
        EXPECT_TRUE(desc.usage & usage::RenderTarget) << i;
        // Each surface must be level 0 of its own texture, so drawing into surface i fills texture
        // i.
        EXPECT_EQ(targets->surfaces[i]->container(), targets->textures[i].get()) << i;
    }
    ASSERT_TRUE(targets->depthSurface);
    EXPECT_EQ(targets->depthSurface->desc().width, 320u);
    EXPECT_EQ(targets->depthSurface->desc().height, 240u);
    EXPECT_EQ(targets->viewport.width, 320u);
    EXPECT_EQ(targets->viewport.height, 240u);
}

TEST_F(GraphicsTest, FeedbackSwapIsSeenByLaterUsers) {
    OffscreenTargets* targets = graphics_->offscreenTargets();
    ASSERT_NE(targets, nullptr);
    Texture* first = targets->textures[0].get();
    Texture* middle = targets->textures[1].get();
    Texture* last = targets->textures[2].get();
    // swapFeedback exchanges textures 0 and 2 and leaves 1 in place. The surfaces move with their
    // textures.
    targets->swapFeedback();
    // It is the same object fetched again, so every later caller sees the swapped order.
    OffscreenTargets* later = graphics_->offscreenTargets();
    EXPECT_EQ(later->textures[0].get(), last);
    EXPECT_EQ(later->textures[1].get(), middle);
    EXPECT_EQ(later->textures[2].get(), first);
    EXPECT_EQ(later->surfaces[0]->container(), last);
    EXPECT_EQ(later->surfaces[2]->container(), first);
}

TEST_F(GraphicsTest, TargetDrawnInsideAScopeShowsUprightAfterIt) {
    OffscreenTargets* targets = graphics_->offscreenTargets();
    ASSERT_NE(targets, nullptr);
    Ref<Texture> picture = fourColourTexture();
    Ref<Surface> back = device().getRenderTarget();
    Ref<Surface> depth = device().getDepthStencilSurface();
    // Not the whole back buffer, so a scope that merely reset the viewport
    // to its target would show.
    const Viewport before{10, 20, 300, 200, 0.0f, 1.0f};
    ASSERT_TRUE(device().setViewport(before));
    {
        // The scope records the render target, depth surface and viewport when it is made, and
        // restores them when it ends.
        RenderTargetScope scope(device());
        // select points the device at surface 1, the shared depth surface and the targets' 320 x
        // 240 viewport.
        targets->select(device(), 1);
        EXPECT_EQ(device().getRenderTarget().get(), targets->surfaces[1].get());
        EXPECT_EQ(device().getDepthStencilSurface().get(), targets->depthSurface.get());
        graphics_->drawQuad(picture.get(), {});
        {
            // A nested scope puts back the target it found, not the screen.
            RenderTargetScope inner(device());
            targets->select(device(), 2);
            graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
        }
        EXPECT_EQ(device().getRenderTarget().get(), targets->surfaces[1].get());
        // After the inner scope, the viewport is the targets' own, not the screen's viewport set
        // before.
        EXPECT_TRUE(sameViewport(device().getViewport(), targets->viewport));
    }
    EXPECT_EQ(device().getRenderTarget().get(), back.get());
    EXPECT_EQ(device().getDepthStencilSurface().get(), depth.get());
    // The outer scope restores the odd 10, 20, 300 x 200 viewport exactly, not a default one.
    EXPECT_TRUE(sameViewport(device().getViewport(), before));

    // A full 640 x 480 viewport, so the quad samples the target across the whole back buffer.
    device().setViewport({0, 0, 640, 480, 0.0f, 1.0f});
    graphics_->drawQuad(targets->textures[1].get(), {});
    // Two bilinear passes through a 320 x 240 target, as in
    // RenderTargetPicturesAreNotFlipped.
    expectRgb(pixel(160, 120), {255, 0, 0}, 3, "top-left");
    expectRgb(pixel(480, 120), {0, 255, 0}, 3, "top-right");
    expectRgb(pixel(160, 360), {0, 0, 255}, 3, "bottom-left");
    expectRgb(pixel(480, 360), {255, 255, 255}, 3, "bottom-right");
}

}  // namespace
}  // namespace kelmar::test
