// A change of any part of the state between two draws reaches the second
// draw: the device sends the card only what changed, so a change it fails to
// note shows as the first draw's colour.
#include <epoxy/gl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    Color color;
    float u, v;
};

class StateChangeTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Device& d = *device_;
        d.setRenderState(RenderState::ZEnable, 0);
        d.setRenderState(RenderState::Lighting, 0);
        d.setRenderState(RenderState::CullMode, cull::None);
        d.setTransform(TransformType::Projection, matrixOrthoLH(64, 48, 0.01f, 100));
        select(ta::Diffuse);
    }

    void select(std::uint32_t argument) {
        device_->setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
        device_->setTextureStageState(0, TextureStageState::ColorArg1, argument);
    }

    // The whole view in model space at depth 1, facing the camera, texture
    // coordinates (0.25, 0.25) everywhere.
    void drawModel(Color color) {
        ModelVertex quad[4] = {{-32, 24, 1, 0, 0, -1, color, 0.25f, 0.25f},
                               {32, 24, 1, 0, 0, -1, color, 0.25f, 0.25f},
                               {32, -24, 1, 0, 0, -1, color, 0.25f, 0.25f},
                               {-32, -24, 1, 0, 0, -1, color, 0.25f, 0.25f}};
        device_->setVertexFormat(fvf::Xyz | fvf::Normal | fvf::Diffuse | fvf::Tex1);
        ASSERT_TRUE(device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ModelVertex)));
    }

    // Pre-transformed: columns x0 .. x1 of the target, all rows.
    void drawScreen(Color color, float x0 = 0, float x1 = 640) {
        const ScreenVertex quad[4] = {{x0, 0, 0, 1, color}, {x1, 0, 0, 1, color}, {x1, 480, 0, 1, color},
                                      {x0, 480, 0, 1, color}};
        device_->setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
        ASSERT_TRUE(device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex)));
    }

    void setLitByOneLight(const ColorValue& diffuse) {
        Material material;
        material.diffuse = diffuse;
        device_->setMaterial(material);
        device_->setRenderState(RenderState::Lighting, 1);
        // The material's colour, not the vertices'.
        device_->setRenderState(RenderState::ColorVertex, 0);
        Light light;
        light.type = LightType::Directional;
        light.diffuse = {1, 1, 1, 1};
        light.direction = {0, 0, 1};
        device_->setLight(0, light);
        device_->lightEnable(0, true);
    }
};

