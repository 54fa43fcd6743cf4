#pragma once
// Splitting a polygon of LightWave objects into triangles. A convex polygon
// becomes the fan from its first corner; a concave one is cut by ear
// clipping in its own plane, so its triangles cover exactly its outline (a
// fan would reach outside a concave polygon and draw a different shape).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

// Corners of one triangle as positions in the polygon's corner list.
using CornerTriangle = std::array<std::uint32_t, 3>;

// The polygon's normal by Newell's method: the sum over its edges, so every
// corner counts and a polygon whose first corners happen to be collinear or
// reflex still gets its true facing. Points round the normal counter-
// clockwise (right-handed); zero for a degenerate polygon.
Float3 polygonNormal(std::span<const Float3> corners);

// Polygons with more corners than this are fanned without a search: the
// clipping is quadratic in the corners, and LWO2 polygons hold at most 1023.
constexpr std::size_t kMaxClippedCorners = 1023;

// Replaces `triangles` with the triangles of the polygon whose corners are
// `corners`, in order, each wound as the polygon is. Fewer than three
// corners give none. A degenerate polygon (no area), one that crosses
// itself, or one too large gets the fan from its first corner; every index
// stays below corners.size().
void triangulatePolygon(std::span<const Float3> corners, std::vector<CornerTriangle>& triangles);

}  // namespace kelmar
