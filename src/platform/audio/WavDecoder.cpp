/*
 * Parses a RIFF WAVE block once in open, then keeps the whole block and reads samples from it on
 * demand. open walks the chunks to find the format and data chunks, checks the format fields and
 * picks a SampleType. read converts each frame's first two channels to floats through sampleAt,
 * and position_ is the only state that moves after that.
 */
#include "platform/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelmar::audio {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian reads, as every RIFF field is stored.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::unique_ptr<WavDecoder> WavDecoder::open(std::vector<std::uint8_t> bytes, std::string& error) {
    const std::size_t size = bytes.size();
    // The 12-byte header must carry both tags before any chunk is read.
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    const std::uint8_t* fmt = nullptr;
    std::size_t fmtSize = 0, dataOffset = 0, dataSize = 0;
    bool haveData = false;
    // Chunks are word aligned; the RIFF size field is not trusted (writers
    // that stream often leave it wrong), the bytes present are.
    for (std::size_t pos = 12; pos + 8 <= size;) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::size_t chunkSize = le32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t available = std::min(chunkSize, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = chunk + 8;
            fmtSize = available;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataOffset = body;
            dataSize = available;  // a cut-off file plays what it has
            haveData = true;
            // The walk stops at the data chunk, so a format chunk placed after it is never found
            // and the file is reported as lacking one.
            break;
        }
        // A chunk claiming more than is left ends the walk; otherwise the next chunk starts after
        // the body plus one pad byte for odd sizes: a 17-byte chunk at offset 12 puts the next at
        // 12 + 8 + 17 + 1 = 38.
        if (chunkSize > size - body) break;
        pos = body + chunkSize + (chunkSize & 1);
    }
    // Fields up to offset 16 are read below, so a shorter chunk is refused.
    if (!fmt || fmtSize < 16) {
        error = "WAVE file without a format chunk";
        return nullptr;
    }
    if (!haveData) {
        error = "WAVE file without a data chunk";
        return nullptr;
    }

    std::uint16_t format = le16(fmt);
    int channels = le16(fmt + 2);
    std::uint32_t rate = le32(fmt + 4);
    int blockAlign = le16(fmt + 12);
    int bits = le16(fmt + 14);
    if (format == kFormatExtensible) {
        // The sub-format ends at offset 40 (24 + 16 bytes).
        if (fmtSize < 40) {
            error = "WAVE extensible format chunk too short";
            return nullptr;
        }
        format = le16(fmt + 24);  // the first two bytes of the sub-format GUID
    }

    auto dec = std::unique_ptr<WavDecoder>(new WavDecoder());
    if (format == kFormatPcm && bits == 8) dec->type_ = SampleType::UInt8;
    else if (format == kFormatPcm && bits == 16) dec->type_ = SampleType::Int16;
    else if (format == kFormatPcm && bits == 24) dec->type_ = SampleType::Int24;
    else if (format == kFormatPcm && bits == 32) dec->type_ = SampleType::Int32;
    else if (format == kFormatFloat && bits == 32) dec->type_ = SampleType::Float32;
    else if (format == kFormatFloat && bits == 64) dec->type_ = SampleType::Float64;
    else {
        error = "unsupported WAVE sample format (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits)";
        return nullptr;
    }
    dec->bytesPerSample_ = bits / 8;
    // This also rejects padded layouts: stereo 24-bit needs a block of 6 bytes, so a block of 8
    // fails. The rate must lie in 1..768000.
    if (channels < 1 || rate < 1 || rate > 768000 || blockAlign != channels * dec->bytesPerSample_) {
        error = "inconsistent WAVE format chunk";
        return nullptr;
    }
    dec->channels_ = channels;
    dec->rate_ = static_cast<int>(rate);
    // A trailing partial frame is dropped: 1003 bytes with blocks of 4 give 250 frames.
    dec->length_ = static_cast<std::int64_t>(dataSize / static_cast<std::size_t>(blockAlign));
    if (dec->length_ == 0) {
        error = "WAVE file without any sound";
        return nullptr;
    }
    dec->dataOffset_ = dataOffset;
    // dataOffset_ indexes into this same block from now on.
    dec->bytes_ = std::move(bytes);
    return dec;
}

float WavDecoder::sampleAt(std::size_t offset) const {
    const std::uint8_t* p = bytes_.data() + offset;
    switch (type_) {
        case SampleType::UInt8:
            // Unsigned, with 128 as silence: 0 gives -1 and 255 gives 0.9921875.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case SampleType::Int16:
            return static_cast<std::int16_t>(le16(p)) / 32768.0f;
        case SampleType::Int24: {
            // The three bytes fill the top of a 32-bit word so the sign extends, then share the
            // 32-bit scale: bytes 00 00 80 give -1.0.
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24);
            return static_cast<float>(v / 2147483648.0);
        }
        case SampleType::Int32:
            return static_cast<float>(static_cast<std::int32_t>(le32(p)) / 2147483648.0);
        case SampleType::Float32: {
            std::uint32_t bits = le32(p);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            // NaN and infinities become silence.
            return std::isfinite(f) ? f : 0.0f;
        }
        case SampleType::Float64: {
            // Assembled from two little-endian halves, low word first.
            std::uint64_t bits = static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
        }
    }
    // A SampleType outside the switch yields silence.
    return 0.0f;
}

int WavDecoder::read(float* out, int frames) {
    int n = static_cast<int>(std::min<std::int64_t>(frames, length_ - position_));
    const std::size_t frameBytes = static_cast<std::size_t>(channels_) * bytesPerSample_;
    // Mono reads its one sample for both sides. With more channels, the step of frameBytes skips
    // every channel past the second: 6-channel 16-bit steps 12 bytes, with the right sample 2
    // bytes in.
    const std::size_t rightOffset = channels_ > 1 ? bytesPerSample_ : 0;
    std::size_t offset = dataOffset_ + static_cast<std::size_t>(position_) * frameBytes;
    for (int i = 0; i < n; ++i, offset += frameBytes) {
        out[2 * i] = sampleAt(offset);
        out[2 * i + 1] = sampleAt(offset + rightOffset);
    }
    position_ += n;
    return n;
}

// Clamped to 0..length_, so a seek past the end makes read return 0.
void WavDecoder::seek(std::int64_t frame) { position_ = std::clamp<std::int64_t>(frame, 0, length_); }

}  // namespace kelmar::audio
