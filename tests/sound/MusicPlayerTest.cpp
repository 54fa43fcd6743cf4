/*
 * Tests MusicPlayer with offline output, with a chosen SDL audio driver and with no device, using
 * tracks loaded from MediaFiles. It covers volume steps, the track type chosen by extension, the
 * silent state without a device, and what closing the player does to its tracks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

#include "audio/ScopedEnv.h"
#include "audio/TestTunes.h"
#include "support/MediaFiles.h"
#include "sound/ModuleTrack.h"
#include "sound/Mp3Track.h"
#include "sound/MusicPlayer.h"
#include "sound/WavTrack.h"
#include "platform/audio/WavEncoder.h"

namespace kelmar {
namespace {

TEST(MusicPlayer, MasterVolumeUsesTheTruncatedScaleOf255) {
    auto player = makeRef<MusicPlayer>();
    ASSERT_TRUE(player->initOffline());
    struct Case {
        float set;
        int steps;
    } cases[] = {
        {0.5f, 127}, {1.0f, 255}, {0.999f, 254}, {0.0f, 0}, {0.003f, 0}, {0.004f, 1},
        // The scale's ends hold whatever comes from a script.
        {-0.2f, 0}, {1.5f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1e30f, 255},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(player->setMasterVolume(c.set), c.steps / 255.0f) << c.set;
        EXPECT_FLOAT_EQ(player->masterVolume(), c.steps / 255.0f) << c.set;
    }
}

// Only the last extension of the last path part counts, in any letter case, and anything other
// than .mp3 or .wav becomes a module track. The name reaches the reader unchanged, and an empty
// name gives no track at all.
TEST(MusicPlayer, CreateTrackPicksTheKindByExtensionIgnoringCase) {
    auto player = makeRef<MusicPlayer>();
    ASSERT_TRUE(player->initOffline());
    test::MediaFiles files;
    struct Case {
        const char* name;
        const std::type_info& kind;
    } cases[] = {
        {"media/zelmo.mp3", typeid(Mp3Track)}, {"MEDIA/ZELMO.MP3", typeid(Mp3Track)},
        {"loop.Wav", typeid(WavTrack)},        {"song.xm", typeid(ModuleTrack)},
        {"song.mod", typeid(ModuleTrack)},     {"no extension", typeid(ModuleTrack)},
        {"odd.mp3.it", typeid(ModuleTrack)},   {"folder.mp3/song", typeid(ModuleTrack)},
    };
    for (const auto& c : cases) {
        // No file was added, so each load fails; its stderr output is captured and thrown away.
        testing::internal::CaptureStderr();
        Ref<MusicTrack> track = player->createTrack(files, c.name);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(track) << c.name;
        EXPECT_EQ(typeid(*track), c.kind) << c.name;
        EXPECT_EQ(files.requested.back(), c.name);
    }
    EXPECT_FALSE(player->createTrack(files, ""));
}

TEST(MusicPlayer, WithoutASoundDeviceEverythingIsSilentAndSaysSo) {
    // The unknown driver makes init fail with exactly one line on stderr, and each call below then
    // gives false or 0. A track made from bytes that are not a WAV is still returned, but it will
    // not play.
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    auto player = makeRef<MusicPlayer>();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(player->init(0));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(player->isOpen());
    EXPECT_FALSE(player->listDrivers());
    EXPECT_EQ(player->setMasterVolume(1.0f), 0.0f);
    EXPECT_EQ(player->masterVolume(), 0.0f);
    float frame[2];
    EXPECT_FALSE(player->renderOffline(frame, 1));

    test::MediaFiles files;
    files.add("a.wav", {1, 2, 3});
    Ref<MusicTrack> track = player->createTrack(files, "a.wav");
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->play());
    EXPECT_EQ(track->time(), 0.0f);
}

TEST(MusicPlayer, OpensTheDefaultDeviceAndListsIt) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto player = makeRef<MusicPlayer>();
    // The driver list is read before any init, and entry 0 is taken as the default device.
    auto drivers = player->listDrivers();  // needs no init
    ASSERT_TRUE(drivers);
    ASSERT_FALSE(drivers->empty());
    EXPECT_EQ((*drivers)[0].index, 0);
    ASSERT_TRUE(player->init(0));
    EXPECT_EQ(player->sampleRate(), MusicPlayer::kSampleRate);
    EXPECT_FLOAT_EQ(player->setMasterVolume(0.5f), 127 / 255.0f);
    // The device is fed by its own thread, never by the caller.
    float frame[2];
    EXPECT_FALSE(player->renderOffline(frame, 1));
    player->close();
    EXPECT_FALSE(player->isOpen());
    // Once the player is closed, the volume reads 0, as it does after a failed init.
    EXPECT_EQ(player->masterVolume(), 0.0f);
}

TEST(MusicPlayer, ClosingSilencesItsTracks) {
    auto player = makeRef<MusicPlayer>();
    ASSERT_TRUE(player->initOffline());
    auto tone = test::sineTone(MusicPlayer::kSampleRate, 0.5, 440.0, 0.5f);
    test::MediaFiles files;
    files.add("tone.wav", audio::encodeWav16(tone.data(), tone.size() / 2, 2, MusicPlayer::kSampleRate));
    Ref<MusicTrack> track = player->createTrack(files, "tone.wav");
    ASSERT_TRUE(track->play());
    // Closing takes the track's sound: it cannot play and its length reads 0. Reopening the player
    // leaves the track on channel -1 until load is called again.
    player->close();
    EXPECT_FALSE(track->play());
    EXPECT_EQ(track->length(), 0.0f);
    // A player opened again does not bring back the tracks of before.
    ASSERT_TRUE(player->initOffline());
    EXPECT_FALSE(track->play());
    EXPECT_EQ(track->channel(), -1);
    EXPECT_TRUE(track->load(files, "tone.wav"));
    EXPECT_TRUE(track->play());
}

}  // namespace
}  // namespace kelmar
