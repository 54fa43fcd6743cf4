// What a captured 1080p frame costs once drawn, step by step: the PNG as
// captures write it (our run-length deflate) against libpng and zlib making
// the same bytes, and the Y'CbCr 4:2:0 planes a video frame goes to ffmpeg
// in. The frame is a picture between black bars with shapes, gradients and
// grain, as the show's frames are. Large blocks stay in the heap as they do
// in the player, so the figures are of the work, not of the kernel's page
// faults.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <random>

#include "gfx/image/PngWriter.h"
#include "app/Yuv420.h"

namespace {

using namespace kelmar;

PixelBlock showLikeFrame() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    constexpr std::uint32_t width = 1920, height = 1080, left = 240, right = 1680;
    PixelBlock frame{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, packPixel(0, 0, 0))};
    std::mt19937 random(3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = left; x < right; ++x) {
            const auto grain = static_cast<std::uint8_t>(random() % 4);
            const bool disc = std::hypot(x - 700.0, y - 500.0) < 300.0;
            frame.pixels[std::size_t{y} * width + x] =
                disc ? packPixel(static_cast<std::uint8_t>(200 - y / 8), static_cast<std::uint8_t>(x / 8 + grain), 60)
                     : packPixel(static_cast<std::uint8_t>(y / 5), 30, static_cast<std::uint8_t>((x - left) / 6 + grain));
        }
    return frame;
}

void BM_PngAsCaptured(benchmark::State& state) {
    const PixelBlock frame = showLikeFrame();
    for (auto _ : state) benchmark::DoNotOptimize(encodePng(frame));
}
BENCHMARK(BM_PngAsCaptured)->Unit(benchmark::kMillisecond);

void BM_PngByLibpng(benchmark::State& state) {
    const PixelBlock frame = showLikeFrame();
    for (auto _ : state) benchmark::DoNotOptimize(encodePngWithLibpng(frame));
}
BENCHMARK(BM_PngByLibpng)->Unit(benchmark::kMillisecond);

void BM_VideoPlanes(benchmark::State& state) {
    const PixelBlock frame = showLikeFrame();
    std::vector<std::uint8_t> planes;
    for (auto _ : state) {
        toYuv420(frame, planes);
        benchmark::DoNotOptimize(planes.data());
    }
}
BENCHMARK(BM_VideoPlanes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
