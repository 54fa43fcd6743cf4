#include "gfx/TextureManager.h"

#include <cstdio>
#include <utility>

#include "base/PrintableName.h"
#include "base/Text.h"
#include "gfx/Graphics.h"
#include "gfx/image/ImageFormat.h"
#include "io/FileSystem.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Surface.h"
#include "platform/gpu/TextureUtil.h"

namespace kelmar {

namespace {

void report(std::string_view fileName, std::string_view problem) {
    std::fprintf(stderr, "%s: %.*s\n", printableName(fileName).c_str(), static_cast<int>(problem.size()),
                 problem.data());
}

// Reads and decodes a picture file; none on any failure, with why in `problem`.
std::optional<PixelBlock> readPicture(FileSystem* fileSystem, std::string_view fileName, std::string& problem) {
    const ImageFormat format = imageFormatOf(fileName);
    if (format == ImageFormat::Unknown) {
        problem = "not a picture kind the engine reads (.jpg or .tga)";
        return std::nullopt;
    }
    const std::string name(fileName);
    Ref<FileStream> stream = fileSystem ? fileSystem->createStream() : makeRef<FileStream>();
    if (!stream->open(name.c_str(), OpenExisting | AccessRead)) {
        problem = "cannot open the picture: " + stream->problem();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    const bool read = stream->readWhole(bytes);
    stream = nullptr;
    if (!read || bytes.empty()) {
        problem = "cannot read the picture (or it is empty)";
        return std::nullopt;
    }
    DecodeResult decoded = decodeImage(format, {bytes.data(), bytes.size()});
    if (!decoded.ok()) {
        problem = decoded.error;
        return std::nullopt;
    }
    return std::move(decoded.picture);
}

}  // namespace

TextureManager::TextureManager(gpu::Device& device) : device_(&device) {}

Ref<gpu::Texture> TextureManager::loadTexture(FileSystem* fileSystem, std::string_view fileName,
                                              const TextureLoadParams& params) {
    std::string problem;
    Ref<gpu::Texture> texture = loadTextureQuietly(fileSystem, fileName, params, problem);
    if (!texture) report(fileName, problem);
    return texture;
}

Ref<gpu::Texture> TextureManager::loadTextureQuietly(FileSystem* fileSystem, std::string_view fileName,
                                                     const TextureLoadParams& params, std::string& problem) {
    if (gpu::Texture* cached = findTexture(fileName)) return cached;
    const std::optional<PixelBlock> picture = readPicture(fileSystem, fileName, problem);
    return picture ? makeTexture(fileName, *picture, params, problem) : nullptr;
}

Ref<gpu::Texture> TextureManager::makeTexture(std::string_view fileName, const PixelBlock& picture,
                                              const TextureLoadParams& params, std::string& problem) {
    Ref<gpu::Texture> texture = createTexture(picture.width, picture.height, params);
    Ref<gpu::Surface> top = texture ? texture->getSurfaceLevel(0) : nullptr;
    const gpu::Rect source{0, 0, static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height)};
    if (!top || !gpu::loadSurfaceFromMemory(*top, nullptr, picture.pixels.data(), gpu::Format::X8R8G8B8,
                                            picture.width * 4, &source, params.filter, 0)) {
        problem = "the device cannot make a texture of " + std::to_string(picture.width) + "x" +
                  std::to_string(picture.height);
        return nullptr;
    }
    top = nullptr;
    if (params.levelCount > 1) gpu::filterTexture(*texture, gpu::filter::Default, params.mipFilter);
    addTexture(fileName, texture);
    return texture;
}

std::optional<PixelBlock> TextureManager::loadPixels(FileSystem* fileSystem, std::string_view fileName) {
    std::string problem;
    std::optional<PixelBlock> picture = readPicture(fileSystem, fileName, problem);
    if (!picture) report(fileName, problem);
    return picture;
}

gpu::Texture* TextureManager::findTexture(std::string_view fileName) const {
    for (const TextureEntry& entry : entries_)
        if (equalsIgnoreCase(entry.fileName, fileName)) return entry.texture.get();
    return nullptr;
}

void TextureManager::addTexture(std::string_view fileName, Ref<gpu::Texture> texture) {
    entries_.push_back({std::string(fileName), std::move(texture)});
}

Ref<gpu::Texture> TextureManager::createTexture(std::uint32_t width, std::uint32_t height,
                                                const TextureLoadParams& params) {
    return gpu::createTexture(*device_, width, height, params.levelCount, 0, gpu::Format::R8G8B8, gpu::Pool::Managed);
}

Ref<TextureManager> Graphics::createTextureManager() {
    if (!device()) return nullptr;
    return makeRef<TextureManager>(*device());
}

}  // namespace kelmar
