/*
 * Routes one entry's packed data to the 1.5 or 2.x decoder, both working over one shared history
 * that persists between calls.
 */
#include "io/rar/RarUnpacker.h"

namespace kelmar {

bool RarUnpacker::supports(std::uint32_t unpackVersion) {
    return unpackVersion == 15 || unpackVersion == 20 || unpackVersion == 26;
}

RarUnpacker::Result RarUnpacker::unpack(std::uint32_t unpackVersion, bool solid, PackedInput& input,
                                        std::uint64_t unpackedSize, const ByteSink& sink) {
    // Only a non-solid entry clears earlier matches; a solid one builds on them.
    if (!solid) history_.resetMatches();
    history_.wrPtr = history_.unpPtr;
    history_.beginEntry(unpackedSize, &sink);
    // Any version other than 15 goes to the 2.x decoder, which covers 20 and 26.
    const bool ok = unpackVersion == 15 ? v15_.run(history_, input, solid) : v20_.run(history_, input, solid);
    // A sink failure outranks damage, even when decoding also failed.
    if (history_.sinkFailed()) return Result::SinkFailed;
    return ok && history_.entryComplete() ? Result::Ok : Result::DamagedData;
}

}  // namespace kelmar
