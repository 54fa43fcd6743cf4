/*
 * Loads a scene file by its extension: .lws text is read through the media source and handed to
 * the LightWave 5 or 6 loader its version number selects, and .3ds goes to the 3D Studio loader. A
 * built scene is given the file name for its messages. Failures found here are reported on
 * standard error with the file name and give null.
 */
#include "scene/SceneFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/PrintableName.h"
#include "base/Text.h"
#include "io/MediaSource.h"
#include "scene/lightwave/LightWave5SceneLoader.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/studio3ds/Studio3DSLoader.h"

namespace kelmar {

namespace {

// From the last '.', or empty.
std::string_view extensionOf(std::string_view name) {
    // rfind takes the last dot, so "scene.old.lws" gives ".lws"; a name without a dot gives empty,
    // which matches neither extension.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

template <class Loader>
Ref<Scene> buildLightWave(const SceneSources& sources, const std::string& name, std::string_view text,
                          const TextureLoadParams& params) {
    auto loader = makeRef<Loader>();
    loader->loadText(name, text);
    Ref<Scene> scene = loader->build(sources.media, sources.textures, params);
    // The file name is set only on a built scene; a null from build passes through unchanged.
    if (scene) scene->setFileName(name);
    return scene;
}

// The text is read once (from the archive that means unpacking it) and
// handed to the loader its version names.
Ref<Scene> loadLightWaveScene(const SceneSources& sources, const std::string& name, const TextureLoadParams& params) {
    // A failed read has already been reported by readSceneText.
    const std::optional<std::string> text = readSceneText(sources, name);
    return text ? buildLightWaveScene(sources, name, *text, params) : nullptr;
}

}  // namespace

std::optional<std::string> readSceneText(const SceneSources& sources, const std::string& name) {
    // bytes tests false when the read fails, and problem then holds the reason printed.
    const MediaBytes bytes = sources.media.read(name);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot open the scene file: %s\n", printableName(name).c_str(),
                     bytes.problem.c_str());
        return std::nullopt;
    }
    // The text is copied into a string the caller owns, so it outlives bytes.
    return std::string(bytes.text());
}

Ref<Scene> buildLightWaveScene(const SceneSources& sources, const std::string& name, std::string_view text,
                               const TextureLoadParams& params) {
    // Versions 1 and 2 go to the LightWave 5 loader, 3 to 5 to the LightWave 6 loader; any other
    // number is refused.
    const int version = lightWaveSceneVersion(text);
    if (version == 1 || version == 2) return buildLightWave<LightWave5SceneLoader>(sources, name, text, params);
    if (version >= 3 && version <= 5) return buildLightWave<LightWave6SceneLoader>(sources, name, text, params);
    std::fprintf(stderr, "%s: not a LightWave scene of a version this player reads\n", printableName(name).c_str());
    return nullptr;
}

bool isLightWaveSceneName(std::string_view name) { return equalsIgnoreCase(extensionOf(name), ".lws"); }

Ref<Scene> loadSceneFile(const SceneSources& sources, std::string_view name, const TextureLoadParams& params) {
    // Copied once, since the loaders take a std::string.
    const std::string file(name);
    // Extensions are compared ignoring ASCII case, so SCENE.LWS loads too.
    if (isLightWaveSceneName(file)) return loadLightWaveScene(sources, file, params);
    if (equalsIgnoreCase(extensionOf(file), ".3ds")) {
        auto loader = makeRef<Studio3DSLoader>();
        if (!loader->load(sources.media, file)) return nullptr;  // the loader has said why
        Ref<Scene> scene = loader->build(sources.textures, params);
        if (scene) scene->setFileName(file);
        return scene;
    }
    std::fprintf(stderr, "%s: not a scene file this player reads (.lws or .3ds)\n", printableName(file).c_str());
    return nullptr;
}

}  // namespace kelmar
