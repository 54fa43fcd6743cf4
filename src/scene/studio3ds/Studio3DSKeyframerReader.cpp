// The keyframer chunks of a 3D Studio file: nodes, their hierarchy and pivots,
// and their animation tracks.

#include <climits>

#include "scene/studio3ds/ChunkReader.h"

namespace kelmar {

namespace {

// Links a chunk ID that starts a keyframer node to the node kind it creates and the line it
// traces.
struct NodeBlock {
    std::uint16_t id;
    std::uint32_t kind;
    const char* text;
};

// keyframerChunk scans this table first, so these IDs never reach nodeChunk.
constexpr NodeBlock kNodeBlocks[] = {
    {0xB001, NODE_AMBIENT, "    Ambient Light Block\n"},
    {0xB002, NODE_MESH, "    Mesh Block\n"},
    {0xB003, NODE_CAMERA, "    Camera Block\n"},
    {0xB004, NODE_CAMERA_TARGET, "    Camera Target Block\n"},
    {0xB005, NODE_OMNI_LIGHT, "    Omni Light Block\n"},
    {0xB006, NODE_SPOT_TARGET, "    Spot Light Target Block\n"},
    {0xB007, NODE_SPOT_LIGHT, "    Spot Light Block\n"},
};

struct TrackBlock {
    std::uint16_t id;
    std::uint32_t kind;
    std::uint32_t valueCount;  // floats per key
    const char* text;
};

// Track chunk IDs with their kinds. readTrack works out the float count per key from the kind
// itself.
constexpr TrackBlock kTracks[] = {
    {0xB020, TRACK_POSITION, 3, "        Position Track\n"},
    {0xB021, TRACK_ROTATION, 4, "        Rotation Track\n"},
    {0xB022, TRACK_SCALE, 3, "        Scale Track\n"},
    {0xB023, TRACK_FOV, 1, "        FOV Track\n"},
    {0xB024, TRACK_ROLL, 1, "        Roll Track\n"},
};

// Tracks that are recognised and traced but not kept.
struct IgnoredBlock {
    std::uint16_t id;
    const char* text;
};

// These IDs are traced and then skipped, with none of their data read.
constexpr IgnoredBlock kIgnored[] = {
    {0xB015, "        Morph Angle\n"},
    {0xB025, "        Color Track\n"},
    {0xB026, "\t\tMorph Track\n"},
    {0xB027, "        Hotspot Track\n"},
    {0xB028, "        Falloff Track\n"},
    {0xB029, "        Hide Track\n"},
};

}  // namespace

void ChunkReader::readKeyframer(ChunkCursor range) {
    forEachChunk(range, [this](Chunk& chunk) { keyframerChunk(chunk); });
}

void ChunkReader::keyframerChunk(Chunk& chunk) {
    // A node chunk does not carry the data of its node. It opens a new node, and the sub-chunks
    // read later fill that node in.
    for (const NodeBlock& block : kNodeBlocks) {
        if (chunk.id != block.id) continue;
        // A target takes the nodeId of the node pushed just before it, or -1 when there is none.
        // That nodeId is whatever the earlier node's 0xB030 chunk set.
        const bool isTarget = block.kind == NODE_CAMERA_TARGET || block.kind == NODE_SPOT_TARGET;
        KeyframerNode node;
        node.kind = block.kind;
        // A target belongs to the node written just before it.
        if (isTarget) node.targetId = scene_.nodes.empty() ? -1 : scene_.nodes.back().nodeId;
        // Pushed before its sub-chunks are read, so that the fallback at the end finds it as
        // scene_.nodes.back().
        scene_.nodes.push_back(std::move(node));
        // Every node block except ambient is traced after a blank line.
        if (block.kind != NODE_AMBIENT) trace("\n");
        trace("%s", block.text);
        if (isTarget) trace("      Target Id: %d\n", static_cast<int>(scene_.nodes.back().targetId));
        // The node's sub-chunks are walked by this same reader one nesting level deeper, which
        // counts toward forEachChunk's depth limit.
        readKeyframer(chunk.data);
        return;
    }
    for (const IgnoredBlock& block : kIgnored) {
        if (chunk.id != block.id) continue;
        trace("%s", block.text);
        return;
    }
    // The frame range is checked and traced but not stored in the scene.
    if (chunk.id == 0xB008) {
        std::uint32_t start = 0, end = 0;
        chunk.data.u32(start);
        chunk.data.u32(end);
        if (!complete(chunk)) return;
        trace("    Frames\n");
        trace("      Start: %d\n", static_cast<int>(start));
        trace("      End: %d\n", static_cast<int>(end));
        return;
    }
    // Any other ID, at any keyframer depth, goes to the newest node. Before the first node it is
    // dropped without a note.
    if (!scene_.nodes.empty()) nodeChunk(chunk, scene_.nodes.back());
}

void ChunkReader::nodeChunk(Chunk& chunk, KeyframerNode& node) {
    ChunkCursor& in = chunk.data;
    for (const TrackBlock& block : kTracks) {
        if (chunk.id != block.id) continue;
        trace("%s", block.text);
        readTrack(chunk, node, block.kind);
        return;
    }
    switch (chunk.id) {
    // Name, two flag words and a parent index. The node takes them only when all four were there,
    // so a short chunk leaves its earlier values.
    case 0xB010: {
        std::string name;
        std::uint16_t flags1 = 0, flags2 = 0, parent = 0;
        in.string(name);
        in.u16(flags1);
        in.u16(flags2);
        in.u16(parent);
        if (!complete(chunk)) return;
        node.name = name;
        node.flags1 = flags1;
        node.flags2 = flags2;
        // This is a position in the node list, unchecked here. nodeParents validates it later.
        node.parentIndex = parent;
        trace("      Name: %s\n", name.c_str());
        trace("      Flag1: %d\n", flags1);
        trace("      Flag2: %d\n", flags2);
        trace("      Parent Index: %d\n", parent);
        return;
    }
    case 0xB011: {
        std::string name;
        in.string(name);
        if (!complete(chunk)) return;
        node.instanceName = name;
        trace("      Instance Name: %s\n", name.c_str());
        return;
    }
    case 0xB013: {
        Vec3 pivot;
        in.vec3(pivot);
        if (!complete(chunk)) return;
        node.pivot = pivot;
        trace("      Pivot x: %f y: %f z: %f\n", pivot.x, pivot.y, pivot.z);
        return;
    }
    case 0xB030: {
        std::uint16_t id = 0;
        in.u16(id);
        if (!complete(chunk)) return;
        // Later target nodes use this ID in targetId, and the loader's aimAtTargets looks nodes up
        // by it.
        node.nodeId = id;
        trace("      Node Id: %d\n", id);
        return;
    }
    default:
        return;
    }
}

void ChunkReader::readTrack(Chunk& chunk, KeyframerNode& node, std::uint32_t kind) {
    // Rotation keys carry 4 floats, position and scale keys 3, and FOV and roll keys 1.
    const std::uint32_t valueCount = kind == TRACK_ROTATION ? 4 : (kind == TRACK_POSITION || kind == TRACK_SCALE) ? 3 : 1;
    ChunkCursor& in = chunk.data;
    NodeTrack track;
    track.kind = kind;
    std::uint32_t keyCount = 0;
    in.u16(track.flags);
    // The 8 bytes between the flags and the key count are not read.
    in.skip(8);
    in.u32(keyCount);
    // Each key takes at least its frame, its spline flags and its values.
    const std::size_t smallestKey = 6 + 4 * valueCount;
    // This caps the reserve below at what the chunk could hold. If the header itself ran short,
    // the loop does not run and complete drops the track.
    if (!in.shortOfData() && keyCount > in.remaining() / smallestKey) {
        note("track claims more keys than its chunk holds (dropped)");
        return;
    }
    track.keys.reserve(keyCount);
    // The loop stops at the first key that runs short. complete then drops the whole track, so no
    // part of a track is kept.
    for (std::uint32_t k = 0; k < keyCount && !in.shortOfData(); ++k) {
        StudioTrackKey& key = track.keys.emplace_back();
        std::uint32_t frame = 0;
        std::uint16_t splineFlags = 0;
        in.u32(frame);
        in.u16(splineFlags);
        // A frame above INT_MAX is held at INT_MAX instead of turning negative: 0xFFFFFFFF reads
        // as 2147483647.
        key.frame = frame > INT_MAX ? INT_MAX : static_cast<std::int32_t>(frame);
        float* const spline[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
        // Each set bit adds one float in bit order. Bits 0 to 4 fill tension through easeFrom, and
        // the floats of higher bits are read only to keep the position in step. For flags 0x0011,
        // tension is read and then easeFrom.
        for (int bit = 0; bit < 16; ++bit) {
            if (!(splineFlags & (1u << bit))) continue;
            float value = 0.0f;
            in.f32(value);
            if (bit < 5) *spline[bit] = value;
        }
        for (std::uint32_t v = 0; v < valueCount; ++v) in.f32(key.values[v]);
    }
    if (!complete(chunk)) return;
    node.tracks.push_back(std::move(track));
}

}  // namespace kelmar
