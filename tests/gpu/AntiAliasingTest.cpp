// Anti-aliasing of the back buffer: multisampling and supersampling smooth
// a polygon's edges with intermediate values, a supersampled picture is
// reduced in linear light, and without either the picture is exactly as
// drawn.
#include <cmath>
#include <vector>

#include "gpu/DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

constexpr int kSide = 128;  // a square picture: clip units are the same both ways

// sRGB value (0..255) to linear light (0..1), and back.
double linearLight(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int srgbValue(double light) {
    const double c = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
}

class AntiAliasingTest : public DeviceTest {
protected:
    void SetUp() override {}

    void openWith(std::uint32_t samples, std::uint32_t supersample) {
        open(kSide, kSide, {samples, supersample});
        // Positions are clip coordinates: the same shape at any back-buffer size.
        for (TransformType t : {TransformType::World, TransformType::View, TransformType::Projection})
            device_->setTransform(t, matrixIdentity());
        device_->setRenderState(RenderState::CullMode, cull::None);
        device_->setRenderState(RenderState::ZEnable, zbuffer::False);
        device_->setRenderState(RenderState::Lighting, 0);
        device_->setVertexFormat(fvf::Xyz | fvf::Diffuse);
        ASSERT_TRUE(device_->clear(clearflag::Target, 0xFF000000, 1.0f, 0));
    }

    // A white quad through four clip-space corners.
    void drawQuad(const float (&corners)[4][2]) {
        ColoredVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFF};
        ASSERT_TRUE(device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ColoredVertex)));
    }

    // The picture at the size asked for, as capture reads it.
    std::vector<std::uint32_t> picture() {
        std::vector<std::uint32_t> pixels(kSide * kSide);
        EXPECT_TRUE(device_->readBackBuffer(pixels.data(), kSide * 4));
        return pixels;
    }
};

TEST_F(AntiAliasingTest, ARotatedQuadHasGreyEdgesOnlyWhenAntiAliased) {
    // A square of side 1 (64 pixels) turned by 30 degrees about the centre.
    float corners[4][2];
    const double turn = 30.0 * 3.14159265358979 / 180.0;
    const double a[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = static_cast<float>(a[i][0] * std::cos(turn) - a[i][1] * std::sin(turn));
        corners[i][1] = static_cast<float>(a[i][0] * std::sin(turn) + a[i][1] * std::cos(turn));
    }
    const double area = 64.0 * 64.0;
    // The quad's edges cross about 4 x 64 x (cos 30 + sin 30) = 350 pixels;
    // with a few samples each, about half of them or more are partly covered.
    const struct {
        const char* what;
        std::uint32_t samples, supersample;
        bool smooth;
        bool linearMean;  // supersampling averages light; a multisample resolve averages stored values
    } cases[] = {
        {"no anti-aliasing", 1, 1, false, false},
        {"4x multisampling", 4, 1, true, false},
        {"2x supersampling", 1, 2, true, true},
        {"3x supersampling", 1, 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWith(c.samples, c.supersample);
        ASSERT_EQ(device_->presentParameters().antiAliasing.samples, c.samples);
        drawQuad(corners);
        const std::vector<std::uint32_t> pixels = picture();
        int grey = 0;
        double covered = 0.0;
        for (std::uint32_t p : pixels) {
            const Rgb rgb = rgbOf(p);
            EXPECT_TRUE(rgb.r == rgb.g && rgb.g == rgb.b) << "white on black gives greys only";
            if (rgb.r > 0 && rgb.r < 255) ++grey;
            covered += c.linearMean ? linearLight(rgb.r) : rgb.r / 255.0;
        }
        if (c.smooth)
            EXPECT_GT(grey, 150);
        else
            EXPECT_EQ(grey, 0);
        // However the edges are drawn, the light adds up to the quad's area.
        EXPECT_NEAR(covered, area, area * 0.01);
        EXPECT_EQ(rgbOf(pixels[64 * kSide + 64]).r, 255) << "centre";
        EXPECT_EQ(rgbOf(pixels[2 * kSide + 2]).r, 0) << "corner";
        TearDown();
    }
}

TEST_F(AntiAliasingTest, SupersamplingAveragesLightAndKeepsFlatColoursExact) {
    for (std::uint32_t factor : {2u, 3u}) {
        SCOPED_TRACE(factor);
        openWith(1, factor);
        // A flat colour comes back exactly, whatever the reduction's arithmetic.
        ASSERT_TRUE(device_->clear(clearflag::Target, 0xFF336699, 1.0f, 0));
        for (std::uint32_t p : picture()) ASSERT_EQ(p & 0xFFFFFF, 0x336699u);

        // A vertical edge 0.1 pixel right of the centre of column 64. The
        // columns drawn for pixel 64 have their centres at 64, 64 + 1/f,
        // ...: only the first is left of the edge and lit, and the pixel
        // shows the mean light of its columns.
        ASSERT_TRUE(device_->clear(clearflag::Target, 0xFF000000, 1.0f, 0));
        const float edge = static_cast<float>(64.1 / kSide * 2.0 - 1.0);
        drawQuad({{-1.0f, -1.0f}, {edge, -1.0f}, {edge, 1.0f}, {-1.0f, 1.0f}});
        const std::vector<std::uint32_t> pixels = picture();
        const int expected = srgbValue(1.0 / factor);  // 188 and 156, not 128 and 85
        for (int row : {0, 40, 127}) {
            const std::uint32_t* r = &pixels[static_cast<std::size_t>(row) * kSide];
            EXPECT_EQ(rgbOf(r[0]).r, 255) << "row " << row;  // border pixels are covered whole
            EXPECT_EQ(rgbOf(r[63]).r, 255) << "row " << row;
            EXPECT_NEAR(rgbOf(r[64]).r, expected, 1) << "row " << row;
            EXPECT_EQ(rgbOf(r[65]).r, 0) << "row " << row;
        }
        TearDown();
    }
}

TEST_F(AntiAliasingTest, AMultisampledBackBufferIsReadResolvedAndCannotBeWritten) {
    openWith(4, 1);
    ASSERT_TRUE(device_->clear(clearflag::Target, 0xFF204060, 1.0f, 0));
    Ref<Surface> back = device_->getBackBuffer();
    EXPECT_EQ(back->desc().multiSampleCount, 4u);
    LockedRect locked;
    EXPECT_FALSE(back->lockRect(locked, nullptr, 0));
    ASSERT_TRUE(back->lockRect(locked, nullptr, lock::ReadOnly));
    EXPECT_EQ(*static_cast<const std::uint32_t*>(locked.bits) & 0xFFFFFF, 0x204060u);
    back->unlockRect();
    // The off-screen targets stay single-sampled: the multisampled depth
    // buffer cannot go with them, their own can.
    Ref<Texture> target = device_->createTexture(32, 32, 1, usage::RenderTarget, Format::X8R8G8B8, Pool::Default);
    ASSERT_TRUE(target);
    Ref<Surface> level = target->getSurfaceLevel(0);
    EXPECT_FALSE(device_->setRenderTarget(level.get(), device_->getDepthStencilSurface().get()));
    Ref<Surface> depth = device_->createDepthStencilSurface(32, 32, Format::D24S8);
    EXPECT_TRUE(device_->setRenderTarget(level.get(), depth.get()));
}

}  // namespace
}  // namespace kelmar::test
