#pragma once
// One listed archive entry: the file-header fields of the RAR format as the
// extraction component reads them.

#include <cstdint>
#include <string>

namespace kelmar {

struct ArchiveEntryInfo {
    std::string name;                // as stored; DOS-made archives separate folders with '\'
    std::uint16_t nameLength = 0;    // length of the stored name field
    std::uint64_t packedSize = 0;    // stored size (with the high 32 bits when present)
    std::uint64_t unpackedSize = 0;  // size after extraction
    std::uint8_t hostSystem = 0;     // 0 MS-DOS, 1 OS/2, 2 Windows, 3 Unix, 4 Mac OS, 5 BeOS
    std::uint32_t fileChecksum = 0;  // CRC-32 of the unpacked data
    bool hasChecksum = true;         // false: a RAR 5 entry that carries another hash instead
    std::uint32_t fileTime = 0;      // MS-DOS date and time
    std::uint32_t fileTimeExtra = 0; // 100 ns units beyond the MS-DOS time (RAR 3 extended times)
    std::uint8_t unpackVersion = 0;  // format version needed to unpack: 15, 20, 26, 29, 50 ...
    std::uint8_t method = 0;         // '0' (0x30) stored ... '5' (0x35) best compression
    std::uint32_t attributes = 0;    // host file attributes (DOS bits or a Unix mode)
    std::uint16_t headerFlags = 0;   // the file header's flag bits (RAR 1.5-4.x)
    bool encrypted = false;
    bool directory = false;
    bool solid = false;              // unpacking continues the previous entry's state
};

}  // namespace kelmar
