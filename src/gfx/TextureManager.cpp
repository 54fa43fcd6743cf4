/*
 * Loads pictures through a media source into device textures and lists them by file name, compared
 * without case. loadTexture and loadTextureQuietly return a listed texture first; otherwise they
 * read, decode, upload and list it. loadPixels only reads and decodes. Failures come back as
 * problem text, which loadTexture and loadPixels print on standard error.
 */
#include "gfx/TextureManager.h"

#include <cstdio>
#include <utility>

#include "base/PrintableName.h"
#include "base/Text.h"
#include "gfx/Graphics.h"
#include "gfx/image/ImageFormat.h"
#include "io/MediaSource.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Surface.h"
#include "platform/gpu/TextureUtil.h"

namespace kelmar {

namespace {

// Prints one line: the name as printableName renders it, a colon, then the problem.
void report(std::string_view fileName, std::string_view problem) {
    std::fprintf(stderr, "%s: %.*s\n", printableName(fileName).c_str(), static_cast<int>(problem.size()),
                 problem.data());
}

}  // namespace

TextureManager::TextureManager(gpu::Device& device, Ref<MediaSource> media)
    : device_(&device), media_(std::move(media)) {}

// The checks run in order: unknown extension, failed read, no bytes, then decode error. Each fills
// problem and returns nullopt.
std::optional<PixelBlock> TextureManager::readPicture(std::string_view fileName, std::string& problem) {
    const ImageFormat format = imageFormatOf(fileName);
    if (format == ImageFormat::Unknown) {
        problem = "not a picture kind the engine reads (.jpg or .tga)";
        return std::nullopt;
    }
    const MediaBytes bytes = media_->read(fileName);
    if (!bytes) {
        problem = "cannot open the picture: " + bytes.problem;
        return std::nullopt;
    }
    if (bytes.data.empty()) {
        problem = "cannot read the picture (or it is empty)";
        return std::nullopt;
    }
    DecodeResult decoded = decodeImage(format, {bytes.data.data(), bytes.data.size()});
    if (!decoded.ok()) {
        problem = decoded.error;
        return std::nullopt;
    }
    return std::move(decoded.picture);
}

Ref<gpu::Texture> TextureManager::loadTexture(std::string_view fileName, const TextureLoadParams& params) {
    std::string problem;
    Ref<gpu::Texture> texture = loadTextureQuietly(fileName, params, problem);
    if (!texture) report(fileName, problem);
    return texture;
}

Ref<gpu::Texture> TextureManager::loadTextureQuietly(std::string_view fileName, const TextureLoadParams& params,
                                                     std::string& problem) {
    // A hit ignores params, so a name keeps the level count and filter of its first load.
    if (gpu::Texture* cached = findTexture(fileName)) return cached;
    const std::optional<PixelBlock> picture = readPicture(fileName, problem);
    return picture ? makeTexture(fileName, *picture, params, problem) : nullptr;
}

Ref<gpu::Texture> TextureManager::makeTexture(std::string_view fileName, const PixelBlock& picture,
                                              const TextureLoadParams& params, std::string& problem) {
    Ref<gpu::Texture> texture = createTexture(picture.width, picture.height, params);
    Ref<gpu::Surface> top = texture ? texture->getSurfaceLevel(0) : nullptr;
    const gpu::Rect source{0, 0, static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height)};
    // The pixels are read as X8R8G8B8 at four bytes per pixel, so 256 pixels wide gives 1024 bytes
    // per row. A null texture reports the same message as a failed upload.
    if (!top || !gpu::loadSurfaceFromMemory(*top, nullptr, picture.pixels.data(), gpu::Format::X8R8G8B8,
                                            picture.width * 4, &source, params.filter, 0)) {
        problem = "the device cannot make a texture of " + std::to_string(picture.width) + "x" +
                  std::to_string(picture.height);
        return nullptr;
    }
    top = nullptr;
    // The lower levels are filtered only when params ask for more than one level.
    if (params.levelCount > 1) gpu::filterTexture(*texture, gpu::filter::Default, params.mipFilter);
    // An entry is added only after a successful upload, so a failed name is tried again on the
    // next call.
    addTexture(fileName, texture);
    return texture;
}

std::optional<PixelBlock> TextureManager::loadPixels(std::string_view fileName) {
    std::string problem;
    std::optional<PixelBlock> picture = readPicture(fileName, problem);
    if (!picture) report(fileName, problem);
    return picture;
}

// Linear search in which the first match wins: "A.TGA" finds "a.tga".
gpu::Texture* TextureManager::findTexture(std::string_view fileName) const {
    for (const TextureEntry& entry : entries_)
        if (equalsIgnoreCase(entry.fileName, fileName)) return entry.texture.get();
    return nullptr;
}

void TextureManager::forget(std::string_view fileName) {
    // Drops the list's reference for every entry with that name, ignoring case.
    std::erase_if(entries_, [&](const TextureEntry& entry) { return equalsIgnoreCase(entry.fileName, fileName); });
}

void TextureManager::addTexture(std::string_view fileName, Ref<gpu::Texture> texture) {
    // There is no duplicate check; findTexture keeps returning the earlier entry.
    entries_.push_back({std::string(fileName), std::move(texture)});
}

Ref<gpu::Texture> TextureManager::createTexture(std::uint32_t width, std::uint32_t height,
                                                const TextureLoadParams& params) {
    // Every texture is R8G8B8 in the managed pool with usage 0; params supplies only the level
    // count.
    return gpu::createTexture(*device_, width, height, params.levelCount, 0, gpu::Format::R8G8B8, gpu::Pool::Managed);
}

// Null without a device; otherwise the manager holds the device and the media source.
Ref<TextureManager> Graphics::createTextureManager(Ref<MediaSource> media) {
    if (!device()) return nullptr;
    return makeRef<TextureManager>(*device(), std::move(media));
}

}  // namespace kelmar
