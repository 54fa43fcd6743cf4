#pragma once
// Random access to the bytes of an archive's container: a disk file or a
// block of memory (fuzzing, tests).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelmar {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly count bytes at offset; false when they are not all there.
    virtual bool readAt(std::uint64_t offset, void* out, std::size_t count) const = 0;
};

class FileSource : public ByteSource {
public:
    // Null when the path is not a readable regular file.
    static std::unique_ptr<FileSource> open(const std::string& path);
    ~FileSource() override;
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* out, std::size_t count) const override;

private:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_;
    std::uint64_t size_;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* out, std::size_t count) const override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace kelmar
