/*
 * Builds RAR 2.0 compressed streams token by token, keeps a model of the bytes they decode to, and
 * wraps archive writing and the unar tool for the tests. BitWriter packs bits most significant
 * first. Rar20StreamWriter turns each list of code lengths into canonical prefix codes with
 * Code::assign, and sends those lists through sendTable, either plainly or as deltas against
 * oldTable_. Each LZ token writes its bits and then calls copy, which extends expected_ and
 * updates the last length and distance and the four-slot distance ring read by repeatLast and
 * oldDistance. Tables must be sent before any token, because emit indexes the current codes.
 */
#include "RarTestKit.h"

#include "io/rar/Crc32.h"
#include "io/rar/Rar20Codes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

namespace kelmar::test {

namespace {

using namespace rar20;

// `count` symbols: the first `shortCount` get `shortLength` bits, the rest one more.
std::vector<std::uint8_t> twoLengths(std::size_t count, std::size_t shortCount, std::uint8_t shortLength) {
    // Every call in this file gives a complete code. For example, twoLengths(19, 13, 4) gives 13
    // lengths of 4 and 6 of 5, and 13/16 + 6/32 = 1.
    std::vector<std::uint8_t> l(count, static_cast<std::uint8_t>(shortLength + 1));
    for (std::size_t i = 0; i < shortCount; ++i) l[i] = shortLength;
    return l;
}

}  // namespace

// Only the low `bits` bits of value are used, highest first: put(5, 3) appends 1, 0, 1, and a byte
// is pushed each time eight bits have gathered.
void BitWriter::put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        pending_ = (pending_ << 1) | ((value >> i) & 1);
        if (++pendingBits_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ = 0;
            pendingBits_ = 0;
        }
    }
}

std::vector<std::uint8_t> BitWriter::finish() {
    // Pads a partial byte with zero bits. bytes_ is returned by value and not cleared, which is
    // why endEntry replaces the whole writer.
    if (pendingBits_) put(0, 8 - pendingBits_);
    return bytes_;
}

// Canonical assignment: shorter lengths get smaller codes, and codes of equal length follow symbol
// order. Lengths {2,1,2} give symbol 1 code 0, symbol 0 code 10 and symbol 2 code 11. Zero lengths
// and lengths above 15 get no code.
void Rar20StreamWriter::Code::assign(std::vector<std::uint8_t> l) {
    lengths = std::move(l);
    codes.assign(lengths.size(), 0);
    std::uint32_t next = 0;
    for (int n = 1; n <= 15; ++n) {
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == n) codes[s] = next++;
        next <<= 1;
    }
}

void Rar20StreamWriter::sendTable(const std::vector<std::uint8_t>& lengths, bool keepOld) {
    // The code of the code lengths: 13 symbols of 4 bits, 6 of 5 bits.
    lengthCode_.assign(twoLengths(19, 13, 4));
    // The 19 length-code lengths go first, 4 bits each.
    for (std::uint8_t l : lengthCode_.lengths) bits_.put(l, 4);
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
        // Symbol 18 covers 11 to 138 zeros in 7 bits, so a run of 16 zeros sends 5. Longer runs
        // are split over several steps of the loop.
        if (lengths[i] == 0 && run >= 11) {
            const std::size_t n = std::min<std::size_t>(run, 138);
            emit(lengthCode_, 18);
            bits_.put(static_cast<std::uint32_t>(n - 11), 7);
            i += n;
        } else if (lengths[i] == 0 && run >= 3) {
            const std::size_t n = std::min<std::size_t>(run, 10);
            emit(lengthCode_, 17);
            bits_.put(static_cast<std::uint32_t>(n - 3), 3);
            i += n;
        } else if (i > 0 && lengths[i - 1] == lengths[i] && run >= 3) {
            const std::size_t n = std::min<std::size_t>(run, 6);
            emit(lengthCode_, 16);
            bits_.put(static_cast<std::uint32_t>(n - 3), 2);
            i += n;
        } else {
            // A single length is sent as (new - old) mod 16. A new 5 over an old 9 sends 12;
            // without keepOld the length itself is sent.
            const std::uint8_t old = keepOld ? oldTable_[i] : 0;
            emit(lengthCode_, static_cast<std::uint32_t>((lengths[i] - old) & 0xF));
            ++i;
        }
    }
    // Stored for the next delta-coded table. The 1028 slots hold four audio channels of 257
    // lengths.
    std::copy(lengths.begin(), lengths.end(), oldTable_.begin());
}

