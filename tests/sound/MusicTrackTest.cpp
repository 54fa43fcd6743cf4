/*
 * Tests a music track played through an offline player. Tracks are created from in-memory media
 * files, then played, paused, seeked and stopped, and the player is rendered in blocks while the
 * tests check the track's reported time, length, volume and channel and the level of the rendered
 * samples. The fixture starts the player offline at full master volume and registers three
 * sources: a 4 s MP3 tone, a module and a 0.25 s WAVE tone. track() creates and checks a track,
 * and render() pulls a given duration of interleaved stereo floats. Times are in milliseconds
 * throughout: 4 s of MP3 reports a length of 4000.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/TestTunes.h"
#include "platform/audio/WavEncoder.h"
#include "support/MediaFiles.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// Sources are encoded at the player's own rate unless a test says otherwise;
// ATrackAtAnotherRateKeepsTime uses 22050.
constexpr int kRate = MusicPlayer::kSampleRate;
constexpr float kAmplitude = 0.5f;

// An offline player with an MP3 tone (4 s, 1 kHz), a module and a WAVE
// tone (0.25 s) to choose from.
class MusicTrackTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(player->initOffline());
        player->setMasterVolume(1.0f);
        files.add("tone.mp3", test::encodeMp3(test::sineTone(kRate, 4.0, 1000.0, kAmplitude), 2, kRate));
        files.add("tune.mod", test::makeModule(2));
        auto shortTone = test::sineTone(kRate, 0.25, 500.0, kAmplitude);
        // The WAVE encoder is given size()/2 as its count with 2 channels, one per stereo frame of
        // the interleaved tone.
        files.add("loop.wav", audio::encodeWav16(shortTone.data(), shortTone.size() / 2, 2, kRate));
    }

    // A failed creation or load is only a non-fatal expectation, so the ref is still returned,
    // possibly empty or unloaded, and the test goes on.
    Ref<MusicTrack> track(const std::string& name) {
        Ref<MusicTrack> t = player->createTrack(files, name);
        EXPECT_TRUE(t && t->loaded()) << name;
        return t;
    }

    std::vector<float> render(double seconds) {
        // Two floats per frame, with the duration rounded to the nearest frame: at 44100 Hz (735
        // frames is 60 a second below), 0.2 s is 8820 frames, or 17640 floats.
        std::vector<float> out(2 * static_cast<std::size_t>(std::lround(seconds * kRate)));
        // In device-sized blocks, as the capture does frame by frame.
        for (std::size_t done = 0; done < out.size() / 2;) {
            // The last block may be short: 8820 frames are eight blocks of 1024 and one of 628.
            int n = static_cast<int>(std::min<std::size_t>(1024, out.size() / 2 - done));
            EXPECT_TRUE(player->renderOffline(out.data() + 2 * done, n));
            done += static_cast<std::size_t>(n);
        }
        return out;
    }

    Ref<MusicPlayer> player = makeRef<MusicPlayer>();
    test::MediaFiles files;
};

// Missing files and undecodable bytes (3000 bytes of 0x55 as an MP3, eight bytes as an XM) still
// give a track object. It must report itself unloaded, print exactly one line that starts with the
// file name, and answer every call with false, 0 or channel -1.
TEST_F(MusicTrackTest, AMissingOrBrokenFileLeavesATrackThatAnswersNothing) {
    files.add("broken.mp3", std::vector<unsigned char>(3000, 0x55));
    files.add("broken.xm", {'E', 'x', 't', 'e', 'n', 'd', 'e', 'd'});
    for (const char* name : {"missing.mp3", "broken.mp3", "broken.xm", "missing.wav"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        Ref<MusicTrack> t = player->createTrack(files, name);
        std::string message = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->loaded());
        // One line, naming the file.
        EXPECT_EQ(message.rfind(name, 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(t->play());
        EXPECT_FALSE(t->pause());
        EXPECT_FALSE(t->stop());
        EXPECT_EQ(t->setTime(1000.0f), 0.0f);
        EXPECT_EQ(t->time(), 0.0f);
        EXPECT_EQ(t->length(), 0.0f);
        EXPECT_EQ(t->volume(), 0.0f);
        EXPECT_EQ(t->setVolume(1.0f), 0.0f);
        EXPECT_EQ(t->channel(), -1);
    }
}

// Another track takes channel 0 first, so t gets channel 1. Freeing channel 0 while t is paused
// must not move t onto it when it resumes, and 0.1 s rendered while paused must not advance its
// time. The last check is 250 ms, except for the 250 ms WAVE loop, which wraps to 0 there.
TEST_F(MusicTrackTest, PauseThenPlayResumesWhereItWasOnTheSameChannel) {
    for (const char* name : {"tone.mp3", "tune.mod", "loop.wav"}) {
        SCOPED_TRACE(name);
        Ref<MusicTrack> other = track("tone.mp3");
        other->play();  // takes channel 0
        Ref<MusicTrack> t = track(name);
        ASSERT_TRUE(t->play());
        EXPECT_EQ(t->channel(), 1);
        render(0.2);
        ASSERT_TRUE(t->pause());
        other->stop();  // channel 0 is free again
        render(0.1);
        EXPECT_EQ(t->time(), 200.0f);
        ASSERT_TRUE(t->play());
        EXPECT_EQ(t->channel(), 1);
        EXPECT_EQ(t->time(), 200.0f);
        render(0.05);
        EXPECT_EQ(t->time(), 250.0f - (std::string(name) == "loop.wav" ? 250.0f : 0.0f));
    }
}

// Streams truncate to whole milliseconds (1234.9 gives 1234) and clamp to 0 through the length;
// NaN gives 0, and infinities or huge values give the nearer end. Modules land within 120 ms of
// the target, and the looping WAVE wraps by its 250 ms length: 1100 - 4 * 250 = 100.
TEST_F(MusicTrackTest, SetTimeMovesStreamsExactlyAndModulesToTheRow) {
    struct Case {
        const char* name;
        float set, expected, tolerance;
    } cases[] = {
        {"tone.mp3", 1234.9f, 1234.0f, 0.0f},
        {"tone.mp3", 0.0f, 0.0f, 0.0f},
        {"tone.mp3", -500.0f, 0.0f, 0.0f},   // a clock rewound past 0
        {"tone.mp3", 9000.0f, 4000.0f, 0.0f},  // past the end: the end
        // A script's clock that is not a number, or is beyond any count of
        // milliseconds: the start for NaN, else the nearer end.
        {"tone.mp3", NAN, 0.0f, 0.0f},
        {"tone.mp3", 1e30f, 4000.0f, 0.0f},
        {"tone.mp3", -INFINITY, 0.0f, 0.0f},
        {"tune.mod", 5000.0f, 5000.0f, 120.0f},
        {"tune.mod", 12345.0f, 12345.0f, 120.0f},
        {"tune.mod", -1.0f, 0.0f, 0.0f},
        {"loop.wav", 100.0f, 100.0f, 0.0f},
        {"loop.wav", 1100.0f, 100.0f, 0.0f},  // a loop wraps round
    };
    for (const auto& c : cases) {
        Ref<MusicTrack> t = track(c.name);
        // Each case seeks a track that is already playing and has rendered 10 ms.
        t->play();
        render(0.01);
        float reported = t->setTime(c.set);
        EXPECT_NEAR(reported, c.expected, c.tolerance) << c.name << " " << c.set;
        // The value that setTime returns must be the time the track then reports.
        EXPECT_EQ(t->time(), reported);
    }
}

// Modules report a length of 0.
TEST_F(MusicTrackTest, ReportsLengthAndKeepsItsOwnVolume) {
    Ref<MusicTrack> mp3 = track("tone.mp3");
    EXPECT_EQ(mp3->length(), 4000.0f);
    EXPECT_EQ(track("loop.wav")->length(), 250.0f);
    EXPECT_EQ(track("tune.mod")->length(), 0.0f);  // songs tell no length

    EXPECT_FLOAT_EQ(mp3->volume(), 1.0f);
    // The volume comes back as 127/255, so it is held in 255 steps and 0.5 * 255 = 127.5 is kept
    // as 127.
    EXPECT_FLOAT_EQ(mp3->setVolume(0.5f), 127 / 255.0f);
    mp3->play();
    mp3->setTime(1000.0f);
    auto out = render(0.5);
    // A sine of amplitude A has an RMS of A/√2; scaled by the track volume: 0.5 / 1.414 * 127 /
    // 255 ≈ 0.176.
    EXPECT_NEAR(test::rms(out, 0, out.size()), kAmplitude / std::sqrt(2.0) * 127 / 255, 0.01);
}

// Each render uses a fresh player. Master volume 0 must give exact zeros, master 1 must come
// within 1 dB of the tone's RMS, and a second render at 1 must match the first sample for sample.
TEST_F(MusicTrackTest, OfflineRenderFollowsTheMasterVolumeAndRepeatsExactly) {
    auto renderAt = [&](float master) {
        auto p = makeRef<MusicPlayer>();
        p->initOffline();
        p->setMasterVolume(master);
        Ref<MusicTrack> t = p->createTrack(files, "tone.mp3");
        t->setTime(0.0f);
        t->play();
        std::vector<float> out(2 * 2 * kRate);
        for (std::size_t done = 0; done < out.size() / 2; done += 735)  // 60 frames a second
            p->renderOffline(out.data() + 2 * done, static_cast<int>(std::min<std::size_t>(735, out.size() / 2 - done)));
        return out;
    };
    auto silent = renderAt(0.0f);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));

    auto full = renderAt(1.0f);
    // Offsets are counted in floats: 2 * kRate / 10 is 0.1 s of stereo, skipped at both ends.
    double level = test::rms(full, 2 * kRate / 10, full.size() - 2 * kRate / 10);
    EXPECT_NEAR(20 * std::log10(level / (kAmplitude / std::sqrt(2.0))), 0.0, 1.0);
    EXPECT_EQ(renderAt(1.0f), full);
}

// 1.1 s of a 250 ms loop is 4.4 passes, so the time is 1100 - 4 * 250 = 100 ms. The last 0.1 s is
// still loud (the tone's RMS is about 0.354), and the track keeps channel 0.
TEST_F(MusicTrackTest, AWaveTrackLoopsForever) {
    Ref<MusicTrack> t = track("loop.wav");
    t->play();
    auto out = render(1.1);
    EXPECT_GT(test::rms(out, out.size() - 2 * 4410, 2 * 4410), 0.3);
    EXPECT_EQ(t->time(), 100.0f);
    EXPECT_EQ(t->channel(), 0);
}

// Starting 100 ms before the end and rendering 0.2 s, the stream ends at frame kRate / 10, so a
// frame just after it must be silent. The time then rests at the 4000 ms length, stop rewinds it
// to 0, and pause then fails.
TEST_F(MusicTrackTest, AnMp3EndsAndStopRewinds) {
    Ref<MusicTrack> t = track("tone.mp3");
    t->play();
    t->setTime(3900.0f);
    auto out = render(0.2);
    EXPECT_EQ(out[2 * (kRate / 10 + 10)], 0.0f);  // the last 0.1 s is silence
    EXPECT_EQ(t->time(), 4000.0f);
    ASSERT_TRUE(t->stop());
    EXPECT_EQ(t->time(), 0.0f);
    EXPECT_FALSE(t->pause());  // a stopped track has nothing to pause
}

// A 2 s source at 22050 Hz played by the player at its own rate: 1 s of output must advance the
// time by 1000 ms, so time follows the source's duration, not the count of output samples.
TEST_F(MusicTrackTest, ATrackAtAnotherRateKeepsTime) {
    files.add("low.mp3", test::encodeMp3(test::sineTone(22050, 2.0, 440.0, kAmplitude), 2, 22050, 64));
    Ref<MusicTrack> t = track("low.mp3");
    EXPECT_EQ(t->length(), 2000.0f);
    t->play();
    auto out = render(1.0);
    EXPECT_EQ(t->time(), 1000.0f);
    EXPECT_NEAR(test::rms(out, 2 * 4410, out.size() - 2 * 4410), kAmplitude / std::sqrt(2.0), 0.03);
    EXPECT_EQ(t->setTime(1500.0f), 1500.0f);
}

// Loading into a playing track replaces its stream: the new length, time 0, no channel, and silent
// output because nothing is playing. A load that fails leaves the track unloaded; its stderr line
// is captured only to keep the output quiet.
TEST_F(MusicTrackTest, LoadingAgainClosesTheOldFileFirst) {
    files.add("short.mp3", test::encodeMp3(test::sineTone(kRate, 1.0, 440.0, kAmplitude), 2, kRate));
    Ref<MusicTrack> t = track("tone.mp3");
    t->play();
    render(0.1);
    ASSERT_TRUE(t->load(files, "short.mp3"));
    EXPECT_EQ(t->length(), 1000.0f);
    EXPECT_EQ(t->time(), 0.0f);
    EXPECT_EQ(t->channel(), -1);  // the old stream left its channel
    auto out = render(0.05);
    EXPECT_EQ(test::rms(out, 0, out.size()), 0.0);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(t->load(files, "missing.mp3"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(t->loaded());
}

}  // namespace
}  // namespace kelmar
