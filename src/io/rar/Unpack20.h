#pragma once
// RAR 2.0 decompression (unpack versions 20 and 26): LZ77 with transmitted
// Huffman tables, and the multimedia mode that predicts up to four
// interleaved audio channels and codes the prediction errors.

#include "io/rar/HuffmanTable.h"
#include "io/rar/LzHistory.h"
#include "io/rar/PackedInput.h"

#include <cstdint>

namespace kelmar {

class Unpack20 {
public:
    // Decodes lz.left bytes into the window; false when the data is damaged
    // or ends early, or the sink refused the output. A solid entry continues
    // with the tables and predictors the previous entry left.
    bool run(LzHistory& lz, PackedInput& input, bool solid);

private:
    static constexpr std::uint32_t kMainSymbols = 298;
    static constexpr std::uint32_t kDistanceSymbols = 48;
    static constexpr std::uint32_t kRepeatSymbols = 28;
    static constexpr std::uint32_t kLengthCodeSymbols = 19;
    static constexpr std::uint32_t kAudioSymbols = 257;
    static constexpr std::uint32_t kMaxChannels = 4;

    // The adaptive linear predictor of one audio channel.
    struct AudioChannel {
        std::int32_t k[5] = {};
        std::int32_t d[4] = {};
        std::int32_t lastDelta = 0;
        std::uint32_t dif[11] = {};
        std::uint32_t byteCount = 0;
        std::int32_t lastChar = 0;
    };

    void reset();
    bool readTables(PackedInput& input);
    // A table switch that ends an entry belongs to the next entry of a solid
    // archive: read it now, as the encoder wrote it.
    void readTrailingTables(PackedInput& input);
    std::uint8_t decodeAudio(std::int32_t delta);
    void copy(LzHistory& lz, std::uint32_t length, std::uint32_t distance);
    std::uint32_t extraBits(PackedInput& input, std::uint32_t bits);

    HuffmanTable main_, distance_, repeat_, lengthCodes_;
    HuffmanTable audio_[kMaxChannels];
    std::uint8_t oldTable_[kAudioSymbols * kMaxChannels] = {};
    AudioChannel channels_[kMaxChannels];
    std::uint32_t channelCount_ = 1;
    std::uint32_t currentChannel_ = 0;
    std::int32_t channelDelta_ = 0;
    bool audioBlock_ = false;
    bool tablesRead_ = false;
};

}  // namespace kelmar
