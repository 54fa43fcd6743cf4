#pragma once
// Loads a 3D Studio file and builds a Scene from it: a material per material
// of the file (and a grey one for faces of none), and one object per
// keyframer node (meshes, nulls for dummies and targets, cameras, lights)
// with motion channels from the node tracks, the node hierarchy, and cameras
// and spotlights aimed at their targets. A file without keyframer nodes
// gets one still object per mesh, where the file places it.
// Motion channels are keyed in frames; the scene's owner scales its clock by
// the frame rate. While reading, every chunk understood is traced on
// standard output when the environment variable KELMAR_TRACE_3DS is set
// (to anything but "0"): a debugging aid, quiet otherwise.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

class MediaSource;

class Studio3DSLoader : public RefObject {
public:
    // Reads the file through the media door, replacing any earlier
    // description. False, with a line on standard error, when there is no
    // path or the file cannot be read; damage inside the file is skipped and
    // reported, and the rest loads. The chunk trace
    // goes to standard output only when chunkTraceRequested().
    bool load(MediaSource& media, std::string_view path);
    static bool chunkTraceRequested();
    // The same from bytes already in memory; `path` names the file in
    // messages and locates its textures. The trace goes to `trace` (null:
    // none).
    void loadBytes(const std::uint8_t* data, std::size_t size, std::string_view path, std::FILE* trace);
    const Studio3DSScene* description() const { return scene_.get(); }

    // A new scene, or none before a load. Textures load through `textures`
    // (none: the materials go without); a picture is looked for under its
    // stored name, then beside the file.
    Ref<Scene> build(TextureManager* textures, const TextureLoadParams& params) const;

private:
    std::string path_;
    Ref<Studio3DSScene> scene_;
};

}  // namespace kelmar
