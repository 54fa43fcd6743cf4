#include <algorithm>
#include <bit>
#include <string>

#include <jerror.h>

#include "gfx/image/Jpeg.h"
#include "gfx/image/JpegErrorHandler.h"

namespace kelmar {

namespace {

// libjpeg-turbo writes our pixel layout directly: the bytes of
// 0xFF000000 | R << 16 | G << 8 | B in memory order, alpha set to 0xFF.
constexpr J_COLOR_SPACE kPixelLayout = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Serves the whole file block at once. Running out of data is an error:
// the picture would be incomplete.
struct MemorySource {
    jpeg_source_mgr manager{};
    std::span<const std::uint8_t> file;

    explicit MemorySource(std::span<const std::uint8_t> bytes) : file(bytes) {
        manager.init_source = [](j_decompress_ptr info) {
            auto* self = reinterpret_cast<MemorySource*>(info->src);
            info->src->next_input_byte = self->file.data();
            info->src->bytes_in_buffer = self->file.size();
        };
        manager.fill_input_buffer = [](j_decompress_ptr info) -> boolean {
            ERREXIT(info, JERR_INPUT_EOF);
            return FALSE;
        };
        manager.skip_input_data = [](j_decompress_ptr info, long count) {
            if (count <= 0) return;
            const auto skip = static_cast<std::size_t>(count);
            if (skip > info->src->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
            info->src->next_input_byte += skip;
            info->src->bytes_in_buffer -= skip;
        };
        manager.resync_to_restart = jpeg_resync_to_restart;
        manager.term_source = [](j_decompress_ptr) {};
    }
};

struct Decompressor {
    jpeg_decompress_struct info{};
    jpeg::ErrorHandler errors;
    MemorySource source;

    explicit Decompressor(std::span<const std::uint8_t> file) : source(file) { info.err = errors.install(); }
    // Safe also when creation never happened: the structure is zeroed.
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The two steps below run everything libjpeg may abort, each after its own
// setjmp point and with nothing but plain values in its frame: the jump
// then skips no destructor and clobbers nothing that is read afterwards.

bool readHeader(Decompressor& d) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.info.src = &d.source.manager;
    jpeg_read_header(&d.info, TRUE);
    return true;
}

// Decodes at full size into `pixels`, image_width x image_height values.
bool readPixels(Decompressor& d, std::uint32_t* pixels) {
    if (setjmp(d.errors.jump)) return false;
    d.info.out_color_space = kPixelLayout;
    jpeg_start_decompress(&d.info);
    constexpr JDIMENSION kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION first = d.info.output_scanline;
        const JDIMENSION count = std::min(kRowsPerCall, d.info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(pixels + std::size_t{first + i} * d.info.output_width);
        jpeg_read_scanlines(&d.info, rows, count);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

DecodeResult decodeJpeg(std::span<const std::uint8_t> file, std::size_t maxPixels) {
    Decompressor decompressor(file);
    if (!readHeader(decompressor)) return DecodeResult::failure(decompressor.errors.message);
    const std::uint32_t width = decompressor.info.image_width;
    const std::uint32_t height = decompressor.info.image_height;
    if (std::size_t{width} * height > maxPixels)
        return DecodeResult::failure("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                     " is too large (at most " + std::to_string(maxPixels) + " pixels)");
    PixelBlock picture{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    if (!readPixels(decompressor, picture.pixels.data())) return DecodeResult::failure(decompressor.errors.message);
    return {std::move(picture), {}};
}

}  // namespace kelmar
