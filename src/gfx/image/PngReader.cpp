/*
 * Reads a PNG file into a PixelBlock through libpng's row interface. Transforms set after the
 * header turn every colour type and bit depth into 8-bit RGB. Each row is then packed into opaque
 * pixels. Any libpng error jumps back to the setjmp point, and the picture stays empty.
 */
#include "gfx/image/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace kelmar {

PixelBlock readPngFile(const std::filesystem::path& file) {
    PixelBlock picture;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return picture;
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = read ? png_create_info_struct(read) : nullptr;
    // A libpng error returns here through setjmp and falls through to the cleanup below.
    if (info && !setjmp(png_jmpbuf(read))) {
        png_init_io(read, f);
        png_read_info(read, info);
        // Every colour type and depth becomes 8-bit RGB.
        png_set_expand(read);
        png_set_strip_16(read);
        png_set_strip_alpha(read);
        png_set_gray_to_rgb(read);
        png_read_update_info(read, info);
        const std::uint32_t width = png_get_image_width(read, info), height = png_get_image_height(read, info);
        // Refuses oversized pictures, and any layout the transforms did not bring to 3 bytes a
        // pixel; for example, a width of 100 needs 300 row bytes.
        if (std::size_t{width} * height <= kMaxPicturePixels && png_get_rowbytes(read, info) == width * 3u) {
            std::vector<png_byte> row(std::size_t{width} * 3);
            PixelBlock rows{width, height, {}};
            rows.pixels.reserve(std::size_t{width} * height);
            for (std::uint32_t y = 0; y < height; ++y) {
                png_read_row(read, row.data(), nullptr);
                for (std::uint32_t x = 0; x < width; ++x)
                    rows.pixels.push_back(packPixel(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
            }
            // Assigned only after every row has been read, so a jump during reading leaves the
            // result empty.
            picture = std::move(rows);
        }
    }
    // Runs on every path once the file is open. info is passed only when it was made.
    png_destroy_read_struct(&read, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return picture;
}

}  // namespace kelmar
