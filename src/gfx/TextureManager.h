#pragma once
// Turns picture files, read through the media door, into device textures
// and shares them by file name:
// every texture made is kept under the name it was asked for, and a later
// request for that name (in any letter case) returns the same texture.
// Only ".jpg" and ".tga" files are read; the extension alone picks the decoder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "gfx/image/PixelBlock.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TextureUtil.h"

namespace kelmar {

class MediaSource;

namespace gpu {
class Device;
}

// How a picture becomes a texture, made by name (single() is also the
// default), so a count of levels cannot be mistaken for a count of extra ones.
struct TextureLoadParams {
    std::uint32_t filter = gpu::filter::Default;     // for the top level
    std::uint32_t mipFilter = gpu::filter::Default;  // for the lower levels, when there are any
    std::uint32_t levelCount = 1;                    // 1 means no mip chain

    constexpr TextureLoadParams() = default;

    // The picture alone.
    static constexpr TextureLoadParams single() { return {}; }
    // The picture and `extraLevels` levels below it, each filtered from the
    // top one.
    static constexpr TextureLoadParams mipmapped(std::uint32_t extraLevels) {
        return TextureLoadParams(extraLevels + 1);
    }
    // mipmapped when above 0, else single: what the scene effects' "mipmaps"
    // properties ask for.
    static constexpr TextureLoadParams withExtraLevels(std::int32_t extraLevels) {
        return extraLevels > 0 ? mipmapped(static_cast<std::uint32_t>(extraLevels)) : single();
    }

private:
    constexpr explicit TextureLoadParams(std::uint32_t levels) : levelCount(levels) {}
};

// One cached texture and the name it was first loaded under.
struct TextureEntry {
    std::string fileName;
    Ref<gpu::Texture> texture;
};

class TextureManager : public RefObject {
public:
    TextureManager(gpu::Device& device, Ref<MediaSource> media);

    // The cached texture of `fileName`, or the picture read, decoded and
    // uploaded, then cached. The params of a name's first load decide its
    // levels and filters. Null when the file is missing, of another kind,
    // refused by its decoder, or the device cannot make the texture; one
    // line on stderr says which.
    Ref<gpu::Texture> loadTexture(std::string_view fileName, const TextureLoadParams& params = TextureLoadParams::single());
    // The same, saying nothing: why there is no texture goes to `problem`,
    // for a caller that reports its own way (a model file's problems once
    // per kind).
    Ref<gpu::Texture> loadTextureQuietly(std::string_view fileName, const TextureLoadParams& params,
                                         std::string& problem);

    // The decoded picture alone: nothing is cached and no texture is made.
    std::optional<PixelBlock> loadPixels(std::string_view fileName);

    // The first entry's texture whose name equals `fileName` ignoring case;
    // slash and backslash are different characters here.
    gpu::Texture* findTexture(std::string_view fileName) const;
    void addTexture(std::string_view fileName, Ref<gpu::Texture> texture);
    const std::vector<TextureEntry>& entries() const { return entries_; }
    // Lets go of the texture cached under `fileName` (any letter case): the
    // next load reads the picture again. Users holding the old
    // texture keep it.
    void forget(std::string_view fileName);

    // A managed texture of (at least 1x1, at most the device's largest) size
    // with the params' level count, in the device's nearest opaque format.
    Ref<gpu::Texture> createTexture(std::uint32_t width, std::uint32_t height, const TextureLoadParams& params);

private:
    // A decoded picture made into the texture of `fileName` and cached;
    // null, with why in `problem`, when the device cannot make it.
    Ref<gpu::Texture> makeTexture(std::string_view fileName, const PixelBlock& picture,
                                  const TextureLoadParams& params, std::string& problem);

    // A decoded picture, or none with why in `problem`.
    std::optional<PixelBlock> readPicture(std::string_view fileName, std::string& problem);

    Ref<gpu::Device> device_;
    Ref<MediaSource> media_;
    std::vector<TextureEntry> entries_;
};

}  // namespace kelmar
