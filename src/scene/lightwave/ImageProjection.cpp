/*
 * Turns the three object-space corners of a triangle into image coordinates. fromBlock and
 * fromTexture fill an ImageProjection from a LWO2 image block or a LWOB texture, and project
 * subtracts the centre from each corner and then dispatches on kind. Planar and cubic divide by
 * size and recentre on 0.5. The round kinds turn angles about the axis into u and v, then adjust
 * them so that a triangle crossing the wrap does not stretch across the whole image.
 */
#include "scene/lightwave/ImageProjection.h"

#include <cmath>

#include "base/Text.h"
#include "platform/math/Angles.h"

namespace kelmar {
namespace {

constexpr double kTwoPi = 2 * kPiDouble;

// Axis codes above 2 are taken as z.
int clampAxis(int axis) { return axis < 0 || axis > 2 ? 2 : axis; }

// The cylindrical seam class of a u: whether the corner sits on the seam, near
// it or far from it.
int seamClass(float u) {
    const float a = std::fabs(u);
    // The codes are bit sets for the AND in project. That AND is 2 only when every corner is class
    // 2 or 3 and at least one is 2: 3 & 2 & 2 = 2, while 1 & 2 & 2 = 0 and 3 & 3 & 3 = 3.
    if (u == 0.0f) return 3;
    if (a < 0.25f) return 1;
    if (a == 0.25f) return 0;
    return 2;
}

// std::trunc rounds towards zero, so the sign stays: -1.25 gives -0.25.
float fractionalPart(float v) { return v - std::trunc(v); }

void planar(const std::array<Float3, 3>& d, const Float3& size, int uAxis, int vAxis, TriangleUv& uv) {
    for (int c = 0; c < 3; ++c) {
        // v is flipped: a corner at +size/2 along vAxis gets v = 0, and one at -size/2 gets v = 1.
        uv[c][0] = d[c][uAxis] / size[uAxis] + 0.5f;
        uv[c][1] = 0.5f - d[c][vAxis] / size[vAxis];
    }
}

}  // namespace

HeadingPitch xyzToHeadingPitch(double x, double y, double z) {
    if (x == 0.0 && z == 0.0) return {0.0, y == 0.0 ? 0.0 : (y < 0.0 ? -kPiDouble / 2 : kPiDouble / 2)};
    double heading;
    if (z == 0.0) {
        heading = x < 0.0 ? kPiDouble / 2 : -kPiDouble / 2;
    } else {
        const double t = std::atan(x / z);
        // t lies in (-π/2, π/2), so heading falls in (-π/2, π/2) when z > 0 and in (π/2, 3π/2)
        // when z < 0; for example, (1, 0, 1) gives t = π/4 and heading -π/4.
        heading = z < 0.0 ? kPiDouble - t : -t;
    }
    return {heading, std::atan(y / std::sqrt(x * x + z * z))};
}

std::optional<ImageProjection> ImageProjection::fromBlock(const TextureBlock& block) {
    ImageProjection p;
    p.centre = block.centre;
    p.size = block.size;
    p.axis = clampAxis(block.axis);
    p.wrapWidth = block.wrapWidth;
    p.wrapHeight = block.wrapHeight;
    switch (block.projection) {
    case PROJECTION_PLANAR: {
        // x axis: the image lies in the zy plane; y: xz; z: xy.
        static constexpr int uAxes[3] = {2, 0, 0};
        static constexpr int vAxes[3] = {1, 2, 1};
        p.kind = PLANAR;
        p.uAxis = uAxes[p.axis];
        p.vAxis = vAxes[p.axis];
        return p;
    }
    case PROJECTION_CYLINDRICAL: p.kind = CYLINDRICAL; return p;
    case PROJECTION_SPHERICAL: p.kind = SPHERICAL; return p;
    case PROJECTION_CUBIC:
    case PROJECTION_FRONT: p.kind = CUBIC; return p;
    default: return std::nullopt;
    }
}

ImageProjection ImageProjection::fromTexture(const LightWave5Texture& texture) {
    ImageProjection p;
    p.centre = texture.centre;
    p.size = texture.size;
    p.wrapWidth = texture.wrapWidth;
    p.wrapHeight = texture.wrapHeight;
    p.axis = (texture.flags & TEXTURE_AXIS_X) ? 0 : (texture.flags & TEXTURE_AXIS_Y) ? 1 : 2;
    if (equalsIgnoreCase(texture.textureType, "Planar Image Map")) {
        p.kind = PLANAR;
        // An X axis gives u = z, v = y; a Y axis gives u = x, v = z; otherwise u = x, v = y. These
        // are the same pairs as fromBlock's tables.
        p.uAxis = (texture.flags & TEXTURE_AXIS_X) ? 2 : 0;
        p.vAxis = (texture.flags & TEXTURE_AXIS_Y) ? 2 : 1;
    } else if (equalsIgnoreCase(texture.textureType, "Cylindrical Image Map")) {
        p.kind = CYLINDRICAL;
    } else if (equalsIgnoreCase(texture.textureType, "Spherical Image Map")) {
        p.kind = SPHERICAL;
    } else {
        p.kind = CUBIC;
    }
    return p;
}

TriangleUv ImageProjection::project(const std::array<Float3, 3>& corners) const {
    std::array<Float3, 3> d;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) d[c][k] = corners[c][k] - centre[k];
    TriangleUv uv{};
    switch (kind) {
    case PLANAR: planar(d, size, uAxis, vAxis, uv); break;
    case CUBIC: {
        // The face the triangle turns to most decides the plane.
        const Float3 e1{d[1][0] - d[0][0], d[1][1] - d[0][1], d[1][2] - d[0][2]};
        const Float3 e2{d[2][0] - d[0][0], d[2][1] - d[0][1], d[2][2] - d[0][2]};
        // X, Y and Z are the absolute components of the normal e1 × e2. Ties such as X equal to Y,
        // and degenerate triangles, fall to the xy plane.
        const float X = std::fabs(e1[1] * e2[2] - e1[2] * e2[1]);
        const float Y = std::fabs(e1[2] * e2[0] - e1[0] * e2[2]);
        const float Z = std::fabs(e1[0] * e2[1] - e1[1] * e2[0]);
        if (X > Y && X > Z) planar(d, size, 2, 1, uv);
        else if (X < Y && Y > Z) planar(d, size, 2, 0, uv);
        else planar(d, size, 0, 1, uv);
        break;
    }
    case CYLINDRICAL: {
        for (int c = 0; c < 3; ++c) {
            const float dx = d[c][0], dy = d[c][1], dz = d[c][2];
            double u;
            if (axis == 0) u = std::atan2(dz, -dy);
            else if (axis == 1) u = std::atan2(-dx, dz);
            else u = std::atan2(-dx, -dy);
            // u spans -0.5..0.5 with the seam at ±0.5. Corners at 0.45 and -0.45 straddle the
            // seam, and the check below moves -0.45 to 0.55, so the triangle covers 0.45..0.55.
            uv[c][0] = static_cast<float>(u / kTwoPi);
            uv[c][1] = 0.5f - d[c][axis] / size[axis];
        }
        // A triangle whose corners all lie far from u = 0 but on both sides of
        // the seam is moved to one side of it.
        if ((seamClass(uv[0][0]) & seamClass(uv[1][0]) & seamClass(uv[2][0])) == 2)
            for (auto& c : uv)
                if (c[0] < 0.0f) c[0] += 1.0f;
        // The scaling comes after the seam shift, so the added 1 is always one whole turn.
        for (auto& c : uv) c[0] *= wrapWidth;
        break;
    }
    case SPHERICAL: {
        for (int c = 0; c < 3; ++c) {
            const double dx = d[c][0], dy = d[c][1], dz = d[c][2];
            HeadingPitch hp;
            if (axis == 0) hp = xyzToHeadingPitch(dz, dx, -dy);
            else if (axis == 1) hp = xyzToHeadingPitch(-dx, dy, dz);
            else hp = xyzToHeadingPitch(-dx, dz, -dy);
            // With heading in -π/2..3π/2, u runs from 0.25 to 1.25; v is 0 where pitch is π/2.
            uv[c][0] = static_cast<float>(1.0 - hp.heading / kTwoPi);
            uv[c][1] = static_cast<float>(0.5 - hp.pitch / kPiDouble);
        }
        if (wrapWidth != 1.0f)
            for (auto& c : uv) c[0] = fractionalPart(c[0]) * wrapWidth;
        if (wrapHeight != 1.0f)
            for (auto& c : uv) c[1] = fractionalPart(c[1]) * wrapHeight;
        // spread sums the three pairwise distances. For example, u values of 0.3, 1.2 and 1.1 give
        // 0.1 + 0.9 + 0.8 = 1.8, so below they become 0.3, 0.2 and 0.1.
        const auto spread = [&](int k) {
            return std::fabs(uv[2][k] - uv[1][k]) + std::fabs(uv[0][k] - uv[1][k]) + std::fabs(uv[2][k] - uv[0][k]);
        };
        if (spread(0) > 1.0f)
            for (auto& c : uv) c[0] = fractionalPart(c[0]);
        if (spread(1) > 1.0f)
            for (auto& c : uv) c[1] = fractionalPart(c[1]);
        break;
    }
    }
    return uv;
}

}  // namespace kelmar
