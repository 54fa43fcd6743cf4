// Any text read as a scene of both generations.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/lightwave/LightWaveScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kelmar::readLightWave6Scene(text);
    kelmar::readLightWave5Scene(text);
    return 0;
}
