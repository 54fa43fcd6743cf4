// The material chunks of a 3D Studio file and the maps inside them.

#include "scene/studio3ds/ChunkReader.h"

namespace kelmar {

namespace {

// The chunks that start a map, where the map goes and how it is traced.
struct MapSlot {
    std::uint16_t id;
    // Pointer to member: the optional map slot of EditorMaterial that this chunk fills, reached as
    // `material.*map`.
    std::optional<MaterialMap> EditorMaterial::*map;
    const char* text;
};

// Each id here starts a map. materialChunk emplaces a fresh MaterialMap in the slot before
// reading, so a second chunk with the same id replaces the earlier map wholly instead of merging
// into it.
constexpr MapSlot kMaps[] = {
    {0xA200, &EditorMaterial::textureMap, "      Texture map\n"},
    {0xA210, &EditorMaterial::opacityMap, "      Opacity map\n"},
    {0xA220, &EditorMaterial::reflectionMap, "      Reflection map\n"},
    {0xA230, &EditorMaterial::bumpMap, "      Bump map\n"},
    {0xA33E, &EditorMaterial::textureMask, "      Mask for texturemap 1\n"},
    {0xA342, &EditorMaterial::opacityMask, "      Mask for opacitymap\n"},
    {0xA344, &EditorMaterial::bumpMask, "      Mask for bumpmap\n"},
    {0xA34C, &EditorMaterial::reflectionMask, "      Mask for reflectionmap\n"},
};

struct ColourSlot {
    std::uint16_t id;
    ColorF EditorMaterial::*colour;
    const char* text;
};

// Colours are taken from the first sub-chunk by colourValue. A missing or short colour yields
// black, and black is stored over the earlier value.
constexpr ColourSlot kColours[] = {
    {0xA010, &EditorMaterial::ambient, "      Ambient r: %f g: %f b: %f\n"},
    {0xA020, &EditorMaterial::diffuse, "      Diffuse r: %f g: %f b: %f\n"},
    {0xA030, &EditorMaterial::specular, "      Specular r: %f g: %f b: %f\n"},
};

struct PercentageSlot {
    std::uint16_t id;
    float EditorMaterial::*value;
    const char* text;
};

// Read through percentageValue: the whole-number form is scaled by 0.01 (75 becomes 0.75), the
// float form is kept as stored, and anything unreadable stores 0.
constexpr PercentageSlot kPercentages[] = {
    {0xA040, &EditorMaterial::shininess, "      Shininess: %f\n"},
    {0xA041, &EditorMaterial::shininessStrength, "      Shininess Strength: %f\n"},
    {0xA050, &EditorMaterial::transparency, "      Transparency: %f\n"},
    {0xA084, &EditorMaterial::selfIllumination, "      Self illumination: %f\n"},
    {0xA252, &EditorMaterial::bumpPercentage, "      Bumpmap present Percent: %f\n"},
};

struct FlagSlot {
    std::uint16_t id;
    bool EditorMaterial::*flag;
    const char* text;
};

// A flag chunk carries no value that is read: its presence alone sets the flag, and nothing here
// ever clears it.
constexpr FlagSlot kFlags[] = {
    {0xA081, &EditorMaterial::twoSided, "      Double sided\n"},
    {0xA083, &EditorMaterial::additive, "      Additive\n"},
    {0xA085, &EditorMaterial::wireframe, "      Wireframe On\n"},
    {0xA08C, &EditorMaterial::soften, "      Soften\n"},
};

struct MapValueSlot {
    std::uint16_t id;
    float MaterialMap::*value;
    const char* text;
};

// Unlike colours and percentages, these are plain floats directly in the map's own sub-chunk. A
// short chunk leaves the map's earlier value.
constexpr MapValueSlot kMapValues[] = {
    {0xA354, &MaterialMap::vScale, "        V Scale: %f\n"},
    {0xA356, &MaterialMap::uScale, "        U Scale: %f\n"},
    {0xA358, &MaterialMap::vOffset, "        V Offset: %f\n"},
    {0xA35A, &MaterialMap::uOffset, "        U Offset: %f\n"},
    {0xA35C, &MaterialMap::rotation, "        Rotation angle: %f\n"},
};

}  // namespace

// The material is looked up by index for each sub-chunk, so no reference into the material list is
// held across the walk.
void ChunkReader::readMaterial(ChunkCursor range, std::size_t material) {
    forEachChunk(range, [this, material](Chunk& chunk) { materialChunk(chunk, scene_.materials[material]); });
}

// The tables are tried in turn and the first match returns. Ids matching no table, and neither
// name nor shading, are ignored.
void ChunkReader::materialChunk(Chunk& chunk, EditorMaterial& material) {
    ChunkCursor& in = chunk.data;
    for (const ColourSlot& slot : kColours) {
        if (chunk.id != slot.id) continue;
        const ColorF c = colourValue(in);
        material.*slot.colour = c;
        trace(slot.text, c.r, c.g, c.b);
        return;
    }
    for (const PercentageSlot& slot : kPercentages) {
        if (chunk.id != slot.id) continue;
        const float value = percentageValue(in);
        material.*slot.value = value;
        trace(slot.text, value);
        return;
    }
    for (const FlagSlot& slot : kFlags) {
        if (chunk.id != slot.id) continue;
        material.*slot.flag = true;
        trace("%s", slot.text);
        return;
    }
    for (const MapSlot& slot : kMaps) {
        if (chunk.id != slot.id) continue;
        trace("%s", slot.text);
        readMap(in, (material.*slot.map).emplace());
        return;
    }
    if (chunk.id == 0xA000) {
        std::string name;
        in.string(name);
        // A short name chunk leaves both the material's name and its lookup entry untouched.
        if (!complete(chunk)) return;
        nameLastMaterial(name);
        trace("      Name: %s\n", name.c_str());
    } else if (chunk.id == 0xA100) {
        std::uint16_t shading = 0;
        in.u16(shading);
        if (!complete(chunk)) return;
        material.shading = shading;
        trace("      Shading: %d\n", shading);
    }
}

void ChunkReader::nameLastMaterial(const std::string& name) {
    // Materials are never empty here: this is reached only through readMaterial, after editorChunk
    // has appended the material.
    const auto last = static_cast<std::int32_t>(scene_.materials.size() - 1);
    std::string& current = scene_.materials.back().name;
    // Earlier materials are never renamed, so the last one only ever holds
    // the first place of a name when no earlier material has it.
    const std::int32_t* holder = materialByName_.find(current);
    // Example: material 2 enters the lookup under "". Naming it "Steel" erases that entry and adds
    // "Steel" for 2. A later "Iron" in the same material finds "Steel" held by 2, erases it and
    // adds "Iron".
    if (holder && *holder == last) materialByName_.erase(current);
    current = name;
    materialByName_.add(name, last);
}

// The map's own sub-chunks: the value table first, then the file name and the tiling word. Any
// other id is skipped.
void ChunkReader::readMap(ChunkCursor range, MaterialMap& map) {
    forEachChunk(range, [this, &map](Chunk& chunk) {
        ChunkCursor& in = chunk.data;
        for (const MapValueSlot& slot : kMapValues) {
            if (chunk.id != slot.id) continue;
            float value = 0.0f;
            in.f32(value);
            if (!complete(chunk)) return;
            map.*slot.value = value;
            trace(slot.text, value);
            return;
        }
        if (chunk.id == 0xA300) {
            std::string name;
            in.string(name);
            if (!complete(chunk)) return;
            map.name = name;
            trace("        Mapping filename: %s\n", name.c_str());
        } else if (chunk.id == 0xA351) {
            // The tiling flags are 16 bits wide.
            std::uint16_t tiling = 0;
            in.u16(tiling);
            if (!complete(chunk)) return;
            map.tiling = tiling;
            trace("        Tiling Type: %d\n", tiling);
        }
    });
}

}  // namespace kelmar
