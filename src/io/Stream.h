#pragma once
// The one stream interface every loader reads through.
//
// How other layers read a media file (the whole contract):
//
//     Ref<FileStream> stream = fileSystem->createStream();   // bound to the archive if one is open
//     if (!stream->open("media/zelmo.xml", OpenExisting | AccessRead)) return false;   // mode 5
//     std::uint32_t size = 0;
//     HeapBlock bytes = stream->loadAll(size);               // null on failure or for an empty file
//     stream = nullptr;                                      // release before opening the next name
//     ... parse bytes.get()[0 .. size) ...
//
// Failures are reported only through the results: false, -1 or a null block.

#include "base/RefObject.h"

#include <cstdint>
#include <memory>

namespace kelmar {

// A heap block handed to the caller, who owns it.
using HeapBlock = std::unique_ptr<std::uint8_t[]>;

enum SeekOrigin : std::int32_t {
    SeekBegin = 0,
    SeekCurrent = 1,
    SeekEnd = 2,
};

// Bits of the open mode. The low two bits hold the disposition (exactly one of
// OpenExisting and OpenAlways); every caller in the engine uses 5.
enum OpenMode : std::uint32_t {
    OpenExisting = 1,  // only a file that exists
    OpenAlways = 2,    // create the file when missing; never truncates
    AccessRead = 4,
    AccessWrite = 8,
};

class Stream : public RefObject {
public:
    // Size in bytes, -1 when nothing is open.
    virtual std::int32_t size() = 0;
    virtual bool atEnd() = 0;
    // Bytes transferred, -1 when the stream refuses the call.
    virtual std::int32_t read(void* buffer, std::uint32_t count) = 0;
    virtual std::int32_t write(const void* buffer, std::uint32_t count) = 0;
    // Position, -1 when nothing is open.
    virtual std::int32_t tell() = 0;
    // Moves the position and returns it as tell() reports it.
    virtual std::int32_t seek(std::int32_t offset, std::int32_t origin) = 0;
    // The whole content in a new block (its byte count goes to outSize), or null.
    virtual HeapBlock loadAll(std::uint32_t& outSize) = 0;
};

}  // namespace kelmar
