/*
 * Turns a LightWaveObject into LWO2 bytes: a TAGS chunk of surface names, then for each layer its
 * LAYR, PNTS, BBOX, optional VMAP, POLS and PTAG chunks, then one CLIP per distinct image and one
 * SURF per surface, all inside one FORM. Per layer, sharePoints merges vertices into points,
 * keeping UV seams apart only when usesUvImages finds a UV-placed colour map among that layer's
 * triangle groups. PTAG refers to surfaces by their index in TAGS, and each SURF's image block
 * refers to a clip number that writeLightWaveObject assigns before any surface is written.
 */
#include "LightWaveObjectWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "IffBuilder.h"

namespace kelmar::media {

namespace {

using Bytes = IffBuilder::Bytes;

// Points after sharing: each corner's point, and each point's place and uv.
struct SharedPoints {
    // One entry per shared point, in the order points were first met; the uv is the first merged
    // vertex's.
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    // One entry per mesh vertex, indexing positions and uvs above.
    std::vector<std::uint32_t> pointOfVertex;
};

// Merges vertices whose key matches exactly. Example: vertices 0 and 3 both at (1,0,0) with uvs
// (0,0) and (1,0) become point 0 when keepUvSeams is false, but points 0 and 1 when it is true.
SharedPoints sharePoints(const Mesh& mesh, bool keepUvSeams) {
    SharedPoints s;
    using Key = std::tuple<float, float, float, float, float>;
    std::map<Key, std::uint32_t> seen;
    s.pointOfVertex.reserve(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        // Vertices past the end of uvs take uv (0,0).
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        const Key key{p.x, p.y, p.z, keepUvSeams ? uv.x : 0.0f, keepUvSeams ? uv.y : 0.0f};
        // On a repeat key emplace leaves the map alone and returns the existing entry, so the
        // offered index is only used when added is true.
        const auto [at, added] = seen.emplace(key, static_cast<std::uint32_t>(s.positions.size()));
        if (added) {
            s.positions.push_back(p);
            s.uvs.push_back(uv);
        }
        s.pointOfVertex.push_back(at->second);
    }
    return s;
}

// Triangle groups that index past the surface list are skipped rather than counted.
bool usesUvImages(const LightWaveObject& object, const Mesh& mesh) {
    for (std::uint32_t group : mesh.triangleGroups)
        if (group < object.surfaces.size()) {
            const auto& map = object.surfaces[group].colourMap;
            if (map && map->projection == LightWaveProjection::uv) return true;
        }
    return false;
}

void layerChunks(IffBuilder& c, const LightWaveObject& object, std::size_t number) {
    const LightWaveLayer& layer = object.layers[number];
    const Mesh& mesh = layer.mesh;
    // Seams are kept and a VMAP written only when there is exactly one uv per position.
    const bool uvImages = usesUvImages(object, mesh) && mesh.uvs.size() == mesh.positions.size();
    const SharedPoints points = sharePoints(mesh, uvImages);

    IffBuilder layr;
    // LAYR body: layer number, zero flags, pivot, name, then the parent only when there is one.
    layr.u2(static_cast<unsigned>(number)).u2(0).vec(layer.pivot.x, layer.pivot.y, layer.pivot.z).s0(layer.name);
    if (layer.parent >= 0) layr.u2(static_cast<unsigned>(layer.parent));
    c.chunk("LAYR", layr);

    IffBuilder pnts;
    for (const Vec3& p : points.positions) pnts.vec(p.x, p.y, p.z);
    c.chunk("PNTS", pnts);
    // An empty layer writes an empty PNTS and no BBOX.
    if (!points.positions.empty()) {
        const std::array<Vec3, 2> box = bounds(mesh);
        c.chunk("BBOX", IffBuilder().vec(box[0].x, box[0].y, box[0].z).vec(box[1].x, box[1].y, box[1].z));
    }

    if (uvImages) {
        // LightWave's v runs up the picture, the mesh's down.
        IffBuilder vmap;
        // TXUV with two values per point, then each point's index, u and 1 - v: a mesh v of 0.25
        // is written as 0.75.
        vmap.id("TXUV").u2(2).s0(kLightWaveUvMap);
        for (std::size_t i = 0; i < points.uvs.size(); ++i)
            vmap.vx(static_cast<std::uint32_t>(i)).f4(points.uvs[i].x).f4(1.0f - points.uvs[i].y);
        c.chunk("VMAP", vmap);
    }

    IffBuilder pols, ptag;
    pols.id("FACE");
    ptag.id("SURF");
    // Each polygon is a count of 3 and its three shared point indices; PTAG pairs the polygon's
    // index with its surface's tag index.
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        pols.u2(3);
        for (std::uint32_t v : mesh.triangles[t]) pols.vx(points.pointOfVertex[v]);
        // Triangles without a group use tag 0, and groups above 0xFFFF are clamped to fit two
        // bytes.
        const std::uint32_t group = t < mesh.triangleGroups.size() ? mesh.triangleGroups[t] : 0;
        ptag.vx(static_cast<std::uint32_t>(t)).u2(std::min<std::uint32_t>(group, 0xFFFF));
    }
    c.chunk("POLS", pols);
    c.chunk("PTAG", ptag);
}

// A float followed by a zero index, the form these sub-chunks take when no envelope drives the
// value.
IffBuilder value(float v) { return IffBuilder().f4(v).vx(0); }
IffBuilder vector(const Vec3& v) { return IffBuilder().vec(v.x, v.y, v.z).vx(0); }

// One image BLOK: the header makes it an enabled colour layer at full opacity, then placement,
// projection, axis, clip, repeat wrapping and, for UV projection, the map name.
IffBuilder imageBlock(const LightWaveImageMap& map, std::uint32_t clip) {
    IffBuilder header;
    header.s0("\x80");
    header.sub("CHAN", IffBuilder().id("COLR"));
    header.sub("OPAC", IffBuilder().u2(0).f4(1.0f).vx(0));
    header.sub("ENAB", IffBuilder().u2(1));

    IffBuilder tmap;
    tmap.sub("CNTR", vector(map.centre));
    tmap.sub("SIZE", vector(map.size));
    tmap.sub("ROTA", vector(map.rotation));
    tmap.sub("CSYS", IffBuilder().u2(0));

    IffBuilder block;
    block.sub("IMAP", header);
    block.sub("TMAP", tmap);
    block.sub("PROJ", IffBuilder().u2(static_cast<unsigned>(map.projection)));
    // Axis is clamped into 0..2, so 5 is written as 2 and -1 as 0.
    block.sub("AXIS", IffBuilder().u2(static_cast<unsigned>(std::clamp(map.axis, 0, 2))));
    block.sub("IMAG", IffBuilder().vx(clip));
    block.sub("WRAP", IffBuilder().u2(1).u2(1));  // repeat both ways
    block.sub("WRPW", value(map.wrapWidth));
    block.sub("WRPH", value(map.wrapHeight));
    // Names the same map layerChunks writes its TXUV VMAP under.
    if (map.projection == LightWaveProjection::uv) block.sub("VMAP", IffBuilder().s0(kLightWaveUvMap));
    return block;
}

// SURF body: name, an empty source name, then the shading sub-chunks.
IffBuilder surfaceChunk(const LightWaveSurface& s, std::uint32_t clip) {
    IffBuilder c;
    c.s0(s.name).s0("");
    c.sub("COLR", vector(s.colour));
    c.sub("DIFF", value(s.diffuse));
    c.sub("LUMI", value(s.luminosity));
    c.sub("SPEC", value(s.specular));
    c.sub("GLOS", value(s.glossiness));
    c.sub("TRAN", value(s.transparency));
    // 1 for front only, 3 for both sides.
    c.sub("SIDE", IffBuilder().u2(s.doubleSided ? 3 : 1));
    // Degrees to radians, 89.5 becoming about 1.562; a negative angle writes no SMAN.
    if (s.smoothingDegrees >= 0.0f) c.sub("SMAN", IffBuilder().f4(s.smoothingDegrees * 3.14159265358979f / 180.0f));
    if (s.additiveTransparency > 0.0f) c.sub("ADTR", value(s.additiveTransparency));
    // Clip is 0 only for surfaces without a colour map, and those write no BLOK.
    if (s.colourMap) c.sub("BLOK", imageBlock(*s.colourMap, clip));
    return c;
}

}  // namespace

