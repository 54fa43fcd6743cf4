/*
 * Tests the SDL-backed output layer, choosing SDL's driver through an environment variable that
 * holds only for each test's scope. With the dummy driver, the device list is non-empty and starts
 * with the default entry. With a driver name SDL cannot load, there is no list, and opening fails
 * with a message. With the disk driver, a one-second sine stream is played through a Mixer, and
 * the interleaved float file is read back. The test finds where the wave begins after any leading
 * silence, then checks samples on both channels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "audio/ScopedEnv.h"
#include "audio/SyntheticDecoder.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "support/TestSupport.h"

namespace kelmar::audio {
namespace {

TEST(AudioOutput, ListsTheDefaultDeviceFirst) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto devices = listOutputDevices();
    ASSERT_TRUE(devices);
    ASSERT_FALSE(devices->empty());
    EXPECT_EQ(devices->front(), "Default output device");
}

TEST(AudioOutput, WithoutASoundSystemThereIsNothingToListOrOpen) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(listOutputDevices());
    std::string error;
    EXPECT_FALSE(AudioOutput::open(0, 44100, std::make_shared<Mixer>(44100), error));
    EXPECT_FALSE(error.empty());
}

TEST(AudioOutput, PlaysTheMixOnTheDevice) {
    // SDL's disk driver writes what the device would play into a file, as
    // fast as it can.
    test::TempDir dir;
    test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv file("SDL_DISKAUDIOFILE", (dir / "out.raw").string());
    test::ScopedEnv delay("SDL_DISKAUDIODELAY", "0");

    const int rate = 44100;
    auto wave = [](std::int64_t i) { return 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i))); };
    auto mixer = std::make_shared<Mixer>(rate);
    mixer->setMasterVolume(255);
    auto stream = mixer->createStream(std::make_unique<test::SyntheticDecoder>(rate, rate, wave), false);
    stream->play();
    std::string error;
    auto output = AudioOutput::open(7, rate, mixer, error);  // no device 7: the default plays
    ASSERT_TRUE(output) << error;
    // A 20-second limit bounds the wait, so a device that never drains the stream fails the test
    // instead of hanging it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stream->active() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    output.reset();
    ASSERT_FALSE(stream->active()) << "the device did not play the stream to its end";

    auto bytes = test::readFileBytes(dir / "out.raw");
    std::vector<float> played(bytes.size() / sizeof(float));
    std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
    // The device may play silence before the mix starts; the wave begins one
    // frame before its first non-zero sample (its first sample is 0).
    std::size_t start = 0;
    while (2 * start < played.size() && played[2 * start] == 0.0f) ++start;
    // start counts the zero-valued left samples, which include wave(0) itself, so it must be at
    // least 1 before it is decremented to the wave's first frame.
    ASSERT_GT(start, 0u);
    --start;
    // The file must hold a full second of stereo frames from start on, that is (start + 44100) * 2
    // floats.
    ASSERT_GE(played.size(), (start + std::size_t{rate}) * 2);
    // The checked frames are the first, second, one in the middle and the last of the second; left
    // is wave(i) and right is -wave(i), as SyntheticDecoder writes them at full master volume.
    for (std::int64_t i : {0, 1, 1000, rate - 1}) {
        EXPECT_FLOAT_EQ(played[2 * (start + i)], wave(i)) << i;
        EXPECT_FLOAT_EQ(played[2 * (start + i) + 1], -wave(i)) << i;
    }
}

}  // namespace
}  // namespace kelmar::audio
