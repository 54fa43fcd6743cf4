#pragma once
// Reading .x files in tests: from text written in the test, with the
// problems the reader reports caught; and writing the binary and compressed
// encodings, so that each can be checked against the same content in text.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/LoadProblems.h"
#include "platform/xfile/XFile.h"
#include "support/ProblemLines.h"

namespace kelmar::test {

struct ReadX {
    std::unique_ptr<xfile::Document> document;
    std::string problems;  // what went to standard error, one line per problem
};

// Runs `load(problems)` with the reports of a LoadProblems named `fileName`
// caught.
template <class Load>
std::string catchProblems(Load&& load, const std::string& fileName = "test.x") {
    return problemLines([&] {
        LoadProblems problems(fileName);
        load(problems);
    });
}

inline ReadX readX(const std::string& bytes) {
    ReadX out;
    out.problems = catchProblems([&](LoadProblems& problems) {
        out.document = xfile::readXFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), problems);
    });
    return out;
}

inline ReadX readText(const std::string& body) { return readX("xof 0303txt 0032\n" + body); }

inline int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The binary encoding, token by token.
class BinaryX {
public:
    explicit BinaryX(bool doubles = false) : doubles_(doubles) {
        bytes_ = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
    }
    BinaryX& token(std::uint16_t id) {
        put(&id, 2);
        return *this;
    }
    BinaryX& name(const std::string& n) { return token(1).u32(static_cast<std::uint32_t>(n.size())).raw(n); }
    BinaryX& string(const std::string& s) { return token(2).u32(static_cast<std::uint32_t>(s.size())).raw(s).token(20); }
    BinaryX& integers(const std::vector<std::uint32_t>& values) {
        token(6).u32(static_cast<std::uint32_t>(values.size()));
        for (std::uint32_t v : values) u32(v);
        return *this;
    }
    BinaryX& floats(const std::vector<double>& values) {
        token(7).u32(static_cast<std::uint32_t>(values.size()));
        for (double v : values) {
            if (doubles_) {
                put(&v, 8);
            } else {
                const float f = static_cast<float>(v);
                put(&f, 4);
            }
        }
        return *this;
    }
    BinaryX& open() { return token(10); }
    BinaryX& close() { return token(11); }
    BinaryX& u32(std::uint32_t v) {
        put(&v, 4);
        return *this;
    }
    BinaryX& raw(const std::string& s) {
        bytes_ += s;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    void put(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    std::string bytes_;
    bool doubles_;
};

// A text or binary file compressed as MSZIP blocks of `blockSize` bytes,
// each deflated with the output of the blocks before it as its dictionary.
inline std::string compressX(const std::string& file, std::size_t blockSize = 32768) {
    std::string out = file.substr(0, 16);
    out.replace(8, 4, file.compare(8, 4, "txt ") == 0 ? "tzip" : "bzip");
    const std::uint32_t total = static_cast<std::uint32_t>(file.size());
    out.append(reinterpret_cast<const char*>(&total), 4);
    const std::string body = file.substr(16);
    for (std::size_t at = 0; at < body.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, body.size() - at);
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        const std::size_t dictionary = std::min<std::size_t>(at, 32768);
        if (dictionary)
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + at - dictionary),
                                 static_cast<uInt>(dictionary));
        std::vector<unsigned char> packed(deflateBound(&z, static_cast<uLong>(n)) + 16);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
        z.avail_in = static_cast<uInt>(n);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        const std::size_t packedSize = packed.size() - z.avail_out;
        deflateEnd(&z);
        const std::uint16_t sizes[2] = {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(packedSize + 2)};
        out.append(reinterpret_cast<const char*>(sizes), 4);
        out += "CK";
        out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    }
    return out;
}

}  // namespace kelmar::test

#include "platform/xfile/SkinMesh.h"

namespace kelmar::test {

inline int countObjects(const xfile::Document& document, xfile::ObjectType type) {
    int n = 0;
    xfile::forEachObject(document, [&](const xfile::DataObject& o) { n += o.type == type; });
    return n;
}

}  // namespace kelmar::test
