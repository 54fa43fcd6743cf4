/*
 * Animates and draws the shared wobbling blob. advanceBlob moves the motion's phases and tumble
 * angles on by a time step. blobRadius turns the phases into one slice's radius. drawBlob brackets
 * its own device state and camera, computes all 33 rings once, and then sends one triangle strip
 * per pair of neighbouring rings. The caller's scratch vector holds the strip between frames.
 */
#include "effects/parts/Blob.h"

#include <cmath>

#include "gfx/DepthState.h"
#include "gfx/Graphics.h"
#include "platform/math/Angles.h"

namespace kelmar {

namespace {
// Rings run along z and segments run around each ring; the ring arrays and strip sizes below are
// derived from these two counts.
constexpr int kSlices = 32;
constexpr int kSegments = 32;
// Multiplies the tumble angles, kept in degrees, into the radians that matrixRotationEuler is
// given.
constexpr double kDegrees = kPiDouble / 180.0;
}  // namespace

// Subtracts 1024 only once, so 1030.5 becomes 6.5, but a value above 2048 stays above 1024 after
// one call.
double wrapBlobPhase(double phase) { return phase > 1024.0 ? phase - 1024.0 : phase; }

// Phases wrap after each step; angles only accumulate, since they feed sines and cosines through
// the rotation.
void advanceBlob(BlobMotion& motion, const BlobRates& rates, double seconds) {
    for (std::size_t i = 0; i < motion.phase.size(); ++i)
        motion.phase[i] = wrapBlobPhase(motion.phase[i] + rates.phase[i] * seconds);
    for (std::size_t i = 0; i < motion.angle.size(); ++i) motion.angle[i] += rates.angle[i] * seconds;
}

float blobRadius(const BlobMotion& motion, const BlobProfile& profile, int slice) {
    const double s = slice;
    // Both waves are fed by the slice index and by a phase scaled by pi, so the bumps drift along
    // the body as the phases grow.
    const double wave = profile.wave2 * std::sin((kPiDouble * motion.phase[1] + s) / 3.0) +
                        profile.wave1 * std::sin((kPiDouble * motion.phase[0] + s) * 0.5) + profile.base;
    // The envelope sin(s pi / 32) is 0 at s = 0 and s = 32, so the surface closes to a point at
    // each end.
    return static_cast<float>(wave * std::sin(s * kPiDouble / kSlices));
}

void drawBlob(Graphics& graphics, const BlobMotion& motion, const BlobProfile& profile, float eyeZ,
              const Material& material, std::vector<MeshVertex>& strip) {
    gpu::Device* device = graphics.device();
    // Without a device nothing is pushed or drawn.
    if (!device) return;
    using gpu::RenderState;

    // Pushed here and popped at the end, so the camera, transform and render states set below do
    // not outlast the call.
    graphics.pushState();
    graphics.beginScene();
    graphics.setCamera({.eye = {0.0f, 0.0f, eyeZ},
                        .target = {0.0f, 0.0f, 0.0f},
                        .fov = static_cast<float>(kPiDouble * (1.0 / 3.0)),
                        .aspect = 1.3333f,
                        .nearPlane = 0.01f,
                        .farPlane = 10000.0f});
    // Tumble angles are stored in degrees and converted here.
    graphics.setWorldTransform(matrixRotationEuler(static_cast<float>(motion.angle[0] * kDegrees),
                                                   static_cast<float>(motion.angle[1] * kDegrees),
                                                   static_cast<float>(motion.angle[2] * kDegrees)));
    applyDepthState(*device, DepthState::testAndWrite());
    device->setRenderState(RenderState::Clipping, 1);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ShadeMode, gpu::shade::Gouraud);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setVertexFormat(kMeshVertexFormat);
    material.apply(*device, matrixIdentity());

    // Each ring's radius, centre, depth and texture row, once.
    struct Ring {
        float r, cx, cy, z, v;
    };
    // 33 rings for 32 slices. z runs from s x 0.125 - 2, which is -2 at s = 0 and 2 at s = 32, and
    // the texture row v runs from 0 to 2.
    std::array<Ring, kSlices + 1> rings;
    for (int s = 0; s <= kSlices; ++s)
        rings[s] = Ring{blobRadius(motion, profile, s),
                        static_cast<float>(0.2 * std::sin((kPiDouble * motion.phase[2] + s) * 0.25)),
                        static_cast<float>(0.1 * std::sin((kPiDouble * motion.phase[3] + s) * 0.5)),
                        static_cast<float>(s * 0.125 - 2.0), static_cast<float>(s * 0.0625)};

    // One pair of vertices (ring a, ring b) per segment edge: 33 pairs, 66 vertices, reused for
    // every slice.
    strip.resize((kSegments + 1) * 2);
    for (int j = 0; j < kSlices; ++j) {
        const Ring& a = rings[j];
        const Ring& b = rings[j + 1];
        for (int i = 0; i <= kSegments; ++i) {
            // pi / 16 per step over 32 steps reaches 2 pi, so the last pair lands on the first and
            // closes the ring. u runs from 0 to 2.
            const double theta = i * kPiDouble / 16.0;
            const float c = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
            const float u = static_cast<float>(i * 0.0625);
            strip[2 * i] = MeshVertex{a.r * c + a.cx, a.r * sn + a.cy, a.z, 0, 0, 0, 0xFFFFFFFFu, u, a.v, 0, 0};
            strip[2 * i + 1] = MeshVertex{b.r * c + b.cx, b.r * sn + b.cy, b.z, 0, 0, 0, 0xFFFFFFFFu, u, b.v, 0, 0};
        }
        // 66 strip vertices make 64 triangles, which is kSegments x 2.
        device->drawPrimitiveUP(gpu::PrimitiveType::TriangleStrip, kSegments * 2, strip.data(), sizeof(MeshVertex));
    }

    graphics.endScene();
    graphics.popState();
}

}  // namespace kelmar
