#pragma once
// Texture helpers on top of the device: creation that adapts the request to
// what the device supports, copying a picture from memory into a surface
// with filtering, and building the lower mip levels.

#include <cstdint>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::gpu {

class Device;
class Surface;
class Texture;

// Filter choices for loadSurfaceFromMemory and filterTexture.
namespace filter {
constexpr std::uint32_t Default = 0xFFFFFFFF;  // -1: triangle when loading, box when filtering
constexpr std::uint32_t None = 1, Point = 2, Linear = 3, Triangle = 4, Box = 5;
constexpr std::uint32_t TypeMask = 0xFF;
constexpr std::uint32_t MirrorU = 0x10000, MirrorV = 0x20000, Mirror = 0x70000, Dither = 0x80000;
}

// A texture of at least 1x1 at most the device's maximum size, in the
// nearest format the device has (formats without alpha become X8R8G8B8,
// with alpha A8R8G8B8); levels 0 or filter::Default gives the full chain.
Ref<Texture> createTexture(Device& device, std::uint32_t width, std::uint32_t height,
                           std::uint32_t levels, std::uint32_t usage, Format format, Pool pool);

// Copies `sourceRect` (required: it gives the picture's size) of a picture in memory
// into `destRect` of `destination` (all of it when null), scaling with the
// filter. Source formats: A8R8G8B8, X8R8G8B8 and R8G8B8. A non-zero
// colour key turns source pixels of that colour (alpha included) into
// transparent black.
bool loadSurfaceFromMemory(Surface& destination, const Rect* destRect, const void* source,
                           Format sourceFormat, std::uint32_t sourcePitch, const Rect* sourceRect,
                           std::uint32_t filter, Color colorKey);

// Rebuilds every level below `sourceLevel` (filter::Default: level 0) from
// the level above it.
bool filterTexture(Texture& texture, std::uint32_t sourceLevel, std::uint32_t filter);

}  // namespace kelmar::gpu
