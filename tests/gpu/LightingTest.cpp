// Per-vertex lighting against the Direct3D formulas, worked out by hand for
// each case: colour = emissive + ambient x (global ambient + sum of light
// ambients) + diffuse x sum(light diffuse x N.L x attenuation x spot), all
// in camera space, each light cut off beyond its range.
#include <cmath>

#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

struct LightCase {
    const char* name;
    Light light;
    LitVertex vertex;
    Rgba expected;
    Color globalAmbient = 0;
    bool specular = false;
    ColorValue emissive{0, 0, 0, 0};
    bool lightEnabled = true;
};

Light directional(Vec3 direction, ColorValue diffuse) {
    Light l;
    l.type = LightType::Directional;
    l.direction = direction;
    l.diffuse = diffuse;
    return l;
}

Light point(Vec3 position, float a0, float a1, float a2, float range) {
    Light l;
    l.type = LightType::Point;
    l.position = position;
    l.diffuse = {1, 1, 1, 1};
    l.attenuation0 = a0;
    l.attenuation1 = a1;
    l.attenuation2 = a2;
    l.range = range;
    return l;
}

Light spot(float falloff) {
    Light l;
    l.type = LightType::Spot;
    l.position = {0, 0, 0};
    l.direction = {0, 0, 1};
    l.diffuse = {1, 1, 1, 1};
    l.attenuation0 = 1;
    l.range = 100;
    l.theta = 0.4f;  // cos(0.2) = 0.980067
    l.phi = 0.8f;    // cos(0.4) = 0.921061
    l.falloff = falloff;
    return l;
}

// A vertex 10 units from the origin at `angle` from the z axis, facing the origin.
LitVertex onCone(float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    return {10 * s, 0, 10 * c, -s, 0, -c};
}

class LightingTest : public DeviceTest {
protected:
    // Draws the vertex as a 6-pixel point and reads its colour. The
    // projection maps camera space 1:10 onto pixels around the centre.
    Rgba litColor(const LightCase& c) {
        Device& d = *device_;
        d.clear(clearflag::Target | clearflag::ZBuffer, 0xFF000000, 1.0f, 0);
        d.setTransform(TransformType::World, matrixIdentity());
        d.setTransform(TransformType::View, matrixIdentity());
        d.setTransform(TransformType::Projection, matrixOrthoLH(64, 48, 0.01f, 100));
        d.setRenderState(RenderState::ZEnable, 0);
        d.setRenderState(RenderState::Lighting, 1);
        d.setRenderState(RenderState::Ambient, c.globalAmbient);
        d.setRenderState(RenderState::SpecularEnable, c.specular);
        d.setRenderStateFloat(RenderState::PointSize, 6.0f);
        Material m;
        m.diffuse = {1, 1, 1, 1};
        m.ambient = {1, 1, 1, 1};
        m.specular = {1, 1, 1, 1};
        m.power = 10;
        m.emissive = c.emissive;
        d.setMaterial(m);
        d.setLight(0, c.light);
        d.lightEnable(0, c.lightEnabled);
        d.setTexture(0, nullptr);
        d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
        d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
        d.setVertexFormat(fvf::Xyz | fvf::Normal);
        EXPECT_TRUE(d.drawPrimitiveUP(PrimitiveType::PointList, 1, &c.vertex, sizeof(LitVertex)));
        const int x = static_cast<int>(std::floor(320 + 10 * c.vertex.x));
        const int y = static_cast<int>(std::floor(240 - 10 * c.vertex.y));
        return pixel(x, y);
    }
};

