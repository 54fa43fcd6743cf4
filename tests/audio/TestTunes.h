#pragma once
// Test media made at test time: sine tones, MP3s encoded from them with
// libmp3lame, and a small ProTracker module written byte by byte.

#include <lame.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace kelmar::test {

// `seconds` of a sine of `frequency` Hz and peak `amplitude`, the same in
// every one of `channels` interleaved channels.
inline std::vector<float> sineTone(int rate, double seconds, double frequency, float amplitude, int channels = 2) {
    auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
    }
    return out;
}

// Root mean square of interleaved samples [first, first + count).
inline double rms(const std::vector<float>& samples, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// An MP3 (constant bit rate, with the LAME info frame that tells decoders the
// exact length) of interleaved float samples.
inline std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int channels, int rate,
                                           int kbps = 128) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);

    std::vector<float> input = samples;
    const int frames = static_cast<int>(samples.size() / channels);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(1.25 * frames + 7200 + 16384));
    int n = channels == 1 ? lame_encode_buffer_ieee_float(lame, input.data(), input.data(), frames, out.data(),
                                                          static_cast<int>(out.size()))
                          : lame_encode_buffer_interleaved_ieee_float(lame, input.data(), frames, out.data(),
                                                                      static_cast<int>(out.size()));
    std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    int tail = lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size() - size));
    size += tail > 0 ? static_cast<std::size_t>(tail) : 0;
    out.resize(size);
    // The info frame was written as a placeholder at the start; fill it in.
    std::vector<std::uint8_t> tag(4096);
    std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(lame);
    return out;
}

// A 4-channel ProTracker module: one looped sine sample; each of `orders`
// positions plays the same 64-row pattern (7.68 s at the default speed 6 and
// tempo 125), which strikes a note in every channel at row 0 and in channel 0
// every 16 rows.
inline std::vector<std::uint8_t> makeModule(int orders) {
    std::vector<std::uint8_t> mod;
    auto put = [&](const void* p, std::size_t n) {
        auto* b = static_cast<const std::uint8_t*>(p);
        mod.insert(mod.end(), b, b + n);
    };
    auto putByte = [&](int v) { mod.push_back(static_cast<std::uint8_t>(v)); };
    auto putWord = [&](int v) {  // big endian
        putByte(v >> 8);
        putByte(v & 0xFF);
    };
    const int cycle = 32;  // bytes of one sine period: loop and sample length
    char title[20] = "kelmar test";
    put(title, sizeof title);
    for (int s = 0; s < 31; ++s) {
        char name[22] = {};
        put(name, sizeof name);
        putWord(s == 0 ? cycle / 2 : 0);  // length in words
        putByte(0);                       // finetune
        putByte(s == 0 ? 48 : 0);         // volume of 64
        putWord(0);                       // loop start
        putWord(s == 0 ? cycle / 2 : 1);  // loop length
    }
    putByte(orders);
    putByte(127);
    for (int i = 0; i < 128; ++i) putByte(0);
    put("M.K.", 4);
    const int periods[4] = {428, 339, 285, 214};
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < 4; ++ch) {
            bool strike = row == 0 || (ch == 0 && row % 16 == 0);
            int period = strike ? periods[(ch + row / 16) % 4] : 0;
            int sample = strike ? 1 : 0;
            putByte((sample & 0xF0) | (period >> 8));
            putByte(period & 0xFF);
            putByte((sample & 0x0F) << 4);
            putByte(0);
        }
    }
    for (int i = 0; i < cycle; ++i)
        putByte(static_cast<std::int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / cycle))));
    return mod;
}

}  // namespace kelmar::test
