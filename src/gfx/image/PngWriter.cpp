#include "gfx/image/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "gfx/image/RunLengthDeflate.h"

namespace kelmar {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng reports errors by jumping back here.
bool encodeWithLibpng(std::vector<std::uint8_t>& out, const PixelBlock& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(std::size_t{picture.width} * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rendered frames are mostly smooth gradients and flat areas: the Up
    // filter with run-length deflate at the fastest level encodes them
    // several times faster than libpng's defaults (adaptive filters, level
    // 6) for files about a quarter larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint32_t* pixels = picture.pixels.data() + std::size_t{y} * picture.width;
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            row[x * 3] = static_cast<png_byte>(pixels[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The bytes libpng would write for the same picture and settings, made
// without it: the rows filtered the same way and compressed by our copy of
// zlib's run-length deflate, the stream cut into IDAT chunks of libpng's
// 8 KB. False where that copy would not give the same bytes: pictures of at
// most 16 KB (libpng then shrinks the compression window) and streams that
// zlib would partly store uncompressed.
bool encodeAsLibpngWould(std::vector<std::uint8_t>& out, const PixelBlock& picture) {
    const std::size_t width = picture.width, height = picture.height, rowBytes = width * 3 + 1;
    if (height * rowBytes <= 16384) return false;
    // Filter type Up on every row, the first against a row of zeros.
    std::vector<std::uint8_t> filtered(height * rowBytes);
    const std::vector<std::uint32_t> zeros(width, 0);
    std::uint8_t* f = filtered.data();
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint32_t* row = picture.pixels.data() + y * width;
        const std::uint32_t* prior = y > 0 ? row - width : zeros.data();
        *f++ = PNG_FILTER_VALUE_UP;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = row[x], above = prior[x];
            *f++ = static_cast<std::uint8_t>((p >> 16) - (above >> 16));
            *f++ = static_cast<std::uint8_t>((p >> 8) - (above >> 8));
            *f++ = static_cast<std::uint8_t>(p - above);
        }
    }
    // zlib's header for a 32 KB window at level 1, the stream, the Adler-32.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    stream.reserve(filtered.size() / 2);
    if (!runLengthDeflate(filtered.data(), filtered.size(), stream)) return false;
    const uLong adler = adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> shift));

    auto put32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::uint8_t* data, std::size_t size) {
        put32(static_cast<std::uint32_t>(size));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data, data + size);
        put32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
    };
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    std::uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(picture.width >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(picture.height >> (24 - 8 * i));
    }
    header[8] = 8;                    // bits a channel
    header[9] = PNG_COLOR_TYPE_RGB;   // compression, filter and interlace methods 0
    chunk("IHDR", header, sizeof header);
    constexpr std::size_t kChunkBytes = 8192;
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes)
        chunk("IDAT", stream.data() + at, std::min(kChunkBytes, stream.size() - at));
    chunk("IEND", nullptr, 0);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PixelBlock& picture) {
    std::vector<std::uint8_t> out;
    if (picture.width == 0 || picture.height == 0) return out;
    // About the size a frame compresses to, so the buffer rarely grows.
    out.reserve(std::size_t{picture.width} * picture.height);
    if (encodeAsLibpngWould(out, picture)) return out;
    return encodePngWithLibpng(picture);
}

std::vector<std::uint8_t> encodePngWithLibpng(const PixelBlock& picture) {
    std::vector<std::uint8_t> out;
    if (picture.width == 0 || picture.height == 0) return out;
    out.reserve(std::size_t{picture.width} * picture.height);
    if (!encodeWithLibpng(out, picture)) out.clear();
    return out;
}

bool writeWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    if (!(written && closed)) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

}  // namespace kelmar
