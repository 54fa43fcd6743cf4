/*
 * Adapts texture requests to what the device offers and moves pictures into surfaces. Source
 * pixels are first unpacked into a Picture of 32-bit ARGB values. scaleInto then resamples that
 * Picture straight into a locked destination rectangle, using point, bilinear or box filtering.
 * loadSurfaceFromMemory does this once from caller memory. filterTexture repeats it level by
 * level, reading each level from the one above, so a level must be written before the next one is
 * built from it.
 */
#include "platform/gpu/TextureUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gpu/Device.h"

namespace kelmar::gpu {

namespace {

// Decides whether createTexture asks for A8R8G8B8 or X8R8G8B8.
bool hasAlpha(Format format) { return format == Format::A8R8G8B8 || format == Format::A1R5G5B5 || format == Format::A4R4G4B4; }

// A picture as 32-bit ARGB values, for filtering.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // Coordinates outside the picture clamp to the edge: x = -1 reads column 0 and x = width reads
    // the last column. A picture must be at least 1x1.
    std::uint32_t at(std::int64_t x, std::int64_t y) const {
        x = std::clamp<std::int64_t>(x, 0, width - 1);
        y = std::clamp<std::int64_t>(y, 0, height - 1);
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
};

std::uint32_t channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Bilinear sample at (x, y) in source pixel units (pixel centres at +0.5).
std::uint32_t sampleLinear(const Picture& p, float x, float y) {
    // Moves from pixel edges to pixel centres. A sample at x = 1.0 gives fx = 0.5, so columns 0
    // and 1 are mixed half and half.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const auto x0 = static_cast<std::int64_t>(std::floor(fx)), y0 = static_cast<std::int64_t>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    const std::uint32_t c00 = p.at(x0, y0), c10 = p.at(x0 + 1, y0), c01 = p.at(x0, y0 + 1), c11 = p.at(x0 + 1, y0 + 1);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float top = static_cast<float>(channel(c00, shift)) * (1 - ax) + static_cast<float>(channel(c10, shift)) * ax;
        const float bottom = static_cast<float>(channel(c01, shift)) * (1 - ax) + static_cast<float>(channel(c11, shift)) * ax;
        const float v = top * (1 - ay) + bottom * ay;
        // Each channel is rounded and kept within 0..255 before being packed back into its byte.
        result |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return result;
}

// Average of the source pixels a destination pixel covers (shrinking).
std::uint32_t sampleBox(const Picture& p, float x0, float y0, float x1, float y1) {
    const auto ix0 = static_cast<std::int64_t>(std::floor(x0)), iy0 = static_cast<std::int64_t>(std::floor(y0));
    // Every destination pixel covers at least one source pixel per axis. Shrinking 4 columns to 3
    // gives sx = 4/3, so destination x = 1 spans 1.33..2.67 and averages columns 1 and 2, each at
    // full weight.
    const auto ix1 = std::max(ix0 + 1, static_cast<std::int64_t>(std::ceil(x1)));
    const auto iy1 = std::max(iy0 + 1, static_cast<std::int64_t>(std::ceil(y1)));
    std::uint64_t sum[4] = {0, 0, 0, 0};
    std::uint64_t count = 0;
    for (std::int64_t y = iy0; y < iy1; ++y)
        for (std::int64_t x = ix0; x < ix1; ++x) {
            const std::uint32_t c = p.at(x, y);
            for (int i = 0; i < 4; ++i) sum[i] += channel(c, i * 8);
            ++count;
        }
    std::uint32_t result = 0;
    // Rounded average per channel; count is at least 1 because of the max above.
    for (int i = 0; i < 4; ++i) result |= static_cast<std::uint32_t>((sum[i] + count / 2) / count) << (i * 8);
    return result;
}

// Scales `source` to width x height with the filter, writing each pixel OR
// `setBits` straight into the rows of the locked rectangle.
void scaleInto(const Picture& source, std::uint32_t width, std::uint32_t height, std::uint32_t filterType,
               const LockedRect& destination, std::uint32_t setBits) {
    const float sx = static_cast<float>(source.width) / static_cast<float>(width);
    const float sy = static_cast<float>(source.height) / static_cast<float>(height);
    // A same-size copy takes pixels one for one and ignores the filter.
    const bool same = source.width == width && source.height == height;
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(destination.bits) +
                                                     static_cast<std::size_t>(y) * destination.pitch);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t c;
            const float cx = (static_cast<float>(x) + 0.5f) * sx, cy = (static_cast<float>(y) + 0.5f) * sy;
            if (same)
                c = source.pixels[static_cast<std::size_t>(y) * width + x];
            else if (filterType == filter::None || filterType == filter::Point)
                c = source.at(static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy));
            else if (sx > 1.0f || sy > 1.0f)
                c = sampleBox(source, static_cast<float>(x) * sx, static_cast<float>(y) * sy,
                              static_cast<float>(x + 1) * sx, static_cast<float>(y + 1) * sy);
            else
                c = sampleLinear(source, cx, cy);
            // setBits forces alpha to 0xFF for destinations without alpha.
            row[x] = c | setBits;
        }
    }
}

}  // namespace

