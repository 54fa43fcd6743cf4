// Reading LWO2 files into a LightWave6Object.

#include <cstdio>

#include "scene/lightwave/LightWave6Object.h"
#include "base/LoadProblems.h"

namespace kelmar {

const PolygonList* ObjectLayer::faceList() const {
    for (const PolygonList& list : polygonLists)
        if (list.type == iffId("FACE")) return &list;
    return nullptr;
}

const TextureBlock* ObjectSurface::imageBlock(std::uint32_t channel) const {
    for (const TextureBlock& block : blocks)
        if (block.type == iffId("IMAP") && block.channel == channel) return &block;
    return nullptr;
}

const ImageClip* LightWave6Object::findClip(std::uint32_t index) const {
    for (const ImageClip& clip : clips)
        if (clip.index == index) return &clip;
    return nullptr;
}

const ImageClip* LightWave6Object::resolvedClip(std::uint32_t index) const {
    const ImageClip* clip = findClip(index);
    // At most eight reference steps are followed. For example, index 3 as XREF to 2, with 2 a
    // STIL, returns clip 2; a cycle stops after eight lookups on whatever clip it has reached at
    // that point.
    for (int step = 0; clip && clip->kind == CLIP_REFERENCE && step < 8; ++step) clip = findClip(clip->referencedIndex);
    return clip;
}

namespace {

// Sends each top-level chunk to a reader that appends to the object. Layer-bound chunks go to the
// last layer, and indices are checked against the counts at read time. File order therefore
// matters: points must precede the POLS chunk that uses them, and a POLS chunk must precede its
// PTAG, VMAP and VMAD chunks.
class Lwo2Reader {
public:
    Lwo2Reader(LightWave6Object& object, LoadProblems& problems) : object_(object), problems_(problems) {}

    // False when a chunk ran past the end of the data.
    bool readChunks(IffReader& file) {
        return forEachChunk(file, [this](std::uint32_t id, IffReader& chunk) { readChunk(id, chunk); });
    }

private:
    // Geometry before any LAYR goes to an unnamed first layer.
    ObjectLayer& layer() {
        // Creates the layer lazily, so that a file with no LAYR chunk still gets exactly one
        // layer.
        if (object_.layers.empty()) object_.layers.emplace_back();
        return object_.layers.back();
    }

    void readChunk(std::uint32_t id, IffReader& c) {
        switch (id) {
        case iffId("LAYR"): readLayer(c); break;
        case iffId("PNTS"): readPoints(c); break;
        case iffId("POLS"): readPolygons(c); break;
        case iffId("PTAG"): readPolygonTags(c); break;
        case iffId("VMAP"): readVertexMap(c, false); break;
        case iffId("VMAD"): readVertexMap(c, true); break;
        case iffId("BBOX"): {
            // The minimum is read into its own variable first so that it is taken from the chunk
            // before the maximum.
            const Float3 lo = c.vec12();
            layer().boundingBoxes.push_back({lo, c.vec12()});
            break;
        }
        case iffId("TAGS"): {
            auto& tags = object_.tagLists.emplace_back();
            while (!c.atEnd()) tags.push_back(c.s0());
            break;
        }
        case iffId("SURF"): readSurface(c); break;
        case iffId("CLIP"): readClip(c); break;
        default: break;  // ENVL and everything else: not used
        }
    }

    void readLayer(IffReader& c) {
        ObjectLayer& l = object_.layers.emplace_back();
        l.number = c.u2();
        l.flags = c.u2();
        l.pivot = c.vec12();
        std::string name = c.s0();
        // An empty layer name keeps the "(default)" name.
        if (!name.empty()) l.name = std::move(name);
        // The parent is optional and read only when bytes remain; otherwise it stays -1.
        if (!c.atEnd()) l.parent = c.u2();
    }

    void readPoints(IffReader& c) {
        auto& points = layer().points;
        // Whole 12-byte points only. For example, a 40-byte chunk gives 3 points and its last 4
        // bytes are ignored.
        const std::size_t count = c.size() / 12;
        points.reserve(points.size() + count);
        for (std::size_t i = 0; i < count; ++i) points.push_back(c.vec12());
    }

