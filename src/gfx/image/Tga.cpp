/*
 * Decodes and encodes run-length TGA pictures of type 10 at 24 bits. decodeTga checks the header
 * and skips the image ID and colour map. It then checks that the file holds the fewest packet
 * bytes every row could need, and hands each row to decodeRow with one read position that carries
 * on from row to row. encodeTga writes an 18-byte header whose descriptor byte stays zero, then
 * rows from last to first, each packed by encodeRow.
 */
#include "gfx/image/Tga.h"

#include <algorithm>
#include <string>

namespace kelmar {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kRunLengthTrueColour = 10;
constexpr std::uint8_t kDepth = 24;
constexpr std::uint8_t kTopRowFirst = 0x20;  // image descriptor: origin at the top
constexpr std::uint32_t kMaxPacketPixels = 128;
constexpr std::size_t kBytesPerPixel = 3;

// Little-endian: bytes 0x40, 0x01 give 0x0140 = 320.
std::uint32_t readLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8;
}

// The file stores each pixel blue, green, red, so the bytes are passed to packPixel in reverse.
std::uint32_t pixelAt(const std::uint8_t* bgr) { return packPixel(bgr[2], bgr[1], bgr[0]); }

// Reads the packets of one row into `row`; false when the data runs out.
bool decodeRow(std::span<const std::uint8_t> file, std::size_t& pos, std::uint32_t* row, std::uint32_t width) {
    std::uint32_t x = 0;
    while (x < width) {
        if (pos >= file.size()) return false;
        const std::uint8_t header = file[pos++];
        // The low seven bits hold the count minus one, so one header covers 1 to 128 pixels; the
        // high bit marks a run packet.
        const std::uint32_t count = (header & 0x7Fu) + 1;
        // A packet longer than what is left of the row contributes only `kept` pixels, and the
        // rest are dropped rather than carried into the next row.
        const std::uint32_t kept = std::min(count, width - x);
        if (header & 0x80) {
            if (file.size() - pos < kBytesPerPixel) return false;
            std::fill_n(row + x, kept, pixelAt(&file[pos]));
            pos += kBytesPerPixel;
        } else {
            // A raw packet consumes all `count` pixels from the file even when fewer are kept, so
            // the next header is read from the right place.
            const std::size_t bytes = count * kBytesPerPixel;
            if (file.size() - pos < bytes) return false;
            for (std::uint32_t i = 0; i < kept; ++i) row[x + i] = pixelAt(&file[pos + i * kBytesPerPixel]);
            pos += bytes;
        }
        x += kept;
    }
    return true;
}

}  // namespace

DecodeResult decodeTga(std::span<const std::uint8_t> file, std::size_t maxPixels) {
    if (file.size() < kHeaderSize) return DecodeResult::failure("shorter than a TGA header");
    const std::uint8_t imageType = file[2];
    const std::uint8_t depth = file[16];
    if (imageType != kRunLengthTrueColour)
        return DecodeResult::failure("TGA image type " + std::to_string(imageType) +
                                     " is not run-length-encoded true colour (10)");
    if (depth != kDepth) return DecodeResult::failure("TGA pixel depth " + std::to_string(depth) + " is not 24");

    const std::uint32_t width = readLe16(file, 12);
    const std::uint32_t height = readLe16(file, 14);
    const std::size_t pixelCount = std::size_t{width} * height;
    if (pixelCount > maxPixels)
        return DecodeResult::failure("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                     " is too large (at most " + std::to_string(maxPixels) + " pixels)");

    // The image ID and a colour map, when present, stand before the pixels.
    std::size_t pos = kHeaderSize + file[0];
    // Byte 1 flags a colour map; its entry count (bytes 5-6) times its entry size in bits (byte
    // 7), rounded up to whole bytes, is skipped: 256 entries of 24 bits are 768 bytes.
    if (file[1] != 0) pos += std::size_t{readLe16(file, 5)} * ((file[7] + 7u) / 8u);

    // Every row needs at least one 4-byte packet per 128 pixels: checking that
    // first keeps a short file from allocating a picture it cannot fill.
    const std::size_t packetsPerRow = (width + kMaxPacketPixels - 1) / kMaxPacketPixels;
    // Each packet takes at least 4 bytes and covers at most 128 pixels, so a width of 300 needs 3
    // packets a row and 100 rows need at least 1200 bytes. The pos > size test catches an ID or
    // colour map longer than the file.
    if (pos > file.size() || (file.size() - pos) / (1 + kBytesPerPixel) < packetsPerRow * height)
        return DecodeResult::failure("TGA pixel data ends early");

    PixelBlock picture{width, height, std::vector<std::uint32_t>(pixelCount)};
    const bool topRowFirst = (file[17] & kTopRowFirst) != 0;
    for (std::uint32_t i = 0; i < height; ++i) {
        // Without the top-origin bit, the first row in the file is the bottom one: with height 3,
        // i = 0 fills row 2.
        const std::uint32_t y = topRowFirst ? i : height - 1 - i;
        if (!decodeRow(file, pos, picture.pixels.data() + std::size_t{y} * width, width))
            return DecodeResult::failure("TGA pixel data ends early");
    }
    return {std::move(picture), {}};
}

namespace {

// Writes the low three bytes of the pixel, lowest first; the top byte is never written.
void appendPixel(std::vector<std::uint8_t>& out, std::uint32_t pixel) {
    out.push_back(static_cast<std::uint8_t>(pixel));
    out.push_back(static_cast<std::uint8_t>(pixel >> 8));
    out.push_back(static_cast<std::uint8_t>(pixel >> 16));
}

// Runs of two or more equal pixels become run packets, everything between
// them raw packets; no packet crosses the end of the row.
void encodeRow(std::vector<std::uint8_t>& out, const std::uint32_t* row, std::uint32_t width) {
    // Only the low 24 bits are compared, matching what appendPixel writes, so pixels differing
    // only in the top byte share a run.
    const auto sameColour = [](std::uint32_t a, std::uint32_t b) { return ((a ^ b) & 0xFFFFFFu) == 0; };
    std::uint32_t x = 0;
    while (x < width) {
        std::uint32_t run = 1;
        while (x + run < width && run < kMaxPacketPixels && sameColour(row[x + run], row[x])) ++run;
        if (run > 1) {
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            appendPixel(out, row[x]);
            x += run;
            continue;
        }
        std::uint32_t raw = 1;
        // A raw packet stops just before two equal pixels so they can open a run: A B C C D
        // becomes header 0x01 with A B, then 0x81 with C, then 0x00 with D.
        while (x + raw < width && raw < kMaxPacketPixels &&
               !(x + raw + 1 < width && sameColour(row[x + raw], row[x + raw + 1])))
            ++raw;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::uint32_t i = 0; i < raw; ++i) appendPixel(out, row[x + i]);
        x += raw;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeTga(const PixelBlock& picture) {
    // Bytes left at zero mean no image ID, no colour map, and a bottom-left origin.
    std::vector<std::uint8_t> out(kHeaderSize, 0);
    out[2] = kRunLengthTrueColour;
    out[12] = static_cast<std::uint8_t>(picture.width);
    out[13] = static_cast<std::uint8_t>(picture.width >> 8);
    out[14] = static_cast<std::uint8_t>(picture.height);
    out[15] = static_cast<std::uint8_t>(picture.height >> 8);
    out[16] = kDepth;
    for (std::uint32_t i = 0; i < picture.height; ++i) {
        const std::uint32_t y = picture.height - 1 - i;
        encodeRow(out, picture.pixels.data() + std::size_t{y} * picture.width, picture.width);
    }
    return out;
}

}  // namespace kelmar
