/*
 * Encodes a PixelBlock as baseline JPEG with libjpeg, into a byte vector that grows as needed, and
 * can write the result to a file. encodeJpeg checks the picture's shape and builds a Compressor,
 * whose destination manager hands libjpeg the vector in 64 KB chunks. compress() runs every
 * library call after one setjmp point, so a libjpeg error returns false instead of ending the
 * process. When compression finishes, the destination trims the vector to the bytes actually
 * written. writeJpegFile encodes first and only then opens the file.
 */
#include <algorithm>
#include <bit>
#include <fstream>
#include <new>
#include <system_error>

#include <jerror.h>

#include "gfx/image/Jpeg.h"
#include "gfx/image/JpegErrorHandler.h"

namespace kelmar {

namespace {

// The pixel block read as bytes in memory order, with the alpha byte ignored.
constexpr J_COLOR_SPACE kPixelLayout = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
// Growth step of the output vector: each time libjpeg fills the buffer, the vector gains 64 KB
// more room.
constexpr std::size_t kChunk = 64 * 1024;

// Collects the compressed bytes in a vector that grows by chunks.
struct VectorDestination {
    jpeg_destination_mgr manager{};
    std::vector<std::uint8_t>* out;

    explicit VectorDestination(std::vector<std::uint8_t>& bytes) : out(&bytes) {
        manager.init_destination = [](j_compress_ptr info) {
            // Gives libjpeg its first chunk. A failed allocation is raised as a libjpeg error, so
            // it reaches compress()'s setjmp point.
            if (!grow(info, 0)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
        };
        manager.empty_output_buffer = [](j_compress_ptr info) -> boolean {
            // The library asks only when the whole buffer is full.
            if (!grow(info, self(info)->out->size())) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
            return TRUE;
        };
        manager.term_destination = [](j_compress_ptr info) {
            // Drops the unused tail of the last chunk. For example, with 131072 bytes allocated
            // and 1000 still free, 130072 bytes stay.
            self(info)->out->resize(self(info)->out->size() - info->dest->free_in_buffer);
        };
    }

    static VectorDestination* self(j_compress_ptr info) { return reinterpret_cast<VectorDestination*>(info->dest); }

    // Makes room for one more chunk after the first `used` bytes; false when
    // memory runs out (reported through libjpeg, never by an exception
    // crossing its C frames).
    static bool grow(j_compress_ptr info, std::size_t used) {
        auto& bytes = *self(info)->out;
        try {
            bytes.resize(used + kChunk);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The pointer is taken after resize because the storage may have moved.
        info->dest->next_output_byte = bytes.data() + used;
        info->dest->free_in_buffer = kChunk;
        return true;
    }
};

struct Compressor {
    jpeg_compress_struct info{};
    jpeg::ErrorHandler errors;
    VectorDestination destination;

    // The error manager is set before jpeg_create_compress runs, because libjpeg needs info.err
    // during creation.
    explicit Compressor(std::vector<std::uint8_t>& out) : destination(out) { info.err = errors.install(); }
    // Runs whether compress() finished or jumped out, so the library's memory is released either
    // way.
    ~Compressor() { jpeg_destroy_compress(&info); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

bool compress(Compressor& c, const PixelBlock& picture, int quality) {
    if (setjmp(c.errors.jump)) return false;
    jpeg_create_compress(&c.info);
    c.info.dest = &c.destination.manager;
    c.info.image_width = picture.width;
    c.info.image_height = picture.height;
    // Four bytes a pixel, read in the layout that skips the alpha byte on either byte order.
    c.info.input_components = 4;
    c.info.in_color_space = kPixelLayout;
    jpeg_set_defaults(&c.info);
    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100. TRUE keeps the
    // quantisation tables within baseline limits.
    jpeg_set_quality(&c.info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&c.info, TRUE);
    // One row per call, addressed from next_scanline, so each row is given exactly once and in
    // order.
    while (c.info.next_scanline < c.info.image_height) {
        // libjpeg only reads the rows it is given.
        auto* row = const_cast<std::uint32_t*>(picture.pixels.data() + std::size_t{c.info.next_scanline} * picture.width);
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        jpeg_write_scanlines(&c.info, rows, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const PixelBlock& picture, int quality) {
    std::vector<std::uint8_t> out;
    // Refuses empty pictures and blocks whose pixel count does not match width x height (e.g. 4x4
    // with 15 values) before libjpeg reads any rows.
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height)
        return out;
    Compressor compressor(out);
    // A jump out may leave partial bytes in the vector. Clearing them turns every failure into an
    // empty result.
    if (!compress(compressor, picture, quality)) out.clear();
    return out;
}

bool writeJpegFile(const std::filesystem::path& file, const PixelBlock& picture, int quality) {
    const std::vector<std::uint8_t> bytes = encodeJpeg(picture, quality);
    if (bytes.empty()) return false;
    // Opened only after encoding has succeeded, so a failed encode never truncates an existing
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // close() flushes, and the stream state checked next also reflects that final flush.
    out.close();
    if (out) return true;
    std::error_code ignored;
    // Removes the partial file. The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove(file, ignored);
    return false;
}

}  // namespace kelmar