    void readPolygons(IffReader& c) {
        ObjectLayer& l = layer();
        PolygonList& list = l.polygonLists.emplace_back();
        list.type = c.id4();
        // Indices are checked against the points present now, so points from a later PNTS chunk in
        // this layer do not validate this list.
        const std::size_t pointCount = l.points.size();
        // Reserve for the common case of triangles and quads with short indices.
        list.corners.reserve(c.remaining() / 2);
        list.flags.reserve(c.remaining() / 8);
        list.firstCorner.reserve(c.remaining() / 8 + 1);
        while (!c.atEnd()) {
            const std::uint16_t head = c.u2();
            const std::size_t first = list.corners.size();
            bool valid = true;
            // The low 10 bits give the corner count and the top 6 bits the flags. For example,
            // head 0x0403 means 3 corners with flag 1.
            for (unsigned k = 0, n = head & 0x3FFu; k < n; ++k) {
                const std::uint32_t index = c.vx();
                valid = valid && index < pointCount;
                list.corners.push_back(index);
            }
            // A polygon cut off by the end of the chunk loses its corners and gets no firstCorner
            // or flags entry, so it is not counted at all, and reading stops.
            if (c.overrun()) {
                list.corners.resize(first);
                problems_.note("polygon cut short by the end of its chunk (dropped)");
                break;
            }
            // A polygon with a bad index keeps its slot with zero corners, which preserves the
            // positions that PTAG and VMAD entries use.
            if (!valid) {
                list.corners.resize(first);
                problems_.note("polygon refers to a missing point (dropped)");
            }
            list.flags.push_back(static_cast<std::uint16_t>(head >> 10));
            list.firstCorner.push_back(static_cast<std::uint32_t>(list.corners.size()));
        }
    }

    // The polygon count of the POLS chunk read last in the current layer.
    std::size_t lastPolygonCount() {
        const auto& lists = layer().polygonLists;
        return lists.empty() ? 0 : lists.back().polygonCount();
    }

    void readPolygonTags(IffReader& c) {
        ObjectLayer& l = layer();
        PolygonTagList& tags = l.tagLists.emplace_back();
        tags.type = c.id4();
        // With no polygon list, index 0 is recorded, but polygonCount is 0, so every entry is
        // dropped.
        tags.polygonList = l.polygonLists.empty() ? 0 : l.polygonLists.size() - 1;
        const std::size_t polygonCount = lastPolygonCount();
        tags.entries.reserve(c.remaining() / 4);
        while (!c.atEnd()) {
            const std::uint32_t polygon = c.vx();
            const std::uint16_t tag = c.u2();
            // A trailing pair cut short by the chunk end is discarded.
            if (c.overrun()) break;
            if (polygon >= polygonCount) {
                problems_.note("polygon tag refers to a missing polygon (dropped)");
                continue;
            }
            tags.entries.push_back({polygon, tag});
        }
    }

    void readVertexMap(IffReader& c, bool perPolygon) {
        ObjectLayer& l = layer();
        VertexMap& map = (perPolygon ? l.polygonVertexMaps : l.vertexMaps).emplace_back();
        map.type = c.id4();
        map.dimension = c.u2();
        map.name = c.s0();
        const std::size_t pointCount = l.points.size();
        const std::size_t polygonCount = lastPolygonCount();
        while (!c.atEnd()) {
            const std::uint32_t point = c.vx();
            // Only VMAD carries a polygon index; for VMAP the 0 is never checked or stored.
            const std::uint32_t polygon = perPolygon ? c.vx() : 0;
            const std::size_t firstValue = map.values.size();
            for (unsigned k = 0; k < map.dimension; ++k) map.values.push_back(c.f4());
            if (c.overrun()) {
                // Values of an entry cut short are removed so that values stays entryCount() ×
                // dimension long.
                map.values.resize(firstValue);
                break;
            }
            if (point >= pointCount || (perPolygon && polygon >= polygonCount)) {
                // Values of a dropped entry are removed for the same alignment, and the loop moves
                // on to the next entry.
                map.values.resize(firstValue);
                problems_.note(perPolygon ? "VMAD entry refers to a missing point or polygon (dropped)"
                                          : "VMAP entry refers to a missing point (dropped)");
                continue;
            }
            map.points.push_back(point);
            if (perPolygon) map.polygons.push_back(polygon);
        }
    }

    void readSurface(IffReader& c) {
        ObjectSurface& s = object_.surfaces.emplace_back();
        // The name and source strings come before the sub-chunks.
        s.name = c.s0();
        s.source = c.s0();
        const bool whole = forEachSubChunk(c, [&](std::uint32_t id, IffReader& sub) {
            switch (id) {
            case iffId("COLR"): s.colour = sub.vec12(); break;
            case iffId("DIFF"): s.diffuse = sub.f4(); break;
            case iffId("LUMI"): s.luminosity = sub.f4(); break;
            case iffId("SPEC"): s.specular = sub.f4(); break;
            case iffId("REFL"): s.reflection = sub.f4(); break;
            case iffId("TRAN"): s.transparency = sub.f4(); break;
            case iffId("GLOS"): s.glossiness = sub.f4(); break;
            case iffId("SIDE"): s.sides = sub.u2(); break;
            case iffId("SMAN"): s.smoothingAngle = sub.f4(); break;
            case iffId("ADTR"): s.additiveTransparency = sub.f4(); break;
            // Every BLOK appends a block, even one whose header is none of the four known kinds;
            // its type then stays 0, so imageBlock never picks it.
            case iffId("BLOK"): readBlock(s.blocks.emplace_back(), sub); break;
            default: break;
            }
        });
        if (!whole) problems_.note("a surface sub-chunk cut short", "surface " + s.name + ": sub-chunk cut short");
    }

