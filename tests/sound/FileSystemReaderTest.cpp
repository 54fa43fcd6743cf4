/*
 * Checks three things: the reader made from a FileSystem loads a WAV written to a temporary
 * folder, a missing file is named on stderr, and a null FileSystem gives an empty reader.
 */
#include <gtest/gtest.h>

#include "audio/TestTunes.h"
#include "io/FileSystem.h"
#include "platform/audio/WavEncoder.h"
#include "sound/FileSystemReader.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

TEST(FileSystemReader, LoadsTracksThroughTheFileSystem) {
    test::TempDir dir;
    auto tone = test::sineTone(MusicPlayer::kSampleRate, 0.5, 440.0, 0.5f);
    test::writeFileBytes(dir / "tone.wav",
                         audio::encodeWav16(tone.data(), tone.size() / 2, 2, MusicPlayer::kSampleRate));
    auto fs = makeRef<FileSystem>();
    auto player = makeRef<MusicPlayer>();
    ASSERT_TRUE(player->initOffline());

    Ref<MusicTrack> track = player->createTrack(fileSystemReader(fs.get()), (dir / "tone.wav").string());
    ASSERT_TRUE(track->loaded());
    // The 0.5-second tone reads back as 500.
    EXPECT_EQ(track->length(), 500.0f);

    testing::internal::CaptureStderr();
    // createTrack still returns a track for a missing file, but that track is not loaded.
    Ref<MusicTrack> missing = player->createTrack(fileSystemReader(fs.get()), (dir / "none.wav").string());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("none.wav"), std::string::npos);
    EXPECT_FALSE(missing->loaded());
}

TEST(FileSystemReader, NoFileSystemMeansTheDisk) { EXPECT_FALSE(fileSystemReader(nullptr)); }

}  // namespace
}  // namespace kelmar
