#pragma once
// A stream over a block of memory; the media archive keeps each extracted
// entry in one. The block never grows: reads and writes are clamped to it.

#include "io/Stream.h"

namespace kelmar {

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    ~MemoryStream() override;

    // Serves a block the caller keeps owning. False (and empty) for a null
    // block or a size of 0.
    bool attachBlock(std::uint8_t* data, std::uint32_t size);
    // Serves a block the stream takes over and frees.
    bool attachBlock(HeapBlock data, std::uint32_t size);
    // Lets go of the block (freeing it when owned); the stream is empty again.
    void freeBlock();

    std::int32_t size() override;
    bool atEnd() override;
    std::int32_t read(void* buffer, std::uint32_t count) override;
    std::int32_t write(const void* buffer, std::uint32_t count) override;
    std::int32_t tell() override;
    std::int32_t seek(std::int32_t offset, std::int32_t origin) override;
    HeapBlock loadAll(std::uint32_t& outSize) override;

private:
    bool attach(std::uint8_t* data, std::uint32_t size, bool owned);
    // Bytes available from the position for a request of count bytes.
    std::uint32_t clampedCount(std::uint32_t count) const;

    bool owned_ = false;
    std::uint32_t size_ = 0;
    std::uint8_t* data_ = nullptr;
    std::uint32_t position_ = 0;
};

}  // namespace kelmar
