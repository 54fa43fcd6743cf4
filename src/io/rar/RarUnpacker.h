#pragma once
// Decompresses the packed data of RAR 1.5 and 2.x entries. One unpacker
// follows one solid stream: a solid entry continues the window, the match
// history and the tables the previous entry left.

#include "io/rar/ByteSink.h"
#include "io/rar/LzHistory.h"
#include "io/rar/PackedInput.h"
#include "io/rar/Unpack15.h"
#include "io/rar/Unpack20.h"

#include <memory>

namespace kelmar {

class RarUnpacker {
public:
    enum class Result { Ok, DamagedData, SinkFailed };

    // True for the unpack versions handled here (15, 20 and 26).
    static bool supports(std::uint32_t unpackVersion);

    // Unpacks unpackedSize bytes of an entry; every byte goes to sink.
    Result unpack(std::uint32_t unpackVersion, bool solid, PackedInput& input, std::uint64_t unpackedSize,
                  const ByteSink& sink);

private:
    LzHistory history_;
    Unpack15 v15_;
    Unpack20 v20_;
};

}  // namespace kelmar
