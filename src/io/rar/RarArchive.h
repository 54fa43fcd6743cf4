#pragma once
// One RAR archive inside a container: where it starts, what it holds, and
// the extraction of its entries. Supports the RAR 1.5-4.x and RAR 5
// containers, stored entries of every version, the RAR 1.5 and RAR 2.0
// methods and the RAR 1.5 and 2.0 encryption; entries packed by RAR 3 and
// later, or encrypted with AES, are listed but refused. Every extracted entry is checked
// against its CRC-32. Problems are reported as one line each through the
// diagnostics callback (standard error by default); the password never is.

#include "io/rar/ByteSink.h"
#include "io/rar/ByteSource.h"
#include "io/rar/RarListing.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelmar {

class RarUnpacker;

class RarArchive {
public:
    using Diagnostics = std::function<void(const std::string& line)>;
    static void reportToStandardError(const std::string& line);

    explicit RarArchive(Diagnostics diagnostics = reportToStandardError);
    ~RarArchive();
    RarArchive(const RarArchive&) = delete;
    RarArchive& operator=(const RarArchive&) = delete;

    // Reads the archive whose marker block is at startOffset or, when no
    // marker stands there, the last archive in the source (an archive
    // appended to a program, the latest when several were). displayName
    // names the container in messages. False when no archive is found.
    bool open(std::unique_ptr<ByteSource> source, std::uint64_t startOffset, std::string displayName);

    const std::vector<RarEntry>& entries() const { return listing_.entries; }
    std::uint64_t archiveOffset() const { return listing_.archiveOffset; }
    RarFormat format() const { return listing_.format; }
    // Why the listing stopped before the archive's end (damage, cut short,
    // unsupported headers); empty when every header was read.
    const std::string& damage() const { return listing_.problem; }

    // Index of the first file entry named `name` (letter case ignored, '/' and
    // '\' alike), or npos.
    std::size_t find(std::string_view name) const;

    // Sends every byte of entry `index` to sink and checks its CRC-32. False,
    // after reporting the problem, when the entry cannot be extracted whole.
    bool extract(std::size_t index, const char* password, const ByteSink& sink);

    void report(const std::string& entryName, const std::string& problem) const;

private:
    bool checkExtractable(const RarEntry& entry, const char* password) const;
    bool unstore(const RarEntry& entry, const char* password, const ByteSink& sink);
    bool unpack(std::size_t index, const char* password, const ByteSink& sink);
    bool unpackOne(const RarEntry& entry, const char* password, bool solid, const ByteSink& sink);
    // The compressed entry before `index` in the same solid stream, or npos.
    std::size_t previousCompressed(std::size_t index) const;

    Diagnostics diagnostics_;
    std::unique_ptr<ByteSource> source_;
    std::string displayName_;
    RarListing listing_;
    // The solid stream's decoder and the last entry it decoded.
    std::unique_ptr<RarUnpacker> unpacker_;
    std::size_t unpackerLast_ = std::string::npos;
};

}  // namespace kelmar