void Rar20StreamWriter::lzTables(int layout) {
    std::vector<std::uint8_t> m, d, r;
    if (layout == 0) {
        m = twoLengths(298, 214, 8);
        d = twoLengths(48, 16, 5);
        r = twoLengths(28, 4, 4);
    } else {
        m = twoLengths(298, 214, 8);
        std::reverse(m.begin(), m.end());
        d.assign(48, 0);
        // Layout 1 gives 32 distance lengths of 5 and 16 zeros, still complete (32/32), so
        // sendTable uses its zero-run symbols.
        for (int i = 0; i < 32; ++i) d[i] = 5;
        r = twoLengths(28, 4, 4);
        std::reverse(r.begin(), r.end());
    }
    const bool keepOld = layout != 0;
    bits_.put(keepOld ? 1 : 0, 2);  // LZ block; bit 0x4000 keeps the old lengths as a base
    std::vector<std::uint8_t> all = m;
    all.insert(all.end(), d.begin(), d.end());
    all.insert(all.end(), r.begin(), r.end());
    sendTable(all, keepOld);
    // The codes change only after the table is sent, so the tokens that follow use the new tables.
    // channels_ = 0 makes newTables emit through main_ again.
    main_.assign(m);
    distance_.assign(d);
    repeat_.assign(r);
    channels_ = 0;
}

void Rar20StreamWriter::audioTables(int channels) {
    bits_.put(2, 2);  // audio block, fresh lengths
    // The 2-bit field limits channels to 1 through 4, matching audio_[4].
    bits_.put(static_cast<std::uint32_t>(channels - 1), 2);
    std::vector<std::uint8_t> all;
    for (int c = 0; c < channels; ++c) {
        // 255 symbols of 8 bits and 2 of 9; each channel orders them differently.
        std::vector<std::uint8_t> l = twoLengths(257, 255, 8);
        // Channel 2 starts at symbol 74, so each channel's two 9-bit symbols lie elsewhere.
        std::rotate(l.begin(), l.begin() + 37 * c, l.end());
        audio_[c].assign(l);
        all.insert(all.end(), l.begin(), l.end());
    }
    sendTable(all, false);
    // Keeps the round-robin index valid when fewer channels follow.
    if (channel_ >= channels) channel_ = 0;
    channels_ = channels;
}

void Rar20StreamWriter::copy(std::uint32_t length, std::uint32_t distance) {
    lastLength_ = length;
    lastDistance_ = distance;
    oldDist_[oldDistPtr_++ & 3] = distance;
    // Copies one byte at a time so that overlapping copies repeat: after "ab", copy(4, 1) appends
    // "bbbb". Distances beyond the history yield zeros.
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::size_t from = expected_.size() - distance;
        expected_.push_back(distance <= expected_.size() ? expected_[from] : 0);
    }
}

void Rar20StreamWriter::literal(std::uint8_t byte) {
    emit(main_, byte);
    expected_.push_back(byte);
}

void Rar20StreamWriter::match(std::uint32_t length, std::uint32_t distance) {
    // match(100, 0x4FF00) codes 100 - 1 - 1 - 3 = 95. The slot search takes the largest base not
    // above the coded length, and the extra bits carry the remainder. The distance is coded as
    // distance - 1.
    std::uint32_t coded = length - (distance >= 0x2000) - (distance >= 0x40000) - 3;
    int slot = 27;
    while (kLengthBase[slot] > coded) --slot;
    emit(main_, kFirstLongMatch + slot);
    bits_.put(coded - kLengthBase[slot], kLengthBits[slot]);
    int dslot = 47;
    while (kDistanceBase[dslot] > distance - 1) --dslot;
    emit(distance_, dslot);
    bits_.put(distance - 1 - kDistanceBase[dslot], kDistanceBits[dslot]);
    copy(length, distance);
}

