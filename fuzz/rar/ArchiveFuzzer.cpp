// Opens the input as an archive (at offset 0 or found by search), lists it
// and extracts every entry with a fixed password.

#include "io/rar/RarArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmar::RarArchive archive([](const std::string&) {});
    if (!archive.open(std::make_unique<kelmar::MemorySource>(data, size), 0, "fuzz")) return 0;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < archive.entries().size(); ++i) {
        archive.extract(i, "password", [&](const std::uint8_t*, std::size_t n) {
            total += n;
            return total < (64u << 20);  // entries may claim huge sizes
        });
    }
    return 0;
}
