#pragma once
// File names found inside scene and model files (objects named by scenes,
// images named by objects or materials) and how they are looked for. Such
// names are often absolute paths of the machine that made the file
// ("C:\Objects\ship.lwo"); they are never used as absolute paths here: the
// drive and leading separators are dropped, and a name that climbs out with
// ".." is not tried.

#include <string>
#include <string_view>
#include <vector>

#include "base/LoadProblems.h"
#include "gfx/TextureManager.h"

namespace kelmar {

// The folder part of a path, with its trailing separator ("" when none).
std::string_view folderOf(std::string_view path);
// The name and extension at the end of a path (after '/', '\' or ':').
std::string_view baseNameOf(std::string_view path);

// Where to look for `name` named inside the file at `ownerPath`, in order:
// the name as a relative path, then the name's base name in the owner's
// folder. Duplicates are left out.
std::vector<std::string> candidatePaths(std::string_view name, std::string_view ownerPath);

// The first texture found for an image name written in a model file at
// `ownerPath`, looked for at its candidatePaths. None without a texture
// manager or when none is found, noted among the model file's `problems`
// (one kind, whichever picture and however many places were tried).
Ref<gpu::Texture> loadModelTexture(std::string_view imageName, std::string_view ownerPath, TextureManager* textures,
                                   const TextureLoadParams& params, LoadProblems& problems);

}  // namespace kelmar