void Rar20StreamWriter::shortMatch(std::uint32_t distance) {
    int slot = 7;
    while (kShortDistanceBase[slot] > distance - 1) --slot;
    emit(main_, kFirstShortMatch + slot);
    bits_.put(distance - 1 - kShortDistanceBase[slot], kShortDistanceBits[slot]);
    copy(2, distance);
}

void Rar20StreamWriter::repeatLast() {
    emit(main_, kRepeatLast);
    // Repeats through copy, so the same distance is pushed into the ring again.
    copy(lastLength_, lastDistance_);
}

void Rar20StreamWriter::oldDistance(int age, std::uint32_t length) {
    // Age 0 is the newest entry, and the mask wraps around the four slots.
    const std::uint32_t distance = oldDist_[(oldDistPtr_ - 1 - age) & 3];
    // A distance of 300 with length 10 codes 10 - 2 - 1 = 7. The slot goes through repeat_ rather
    // than main_.
    std::uint32_t coded = length - 2 - (distance >= 0x101) - (distance >= 0x2000) - (distance >= 0x40000);
    int slot = 27;
    while (kLengthBase[slot] > coded) --slot;
    emit(main_, kFirstOldDistance + age);
    emit(repeat_, slot);
    bits_.put(coded - kLengthBase[slot], kLengthBits[slot]);
    copy(length, distance);
}

void Rar20StreamWriter::newTables(int layout) {
    // In audio mode the switch symbol is coded with the current channel's table. The new tables
    // are always LZ.
    if (channels_) emit(audio_[channel_], kAudioNewTables);
    else emit(main_, kNewTables);
    lzTables(layout);
}

void Rar20StreamWriter::audioDelta(std::uint32_t delta) {
    emit(audio_[channel_], delta);
    // channels_ must be nonzero, so audioTables comes first.
    channel_ = (channel_ + 1) % channels_;
}

std::filesystem::path writeArchive(const std::filesystem::path& path,
                                   const std::vector<std::pair<RarEntryHeader, std::vector<std::uint8_t>>>& entries,
                                   bool solid) {
    RarWriter writer;
    // Failures are reported through gtest expectations; the path is returned either way.
    EXPECT_TRUE(writer.create(path.string(), solid)) << writer.error();
    for (const auto& [header, packed] : entries) EXPECT_TRUE(writer.addPacked(header, packed)) << writer.error();
    EXPECT_TRUE(writer.finish());
    return path;
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    // -1 when the shell did not exit normally, for example when it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveUnar() { return run("command -v unar >/dev/null 2>&1") == 0; }

std::optional<std::filesystem::path> unarExtract(const std::filesystem::path& archive, const std::filesystem::path& into,
                                                 const std::string& password, std::string* log) {
    // The counter gives every call a new folder. unar.log is shared and overwritten on each call.
    static int counter = 0;
    const auto dir = into / ("unar-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    std::string command = "unar -q -f -D -o '" + dir.string() + "'";
    if (!password.empty()) command += " -p '" + password + "'";
    const auto output = into / "unar.log";
    command += " '" + archive.string() + "' >'" + output.string() + "' 2>&1";
    if (run(command) == 0) return dir;
    if (log) {
        const auto bytes = readFileBytes(output);
        log->assign(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

std::filesystem::path packTool() { return buildDir() / "tools/kelmar-pack/kelmar-pack"; }

std::vector<std::uint8_t> pseudoRandomBytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> out(size);
    // Xorshift32 on a scrambled seed, taking the top byte of each state. The same seed always
    // gives the same bytes, and a shorter request is a prefix of a longer one.
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

}  // namespace kelmar::test