Ref<Texture> createTexture(Device& device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                           std::uint32_t usage, Format format, Pool pool) {
    const DeviceCaps& caps = device.caps();
    // Sizes are kept between 1 and the device's maximum texture size.
    width = std::clamp<std::uint32_t>(width, 1, caps.maxTextureWidth);
    height = std::clamp<std::uint32_t>(height, 1, caps.maxTextureHeight);
    // filter::Default counts as 0 levels, the value the header gives for the full chain.
    if (levels == filter::Default) levels = 0;
    return device.createTexture(width, height, levels, usage, hasAlpha(format) ? Format::A8R8G8B8 : Format::X8R8G8B8,
                                pool);
}

bool loadSurfaceFromMemory(Surface& destination, const Rect* destRect, const void* source, Format sourceFormat,
                           std::uint32_t sourcePitch, const Rect* sourceRect, std::uint32_t filterFlags,
                           Color colorKey) {
    // The source rectangle is required because it alone gives the picture's size.
    if (!source || !sourceRect) return false;
    const std::uint32_t bytes = formatBytesPerPixel(sourceFormat);
    if (sourceFormat != Format::A8R8G8B8 && sourceFormat != Format::X8R8G8B8 && sourceFormat != Format::R8G8B8)
        return false;
    if (sourceRect->right <= sourceRect->left || sourceRect->bottom <= sourceRect->top || sourceRect->left < 0 ||
        sourceRect->top < 0)
        return false;
    Picture picture;
    picture.width = static_cast<std::uint32_t>(sourceRect->right - sourceRect->left);
    picture.height = static_cast<std::uint32_t>(sourceRect->bottom - sourceRect->top);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const auto* base = static_cast<const std::uint8_t*>(source);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = base + static_cast<std::size_t>(sourceRect->top + static_cast<std::int32_t>(y)) * sourcePitch +
                                  static_cast<std::size_t>(sourceRect->left) * bytes;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytes;
            // Bytes are read in memory order as blue, green, red, with alpha forced to 0xFF. Only
            // an A8R8G8B8 source then takes its own alpha from the fourth byte.
            std::uint32_t c = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            if (sourceFormat == Format::A8R8G8B8) c = (c & 0x00FFFFFFu) | (std::uint32_t{p[3]} << 24);
            // The key is compared with the full ARGB value, so for sources without alpha the key
            // must carry alpha 0xFF to match. A key of 0 turns keying off.
            if (colorKey != 0 && c == colorKey) c = 0;
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = c;
        }
    }
    const SurfaceDesc& d = destination.desc();
    Rect target = destRect ? *destRect : Rect{0, 0, static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height)};
    if (target.right <= target.left || target.bottom <= target.top) return false;
    // Default loads use Triangle, which scaleInto treats like any other type apart from None and
    // Point.
    std::uint32_t type = filterFlags == filter::Default ? filter::Triangle : (filterFlags & filter::TypeMask);
    LockedRect locked;
    // Locking with the target rectangle makes locked.bits point at its top-left pixel, with rows
    // locked.pitch apart.
    if (!destination.lockRect(locked, &target, 0)) return false;
    const bool opaque = d.format == Format::X8R8G8B8;
    scaleInto(picture, static_cast<std::uint32_t>(target.right - target.left),
              static_cast<std::uint32_t>(target.bottom - target.top), type, locked, opaque ? 0xFF000000u : 0u);
    // The result of unlocking decides the result of the whole load.
    return destination.unlockRect();
}

bool filterTexture(Texture& texture, std::uint32_t sourceLevel, std::uint32_t filterFlags) {
    if (sourceLevel == filter::Default) sourceLevel = 0;
    if (sourceLevel >= texture.levelCount()) return false;
    // Building mip levels defaults to the box filter, which averages 2x2 blocks when a level
    // halves.
    const std::uint32_t type = filterFlags == filter::Default ? filter::Box : (filterFlags & filter::TypeMask);
    for (std::uint32_t level = sourceLevel + 1; level < texture.levelCount(); ++level) {
        SurfaceDesc above, below;
        texture.getLevelDesc(level - 1, above);
        texture.getLevelDesc(level, below);
        Picture picture;
        picture.width = above.width;
        picture.height = above.height;
        picture.pixels.resize(static_cast<std::size_t>(above.width) * above.height);
        LockedRect locked;
        // A read-only lock makes unlockRect skip the upload of the level being read.
        if (!texture.lockRect(level - 1, locked, nullptr, lock::ReadOnly)) return false;
        // Rows are copied one at a time so the lock's pitch is respected.
        for (std::uint32_t y = 0; y < above.height; ++y)
            std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * above.width],
                        static_cast<const std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch,
                        above.width * 4);
        texture.unlockRect(level - 1);
        if (!texture.lockRect(level, locked, nullptr, 0)) return false;
        // The level below is written in full from the level just read.
        scaleInto(picture, below.width, below.height, type, locked, 0u);
        texture.unlockRect(level);
    }
    return true;
}

}  // namespace kelmar::gpu
