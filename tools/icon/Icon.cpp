#include "Icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kelmar::icon {

namespace {

constexpr double kCentre = 128;

// The spiral is logarithmic: each turn is kGrowth times as wide as the one
// inside it, the band covering the outer kBand part of the step, so a dark gap
// runs between the turns. It ends kOuterRadius from the centre.
constexpr double kTurns = 2.75;
constexpr double kGrowth = 1.9;
constexpr double kBand = 0.32;
constexpr double kOuterRadius = 104;
constexpr int kStepsPerTurn = 96;

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

std::string point(char command, double radius, double angle) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%.2f %.2f ", command, kCentre + radius * std::cos(angle),
                  kCentre + radius * std::sin(angle));
    return text;
}

// The band as one closed outline: out along its outer edge, back along its
// inner one. Both ends taper to a point.
std::string spiralPath() {
    const double sweep = kTurns * 2 * std::numbers::pi;
    const double growthPerRadian = std::log(kGrowth) / (2 * std::numbers::pi);
    const int steps = static_cast<int>(kTurns * kStepsPerTurn);
    auto outer = [&](double angle) { return kOuterRadius * std::exp(growthPerRadian * (angle - sweep)); };
    auto inner = [&](double angle) {
        const double taper = smoothstep(0, 2.5, angle) * smoothstep(sweep, sweep - 3.0, angle);
        return outer(angle) * (1 - kBand * taper);
    };
    std::string path;
    for (int i = 0; i <= steps; ++i) {
        const double angle = sweep * i / steps;
        path += point(i == 0 ? 'M' : 'L', outer(angle), angle);
    }
    for (int i = steps; i >= 0; --i) {
        const double angle = sweep * i / steps;
        path += point('L', inner(angle), angle);
    }
    return path + "Z";
}

}  // namespace

std::string iconSvg() {
    return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#17133a"/>
      <stop offset="0.6" stop-color="#4b2a6e"/>
      <stop offset="1" stop-color="#c0708a"/>
    </linearGradient>
    <linearGradient id="band" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ffe08a"/>
      <stop offset="0.5" stop-color="#ff8a3d"/>
      <stop offset="1" stop-color="#e0407a"/>
    </linearGradient>
    <radialGradient id="halo">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.7"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="orb" cx="0.5" cy="0.5" r="0.5" fx="0.38" fy="0.34">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="0.45" stop-color="#cfe6ff"/>
      <stop offset="1" stop-color="#4f7fd0"/>
    </radialGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="48" fill="url(#sky)"/>
  <path fill="url(#band)" d=")svg" + spiralPath() + R"svg("/>
  <circle cx="128" cy="128" r="58" fill="url(#halo)"/>
  <circle cx="128" cy="128" r="28" fill="url(#orb)"/>
</svg>
)svg";
}

}  // namespace kelmar::icon
