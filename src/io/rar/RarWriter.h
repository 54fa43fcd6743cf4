#pragma once
// Writes RAR 2.x archives whose entries are stored (not compressed), with
// '\' separators, MS-DOS times and CRC-32s, optionally encrypted with the
// RAR 2.0 cipher. Readers of RAR 2.0 and later (RAR, unrar, unar) open them.

#include "io/rar/RarListing.h"

#include <cstdint>
#include <span>
#include <string>

namespace kelmar {

// The header fields of one entry to write.
struct RarEntryHeader {
    std::string name;  // '\' separated
    std::uint64_t packedSize = 0;
    std::uint64_t unpackedSize = 0;
    std::uint32_t fileChecksum = 0;
    std::uint32_t fileTime = 0;  // MS-DOS date and time
    std::uint8_t unpackVersion = 20;
    std::uint8_t method = '0';
    std::uint32_t attributes = 0x20;  // MS-DOS "archive"
    std::uint8_t hostSystem = 0;      // MS-DOS
    bool encrypted = false;
    bool directory = false;
    bool solid = false;
};

class RarWriter {
public:
    RarWriter() = default;
    ~RarWriter();
    RarWriter(const RarWriter&) = delete;
    RarWriter& operator=(const RarWriter&) = delete;

    // Creates (or truncates) the archive file and writes its opening blocks.
    bool create(const std::string& path, bool solid = false);
    // Adds a disk file as a stored entry, encrypted when password is non-empty.
    bool addFile(const std::string& diskPath, const std::string& name, const std::string& password);
    bool addDirectory(const std::string& name, std::uint32_t fileTime);
    // Adds an entry whose packed bytes the caller prepared.
    bool addPacked(const RarEntryHeader& header, std::span<const std::uint8_t> packed);
    // Writes the end-of-archive block and closes the file.
    bool finish();

    // Why the last call failed.
    const std::string& error() const { return error_; }

    static std::uint32_t dosTime(std::int64_t unixTime);

private:
    bool writeHeader(const RarEntryHeader& header, std::uint64_t at);
    bool writeAll(const void* data, std::size_t size);
    bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
    bool fail(const std::string& why);

    int fd_ = -1;
    std::uint64_t position_ = 0;
    std::string error_;
};

}  // namespace kelmar
