#pragma once
// The chunk walker behind readStudio3DS: one reader per nesting context
// (editor and atmosphere, lights, materials and their maps, keyframer), each
// handling the IDs it knows wherever they occur in its context.

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "base/LoadProblems.h"
#include "scene/studio3ds/ChunkCursor.h"
#include "base/FirstByName.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

class ChunkReader {
public:
    ChunkReader(Studio3DSScene& scene, std::FILE* trace, LoadProblems& problems)
        : scene_(scene), trace_(trace), problems_(problems) {}

    // The top level: every chunk's data is read as editor sub-chunks,
    // whatever the chunk's ID (normally there is one, the main chunk).
    void readFile(const std::uint8_t* data, std::size_t size);

private:
    // Calls handle(chunk) for every chunk of `range`. A header that does
    // not fit, or a length below 6 or beyond the range, ends the walk of
    // that range with a noted problem; so does nesting deeper than any real
    // file goes, which would otherwise let a crafted file exhaust the stack.
    template <class Handle>
    void forEachChunk(ChunkCursor range, Handle&& handle) {
        if (depth_ >= kMaxDepth) {
            note("chunks nested too deeply (the inner ones dropped)");
            return;
        }
        ++depth_;
        Chunk chunk;
        for (ChunkStatus status; (status = range.nextChunk(chunk)) != ChunkStatus::End;) {
            if (status != ChunkStatus::Read) {
                noteBroken(status, chunk);
                break;
            }
            handle(chunk);
        }
        --depth_;
    }
    // The first chunk of `range`, noting a broken one.
    bool firstChunk(ChunkCursor range, Chunk& chunk);
    void noteBroken(ChunkStatus status, const Chunk& chunk);

    // Editor and atmosphere chunks, at any depth of the editor's nesting.
    void readEditor(ChunkCursor range);
    void editorChunk(Chunk& chunk);
    void objectChunk(Chunk& chunk);
    void meshChunk(Chunk& chunk, EditorMesh& mesh);
    void vertexFlags(Chunk& chunk, EditorMesh& mesh);
    void materialGroup(Chunk& chunk, EditorMesh& mesh);
    void textureCoordinates(Chunk& chunk, EditorMesh& mesh);
    void cameraChunk(Chunk& chunk);
    void atmosphereChunk(Chunk& chunk);
    void fog(Chunk& chunk);
    void layerFog(Chunk& chunk);
    void distanceCue(Chunk& chunk);
    // Inside a light: colour, spotlight and range values.
    void readLight(ChunkCursor range, std::size_t light);
    void lightChunk(Chunk& chunk, EditorLight& light);
    // Inside a material, and inside each of its maps.
    void readMaterial(ChunkCursor range, std::size_t material);
    void materialChunk(Chunk& chunk, EditorMaterial& material);
    void readMap(ChunkCursor range, MaterialMap& map);
    // Inside the keyframer and each of its nodes.
    void readKeyframer(ChunkCursor range);
    void keyframerChunk(Chunk& chunk);
    void nodeChunk(Chunk& chunk, KeyframerNode& node);
    void readTrack(Chunk& chunk, KeyframerNode& node, std::uint32_t kind);

    // A colour or percentage value: the first sub-chunk of `range` (0x0010
    // or 0x0013 floats, 0x0011 or 0x0012 bytes; 0x0030 a whole percentage,
    // 0x0031 a fraction); anything else reads black or 0.
    ColorF colourValue(ChunkCursor range);
    float percentageValue(ChunkCursor range);

    // Names the material being read (always the last of the list).
    void nameLastMaterial(const std::string& name);

    // False, with the chunk noted as dropped, when its values ran short.
    bool complete(const Chunk& chunk);
    void note(const char* problem) { problems_.note(problem); }
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void trace(const char* format, ...);

    static constexpr int kMaxDepth = 32;

    Studio3DSScene& scene_;
    std::FILE* trace_;
    LoadProblems& problems_;
    int depth_ = 0;
    // Material groups name their material: its position in the list.
    FirstByName<std::int32_t> materialByName_;
};

}  // namespace kelmar
