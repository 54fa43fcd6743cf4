#include "app/Screenshot.h"

#include <cstring>

#include "gfx/image/Jpeg.h"
#include "platform/gpu/Device.h"
#include "platform/window/Window.h"

namespace kelmar {

namespace {

// Copies a locked A8R8G8B8 / X8R8G8B8 surface into an opaque picture.
PixelBlock copySurface(gpu::Surface& surface) {
    const gpu::SurfaceDesc& desc = surface.desc();
    gpu::LockedRect locked;
    if (!surface.lockRect(locked, nullptr, gpu::lock::ReadOnly)) return {};
    PixelBlock picture{desc.width, desc.height, std::vector<std::uint32_t>(std::size_t{desc.width} * desc.height)};
    const auto* bytes = static_cast<const std::uint8_t*>(locked.bits);
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::uint32_t* row = picture.pixels.data() + std::size_t{y} * desc.width;
        std::memcpy(row, bytes + static_cast<std::size_t>(locked.pitch) * y, std::size_t{desc.width} * 4);
        for (std::uint32_t x = 0; x < desc.width; ++x) row[x] |= 0xFF000000u;
    }
    surface.unlockRect();
    return picture;
}

}  // namespace

bool writeScreenshot(gpu::Device& device, const std::string& fileName) {
    // The show's picture, as the viewer sees it: at the window's size in a
    // window (not the whole desktop), at the back buffer's in full screen.
    const gpu::PresentParameters& params = device.presentParameters();
    std::uint32_t width = params.backBufferWidth;
    std::uint32_t height = params.backBufferHeight;
    if (params.windowed && params.deviceWindow) {
        width = static_cast<std::uint32_t>(params.deviceWindow->drawableWidth());
        height = static_cast<std::uint32_t>(params.deviceWindow->drawableHeight());
    }
    if (width == 0 || height == 0) return false;
    Ref<gpu::Surface> surface = device.createImageSurface(width, height, gpu::Format::A8R8G8B8);
    if (!surface || !device.getFrontBuffer(surface.get())) return false;
    const PixelBlock picture = copySurface(*surface);
    return !picture.pixels.empty() && writeJpegFile(fileName, picture, 50);
}

PixelBlock readBackBuffer(gpu::Device& device) {
    const gpu::PresentParameters& size = device.presentParameters();
    const std::uint32_t width = size.backBufferWidth, height = size.backBufferHeight;
    PixelBlock picture{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    return readBackBufferInto(device, picture, 0, 0) ? picture : PixelBlock{};
}

bool readBackBufferInto(gpu::Device& device, PixelBlock& picture, std::uint32_t x, std::uint32_t y) {
    // The picture as asked for: an anti-aliased back buffer is read resolved.
    const gpu::PresentParameters& size = device.presentParameters();
    const std::uint32_t width = size.backBufferWidth, height = size.backBufferHeight;
    if (x + std::uint64_t{width} > picture.width || y + std::uint64_t{height} > picture.height) return false;
    std::uint32_t* corner = picture.pixels.data() + std::size_t{y} * picture.width + x;
    if (!device.readBackBuffer(corner, picture.width * 4)) return false;
    // The back buffer's alpha is whatever blending left there; pictures are opaque.
    for (std::uint32_t row = 0; row < height; ++row) {
        std::uint32_t* p = corner + std::size_t{row} * picture.width;
        for (std::uint32_t i = 0; i < width; ++i) p[i] |= 0xFF000000u;
    }
    return true;
}

}  // namespace kelmar
