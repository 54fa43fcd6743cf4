/*
 * Decodes a picture by the format its name implies and writes its kind, size and a CRC-32 of the
 * decoded pixels as one JSON object. The CRC covers each pixel's bytes lowest first, so hosts of
 * either byte order give the same value.
 */
#include <bit>
#include <cstdio>

#include "MediaInspector.h"
#include "gfx/image/ImageFormat.h"
#include "io/rar/Crc32.h"

namespace kelmar::inspect {

namespace {

std::uint32_t crc32OfPixels(const std::vector<std::uint32_t>& pixels) {
    // On a little-endian host the vector's memory already holds each pixel lowest byte first, so
    // one pass over the whole buffer gives the same CRC as the per-pixel loop.
    if constexpr (std::endian::native == std::endian::little) {
        return crc32(pixels.data(), pixels.size() * sizeof(std::uint32_t));
    } else {
        std::uint32_t crc = 0;
        for (const std::uint32_t p : pixels) {
            // Splits the pixel into bytes lowest first, matching the little-endian memory layout
            // the other branch hashes directly.
            const std::uint8_t bytes[4] = {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16),
                                           std::uint8_t(p >> 24)};
            crc = crc32Update(crc, bytes, sizeof bytes);
        }
        return crc;
    }
}

}  // namespace

bool inspectPicture(const MediaFile& file, JsonWriter& json, std::string& error) {
    const ImageFormat format = imageFormatOf(file.name);
    const DecodeResult decoded = decodeImage(format, file.bytes);
    if (!decoded.ok()) {
        error = decoded.error;
        return false;
    }
    // Eight hex digits plus the terminating null.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", crc32OfPixels(decoded.picture.pixels));
    json.beginObject()
        .key("kind").value(imageFormatName(format))
        .key("width").value(std::int64_t{decoded.picture.width})
        .key("height").value(std::int64_t{decoded.picture.height})
        .key("crc32").value(crc)
        .endObject();
    return true;
}

}  // namespace kelmar::inspect
