#pragma once
// The wobbling blob: a closed surface of revolution about the z axis, from
// z = -2 to 2 in 32 slices of 32 segments, whose radius profile and centre
// line are bent by drifting sine waves and which tumbles about all three
// axes. Its motion is state that every instance of an effect shares.

#include <array>
#include <vector>

#include "scene/Material.h"
#include "scene/MeshVertex.h"

namespace kelmar {

class Graphics;

// The drifting phases (wrapping at 1024) and the tumble angles (degrees).
struct BlobMotion {
    std::array<double, 4> phase{};
    std::array<double, 3> angle{};  // about x, y, z
};

// How fast a blob drifts and tumbles, per second.
struct BlobRates {
    std::array<double, 4> phase;
    std::array<double, 3> angle;
};

// The radius at slice s: (wave2 x sin((pi phase2 + s) / 3) + wave1 x
// sin((pi phase1 + s) / 2) + base) x sin(s pi / 32), zero at both ends.
struct BlobProfile {
    double wave2, wave1, base;
};

// A phase after adding: above 1024 (strictly) it loses 1024 once.
double wrapBlobPhase(double phase);
void advanceBlob(BlobMotion& motion, const BlobRates& rates, double seconds);

// The blob's radius and centre at slice s (0 ... 32).
float blobRadius(const BlobMotion& motion, const BlobProfile& profile, int slice);

// Draws the blob with `material`, seen from (0, 0, eyeZ), turned by the
// motion's angles, into the current target; `strip` is scratch space kept
// by the caller so no frame allocates.
void drawBlob(Graphics& graphics, const BlobMotion& motion, const BlobProfile& profile, float eyeZ,
              const Material& material, std::vector<MeshVertex>& strip);

// What every instance of a blob effect shares: the motion, and the strip's
// scratch space.
struct SharedBlob {
    BlobMotion motion;
    std::vector<MeshVertex> strip;
};

}  // namespace kelmar
