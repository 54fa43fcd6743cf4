// The status-line text: position by fractions of the picture, colour, and
// a face that falls back when the system lacks it.
#include "GraphicsFixture.h"
#include "gfx/TextOverlay.h"

namespace kelmar::test {
namespace {

TEST_F(GraphicsTest, PrintStartsAtTheFractionOfThePicture) {
    Ref<TextOverlay> overlay = makeRef<TextOverlay>(graphics_.get());
    ASSERT_TRUE(overlay->setFont("DejaVu Sans Mono"));
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    const ColorF white{1, 1, 1, 1};
    overlay->print(0.01f, 0.01f, &white, "TIME: %f", 12.5);
    // 640 x 0.01 = 6.4 -> 6, 480 x 0.01 = 4.8 -> 4: nothing before that.
    const LitBox e = litBox();
    EXPECT_GE(e.left, 6);
    EXPECT_LE(e.left, 8);
    EXPECT_GE(e.top, 4);
    EXPECT_LE(e.top, 10);
    EXPECT_GT(e.right, e.left + 50);  // a line of text, not a dot
    EXPECT_EQ(graphics_->stateDepth(), 1);
}

TEST_F(GraphicsTest, PrintNeedsFontFormatAndColour) {
    Ref<TextOverlay> overlay = makeRef<TextOverlay>(graphics_.get());
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    const ColorF white{1, 1, 1, 1};
    overlay->print(0.1f, 0.1f, &white, "no font");
    ASSERT_TRUE(overlay->setFont("No Such Face At All"));  // falls back
    EXPECT_FALSE(overlay->font()->fontFile().empty());
    overlay->print(0.1f, 0.1f, nullptr, "no colour");
    overlay->print(0.1f, 0.1f, &white, nullptr);
    EXPECT_EQ(litBox().right, -1);
}

TEST_F(GraphicsTest, LongTextBreaksBetweenWords) {
    Ref<TextOverlay> overlay = makeRef<TextOverlay>(graphics_.get());
    ASSERT_TRUE(overlay->setFont("DejaVu Sans"));
    graphics_->clear({0, 0, 0, 1}, 1.0f, 0, 1);
    const ColorF red{0, 0, 1, 1};
    overlay->print(0.75f, 0.0f, &red, "several words that cannot fit on one short line");
    const LitBox e = litBox();
    EXPECT_GE(e.left, 480);
    EXPECT_LE(e.right, 639);
    EXPECT_GT(e.bottom - e.top, 2 * overlay->font()->lineHeight());
    const Rgb inside = pixel(e.left + 2, e.top + 4);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 0);
}

}  // namespace
}  // namespace kelmar::test