std::vector<std::uint8_t> writeLightWaveObject(const LightWaveObject& object) {
    IffBuilder c;
    IffBuilder tags;
    // Tag index equals surface index, so triangle groups go into PTAG unchanged.
    for (const LightWaveSurface& s : object.surfaces) tags.s0(s.name);
    c.chunk("TAGS", tags);
    for (std::size_t l = 0; l < object.layers.size(); ++l) layerChunks(c, object, l);

    // One still clip per distinct picture, numbered from 1.
    std::vector<std::string> images;
    std::vector<std::uint32_t> clipOfSurface;
    // The first surface to use an image gives it the next number; surfaces using a, b, a get clips
    // 1, 2, 1.
    for (const LightWaveSurface& s : object.surfaces) {
        std::uint32_t clip = 0;
        if (s.colourMap) {
            auto at = std::find(images.begin(), images.end(), s.colourMap->image);
            if (at == images.end()) at = images.insert(images.end(), s.colourMap->image);
            clip = static_cast<std::uint32_t>(at - images.begin()) + 1;
        }
        clipOfSurface.push_back(clip);
    }
    for (std::size_t i = 0; i < images.size(); ++i)
        c.chunk("CLIP", IffBuilder().u4(static_cast<std::uint32_t>(i + 1)).sub("STIL", IffBuilder().s0(images[i])));
    for (std::size_t s = 0; s < object.surfaces.size(); ++s)
        c.chunk("SURF", surfaceChunk(object.surfaces[s], clipOfSurface[s]));

    // The FORM length counts the four-byte type as well as the chunks.
    const Bytes bytes = IffBuilder::form("LWO2", c);
    return {bytes.begin(), bytes.end()};
}

// One unnamed layer with zero pivot and no parent.
LightWaveObject lightWaveObject(const Mesh& mesh, std::vector<LightWaveSurface> surfaces) {
    LightWaveObject object;
    object.layers.push_back({"", {}, -1, mesh});
    object.surfaces = std::move(surfaces);
    return object;
}

}  // namespace kelmar::media
