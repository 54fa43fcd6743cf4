#include "Character.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Shapes.h"
#include "platform/math/Angles.h"

namespace kelmar::media {

namespace {

enum BoneIndex : std::uint32_t { HIPS, SPINE, HEAD, THIGH_L, SHIN_L, THIGH_R, SHIN_R, ARM_L, ARM_R, BONE_COUNT };
enum Group : std::uint32_t { ROBE, SKIN, DARK };

constexpr float kHipHeight = 0.95f;
constexpr float kKneeDrop = 0.45f;  // hip to knee, knee to ankle
constexpr float kHeadHeight = kHipHeight + 0.85f;
constexpr float kShoulderHeight = kHipHeight + 0.55f;
constexpr float kShoulderX = 0.22f;

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Appends `part` to the character, each vertex weighted by `weigh`.
template <class Weigh>
void addPart(SkinnedCharacter& c, const Mesh& part, std::uint32_t group, Weigh weigh) {
    appendMesh(c.mesh, part, group);
    for (const Vec3& p : part.positions) c.weights.push_back(weigh(p));
}

using Weights = std::vector<std::pair<std::uint32_t, float>>;

// Two bones blended across a band of heights: `lower` below `from`, `upper`
// above `to`.
Weights blend(std::uint32_t lower, std::uint32_t upper, float from, float to, float y) {
    const float w = smoothstep(from, to, y);
    if (w <= 0.0f) return {{lower, 1.0f}};
    if (w >= 1.0f) return {{upper, 1.0f}};
    return {{lower, 1.0f - w}, {upper, w}};
}

Mesh leg(float x) {
    // A tube from the hip to the ankle, rings close enough to bend at the knee.
    Mesh m = parametricSurface(12, 10, [x](float u, float v, Vec3& p, Vec3& n) {
        const float a = u * 2.0f * kPi;
        const float radius = 0.09f - 0.03f * v;
        n = {std::cos(a), 0.0f, std::sin(a)};
        p = Vec3{x, kHipHeight + 0.05f - v * (2.0f * kKneeDrop + 0.05f), 0.0f} + n * radius;
    });
    Mesh foot = box(0.12f, 0.08f, 0.24f);
    transformMesh(foot, matrixTranslation(x, 0.04f, -0.05f));
    appendMesh(m, foot);
    return m;
}

// The robe from the shoulders to below the knees: an oval section that
// narrows at the waist and flares to the hem, open at the bottom.
Mesh robe() {
    constexpr float kTop = kShoulderHeight + 0.12f, kHem = 0.3f;
    return parametricSurface(20, 14, [](float u, float v, Vec3& p, Vec3& n) {
        const float a = u * 2.0f * kPi;
        const float y = kTop - v * (kTop - kHem);
        // Half widths down the body: the neck, the shoulders, a narrower
        // waist, the flared hem.
        const float w = v < 0.08f   ? 0.07f + 0.16f * smoothstep(0.0f, 0.08f, v)
                        : v < 0.45f ? 0.23f - 0.03f * smoothstep(0.08f, 0.3f, v)
                                    : 0.2f + 0.16f * smoothstep(0.45f, 1.0f, v);
        const float depth = 0.75f;
        n = vec3Normalize({std::cos(a) * depth, 0.1f, std::sin(a)});
        p = {w * std::cos(a), y, w * depth * std::sin(a)};
    });
}

// A hanging sleeve from the shoulder at `x`, a hand at its end.
Mesh sleeve(float x, Mesh& hand) {
    const float side = x < 0.0f ? -1.0f : 1.0f;
    Mesh m = parametricSurface(10, 6, [x, side](float u, float v, Vec3& p, Vec3& n) {
        const float a = u * 2.0f * kPi;
        const float radius = 0.06f + 0.035f * v;
        n = {std::cos(a), 0.0f, std::sin(a)};
        p = Vec3{x + side * 0.03f * v, kShoulderHeight - v * 0.5f, -0.03f * v} + n * radius;
    });
    hand = sphere(0.05f, 10, 6);
    transformMesh(hand, matrixTranslation(x + side * 0.03f, kShoulderHeight - 0.55f, -0.03f));
    return m;
}

}  // namespace

Matrix SkinnedCharacter::restWorld(std::size_t bone) const {
    Matrix m = matrixIdentity();
    for (int b = static_cast<int>(bone); b >= 0; b = bones[static_cast<std::size_t>(b)].parent) {
        const Vec3& o = bones[static_cast<std::size_t>(b)].offset;
        m = m * matrixTranslation(o.x, o.y, o.z);
    }
    return m;
}

SkinnedCharacter walkingCharacter() {
    SkinnedCharacter c;
    c.bones = {
        {"Hips", -1, {0.0f, kHipHeight, 0.0f}},
        {"Spine", HIPS, {0.0f, 0.2f, 0.0f}},
        {"Head", SPINE, {0.0f, 0.5f, 0.0f}},
        {"ThighL", HIPS, {-0.14f, 0.0f, 0.0f}},
        {"ShinL", THIGH_L, {0.0f, -kKneeDrop, 0.0f}},
        {"ThighR", HIPS, {0.14f, 0.0f, 0.0f}},
        {"ShinR", THIGH_R, {0.0f, -kKneeDrop, 0.0f}},
        {"ArmL", SPINE, {-kShoulderX, kShoulderHeight - kHipHeight - 0.2f, 0.0f}},
        {"ArmR", SPINE, {kShoulderX, kShoulderHeight - kHipHeight - 0.2f, 0.0f}},
    };

    // A monk: a robe from the shoulders to below the knees, belted at the
    // waist; a head with eyes and a nose under a hood; sleeves with hands.
    const float waist = kHipHeight + 0.2f;
    addPart(c, robe(), ROBE, [&](const Vec3& p) { return blend(HIPS, SPINE, waist - 0.1f, waist + 0.1f, p.y); });
    Mesh belt = torus(1.0f, 0.025f, 24, 6);
    transformMesh(belt, matrixScaling(0.215f, 1.0f, 0.165f) * matrixTranslation(0.0f, waist - 0.02f, 0.0f));
    addPart(c, belt, DARK, [](const Vec3&) { return Weights{{HIPS, 1.0f}}; });

    const auto onHead = [](const Vec3&) { return Weights{{HEAD, 1.0f}}; };
    Mesh head = sphere(0.15f, 16, 12);
    transformMesh(head, matrixScaling(0.9f, 1.0f, 1.0f) * matrixTranslation(0.0f, kHeadHeight, 0.0f));
    addPart(c, head, SKIN, onHead);
    Mesh nose = sphere(0.025f, 8, 5);
    transformMesh(nose, matrixScaling(1.0f, 1.3f, 1.0f) * matrixTranslation(0.0f, kHeadHeight - 0.02f, -0.145f));
    addPart(c, nose, SKIN, onHead);
    for (float x : {-0.05f, 0.05f}) {
        Mesh eye = sphere(0.02f, 8, 5);
        transformMesh(eye, matrixTranslation(x, kHeadHeight + 0.025f, -0.13f));
        addPart(c, eye, DARK, onHead);
    }
    // The hood sits behind the face, its front edge just behind the cheeks.
    Mesh hood = sphere(0.185f, 16, 12);
    transformMesh(hood, matrixScaling(1.0f, 1.05f, 1.0f) * matrixTranslation(0.0f, kHeadHeight + 0.005f, 0.075f));
    addPart(c, hood, ROBE, onHead);

    for (const auto& [x, arm] : {std::pair{-kShoulderX, ARM_L}, std::pair{kShoulderX, ARM_R}}) {
        Mesh hand;
        const std::uint32_t bone = arm;
        addPart(c, sleeve(x, hand), ROBE, [bone](const Vec3& p) {
            return blend(bone, SPINE, kShoulderHeight - 0.08f, kShoulderHeight, p.y);
        });
        addPart(c, hand, SKIN, [bone](const Vec3&) { return Weights{{bone, 1.0f}}; });
    }

    const float knee = kHipHeight - kKneeDrop;
    const struct {
        float x;
        std::uint32_t thigh, shin;
    } legs[] = {{-0.14f, THIGH_L, SHIN_L}, {0.14f, THIGH_R, SHIN_R}};
    for (const auto& l : legs) {
        const std::uint32_t thigh = l.thigh, shin = l.shin;
        addPart(c, leg(l.x), ROBE, [&](const Vec3& p) {
            // The top of the leg follows the hips a little so the joint does not tear.
            if (p.y > kHipHeight - 0.05f) return blend(thigh, HIPS, kHipHeight - 0.05f, kHipHeight + 0.05f, p.y);
            return blend(shin, thigh, knee - 0.06f, knee + 0.06f, p.y);
        });
    }

    // The walk: legs swing in opposite phase, knees bend as a leg swings
    // forward, the hips bob twice per cycle and the spine turns against them.
    const int samples = 9;
    c.walk.assign(BONE_COUNT, {});
    for (int k = 0; k < samples; ++k) {
        const float t = static_cast<float>(k) / (samples - 1) * c.cycleSeconds;
        const float phase = 2.0f * kPi * t / c.cycleSeconds;
        const float swing = 0.45f * std::sin(phase);
        const float kneeL = -0.6f * std::max(0.0f, std::sin(phase + 0.6f));
        const float kneeR = -0.6f * std::max(0.0f, std::sin(phase + 0.6f + kPi));
        const Quaternion still = quaternionIdentity();
        const Quaternion rotations[BONE_COUNT] = {
            quaternionRotationAxis({0, 1, 0}, 0.08f * std::sin(phase)),
            quaternionRotationAxis({0, 1, 0}, -0.12f * std::sin(phase)),
            still,
            quaternionRotationAxis({1, 0, 0}, swing),
            quaternionRotationAxis({1, 0, 0}, kneeL),
            quaternionRotationAxis({1, 0, 0}, -swing),
            quaternionRotationAxis({1, 0, 0}, kneeR),
            quaternionRotationAxis({1, 0, 0}, -0.5f * swing),
            quaternionRotationAxis({1, 0, 0}, 0.5f * swing),
        };
        for (std::uint32_t b = 0; b < BONE_COUNT; ++b) {
            Vec3 position = c.bones[b].offset;
            if (b == HIPS) position.y += 0.03f * std::cos(2.0f * phase);
            c.walk[b].times.push_back(t);
            c.walk[b].rotations.push_back(rotations[b]);
            c.walk[b].positions.push_back(position);
        }
    }
    return c;
}

XFile characterXFile(const SkinnedCharacter& character, const std::string& rootName,
                     const std::string& animationName, const std::vector<XMaterial>& materials,
                     std::uint32_t ticksPerSecond) {
    XFile file;
    file.ticksPerSecond = ticksPerSecond;
    const auto ticks = static_cast<float>(file.ticksPerSecond);

    // Frames for the bones, children inside their parents.
    std::vector<XFrame> frames(character.bones.size());
    for (std::size_t b = 0; b < character.bones.size(); ++b) {
        const Vec3& o = character.bones[b].offset;
        frames[b].name = character.bones[b].name;
        frames[b].transform = matrixTranslation(o.x, o.y, o.z);
    }
    for (std::size_t b = character.bones.size(); b-- > 0;) {
        const int parent = character.bones[b].parent;
        if (parent >= 0) frames[static_cast<std::size_t>(parent)].children.insert(
            frames[static_cast<std::size_t>(parent)].children.begin(), frames[b]);
    }

    // A material for every group of the mesh: the last one given stands in
    // for any not given.
    std::vector<XMaterial> perGroup = materials;
    std::uint32_t groups = 0;
    for (std::uint32_t g : character.mesh.triangleGroups) groups = std::max(groups, g + 1);
    while (perGroup.size() < groups) perGroup.push_back(perGroup.empty() ? XMaterial{} : perGroup.back());
    XMesh skinned{"Body", character.mesh, perGroup, {}};
    for (std::size_t b = 0; b < character.bones.size(); ++b) {
        XSkinWeights s;
        s.bone = character.bones[b].name;
        for (std::size_t v = 0; v < character.weights.size(); ++v)
            for (const auto& [bone, weight] : character.weights[v])
                if (bone == b) {
                    s.vertices.push_back(static_cast<std::uint32_t>(v));
                    s.weights.push_back(weight);
                }
        matrixInverse(character.restWorld(b), &s.offset);
        if (!s.vertices.empty()) skinned.skin.push_back(std::move(s));
    }

    XFrame root{rootName, matrixIdentity(), {std::move(skinned)}, {}};
    for (std::size_t b = 0; b < character.bones.size(); ++b)
        if (character.bones[b].parent < 0) root.children.push_back(frames[b]);
    file.frames.push_back(std::move(root));

    XAnimationSet walk{animationName, {}};
    for (std::size_t b = 0; b < character.walk.size() && b < character.bones.size(); ++b) {
        const BoneKeys& keys = character.walk[b];
        XAnimation a{character.bones[b].name, {}, {}, {}, true};
        for (std::size_t k = 0; k < keys.times.size(); ++k) {
            const auto tick = static_cast<std::uint32_t>(std::lround(keys.times[k] * ticks));
            a.rotation.push_back({tick, keys.rotations[k]});
            a.position.push_back({tick, keys.positions[k]});
        }
        walk.animations.push_back(std::move(a));
    }
    file.animationSets.push_back(std::move(walk));
    return file;
}

}  // namespace kelmar::media
