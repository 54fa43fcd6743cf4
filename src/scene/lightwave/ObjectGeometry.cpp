/*
 * Turns a LightWave object's polygons into an unindexed triangle vertex list, split into parts,
 * one for each drawn surface, holding the surface index, first vertex and vertex count. Face
 * normals come first, then corner normals: for LightWave 6, smoothed per surface angle and shared
 * between surfaces of equal angle; for LightWave 5, plain per-point averages. Each polygon is
 * triangulated and three vertices are written per triangle, with colours from vertex maps or the
 * surface plan. Texture coordinates come from an image projection or a UV map.
 */
#include "scene/lightwave/ObjectGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Text.h"
#include "platform/math/Angles.h"
#include "scene/lightwave/PolygonTriangles.h"

namespace kelmar {
namespace {

Float3 sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 cross(const Float3& a, const Float3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Unit length, or zero for a zero vector.
Float3 normalised(const Float3& v) {
    const float length = std::sqrt(dot(v, v));
    // The negated test also turns a NaN length into the zero vector.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The positions of a polygon's corners, in order.
template <class Corners>
void cornerPositions(const std::vector<Float3>& points, const Corners& corners, std::vector<Float3>& out) {
    out.clear();
    for (auto point : corners) out.push_back(points[point]);
}

// The normal of a polygon facing away from the side its corners run
// clockwise round: of a triangle, (p0 - p1) x (p2 - p1); of a larger
// polygon, from all its corners, as a concave one's first three may turn
// the other way.
template <class Corners>
Float3 faceNormal(const std::vector<Float3>& points, const Corners& corners, std::vector<Float3>& scratch) {
    // Points and lines have no face, so they get a zero normal.
    if (corners.size() < 3) return {0.0f, 0.0f, 0.0f};
    if (corners.size() > 3) {
        cornerPositions(points, corners, scratch);
        const Float3 n = polygonNormal(scratch);
        // The normal that `polygonNormal` gives is negated here.
        return {-n[0], -n[1], -n[2]};
    }
    // Example: p0=(1,0,0), p1=(0,0,0), p2=(0,1,0) gives (1,0,0)×(0,1,0)=(0,0,1).
    const Float3& p1 = points[corners[1]];
    return normalised(cross(sub(points[corners[0]], p1), sub(points[corners[2]], p1)));
}

// A NaN fails the first test and becomes 0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Which polygons touch each point, the most recently listed first: point i's
// polygons are polygon[first[i] .. first[i + 1]).
struct PointPolygons {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> polygon;
};

// A counting sort: `first` counts each point's corners, then turns into running starts. Polygons
// are placed from last to first, so each point's list runs newest first. Example: polygon 0 =
// {0,1,2} and polygon 1 = {1,2,3} give first = [0,1,3,5,6], and point 1 lists [1,0].
PointPolygons pointPolygons(const PolygonList& list, std::size_t pointCount) {
    PointPolygons pp;
    pp.first.assign(pointCount + 1, 0);
    for (std::uint32_t point : list.corners) ++pp.first[point + 1];
    for (std::size_t i = 0; i < pointCount; ++i) pp.first[i + 1] += pp.first[i];
    pp.polygon.resize(list.corners.size());
    // `fill` is each point's next free slot, starting at its own `first` entry.
    std::vector<std::uint32_t> fill(pp.first.begin(), pp.first.end() - 1);
    for (std::size_t p = list.polygonCount(); p-- > 0;)
        for (std::uint32_t point : list.polygon(p)) pp.polygon[fill[point]++] = static_cast<std::uint32_t>(p);
    return pp;
}

// Normals per polygon corner (parallel to list.corners): at each point, the
// polygons whose face normals lie within the angle of the first one's share
// their averaged normal; the others keep their own. Faces turn towards the
// viewer in the scene's left-handed space, hence the final negation.
std::vector<Float3> cornerNormals(const PolygonList& list,
                                  const std::vector<Float3>& faceNormals, const PointPolygons& pp,
                                  float degrees) {
    // Example: 28.6 degrees gives a threshold of about 0.878, so faces whose unit normals have a
    // dot product above it are merged.
    const float threshold = std::cos(degrees * kPi * (1.0f / 180.0f));
    std::vector<Float3> normals(list.corners.size(), Float3{0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i + 1 < pp.first.size(); ++i) {
        const std::uint32_t begin = pp.first[i], end = pp.first[i + 1];
        if (begin == end) continue;
        // Each face is compared with this reference, not with the others, so two faces that are
        // each close to it may still be far from each other.
        const Float3& reference = faceNormals[pp.polygon[begin]];
        Float3 sum{0.0f, 0.0f, 0.0f};
        for (std::uint32_t k = begin; k < end; ++k) {
            const Float3& n = faceNormals[pp.polygon[k]];
            if (dot(reference, n) > threshold)
                for (int c = 0; c < 3; ++c) sum[c] += n[c];
        }
        const Float3 smooth = normalised(sum);
        for (std::uint32_t k = begin; k < end; ++k) {
            const std::uint32_t p = pp.polygon[k];
            const Float3& n = faceNormals[p];
            const Float3& chosen = dot(reference, n) > threshold ? smooth : n;
            // Only the corners of polygon p that sit at point i take the chosen normal; its other
            // corners are set when their own points come round.
            for (std::uint32_t c = list.firstCorner[p]; c < list.firstCorner[p + 1]; ++c)
                if (list.corners[c] == i) normals[c] = {-chosen[0], -chosen[1], -chosen[2]};
        }
    }
    return normals;
}

MeshVertex vertexAt(const Float3& position, const Float3& normal, std::uint32_t colour) {
    MeshVertex v{};
    v.x = position[0];
    v.y = position[1];
    v.z = position[2];
    v.nx = normal[0];
    v.ny = normal[1];
    v.nz = normal[2];
    v.colour = colour;
    return v;
}

// Per-point values of the vertex maps that pass `wanted`, later entries
// winning; points no entry names stay unset.
template <class Wanted, class Apply>
void forEachMapEntry(const ObjectLayer& layer, Wanted wanted, Apply apply) {
    for (const VertexMap& map : layer.vertexMaps) {
        if (!wanted(map)) continue;
        for (std::size_t e = 0; e < map.entryCount(); ++e) apply(map, map.points[e], map.entry(e));
    }
}

// Each point's colour from every RGB and RGBA map, whatever its name; white
// where none gives one.
std::vector<std::uint32_t> vertexColours(const ObjectLayer& layer) {
    // Packed as ARGB, so 0xFFFFFFFF is opaque white.
    std::vector<std::uint32_t> colours(layer.points.size(), 0xFFFFFFFFu);
    forEachMapEntry(
        layer, [](const VertexMap& m) { return (m.type == iffId("RGB ") && m.dimension >= 3) || (m.type == iffId("RGBA") && m.dimension >= 4); },
        [&](const VertexMap& m, std::uint32_t point, const float* v) {
            colours[point] = packColour(v[0], v[1], v[2], m.type == iffId("RGBA") ? v[3] : 1.0f);
        });
    return colours;
}

// The (u, v) each point has in the UV map a texture block names; empty when
// the block projects its picture some other way.
struct PointUvs {
    std::vector<std::array<float, 2>> mapped;
    std::vector<bool> hasMapped;
};

PointUvs pointUvs(const ObjectLayer& layer, const TextureBlock& block) {
    PointUvs uvs;
    // Without UV projection or a map name, both vectors stay empty, which callers test with
    // `mapped.empty()`.
    if (block.projection != PROJECTION_UV || block.vertexMapName.empty()) return uvs;
    uvs.mapped.assign(layer.points.size(), {0.0f, 0.0f});
    uvs.hasMapped.assign(layer.points.size(), false);
    forEachMapEntry(
        layer,
        [&](const VertexMap& m) {
            return m.type == iffId("TXUV") && m.dimension >= 2 && equalsIgnoreCase(m.name, block.vertexMapName);
        },
        [&](const VertexMap&, std::uint32_t point, const float* v) {
            uvs.mapped[point] = {v[0], v[1]};
            uvs.hasMapped[point] = true;
        });
    return uvs;
}

}  // namespace

std::uint32_t packColour(float red, float green, float blue, float alpha) {
    // Each channel is clamped, then truncated after scaling: 0.5 gives 127. Alpha goes in bits
    // 24–31, red in 16–23, green in 8–15 and blue in 0–7.
    const auto byte = [](float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f); };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

Lwo2SurfacePlan lightWave6SurfacePlan(const ObjectSurface& surface, bool smooth) {
    // The surface's smoothing angle is multiplied by 180/π into degrees, so 0.5 gives about 28.6.
    // Without smoothing, a fixed 380 is used.
    return {true, smooth ? surface.smoothingAngle * 57.29577951308232f : 380.0f};
}

ObjectGeometry lightWave6Geometry(const LightWave6Object& object, const ObjectLayer& layer,
                                  const std::vector<Lwo2SurfacePlan>& plan) {
    ObjectGeometry g;
    const PolygonList* faces = layer.faceList();
    // With no face list or no tag names, there is nothing to match surfaces against, and the
    // result is empty.
    if (!faces || object.tagLists.empty()) return g;
    // The face list's position in `polygonLists`, which the SURF tag lists name.
    const std::size_t faceListIndex = static_cast<std::size_t>(faces - layer.polygonLists.data());
    // Surface names are looked up in the first tag list only.
    const std::vector<std::string>& tagNames = object.tagLists.front();
    const std::vector<Float3>& points = layer.points;

    const std::vector<std::uint32_t> colours = vertexColours(layer);

    std::vector<Float3> positions;
    std::vector<CornerTriangle> triangles;
    std::vector<Float3> faceNormals(faces->polygonCount());
    for (std::size_t p = 0; p < faces->polygonCount(); ++p)
        faceNormals[p] = faceNormal(points, faces->polygon(p), positions);
    const PointPolygons pp = pointPolygons(*faces, points.size());
    std::map<float, std::vector<Float3>> normalsByAngle;
    // Room for every polygon's triangles once, the usual case.
    if (faces->corners.size() > 2 * faces->polygonCount())
        g.vertices.reserve(3 * (faces->corners.size() - 2 * faces->polygonCount()));

    // Surfaces without a plan entry are not drawn.
    for (std::size_t s = 0; s < object.surfaces.size() && s < plan.size(); ++s) {
        if (!plan[s].drawn) continue;
        const ObjectSurface& surface = object.surfaces[s];
        const auto tagAt = std::find_if(tagNames.begin(), tagNames.end(),
                                        [&](const std::string& t) { return equalsIgnoreCase(t, surface.name); });
        if (tagAt == tagNames.end()) continue;
        // A surface's tag is its name's position in the tag list, matched ignoring case. Surfaces
        // absent from that list draw nothing.
        const auto tag = static_cast<std::uint16_t>(tagAt - tagNames.begin());

        // Surfaces that smooth at the same angle share their corner normals.
        auto found = normalsByAngle.try_emplace(plan[s].smoothingDegrees).first;
        if (found->second.empty()) found->second = cornerNormals(*faces, faceNormals, pp, plan[s].smoothingDegrees);
        const std::vector<Float3>& normals = found->second;

        // Only a COLR image block sets texture coordinates. A projection wins, and the UV map is
        // used only when there is none.
        const TextureBlock* block = surface.imageBlock(iffId("COLR"));
        const std::optional<ImageProjection> projection =
            block ? ImageProjection::fromBlock(*block) : std::nullopt;
        const PointUvs uvs = block ? pointUvs(layer, *block) : PointUvs{};

        // The start of this surface's part.
        const std::size_t first = g.vertices.size();
        for (const PolygonTagList& tags : layer.tagLists) {
            // Only SURF tags for this layer's face list select polygons.
            if (tags.type != iffId("SURF") || tags.polygonList != faceListIndex) continue;
            for (const PolygonTag& entry : tags.entries) {
                if (entry.tag != tag) continue;
                const std::span<const std::uint32_t> corners = faces->polygon(entry.polygon);
                // `fan` holds positions within the polygon, so `base + fan[c]` indexes that
                // corner's entry in `normals`.
                const std::uint32_t base = faces->firstCorner[entry.polygon];
                cornerPositions(points, corners, positions);
                triangulatePolygon(positions, triangles);
                for (const CornerTriangle& fan : triangles) {
                    std::array<Float3, 3> triangle;
                    for (int c = 0; c < 3; ++c) {
                        const std::uint32_t point = corners[fan[c]];
                        triangle[c] = points[point];
                        g.vertices.push_back(vertexAt(points[point], normals[base + fan[c]], colours[point]));
                    }
                    // The pointer is taken after the pushes, since `push_back` may move the
                    // storage.
                    MeshVertex* v = &g.vertices[g.vertices.size() - 3];
                    if (projection) {
                        const TriangleUv uv = projection->project(triangle);
                        for (int c = 0; c < 3; ++c) {
                            v[c].u0 = uv[c][0];
                            v[c].v0 = uv[c][1];
                        }
                    } else if (!uvs.mapped.empty()) {
                        for (int c = 0; c < 3; ++c) {
                            const std::uint32_t point = corners[fan[c]];
                            // Points the map does not name keep the zero u and v from `vertexAt`.
                            if (!uvs.hasMapped[point]) continue;
                            v[c].u0 = uvs.mapped[point][0];
                            v[c].v0 = uvs.mapped[point][1];
                        }
                    }
                }
            }
        }
        // A surface that produced no triangles gets no part.
        if (g.vertices.size() > first)
            g.parts.push_back({s, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(g.vertices.size() - first)});
    }
    // Images run downwards from v = 0 on the device.
    for (MeshVertex& v : g.vertices) v.v0 = 1.0f - v.v0;
    return g;
}

// Normals here are summed face normals, divided by the number of corners at the point, not
// renormalised, and negated. A point no polygon uses keeps a zero normal, since it is divided by
// 1.
ObjectGeometry lightWave5Geometry(const LightWave5Object& object, const std::vector<LwobSurfacePlan>& plan) {
    ObjectGeometry g;
    const std::vector<Float3>& points = object.points;
    // Normals: the face normals of every polygon at a point, averaged (not
    // renormalised) and negated.
    std::vector<Float3> normals(points.size(), Float3{0.0f, 0.0f, 0.0f});
    std::vector<std::uint32_t> counts(points.size(), 0);
    std::vector<Float3> positions;
    std::vector<CornerTriangle> triangles;
    for (std::size_t p = 0; p < object.polygonCount(); ++p) {
        const auto corners = object.polygon(p);
        const Float3 n = faceNormal(points, corners, positions);
        // A point listed twice in one polygon adds that face twice.
        for (std::uint16_t point : corners) {
            for (int c = 0; c < 3; ++c) normals[point][c] += n[c];
            ++counts[point];
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float count = counts[i] ? static_cast<float>(counts[i]) : 1.0f;
        for (int c = 0; c < 3; ++c) normals[i][c] = -normals[i][c] / count;
    }

    for (std::size_t s = 0; s < plan.size(); ++s) {
        if (!plan[s].drawn) continue;
        const std::size_t first = g.vertices.size();
        for (std::size_t p = 0; p < object.polygonCount(); ++p) {
            // `polygonSurfaces` is 1-based, so surface s owns the polygons marked s + 1.
            if (object.polygonSurfaces[p] != s + 1) continue;
            const auto corners = object.polygon(p);
            cornerPositions(points, corners, positions);
            triangulatePolygon(positions, triangles);
            for (const CornerTriangle& t : triangles) {
                const std::uint16_t fan[3] = {corners[t[0]], corners[t[1]], corners[t[2]]};
                std::array<Float3, 3> triangle;
                for (int c = 0; c < 3; ++c) {
                    triangle[c] = points[fan[c]];
                    // Every vertex of the surface takes the plan's single colour.
                    g.vertices.push_back(vertexAt(points[fan[c]], normals[fan[c]], plan[s].colour));
                }
                // Without a texture, u and v stay zero.
                if (plan[s].texture) {
                    const TriangleUv uv = plan[s].texture->project(triangle);
                    MeshVertex* v = &g.vertices[g.vertices.size() - 3];
                    for (int c = 0; c < 3; ++c) {
                        v[c].u0 = uv[c][0];
                        v[c].v0 = uv[c][1];
                    }
                }
            }
        }
        if (g.vertices.size() > first)
            g.parts.push_back({s, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(g.vertices.size() - first)});
    }
    return g;
}

}  // namespace kelmar
