// Our JPEG decode of the largest test JPEG against libjpeg-turbo's own djpeg
// (package libjpeg-turbo-progs) on the same file, printed as a ratio.
//
//   bench_image_jpeg_decode [FILE.jpg] [benchmark flags]
//
// Without FILE the largest .jpg among the conformance fixtures is used, or a
// generated 2048x1024 picture when they are absent. djpeg runs as a process
// writing to /dev/null; its start-up cost, measured on an 8x8 file, is taken
// off so both sides count the decode alone. ratio = djpeg / ours: above 1
// means our path is faster.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "gfx/image/Jpeg.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

fs::path largestFixtureJpeg() {
    fs::path best;
    std::uintmax_t bestSize = 0;
    std::error_code ignored;
    const fs::path root = KELMAR_FIXTURES_DIR;
    if (!fs::is_directory(root, ignored)) return best;
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".jpg") continue;
        if (entry.file_size() > bestSize) {
            bestSize = entry.file_size();
            best = entry.path();
        }
    }
    return best;
}

kelmar::PixelBlock generatedPicture(std::uint32_t width, std::uint32_t height) {
    kelmar::PixelBlock p{width, height, {}};
    p.pixels.reserve(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            p.pixels.push_back(kelmar::packPixel(static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x * y >> 4),
                                                 static_cast<std::uint8_t>((x + 3 * y) >> 2)));
    return p;
}

// Runs `djpeg -outfile /dev/null file` and waits for it; false when it
// cannot start or fails.
bool runDjpeg(const fs::path& file) {
    std::string program = "djpeg", outFlag = "-outfile", devNull = "/dev/null", input = file.string();
    char* argv[] = {program.data(), outFlag.data(), devNull.data(), input.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keeps the median real time of each benchmark, in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path scratch = fs::temp_directory_path() / ("kelmar-bench-jpeg-" + std::to_string(::getpid()));
    fs::create_directories(scratch);

    fs::path file = argc > 1 ? fs::path(argv[1]) : largestFixtureJpeg();
    if (file.empty()) {
        file = scratch / "generated-2048x1024.jpg";
        writeFile(file, kelmar::encodeJpeg(generatedPicture(2048, 1024), 90));
    }
    const fs::path tiny = scratch / "tiny-8x8.jpg";
    writeFile(tiny, kelmar::encodeJpeg(generatedPicture(8, 8), 90));

    const Bytes bytes = readFile(file);
    const kelmar::DecodeResult probe = kelmar::decodeJpeg(bytes);
    if (!probe.ok()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), probe.error.c_str());
        return 1;
    }
    std::printf("file: %s (%zu bytes, %ux%u)\n", file.c_str(), bytes.size(), probe.picture.width,
                probe.picture.height);

    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    };
    configure(benchmark::RegisterBenchmark("kelmar_decode", [&](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(kelmar::decodeJpeg(bytes));
    }));
    const auto djpeg = [](const fs::path& input) {
        return [input](benchmark::State& state) {
            for (auto _ : state)
                if (!runDjpeg(input)) state.SkipWithError("djpeg did not run (install libjpeg-turbo-progs)");
        };
    };
    configure(benchmark::RegisterBenchmark("djpeg_process", djpeg(file)));
    configure(benchmark::RegisterBenchmark("djpeg_startup_8x8", djpeg(tiny)));

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(scratch);

    const auto& m = reporter.medians;
    if (!m.count("kelmar_decode") || !m.count("djpeg_process") || !m.count("djpeg_startup_8x8")) {
        std::fprintf(stderr, "not every benchmark ran; no ratio\n");
        return 1;
    }
    const double ours = m.at("kelmar_decode");
    const double djpegDecode = m.at("djpeg_process") - m.at("djpeg_startup_8x8");
    std::printf("median ms: ours %.3f, djpeg %.3f (process %.3f - start-up %.3f)\n", ours, djpegDecode,
                m.at("djpeg_process"), m.at("djpeg_startup_8x8"));
    std::printf("ratio djpeg/ours: %.2f (target >= 0.9)\n", djpegDecode / ours);
    return 0;
}