TEST_F(LightingTest, MatchesTheDirect3DFormulas) {
    const LightCase cases[] = {
        // N.L = 1: the light's diffuse colour.
        {"directional, facing", directional({0, 0, 1}, {1, 0.5f, 0.25f, 1}), {0, 0, 10, 0, 0, -1}, {255, 128, 64}},
        // N at 60 degrees to L: cos 60 = 0.5 -> 127.5.
        {"directional, 60 degrees", directional({0, 0, 1}, {1, 1, 1, 1}), {0, 0, 10, 0, 0.8660254f, -0.5f}, {128, 128, 128}},
        {"directional, from behind", directional({0, 0, 1}, {1, 1, 1, 1}), {0, 0, 10, 0, 0, 1}, {0, 0, 0}},
        // d = 4: 1 / (0.5 x 4) = 0.5.
        {"point, linear attenuation", point({0, 0, 0}, 0, 0.5f, 0, 5), {0, 0, 4, 0, 0, -1}, {128, 128, 128}},
        // d = 1: 1 / (1 + 0.25 x 1) = 0.8 -> 204.
        {"point, quadratic attenuation", point({0, 0, 0}, 1, 0, 0.25f, 5), {0, 0, 1, 0, 0, -1}, {204, 204, 204}},
        {"point, just inside the range", point({0, 0, 0}, 1, 0, 0, 5), {0, 0, 4.9f, 0, 0, -1}, {255, 255, 255}},
        {"point, beyond the range", point({0, 0, 0}, 1, 0, 0, 5), {0, 0, 6, 0, 0, -1}, {0, 0, 0}},
        {"spot, inside theta", spot(1), onCone(0.1f), {255, 255, 255}},
        // rho = cos 0.3 = 0.955336: (0.955336 - 0.921061) / (0.980067 - 0.921061) = 0.580873 -> 148.1.
        {"spot, between theta and phi", spot(1), onCone(0.3f), {148, 148, 148}},
        // The same raised to the falloff 2: 0.337413 -> 86.0.
        {"spot, falloff 2", spot(2), onCone(0.3f), {86, 86, 86}},
        {"spot, outside phi", spot(1), onCone(0.5f), {0, 0, 0}},
    };
    for (const LightCase& c : cases) expectNear(litColor(c), c.expected, 1, c.name);
}

TEST_F(LightingTest, AmbientAndSpecularTerms) {
    // Ambient: material ambient 1 x (global 26/255 + light ambient 0.2) plus
    // diffuse 0.5: 0.10196 + 0.2 + 0.5 = 0.80196 -> 204.5.
    LightCase ambient{"ambient", directional({0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}), {0, 0, 10, 0, 0, -1}, {204, 204, 204}};
    ambient.light.ambient = {0.2f, 0.2f, 0.2f, 1};
    ambient.globalAmbient = 0xFF1A1A1A;
    const Rgba a = litColor(ambient);
    EXPECT_NEAR(a.r, 204, 1);
    EXPECT_NEAR(a.g, 204, 1);

    // Specular with a local viewer: E = L = (0, 0, -1), H = (0, 0, -1);
    // N tilted 30 degrees gives N.H = 0.866025, ^10 = 0.237305, x 0.5 = 30.3.
    LightCase specular{"specular", directional({0, 0, 1}, {0, 0, 0, 1}), {0, 0, 10, 0, 0.5f, -0.8660254f}, {30, 30, 30}};
    specular.light.specular = {0.5f, 0.5f, 0.5f, 1};
    specular.specular = true;
    expectNear(litColor(specular), specular.expected, 1, specular.name);
}

TEST_F(LightingTest, WithoutAnyLightEmissiveAndAmbientStillCount) {
    // emissive (0.25, 0.5, 0) + material ambient 1 x global 64/255 = 0.25098:
    // (0.50098, 0.75098, 0.25098) -> (128, 192, 64).
    LightCase unlit{"no light enabled", directional({0, 0, 1}, {1, 1, 1, 1}), {0, 0, 10, 0, 0, -1}, {128, 192, 64}};
    unlit.globalAmbient = 0xFF404040;
    unlit.emissive = {0.25f, 0.5f, 0.0f, 1};
    unlit.lightEnabled = false;
    expectNear(litColor(unlit), unlit.expected, 1, unlit.name);
}

}  // namespace
}  // namespace kelmar::test
