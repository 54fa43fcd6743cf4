/*
 * Saves a PixelBlock as an 8-bit RGB PNG with libpng: writePngFile opens the file and calls
 * encode, and removes the file when the encode or the close fails.
 */
#include "app/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace kelmar {

namespace {

// Encodes into an open file; libpng reports errors by jumping back here.
bool encode(std::FILE* out, const PixelBlock& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Allocated before setjmp, so the buffer already exists whenever a libpng error jumps back.
    std::vector<png_byte> row(std::size_t{picture.width} * 3);
    // A libpng error returns here with a nonzero value, which frees both structs and reports
    // failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            // Pixels are 0xAARRGGBB words: red from bits 16 to 23, green from 8 to 15, blue from 0
            // to 7; alpha is dropped.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(const std::filesystem::path& file, const PixelBlock& picture) {
    // A picture with no pixels fails before any file is created.
    if (picture.width == 0 || picture.height == 0) return false;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool ok = encode(out, picture);
    const bool closed = std::fclose(out) == 0;
    if (!(ok && closed)) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

}  // namespace kelmar