TEST_F(StateChangeTest, EachChangeReachesTheNextDraw) {
    constexpr Color kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    Ref<Texture> green = solid(kGreen);
    Ref<Texture> fourColours;
    Ref<StateBlock> greenFactor;
    auto showFactor = [&](Color factor) {
        select(ta::TFactor);
        device_->setRenderState(RenderState::TextureFactor, factor);
        drawScreen(kBlue);
    };
    struct Case {
        const char* name;
        // The first draw, then the change and the second draw.
        std::function<void()> first, second;
        int x;
        Rgba expected;
    } cases[] = {
        {"world transform",
         [&] {
             device_->setTransform(TransformType::World, matrixTranslation(100, 0, 0));
             drawModel(kRed);
         },
         [&] {
             device_->setTransform(TransformType::World, matrixIdentity());
             drawModel(kGreen);
         },
         320, {0, 255, 0}},
        // Pre-transformed positions stay in target pixels: x 400 .. 600
        // lands there only when the shader knows the new viewport.
        {"viewport", [&] { drawScreen(kRed); },
         [&] {
             device_->setViewport({320, 0, 320, 480, 0, 1});
             drawScreen(kGreen, 400, 600);
         },
         450, {0, 255, 0}},
        {"material",
         [&] {
             setLitByOneLight({1, 0, 0, 1});
             drawModel(kBlue);
         },
         [&] {
             Material material;
             material.diffuse = {0, 1, 0, 1};
             device_->setMaterial(material);
             drawModel(kBlue);
         },
         320, {0, 255, 0}},
        // Linear fog ending at depth 0.5 leaves the fog colour alone at depth 1.
        {"fog colour",
         [&] {
             device_->setRenderState(RenderState::FogEnable, 1);
             device_->setRenderState(RenderState::FogVertexMode, fog::Linear);
             device_->setRenderStateFloat(RenderState::FogStart, 0);
             device_->setRenderStateFloat(RenderState::FogEnd, 0.5f);
             device_->setRenderState(RenderState::FogColor, kRed);
             drawModel(kBlue);
         },
         [&] {
             device_->setRenderState(RenderState::FogColor, kGreen);
             drawModel(kBlue);
         },
         320, {0, 255, 0}},
        // (0.25, 0.25) is in the red texel; the third row moves u to 0.75, the green one.
        {"texture matrix",
         [&] {
             fourColours = fourColourTexture();
             select(ta::Texture);
             device_->setTextureStageState(0, TextureStageState::TextureTransformFlags, ttff::Count2);
             drawModel(kBlue);
         },
         [&] {
             device_->setTransform(textureTransform(0), Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1));
             drawModel(kBlue);
         },
         320, {0, 255, 0}},
        {"texture factor", [&] { showFactor(kRed); }, [&] { showFactor(kGreen); }, 320, {0, 255, 0}},
        {"stage operation",
         [&] {
             device_->setRenderState(RenderState::TextureFactor, kGreen);
             drawScreen(kRed);
         },
         [&] {
             select(ta::TFactor);
             drawScreen(kRed);
         },
         320, {0, 255, 0}},
        // One over one adds: red + green.
        {"blending", [&] { drawScreen(kRed); },
         [&] {
             device_->setRenderState(RenderState::AlphaBlendEnable, 1);
             device_->setRenderState(RenderState::SrcBlend, blend::One);
             device_->setRenderState(RenderState::DestBlend, blend::One);
             drawScreen(kGreen);
         },
         320, {255, 255, 0}},
        {"texture",
         [&] {
             fourColours = fourColourTexture();
             select(ta::Texture);
             drawModel(kBlue);
         },
         [&] {
             device_->setTexture(0, green.get());
             drawModel(kBlue);
         },
         320, {0, 255, 0}},
        // The factor changes while another program draws; the first
        // program, used again, must get it too.
        {"program used again", [&] { showFactor(kRed); },
         [&] {
             device_->setRenderState(RenderState::TextureFactor, kGreen);
             select(ta::Diffuse);
             drawScreen(kBlue);
             select(ta::TFactor);
             drawScreen(kBlue);
         },
         320, {0, 255, 0}},
        {"state block",
         [&] {
             select(ta::TFactor);
             device_->setRenderState(RenderState::TextureFactor, kGreen);
             greenFactor = device_->createStateBlock();
             showFactor(kRed);
         },
         [&] {
             device_->applyStateBlock(*greenFactor);
             drawScreen(kBlue);
         },
         320, {0, 255, 0}},
    };
    Ref<StateBlock> initial = device_->createStateBlock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->applyStateBlock(*initial);
        device_->clear(clearflag::Target, 0xFF000000, 1.0f, 0);
        c.first();
        c.second();
        expectNear(pixel(c.x, 240), c.expected, 0, c.name);
    }
}

// A caching fault leaves the card's state apart from what the device believes
// it sent. Here the colour mask is changed on the card behind the device's
// back, as a missed update would leave it: with caching the next draw is
// lost; with the debug checks every draw sends the whole state and shows.
TEST_F(StateChangeTest, DebugChecksSendTheWholeStateSoACachingFaultShows) {
    constexpr Color kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    for (const bool checks : {false, true}) {
        device_->setDebugChecks(checks);
        EXPECT_EQ(device_->debugChecks(), checks);
        drawScreen(kRed);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawScreen(kGreen);
        expectNear(pixel(320, 240), checks ? Rgba{0, 255, 0} : Rgba{255, 0, 0}, 2,
                   checks ? "checks on: the whole state sent again" : "cached: the stale mask kept");
    }
}

TEST_F(StateChangeTest, DebugChecksNameEachRefusedCall) {
    const struct {
        const char* call;
        std::function<void()> make;
    } cases[] = {
        {"setRenderState", [&] { device_->setRenderState(static_cast<RenderState>(100000), 1); }},
        {"setTextureStageState", [&] { device_->setTextureStageState(99, TextureStageState::ColorOp, 1); }},
        {"setTexture", [&] { device_->setTexture(99, nullptr); }},
        {"setLight",
         [&] {
             Light light;
             light.type = static_cast<LightType>(9);
             device_->setLight(0, light);
         }},
        {"draw", [&] {
             device_->setVertexFormat(0);
             const ScreenVertex quad[4] = {};
             device_->drawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
         }},
    };
    for (const auto& c : cases) {
        device_->setDebugChecks(false);
        testing::internal::CaptureStderr();
        c.make();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.call << ": silent without the checks";
        device_->setDebugChecks(true);
        testing::internal::CaptureStderr();
        c.make();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("gpu: ") + c.call + " refused"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    device_->setDebugChecks(false);
}

}  // namespace
}  // namespace kelmar::test
