// Reading LWOB files into a LightWave5Object.

#include "scene/lightwave/LightWave5Object.h"
#include "base/LoadProblems.h"

namespace kelmar {
namespace {

// Each polygon is a corner count, that many point indices and a signed surface number. Corners are
// appended first and cut back with resize(first) when the polygon is dropped, which keeps
// firstCorner and corners in step.
void readPolygons(LightWave5Object& object, IffReader& c, LoadProblems& problems) {
    const std::size_t pointCount = object.points.size();
    while (!c.atEnd()) {
        const std::uint16_t count = c.u2();
        const std::size_t first = object.corners.size();
        bool valid = true;
        for (unsigned k = 0; k < count; ++k) {
            const std::uint16_t index = c.u2();
            // A bad index only marks the polygon; the remaining indices are still read, so the
            // reader ends at the next polygon.
            valid = valid && index < pointCount;
            object.corners.push_back(index);
        }
        std::int16_t surface = c.i2();
        // A short polygon ends the chunk, because nothing after it can be read in step.
        if (c.overrun()) {
            object.corners.resize(first);
            problems.note("polygon cut short by the end of its chunk (dropped)");
            return;
        }
        if (surface < 0) {
            // The count of detail polygons that follow; they are read as
            // ordinary polygons.
            c.u2();
            // For example, -3 becomes surface 3.
            surface = static_cast<std::int16_t>(-surface);
        }
        if (!valid) {
            object.corners.resize(first);
            problems.note("polygon refers to a missing point (dropped)");
            continue;
        }
        // Pushing the end offset after the starting 0 makes polygon p span firstCorner[p] to
        // firstCorner[p + 1].
        object.firstCorner.push_back(static_cast<std::uint32_t>(object.corners.size()));
        object.polygonSurfaces.push_back(static_cast<std::uint16_t>(surface));
    }
}

// U2 fractions of 256.
float fraction(IffReader& r) { return r.u2() * 0.00390625f; }

void readSurface(LightWave5Surface& s, IffReader& c, LoadProblems& problems) {
    s.name = c.s0();
    LightWave5Texture* current = nullptr;
    const bool whole = forEachSubChunk(c, [&](std::uint32_t id, IffReader& sub) {
        switch (id) {
        case iffId("COLR"): {
            // The bytes are kept on the 0..255 scale.
            const float r = sub.u1();
            const float g = sub.u1();
            s.colour = {r, g, float(sub.u1())};
            return;
        }
        case iffId("FLAG"): s.flags = sub.u2(); return;
        case iffId("LUMI"): s.luminosity = fraction(sub); return;
        case iffId("DIFF"): s.diffuse = fraction(sub); return;
        case iffId("SPEC"): s.specular = fraction(sub); return;
        case iffId("REFL"): s.reflection = fraction(sub); return;
        case iffId("TRAN"): s.transparency = fraction(sub); return;
        // The fraction and float forms write the same field, so whichever comes later wins.
        case iffId("VLUM"): s.luminosity = sub.f4(); return;
        case iffId("VDIF"): s.diffuse = sub.f4(); return;
        case iffId("VSPC"): s.specular = sub.f4(); return;
        case iffId("VRFL"): s.reflection = sub.f4(); return;
        case iffId("VTRN"): s.transparency = sub.f4(); return;
        case iffId("GLOS"): s.glossiness = sub.u2(); return;
        case iffId("SMAN"): s.smoothingAngle = sub.f4(); return;
        case iffId("CTEX"):
        case iffId("DTEX"):
        case iffId("STEX"):
        case iffId("RTEX"):
        case iffId("TTEX"):
        case iffId("LTEX"):
        case iffId("BTEX"): {
            // Every texture sub-chunk becomes current, so the T parameters after it fill it in.
            // current is reset right after each push_back, which keeps it from pointing into a
            // buffer that the push may have moved. Only colour, reflection and transparency
            // textures get a slot.
            const int slot = static_cast<int>(s.textures.size());
            s.textures.push_back({});
            s.textures.back().textureType = sub.s0();
            if (id == iffId("CTEX")) s.colourTexture = slot;
            if (id == iffId("RTEX")) s.reflectionTexture = slot;
            if (id == iffId("TTEX")) s.transparencyTexture = slot;
            current = &s.textures.back();
            return;
        }
        default: break;
        }
        if (!current) return;  // texture parameters before any texture
        switch (id) {
        case iffId("TFLG"): current->flags = sub.u2(); break;
        case iffId("TSIZ"): current->size = sub.vec12(); break;
        case iffId("TCTR"): current->centre = sub.vec12(); break;
        case iffId("TIMG"): current->imageName = sub.s0(); break;
        case iffId("TWRP"):
            current->wrapWidth = sub.u2();
            current->wrapHeight = sub.u2();
            break;
        default: break;
        }
    });
    if (!whole) problems.note("a surface sub-chunk cut short", "surface " + s.name + ": sub-chunk cut short");
}

}  // namespace

Ref<LightWave5Object> readLightWave5Object(const std::uint8_t* data, std::size_t size, std::string_view fileName) {
    LoadProblems problems{std::string(fileName)};
    IffReader file(data, size);
    bool truncated = false;
    // Without an LWOB form, no object is returned.
    if (!openObjectForm(file, "LWOB", problems, &truncated)) return nullptr;
    auto object = makeRef<LightWave5Object>();
    const bool whole = forEachChunk(file, [&](std::uint32_t id, IffReader& c) {
        switch (id) {
        case iffId("PNTS"):
            if (!object->points.empty()) {
                problems.note("second PNTS chunk (ignored)");
                break;
            }
            // Points are 12 bytes each and leftover bytes are ignored, so 100 bytes give 8 points.
            object->points.reserve(c.size() / 12);
            for (std::size_t i = 0, n = c.size() / 12; i < n; ++i) object->points.push_back(c.vec12());
            break;
        // Indices are checked against the points read so far, so a POLS chunk before PNTS loses
        // all its polygons.
        case iffId("POLS"): readPolygons(*object, c, problems); break;
        case iffId("SRFS"):
            while (!c.atEnd()) object->surfaceNames.push_back(c.s0());
            break;
        // The order of the SURF chunks gives the 1-based surface numbers that polygons use.
        case iffId("SURF"): readSurface(object->surfaces.emplace_back(), c, problems); break;
        default: break;
        }
    });
    // A form that openObjectForm already reported as truncated is not noted twice.
    if (!whole && !truncated) problems.note("a chunk runs past the end of the file (cut short)");
    return object;
}

}  // namespace kelmar
