/*
 * Maps a file name's extension to a picture kind, names that kind for messages, and hands a file's
 * bytes to the matching decoder. Only the extension decides, whatever the bytes hold.
 */
#include "gfx/image/ImageFormat.h"

#include "base/Text.h"
#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"

namespace kelmar {

ImageFormat imageFormatOf(std::string_view fileName) {
    // Only the exact ending counts: "photo.JPG" is Jpeg, but "photo.jpeg" and "x.jpg.bak" are
    // Unknown.
    if (endsWithIgnoreCase(fileName, ".jpg")) return ImageFormat::Jpeg;
    if (endsWithIgnoreCase(fileName, ".tga")) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

std::string_view imageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg: return "jpeg";
        case ImageFormat::Tga: return "tga";
        // Unknown breaks out to the shared fallback below, and with no default case every
        // enumerator is listed.
        case ImageFormat::Unknown: break;
    }
    return "unknown";
}

DecodeResult decodeImage(ImageFormat format, std::span<const std::uint8_t> file, std::size_t maxPixels) {
    switch (format) {
        case ImageFormat::Jpeg: return decodeJpeg(file, maxPixels);
        case ImageFormat::Tga: return decodeTga(file, maxPixels);
        case ImageFormat::Unknown: break;
    }
    return DecodeResult::failure("not a picture kind the engine reads (.jpg or .tga)");
}

}  // namespace kelmar
