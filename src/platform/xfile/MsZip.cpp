/*
 * Inflates the block-compressed .x body with zlib. inflateMsZip reads the declared size and
 * refuses it when it is out of proportion to the input. It then inflates block after block into
 * one growing buffer. One z_stream is reset for each block and seeded with the last 32 KiB of
 * output, so a block's back references can reach into the blocks before it. The Inflater wrapper
 * ends the stream on every return path.
 */
#include "platform/xfile/MsZip.h"

#include <zlib.h>

#include <algorithm>

namespace kelmar::xfile {

namespace {

// Deflate's back references reach at most 32 KiB, so no more history than this is handed to a
// block as its dictionary.
constexpr std::size_t kWindow = 32768;

// How large the body may inflate: real models compress a few times over, so
// a file claiming far more is a decompression bomb. Small files may always
// inflate to a mebibyte; no file past 256 MiB.
constexpr std::size_t kMaxRatio = 64;
constexpr std::size_t kAlwaysAllowed = std::size_t{1} << 20;
constexpr std::size_t kMaxInflated = std::size_t{256} << 20;

struct Inflater {
    z_stream z{};
    bool ready = false;
    // Negative window bits select raw deflate with no zlib header. When setup fails, ready stays
    // false and the destructor skips inflateEnd.
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool inflateMsZip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& body, std::string& problem) {
    body.clear();
    if (size < 4) {
        problem = "the compressed data is cut short";
        return false;
    }
    const std::uint32_t total = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                (static_cast<std::uint32_t>(data[2]) << 16) |
                                (static_cast<std::uint32_t>(data[3]) << 24);
    if (total < 16) {
        problem = "the compressed data gives an impossible size";
        return false;
    }
    // The declared size counts the 16-byte header, which is not part of the inflated body.
    const std::size_t expected = total - 16;
    // Blocks never add past the declared size, so capping it caps the memory.
    const std::size_t byRatio = size > kMaxInflated / kMaxRatio ? kMaxInflated : size * kMaxRatio;
    const std::size_t allowed = std::min(kMaxInflated, std::max(kAlwaysAllowed, byRatio));
    if (expected > allowed) {
        problem = "the compressed data says it inflates to " + std::to_string(expected) +
                  " bytes, more than a file of its size may (" + std::to_string(allowed) + ": " +
                  std::to_string(kMaxRatio) + " times its compressed size, at most " +
                  std::to_string(kMaxInflated >> 20) + " MiB); refused";
        return false;
    }
    // The declared size is not trusted for the allocation: blocks add their
    // own (at most 64 KiB each) as they arrive.
    body.reserve(std::min<std::size_t>(expected, size * 8));
    Inflater inflater;
    if (!inflater.ready) {
        problem = "the decompressor cannot start";
        return false;
    }
    std::size_t at = 4;
    while (body.size() < expected) {
        // Each block needs at least its two 16-bit sizes and the "CK" signature.
        if (size - at < 6) {
            problem = "the compressed data ends before the size it gives";
            return false;
        }
        const std::uint16_t blockSize = u16At(data + at);
        const std::uint16_t packedSize = u16At(data + at + 2);
        at += 4;
        if (packedSize < 2 || packedSize > size - at || data[at] != 'C' || data[at + 1] != 'K') {
            problem = "a compressed block is damaged (no CK signature or a length past the end)";
            return false;
        }
        // Each block may add at most what is still missing, so the body never grows past expected
        // and the loop ends exactly at it.
        if (blockSize == 0 || blockSize > expected - body.size()) {
            problem = "a compressed block's size does not fit the file's size";
            return false;
        }
        z_stream& z = inflater.z;
        // Each block is a deflate stream of its own, so the stream restarts here. The dictionary
        // is set only after the first block, because before it there is no output to refer back
        // to.
        inflateReset(&z);
        if (!body.empty()) {
            const std::size_t dictionary = std::min(body.size(), kWindow);
            inflateSetDictionary(&z, body.data() + body.size() - dictionary, static_cast<uInt>(dictionary));
        }
        const std::size_t start = body.size();
        body.resize(start + blockSize);
        z.next_in = const_cast<Bytef*>(data + at + 2);
        z.avail_in = packedSize - 2u;
        z.next_out = body.data() + start;
        z.avail_out = blockSize;
        const int result = inflate(&z, Z_FINISH);
        // A block must end its stream and fill exactly blockSize bytes. Either mismatch clears the
        // body.
        if (result != Z_STREAM_END || z.avail_out != 0) {
            problem = "a compressed block does not inflate to its size";
            body.clear();
            return false;
        }
        // packedSize counts the "CK" signature that at still points to, so this lands on the next
        // block's header. Bytes left after the body reaches expected are never read.
        at += packedSize;
    }
    return true;
}

}  // namespace kelmar::xfile