    void readBlock(TextureBlock& b, IffReader& c) {
        forEachSubChunk(c, [&](std::uint32_t id, IffReader& sub) {
            switch (id) {
            case iffId("IMAP"):
            case iffId("PROC"):
            case iffId("GRAD"):
            case iffId("SHDR"):
                // The header sub-chunk sets the block type, then its ordinal string, then its own
                // nested sub-chunks.
                b.type = id;
                b.ordinal = sub.s0();
                forEachSubChunk(sub, [&](std::uint32_t hid, IffReader& h) {
                    if (hid == iffId("CHAN")) b.channel = h.id4();
                    else if (hid == iffId("ENAB")) b.enabled = h.u2();
                    else if (hid == iffId("OPAC")) {
                        b.opacityType = h.u2();
                        b.opacity = h.f4();
                    }
                });
                break;
            case iffId("TMAP"):
                forEachSubChunk(sub, [&](std::uint32_t tid, IffReader& t) {
                    if (tid == iffId("CNTR")) b.centre = t.vec12();
                    else if (tid == iffId("SIZE")) b.size = t.vec12();
                    else if (tid == iffId("ROTA")) b.rotation = t.vec12();
                });
                break;
            case iffId("PROJ"): b.projection = sub.u2(); break;
            case iffId("AXIS"): b.axis = sub.u2(); break;
            // A clip index, matched later by findClip against ImageClip::index.
            case iffId("IMAG"): b.image = sub.vx(); break;
            case iffId("WRPW"): b.wrapWidth = sub.f4(); break;
            case iffId("WRPH"): b.wrapHeight = sub.f4(); break;
            case iffId("VMAP"): b.vertexMapName = sub.s0(); break;
            default: break;
            }
        });
    }

    void readClip(IffReader& c) {
        ImageClip& clip = object_.clips.emplace_back();
        clip.index = c.u4();
        forEachSubChunk(c, [&](std::uint32_t id, IffReader& sub) {
            switch (id) {
            case iffId("STIL"):
                clip.kind = CLIP_STILL;
                clip.fileName = sub.s0();
                break;
            case iffId("XREF"):
                clip.kind = CLIP_REFERENCE;
                clip.referencedIndex = sub.u4();
                // XREF holds the referenced index before its name string.
                clip.fileName = sub.s0();
                break;
            // Sequences, animations and colour cycles record only their kind; fileName stays
            // empty.
            case iffId("ISEQ"): clip.kind = CLIP_SEQUENCE; break;
            case iffId("ANIM"): clip.kind = CLIP_ANIMATION; break;
            case iffId("STCC"): clip.kind = CLIP_COLOUR_CYCLE; break;
            default: break;
            }
        });
    }

    LightWave6Object& object_;
    LoadProblems& problems_;
};

// Tags beyond the tag strings name no surface; checked once everything is read
// because a TAGS chunk may follow the PTAG chunks that use it.
void dropUnnamedSurfaceTags(LightWave6Object& object, LoadProblems& problems) {
    // Only the first TAGS list names surfaces. With no TAGS chunk tagCount is 0, so every SURF
    // entry is dropped.
    const std::size_t tagCount = object.tagLists.empty() ? 0 : object.tagLists.front().size();
    for (ObjectLayer& layer : object.layers) {
        for (PolygonTagList& tags : layer.tagLists) {
            if (tags.type != iffId("SURF")) continue;
            std::erase_if(tags.entries, [&](const PolygonTag& e) {
                if (e.tag < tagCount) return false;
                problems.note("surface tag refers to a missing tag string (dropped)");
                return true;
            });
        }
    }
}

}  // namespace

Ref<LightWave6Object> readLightWave6Object(const std::uint8_t* data, std::size_t size, std::string_view fileName) {
    LoadProblems problems{std::string(fileName)};
    IffReader file(data, size);
    bool truncated = false;
    // openObjectForm rejects data that is not an LWO2 form and reports truncation of the form
    // itself through `truncated`.
    if (!openObjectForm(file, "LWO2", problems, &truncated)) return nullptr;
    auto object = makeRef<LightWave6Object>();
    // The cut-short note is added only when the form check did not already report truncation.
    if (!Lwo2Reader(*object, problems).readChunks(file) && !truncated)
        problems.note("a chunk runs past the end of the file (cut short)");
    // This runs after all chunks are read, because TAGS may come after the PTAG chunks that use
    // it.
    dropUnnamedSurfaceTags(*object, problems);
    return object;
}

}  // namespace kelmar
