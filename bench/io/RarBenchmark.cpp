// Extraction throughput of a 64 MiB encrypted archive made as kelmar-pack
// makes them, against `unar -p` extracting the same archive, both into a
// tmpfs folder (/dev/shm), printed as a ratio; then the RAR 2.0 decoder and
// cipher speeds in MB/s (Google Benchmark).
//
//   build/bench/io/bench_io [--benchmark_filter=...]

#include "RarTestKit.h"
#include "support/TestSupport.h"

#include "io/rar/Crc32.h"
#include "io/rar/PackedInput.h"
#include "io/rar/Rar20Cipher.h"
#include "io/rar/RarArchive.h"
#include "io/rar/RarUnpacker.h"
#include "io/rar/RarWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <filesystem>
#include <unistd.h>

namespace kelmar {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall time on the steady clock, so clock adjustments during a round do not bend the figures.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Processor seconds (user and system) of this process or of its waited-for children.
double processorSeconds(int who) {
    rusage usage {};
    ::getrusage(who, &usage);
    // tv_usec is in microseconds, so 250000 adds 0.25 s.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Our extraction as kelmar-pack does it: every entry to a file, CRC checked.
bool extractWithUs(const fs::path& archive, const fs::path& out, const char* password) {
    RarArchive reader;
    if (!reader.open(FileSource::open(archive.string()), 0, archive.string())) return false;
    fs::create_directories(out);
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
        // Entries are written as entry0, entry1, … under out, so the names stored in the archive
        // never decide where output lands.
        const int fd = ::open((out / ("entry" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The sink reports a short or failed write as false, which the extraction passes back as a
        // failed entry.
        const bool ok = reader.extract(i, password, [fd](const std::uint8_t* d, std::size_t n) {
            return ::write(fd, d, n) == static_cast<ssize_t>(n);
        });
        ::close(fd);
        if (!ok) return false;
    }
    return true;
}

void compareWithUnar() {
    // The process id in the folder name keeps two runs on one machine apart; /dev/shm keeps disk
    // speed out of both sides.
    const fs::path work = fs::path("/dev/shm") / ("kelmar-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // 64 << 20 is 67,108,864 bytes.
    const std::size_t size = 64u << 20;
    test::writeFileBytes(work / "media.bin", test::pseudoRandomBytes(size, 1));
    RarWriter writer;
    if (!writer.create((work / "media.rar").string()) ||
        !writer.addFile((work / "media.bin").string(), "media.bin", "benchmark") || !writer.finish()) {
        std::printf("cannot write the archive: %s\n", writer.error().c_str());
        return;
    }
    // Only the archive and the extracted output stay on tmpfs during the rounds.
    fs::remove(work / "media.bin");

    // 1e9 stands for not measured: the first real figure wins every std::min, and theirs still at
    // 1e9 tells the report that unar never ran.
    double ours = 1e9, theirs = 1e9, oursCpu = 1e9, theirsCpu = 1e9;
    for (int round = 0; round < 3; ++round) {  // best of three, the machine may be shared
        // Old output is removed so each round creates its files afresh.
        fs::remove_all(work / "ours");
        auto start = Clock::now();
        double cpu = processorSeconds(RUSAGE_SELF);
        if (!extractWithUs(work / "media.rar", work / "ours", "benchmark")) {
            std::printf("our extraction failed\n");
            break;
        }
        ours = std::min(ours, secondsSince(start));
        oursCpu = std::min(oursCpu, processorSeconds(RUSAGE_SELF) - cpu);

        // Without unar the loop still times our extraction three times.
        if (!test::haveUnar()) continue;
        fs::remove_all(work / "unar");
        start = Clock::now();
        // The baseline covers only children already reaped, so the difference is the unar run that
        // ends in this round.
        cpu = processorSeconds(RUSAGE_CHILDREN);
        // The password matches the one given to the writer above; paths are single-quoted for the
        // shell.
        if (test::run("unar -q -p benchmark -o '" + (work / "unar").string() + "' '" + (work / "media.rar").string() +
                      "' >/dev/null 2>&1") != 0) {
            std::printf("unar failed\n");
            break;
        }
        theirs = std::min(theirs, secondsSince(start));
        theirsCpu = std::min(theirsCpu, processorSeconds(RUSAGE_CHILDREN) - cpu);
    }
    // The figure is 64.0 MiB: 0.5 s gives 128.0 MiB/s.
    const double mib = static_cast<double>(size) / (1 << 20);
    std::printf("64 MiB encrypted archive, best of 3 into tmpfs:\n");
    std::printf("  kelmar  %.3f s  %.1f MiB/s  (processor %.3f s)\n", ours, mib / ours, oursCpu);
    if (theirs < 1e9) {
        std::printf("  unar -p %.3f s  %.1f MiB/s  (processor %.3f s)\n", theirs, mib / theirs, theirsCpu);
        // theirs / ours above 1 means ours is faster: unar 1.5 s against ours 0.5 s prints 3.00x.
        std::printf("  ratio   %.2fx (target >= 3x); processor time ratio %.2fx\n", theirs / ours, theirsCpu / oursCpu);
    } else {
        std::printf("  unar is not installed: no ratio\n");
    }
    fs::remove_all(work);
}

// A RAR 2.0 stream of mixed literals and matches, like packed text or code.
struct Rar20Sample {
    std::vector<std::uint8_t> packed;
    std::size_t unpackedSize;
};

const Rar20Sample& rar20Sample() {
    // Built once on first call and reused by every iteration, so generating the stream is never
    // timed.
    static const Rar20Sample sample = [] {
        test::Rar20StreamWriter w;
        w.lzTables(0);
        const auto noise = test::pseudoRandomBytes(1 << 20, 4);
        std::size_t n = 0;
        // The stream grows until its output reaches 16 MiB; the last match may overshoot, so
        // unpackedSize is read from expected() rather than assumed.
        while (w.expected().size() < (16u << 20)) {
            const std::uint8_t r = noise[n++ % noise.size()];
            // The first 1024 bytes are all literals so matches have history behind them;
            // afterwards r below 96 (96 of 256 values) gives a lowercase letter.
            if (w.expected().size() < 1024 || r < 96) {
                w.literal(static_cast<std::uint8_t>('a' + r % 26));
            } else {
                // Lengths run from 3 to 42.
                const std::uint32_t length = 3 + r % 40;
                // Distances run from 1 to 60,000, clamped to the bytes written so far so a match
                // never reaches before the start.
                const std::uint32_t distance = 1 + (noise[n++ % noise.size()] * 131u + r) % 60000u;
                w.match(length, std::min<std::uint32_t>(distance, static_cast<std::uint32_t>(w.expected().size())));
            }
        }
        return Rar20Sample {w.finish(), w.expected().size()};
    }();
    return sample;
}

void BM_Rar20Decode(benchmark::State& state) {
    const Rar20Sample& sample = rar20Sample();
    // The sink discards the output, so only decoding is timed.
    const ByteSink sink = [](const std::uint8_t*, std::size_t) { return true; };
    for (auto _ : state) {
        // A fresh unpacker and input with pos at 0 each iteration, so no state carries from one
        // pass to the next.
        RarUnpacker unpacker;
        std::size_t pos = 0;
        PackedInput input([&](std::uint8_t* out, std::size_t capacity) {
            // Hands out at most capacity bytes and 0 once the stream is used up.
            const std::size_t n = std::min(capacity, sample.packed.size() - pos);
            std::memcpy(out, sample.packed.data() + pos, n);
            pos += n;
            return n;
        });
        if (unpacker.unpack(20, false, input, sample.unpackedSize, sink) != RarUnpacker::Result::Ok)
            state.SkipWithError("decoding failed");
    }
    // Counts unpacked bytes, so the reported rate is output produced.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.unpackedSize));
}
BENCHMARK(BM_Rar20Decode)->Unit(benchmark::kMillisecond);

void BM_Rar20Decrypt(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    Rar20Cipher cipher("benchmark");
    // The same buffer is decrypted in place again each iteration.
    for (auto _ : state) cipher.decrypt(data.data(), data.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
// Buffers of 65,536 and 1,048,576 bytes.
BENCHMARK(BM_Rar20Decrypt)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
    const auto data = test::pseudoRandomBytes(1 << 20, 5);
    for (auto _ : state) benchmark::DoNotOptimize(crc32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc32);

}  // namespace
}  // namespace kelmar

int main(int argc, char** argv) {
    // Runs before benchmark::Initialize, so the comparison always runs and prints first, whatever
    // filter is given.
    kelmar::compareWithUnar();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
