#pragma once
// One summary per kind of media file. Each kind lives in its own source file
// and is listed once in MediaInspector.cpp under the extensions it reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonWriter.h"

namespace kelmar::inspect {

struct MediaFile {
    std::string name;  // as given on the command line
    std::vector<std::uint8_t> bytes;
    std::vector<double> times;  // --at: where animated media are sampled
    bool triangles = false;     // --triangles: models and scenes list their drawn triangles (TriangleList.h)
};

// Writes the summary of `file` as one JSON object; false with the reason in
// `error` when the engine could not read it. A summary written before a
// false (a script whose media are missing) is complete and is printed too.
using Inspector = bool (*)(const MediaFile& file, JsonWriter& json, std::string& error);

// The inspector for the file name's extension (any letter case), or null.
Inspector inspectorFor(std::string_view fileName);

// The extensions inspectorFor knows, for messages: ".jpg, .tga".
std::string knownExtensions();

// {"kind":"jpeg"|"tga","width":W,"height":H,"crc32":"<hex>"}, the CRC-32 of
// the decoded pixels as little-endian 32-bit values.
bool inspectPicture(const MediaFile& file, JsonWriter& json, std::string& error);

// LightWave objects: {"kind":"lwo2"|"lwob","layers":[{"name","points",
// "polygons"}],"surfaces":[names],"textures":[[picture file names of each
// surface's image blocks], one list per surface],"mesh":{"vertices","parts":
// [{"material","triangles"}],"bbox":[min xyz, max xyz],"radius"}} (the first
// layer's mesh).
bool inspectLightWaveObject(const MediaFile& file, JsonWriter& json, std::string& error);
// LightWave scenes, built as the player builds them: {"kind":"lws","version",
// "objects":[{"name","kind","parent","vertices","triangles","samples":[{"t",
// "world":[16 numbers, row-major]}]}]}, one sample per --at time.
bool inspectLightWaveScene(const MediaFile& file, JsonWriter& json, std::string& error);
// 3D Studio files, built as the player builds them: {"kind":"3ds","objects":
// [as for LightWave scenes, --at times in frames],"meshes":[{"name",
// "vertices","faces"}] as stored,"materials":[{"name","ambient","diffuse",
// "specular" ([r, g, b]),"twoSided","additive","texture","opacity",
// "reflection" (picture names or null)}]}.
bool inspectStudio3DS(const MediaFile& file, JsonWriter& json, std::string& error);

// XML files: font scripts (a top element "font") as inspectFontScript, any
// other as a demo script.
bool inspectXml(const MediaFile& file, JsonWriter& json, std::string& error);

// Font scripts, read as the text writer reads them: {"kind":"font","texture",
// "spacewidth","glyphs":[{"ascii","x","y","width","height"}]}, the defined
// cells in code order.
bool inspectFontScript(const MediaFile& file, JsonWriter& json, std::string& error);

// Demo scripts, loaded as the player loads them with every effect it knows
// and its media from the production folder (the folder above the nearest
// "media" folder holding the script, else the script's own), wherever the
// tool runs: {"kind":"script","layers":[{"start","end","effects":[{"id",
// "start","end","properties":{name: text}}]}],"skipped":[unknown effect ids],
// "missing":[media names the script or its effects name that are not
// there]}; false when some are missing.
bool inspectScript(const MediaFile& file, JsonWriter& json, std::string& error);

// DirectX .x models: {"kind":"x","format":"text"|"binary"|"compressed text"|
// "compressed binary","frames":N,"meshes":[{"name","vertices","faces" (the
// file's counts),"triangles","materials","bones"}],"animationSets":N,
// "animations":N,"samples":[{"t","bbox":[min xyz, max xyz] or null}]}; the
// box holds every vertex skinned as the arena draws the model at t seconds.
bool inspectX(const MediaFile& file, JsonWriter& json, std::string& error);

}  // namespace kelmar::inspect
