#pragma once
// The contents of a LightWave 6 object file (LWO2) as read, before anything
// is built from them: layers with their points, polygons, polygon tags and
// vertex maps, surfaces with their texture blocks, image clips and the tag
// strings. Every index held here has been checked against what it indexes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "scene/lightwave/IffReader.h"

namespace kelmar {

using Float3 = std::array<float, 3>;

// The polygons of one POLS chunk, stored flat: polygon p uses the point
// indices corners[firstCorner[p] .. firstCorner[p + 1]). A polygon that named
// a missing point keeps its place (tags refer to polygons by position) but has
// no corners.
struct PolygonList {
    std::uint32_t type = 0;  // FACE, PTCH, CURV, ...
    std::vector<std::uint32_t> firstCorner{0};
    std::vector<std::uint32_t> corners;
    std::vector<std::uint16_t> flags;  // the top six bits of each polygon's count

    std::size_t polygonCount() const { return flags.size(); }
    std::span<const std::uint32_t> polygon(std::size_t p) const {
        return {corners.data() + firstCorner[p], firstCorner[p + 1] - firstCorner[p]};
    }
};

struct PolygonTag {
    std::uint32_t polygon;
    std::uint16_t tag;
};

// One PTAG chunk. Its polygon indices refer to the POLS chunk read last
// before it, entry `polygonList` of the layer's lists.
struct PolygonTagList {
    std::uint32_t type = 0;  // SURF, PART, SMGP, COLR, ...
    std::size_t polygonList = 0;
    std::vector<PolygonTag> entries;
};

// One VMAP chunk (per point) or VMAD chunk (per polygon corner): entry i
// gives `dimension` values for point points[i] (of polygon polygons[i] for
// VMAD; the polygons are those of the layer's last POLS chunk).
struct VertexMap {
    std::uint32_t type = 0;  // TXUV, RGB , RGBA, WGHT, MORF, ...
    std::uint16_t dimension = 0;
    std::string name;
    std::vector<std::uint32_t> points;
    std::vector<std::uint32_t> polygons;
    std::vector<float> values;

    std::size_t entryCount() const { return points.size(); }
    const float* entry(std::size_t i) const { return values.data() + i * dimension; }
};

struct ObjectLayer {
    std::uint16_t number = 0;
    std::uint16_t flags = 0;
    Float3 pivot{};
    std::string name = "(default)";
    std::int32_t parent = -1;
    std::vector<Float3> points;
    std::vector<PolygonList> polygonLists;
    std::vector<PolygonTagList> tagLists;
    std::vector<VertexMap> vertexMaps;
    std::vector<VertexMap> polygonVertexMaps;
    std::vector<std::array<Float3, 2>> boundingBoxes;  // minimum, maximum

    // The first polygon list of type FACE, or none.
    const PolygonList* faceList() const;
};

// Texture projections of an image block.
enum TextureProjection : std::uint16_t {
    PROJECTION_PLANAR = 0,
    PROJECTION_CYLINDRICAL = 1,
    PROJECTION_SPHERICAL = 2,
    PROJECTION_CUBIC = 3,
    PROJECTION_FRONT = 4,
    PROJECTION_UV = 5,
};

// One BLOK of a surface. Only what drawing needs of image maps is kept.
struct TextureBlock {
    std::uint32_t type = 0;  // IMAP, PROC, GRAD or SHDR
    std::string ordinal;
    std::uint32_t channel = 0;  // COLR, DIFF, LUMI, SPEC, REFL, TRAN, ...
    std::uint16_t enabled = 1;
    std::uint16_t opacityType = 0;
    float opacity = 0.0f;
    Float3 centre{};
    Float3 size{1.0f, 1.0f, 1.0f};
    Float3 rotation{};
    std::uint16_t projection = PROJECTION_PLANAR;
    std::uint16_t axis = 0;  // 0 x, 1 y, 2 z
    std::uint32_t image = 0;  // the index of a clip
    float wrapWidth = 0.0f;   // repetitions around (cylindrical, spherical)
    float wrapHeight = 0.0f;  // repetitions up (spherical)
    std::string vertexMapName;
};

struct ObjectSurface {
    std::string name;
    std::string source;
    Float3 colour{1.0f, 1.0f, 1.0f};  // red, green, blue
    float diffuse = 0.0f;
    float luminosity = 0.0f;
    float specular = 0.0f;
    float reflection = 0.0f;
    float transparency = 0.0f;
    float glossiness = 0.0f;
    std::uint16_t sides = 0;            // 1 front only, 3 both
    float smoothingAngle = -1.0f;       // radians; negative: not smoothed
    float additiveTransparency = -1.0f;
    std::vector<TextureBlock> blocks;

    // The first IMAP block on `channel`, or none.
    const TextureBlock* imageBlock(std::uint32_t channel) const;
};

enum ImageClipKind : std::uint16_t {
    CLIP_STILL = 0,
    CLIP_SEQUENCE = 1,
    CLIP_ANIMATION = 2,
    CLIP_REFERENCE = 3,
    CLIP_COLOUR_CYCLE = 4,
};

struct ImageClip {
    std::uint32_t index = 0;
    std::uint16_t kind = CLIP_STILL;
    std::string fileName;
    std::uint32_t referencedIndex = 0;  // CLIP_REFERENCE: the clip it stands for
};

class LightWave6Object : public RefObject {
public:
    std::vector<std::vector<std::string>> tagLists;  // one per TAGS chunk
    std::vector<ObjectLayer> layers;
    std::vector<ObjectSurface> surfaces;
    std::vector<ImageClip> clips;

    // The first clip with this index, or none.
    const ImageClip* findClip(std::uint32_t index) const;
    // The clip with this index, a reference clip standing for the clip it
    // names (followed a few steps at most), or none.
    const ImageClip* resolvedClip(std::uint32_t index) const;
};

// Reads an LWO2 file held in memory. Chunks it does not know, and damaged
// ones, are skipped by their lengths; an element with an index that points
// nowhere is dropped. Each kind of damage is reported once on standard error
// with `fileName`. Returns none (with a message) when the data is not an LWO2
// file at all.
Ref<LightWave6Object> readLightWave6Object(const std::uint8_t* data, std::size_t size, std::string_view fileName);

}  // namespace kelmar
