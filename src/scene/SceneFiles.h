#pragma once
// Scenes from files, whichever kind: LightWave scene text (.lws, LightWave 5
// or 6 and later, told apart by the version on its second line) or a 3D
// Studio file (.3ds), chosen by the name's extension in any letter case.

#include <optional>
#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"

namespace kelmar {

class MediaSource;

// Where a scene's files come from: the scene file and the objects it names
// through the media door, the pictures through the texture manager (none:
// the materials go without).
struct SceneSources {
    MediaSource& media;
    TextureManager* textures = nullptr;
};

// The built scene, or null with one line on standard error naming the file
// and why (cannot be opened, a kind or version this player does not read).
Ref<Scene> loadSceneFile(const SceneSources& sources, std::string_view name, const TextureLoadParams& params);

// The whole text of scene file `name`, read once; none,
// with one line on standard error, when it cannot be read.
std::optional<std::string> readSceneText(const SceneSources& sources, const std::string& name);

// A LightWave scene from its text already read, by the loader of the
// generation its version line names (1 and 2: LightWave 5, 3 to 5:
// LightWave 6); `name` names it in messages and locates the files it names.
// Null, with one line on standard error, for a version no loader reads.
Ref<Scene> buildLightWaveScene(const SceneSources& sources, const std::string& name, std::string_view text,
                               const TextureLoadParams& params);

// Whether the name is that of a LightWave scene (.lws).
bool isLightWaveSceneName(std::string_view name);

}  // namespace kelmar
