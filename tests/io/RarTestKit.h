#pragma once
// Helpers for the archive tests: a writer of RAR 2.0 compressed streams built
// from explicit tokens (no match search: each test says what to code), a
// reference model of what those tokens decode to, archive building, and the
// independent unar tool as a second reader.

#include "io/rar/RarWriter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::test {

class BitWriter {
public:
    void put(std::uint32_t value, int bits);
    std::vector<std::uint8_t> finish();

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t pending_ = 0;
    int pendingBits_ = 0;
};

// Codes RAR 2.0 tokens with fixed, complete prefix codes and keeps the output
// they must decode to.
class Rar20StreamWriter {
public:
    // Sends LZ tables. Layout 1 differs from layout 0 and is sent as deltas
    // to the previous tables, with runs and zero lengths.
    void lzTables(int layout = 0);
    void audioTables(int channels);

    void literal(std::uint8_t byte);
    void match(std::uint32_t length, std::uint32_t distance);
    void shortMatch(std::uint32_t distance);  // length 2, distance 1-256
    void repeatLast();
    void oldDistance(int age, std::uint32_t length);  // age 0 = the latest distance
    void newTables(int layout);
    void audioDelta(std::uint32_t delta);  // the expected output comes from the decoders

    std::vector<std::uint8_t> finish() { return bits_.finish(); }
    // Ends one solid entry's packed bytes; later tokens start the next entry,
    // which continues these tables and this history.
    std::vector<std::uint8_t> endEntry() {
        std::vector<std::uint8_t> packed = bits_.finish();
        bits_ = BitWriter {};
        return packed;
    }
    const std::vector<std::uint8_t>& expected() const { return expected_; }

private:
    struct Code {
        std::vector<std::uint8_t> lengths;
        std::vector<std::uint32_t> codes;
        void assign(std::vector<std::uint8_t> l);
    };
    void sendTable(const std::vector<std::uint8_t>& lengths, bool keepOld);
    void emit(const Code& code, std::uint32_t symbol) { bits_.put(code.codes[symbol], code.lengths[symbol]); }
    void copy(std::uint32_t length, std::uint32_t distance);

    BitWriter bits_;
    Code lengthCode_, main_, distance_, repeat_, audio_[4];
    std::vector<std::uint8_t> oldTable_ = std::vector<std::uint8_t>(1028, 0);
    int channels_ = 0;
    int channel_ = 0;
    std::vector<std::uint8_t> expected_;
    std::uint32_t oldDist_[4] = {};
    std::uint32_t oldDistPtr_ = 0;
    std::uint32_t lastLength_ = 0, lastDistance_ = 0;
};

// Writes an archive of prepared entries; the path of the new file.
std::filesystem::path writeArchive(const std::filesystem::path& path,
                                   const std::vector<std::pair<RarEntryHeader, std::vector<std::uint8_t>>>& entries,
                                   bool solid = false);

bool haveUnar();
// Extracts with unar into a new folder below `into`; the folder, or nothing
// when unar failed (its output then goes to `log`).
std::optional<std::filesystem::path> unarExtract(const std::filesystem::path& archive, const std::filesystem::path& into,
                                                 const std::string& password = "", std::string* log = nullptr);

// The kelmar-pack program of this build.
std::filesystem::path packTool();
// Runs a command line through the shell; its exit status.
int run(const std::string& command);

std::vector<std::uint8_t> pseudoRandomBytes(std::size_t size, std::uint32_t seed);

}  // namespace kelmar::test
