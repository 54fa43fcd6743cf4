// CPU time to decode and mix one second of music, the way the output device
// pulls it (blocks of 1024 frames at 44100 Hz, master volume applied).
// The "core_percent" counter is that time as a share of one core: the
// target is below 2.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <random>

#include "audio/TestTunes.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"

namespace kelmar {
namespace {

constexpr int kRate = MusicPlayer::kSampleRate;
constexpr int kBlock = 1024;

// Ten seconds of something like music for the encoder: a chord whose notes
// move, a beat of noise bursts, different in the two channels.
std::vector<float> musicLike() {
    std::vector<float> out(2 * 10 * kRate);
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> hiss(-1.0f, 1.0f);
    for (int i = 0; i < 10 * kRate; ++i) {
        double t = double(i) / kRate;
        double chord = 0;
        for (double f : {220.0, 277.2, 329.6, 440.0}) chord += std::sin(2 * std::numbers::pi * f * (1 + 0.05 * std::sin(t)) * t);
        float beat = std::fmod(t, 0.5) < 0.05 ? 0.3f * hiss(noise) : 0.0f;
        out[2 * i] = static_cast<float>(0.15 * chord) + beat;
        out[2 * i + 1] = static_cast<float>(0.12 * chord) - beat;
    }
    return out;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void playSecondsOf(benchmark::State& state, const std::string& name, std::vector<unsigned char> file) {
    auto player = makeRef<MusicPlayer>();
    player->initOffline();
    player->setMasterVolume(0.8f);
    Ref<MusicTrack> track = player->makeTrack(name);
    track->load(MediaBytes{std::move(file), {}}, name);
    if (!track->loaded()) {
        state.SkipWithError("test tune did not load");
        return;
    }
    track->play();
    std::vector<float> out(2 * kBlock);
    int second = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        // Start over before the tune's end, so every second is full music.
        if (++second % 9 == 0) track->setTime(0.0f);
        for (int done = 0; done < kRate; done += kBlock) {
            player->renderOffline(out.data(), std::min(kBlock, kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Each iteration is one second of music.
    state.counters["core_percent"] = 100.0 * (threadCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
}

void Mp3Stream(benchmark::State& state) { playSecondsOf(state, "music.mp3", test::encodeMp3(musicLike(), 2, kRate, 192)); }
void TrackerModule(benchmark::State& state) { playSecondsOf(state, "music.mod", test::makeModule(2)); }

BENCHMARK(Mp3Stream)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackerModule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmar

BENCHMARK_MAIN();
