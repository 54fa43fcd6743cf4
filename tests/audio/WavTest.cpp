/*
 * Builds small WAVE files byte by byte and checks what WavDecoder makes of them. It reads each
 * sample format as float stereo frames, rejects broken files with a message, keeps only the whole
 * frames of a cut-off data chunk and clamps seeks. It also checks that encodeWav16 output reads
 * back. The wave() builder serves every decoder test, and Header's defaults give 16-bit stereo PCM
 * at 44100 Hz, so each case sets only the field it tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/audio/WavDecoder.h"
#include "platform/audio/WavEncoder.h"

namespace kelmar::audio {
namespace {

// Format-chunk fields a case may change; designated initialisers leave the rest at the PCM
// defaults.
struct Header {
    int format = 1;
    int channels = 2;
    int rate = 44100;
    int bits = 16;
    int blockAlign = -1;   // -1: channels × bits / 8
    bool extensible = false;
    int dataSizeDelta = 0; // claimed data size minus the bytes written
};

// Writes the low 16 bits little-endian, low byte first: 0xFFFE becomes FE FF; the uint8_t casts
// drop higher bits.
void put16(std::vector<std::uint8_t>& v, int x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// Two 16-bit halves, low half first, give the four bytes in little-endian order.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, static_cast<int>(x & 0xFFFF));
    put16(v, static_cast<int>(x >> 16));
}
// Copies exactly four characters and no terminating null, so every tag must be four characters
// long.
void tag(std::vector<std::uint8_t>& v, const char* t) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

// A WAVE file with an odd-sized chunk before the format chunk (to check the
// word alignment) and `data` as the sample bytes.
std::vector<std::uint8_t> wave(const Header& h, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> v;
    tag(v, "RIFF");
    put32(v, 0);  // wrong on purpose: readers trust the chunks
    tag(v, "WAVE");
    // The LIST chunk claims 3 bytes but 4 follow: the fourth is the pad byte that keeps chunks on
    // even offsets, so a reader that skips only 3 bytes misses "fmt ".
    tag(v, "LIST");
    put32(v, 3);
    for (std::uint8_t b : {'a', 'b', 'c', '\0'}) v.push_back(b);
    tag(v, "fmt ");
    // 16 bytes for a plain format chunk; 40 for the extensible one (16 + 2 for the extension size
    // + 22).
    put32(v, h.extensible ? 40 : 16);
    put16(v, h.extensible ? 0xFFFE : h.format);
    put16(v, h.channels);
    put32(v, static_cast<std::uint32_t>(h.rate));
    // Default frame size: 2 channels × 16 bits / 8 = 4 bytes; a case can set a disagreeing value.
    int align = h.blockAlign >= 0 ? h.blockAlign : h.channels * h.bits / 8;
    // Byte rate is rate × frame size, 44100 × 4 = 176400 for the defaults.
    put32(v, static_cast<std::uint32_t>(h.rate * align));
    put16(v, align);
    put16(v, h.bits);
    if (h.extensible) {
        put16(v, 22);
        put16(v, h.bits);
        put32(v, 3);
        // Channel mask 3 is front left and right; the real format code sits in the sub-format
        // GUID.
        put16(v, h.format);  // sub-format GUID, first two bytes
        for (int i = 0; i < 14; ++i) v.push_back(0);
    }
    tag(v, "data");
    // A positive dataSizeDelta claims more sample bytes than the file holds.
    put32(v, static_cast<std::uint32_t>(static_cast<int>(data.size()) + h.dataSizeDelta));
    for (std::uint8_t b : data) v.push_back(b);
    return v;
}

// Copies an object's bytes in host order, which matches WAVE's little-endian layout only on a
// little-endian host.
std::vector<std::uint8_t> bytesOf(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

TEST(WavDecoder, ReadsEverySampleFormat) {
    const float f32[] = {0.25f, -0.5f};
    const double f64[] = {-0.75, 1.0};
    const std::int16_t s16[] = {16384, -32768};
    // Worked values: u8 192 → (192 − 128) / 128 = 0.5 and 0 → −1; s24 0x400000 → 0.5; s32
    // 0x20000000 → 2^29 / 2^31 = 0.25; with three channels, 64 → −0.5 and 255 is dropped; mono
    // uses only 16384 and gives 0.5 on both sides.
    struct Case {
        const char* name;
        Header header;
        std::vector<std::uint8_t> data;
        float left, right;
    } cases[] = {
        {"u8", {.channels = 2, .bits = 8}, {192, 0}, 0.5f, -1.0f},
        {"s16", {.bits = 16}, bytesOf(s16, sizeof s16), 0.5f, -1.0f},
        {"s24", {.bits = 24}, {0, 0, 0x40, 0, 0, 0xC0}, 0.5f, -0.5f},
        {"s32", {.bits = 32}, {0, 0, 0, 0x20, 0, 0, 0, 0x80}, 0.25f, -1.0f},
        {"f32", {.format = 3, .bits = 32}, bytesOf(f32, sizeof f32), 0.25f, -0.5f},
        {"f64", {.format = 3, .bits = 64}, bytesOf(f64, sizeof f64), -0.75f, 1.0f},
        {"extensible s16", {.bits = 16, .extensible = true}, bytesOf(s16, sizeof s16), 0.5f, -1.0f},
        {"mono doubled", {.channels = 1, .bits = 16}, bytesOf(s16, 2), 0.5f, 0.5f},
        {"third channel dropped", {.channels = 3, .bits = 8}, {192, 64, 255}, 0.5f, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto dec = WavDecoder::open(wave(c.header, c.data), error);
        ASSERT_TRUE(dec) << error;
        EXPECT_EQ(dec->sampleRate(), 44100);
        EXPECT_EQ(dec->length(), 1);
        // Four floats hold the two stereo frames asked for, and the 9s reveal any channel left
        // unwritten; only one frame exists, so the second read returns 0.
        float frame[4] = {9, 9, 9, 9};
        ASSERT_EQ(dec->read(frame, 2), 1);
        EXPECT_FLOAT_EQ(frame[0], c.left);
        EXPECT_FLOAT_EQ(frame[1], c.right);
        EXPECT_EQ(dec->read(frame, 2), 0);
    }
}

TEST(WavDecoder, TurnsFloatsThatAreNotNumbersIntoSilence) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    std::string error;
    auto dec = WavDecoder::open(wave({.format = 3, .bits = 32}, bytesOf(bad, sizeof bad)), error);
    ASSERT_TRUE(dec) << error;
    float frame[2];
    ASSERT_EQ(dec->read(frame, 1), 1);
    EXPECT_EQ(frame[0], 0.0f);
    EXPECT_EQ(frame[1], 0.0f);
}

TEST(WavDecoder, RejectsBrokenFiles) {
    std::vector<std::uint8_t> twoFrames(8, 0);
    auto noData = wave({}, twoFrames);
    // The data chunk's 8-byte header plus its 8 sample bytes are the file's last 16 bytes.
    noData.resize(noData.size() - 8 - 8);  // drop the data chunk
    auto notRiff = wave({}, twoFrames);
    notRiff[0] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", notRiff},
        {"no data chunk", noData},
        {"12-bit samples", wave({.bits = 12, .blockAlign = 4}, twoFrames)},
        {"compressed format", wave({.format = 2}, twoFrames)},
        {"block size disagrees", wave({.blockAlign = 3}, twoFrames)},
        {"no channels", wave({.channels = 0, .blockAlign = 0}, twoFrames)},
        {"no samples", wave({}, {})},
        {"less than a frame", wave({}, {1, 2, 3})},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WavDecoder::open(c.bytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(WavDecoder, ACutOffDataChunkPlaysTheWholeFramesPresent) {
    // 43 bytes are 10 whole 4-byte frames plus 3 spare; the header claims 1043.
    std::vector<std::uint8_t> data(4 * 10 + 3, 0);
    std::string error;
    auto dec = WavDecoder::open(wave({.dataSizeDelta = 1000}, data), error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->length(), 10);
}

TEST(WavDecoder, SeeksWithinTheSound) {
    std::vector<std::int16_t> ramp;
    // Left channel holds i × 100 and right holds 0, so frame 42 reads 4200 / 32768; seeking past
    // 100 frames or before 0 clamps.
    for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {static_cast<std::int16_t>(i * 100), 0});
    std::string error;
    auto dec = WavDecoder::open(wave({}, bytesOf(ramp.data(), ramp.size() * 2)), error);
    ASSERT_TRUE(dec) << error;
    dec->seek(42);
    float frame[2];
    ASSERT_EQ(dec->read(frame, 1), 1);
    EXPECT_FLOAT_EQ(frame[0], 4200 / 32768.0f);
    EXPECT_EQ(dec->position(), 43);
    dec->seek(1000);
    EXPECT_EQ(dec->position(), 100);
    dec->seek(-1);
    EXPECT_EQ(dec->position(), 0);
}

TEST(WavEncoder, WritesSixteenBitPcmThatReadsBack) {
    const float samples[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f, std::nanf(""), -0.25f};
    // 4 frames × 2 channels × 2 bytes = 16 data bytes after the 44-byte header, and the RIFF size
    // is 36 + 16. The expected values scale by 32767 and round: 0.5 → 16384 and −0.25 → −8192. 2
    // and −3 clamp to ±32767, and NaN becomes 0.
    auto bytes = encodeWav16(samples, 4, 2, 22050);
    ASSERT_EQ(bytes.size(), 44u + 16u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 36 + 16);
    std::string error;
    auto dec = WavDecoder::open(bytes, error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->sampleRate(), 22050);
    float back[8];
    ASSERT_EQ(dec->read(back, 4), 4);
    const float expected[] = {0.0f, 32767 / 32768.0f, -32767 / 32768.0f, 16384 / 32768.0f,
                              32767 / 32768.0f, -32767 / 32768.0f, 0.0f, -8192 / 32768.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(back[i], expected[i]) << i;
}

}  // namespace
}  // namespace kelmar::audio
