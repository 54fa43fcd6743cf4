// The loading screen: a grey bar over the loading picture that grows as the
// script's effects load.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/AppFixture.h"
#include "app/Screenshot.h"
#include "gfx/image/Jpeg.h"
#include "platform/audio/WavEncoder.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

class BarRecordingApp : public DemoApp {
public:
    using DemoApp::DemoApp;
    void drawLoadingScreen(float barRight) override {
        DemoApp::drawLoadingScreen(barRight);
        if (barRight <= 62.0f) return;  // the picture alone, before any instance loads
        const PixelBlock screen = readBackBuffer(*device());
        // The bar is the only grey on the black picture: find its extent.
        int right = -1, top = 480, bottom = -1;
        for (std::uint32_t y = 0; y < screen.height; ++y) {
            for (std::uint32_t x = 0; x < screen.width; ++x) {
                if ((screen.at(x, y) & 0xFF) < 40) continue;
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
        }
        bars.push_back({right + 1, top, bottom + 1, static_cast<int>(screen.at(100, (top + bottom) / 2) & 0xFF)});
    }
    struct Bar {
        int end, top, bottom, grey;
    };
    std::vector<Bar> bars;
};

// A production of four instances (or `layers` times as many), with or
// without its loading picture.
Settings fourInstanceProduction(const TempDir& media, bool withPicture, int layers = 1) {
    std::filesystem::create_directories(media / "media");
    if (withPicture) {
        PixelBlock black{64, 48, std::vector<std::uint32_t>(64 * 48, 0xFF000000)};
        EXPECT_TRUE(writeJpegFile(media / "media/loading.jpg", black, 90));
    }
    std::string script = "<demo>";
    for (int i = 0; i < layers; ++i)
        script += "<layer end='1'>"
                  "<effect id='clearscreen' end='1'/><effect id='fadescreen' end='1'/>"
                  "</layer><layer end='1'><effect id='clearscreen' end='1'/><effect id='volume' end='1'/>"
                  "</layer>";
    writeFileText(media / "media/zelmo.xml", script + "</demo>");
    Settings s = productionSettings();
    s.fullscreen = false;
    s.soundDriver = -1;
    s.archiveFile.clear();
    s.mediaDir = media.path().string();
    return s;
}

TEST(LoadingScreen, TheBarGrowsInQuartersOnThePictureOrOnBlack) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with media/loading.jpg" : "without media/loading.jpg");
        TempDir media;
        auto app = makeRef<BarRecordingApp>(fourInstanceProduction(media, withPicture));
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(app->initDemo());
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Without the picture: one line naming it, and the same bars on black.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), withPicture ? 0 : 1) << err;
        if (!withPicture) {
            EXPECT_NE(err.find("media/loading.jpg"), std::string::npos) << err;
        }

        // The first instance's bar is drawn at once and the last one's
        // always; those between only when 1/30 s has passed since the last.
        ASSERT_GE(app->bars.size(), 2u);
        ASSERT_LE(app->bars.size(), 4u);
        EXPECT_EQ(app->bars.front().end, 190);
        EXPECT_EQ(app->bars.back().end, 574);
        for (std::size_t i = 0; i < app->bars.size(); ++i) {
            EXPECT_EQ((app->bars[i].end - 62) % 128, 0) << "bar " << i << " ends at " << app->bars[i].end;
            if (i > 0) {
                EXPECT_GT(app->bars[i].end, app->bars[i - 1].end) << "bar " << i;
            }
            EXPECT_EQ(app->bars[i].bottom - app->bars[i].top, 7) << "bar " << i;
            EXPECT_NEAR(app->bars[i].grey, 63, 1) << "bar " << i;  // 0.25 added to black
        }
        EXPECT_NE(app->offscreenTargets(), nullptr);
    }
}

// The media door of a production folder, noting every name read.
class NotingMedia : public MediaSource {
public:
    explicit NotingMedia(std::vector<std::string>& events) : events_(events) {}
    MediaBytes read(std::string_view name) override {
        events_.emplace_back(name);
        return MediaSource::read(name);
    }

private:
    std::vector<std::string>& events_;
};

// Notes, in order, the loading screens shown and the media files read.
class LoadOrderApp : public DemoApp {
public:
    explicit LoadOrderApp(Settings settings) : DemoApp(settings) {
        auto media = makeRef<NotingMedia>(events);
        media->setMediaFolder(settings.mediaDir);
        setMediaSource(media);
    }
    void drawLoadingScreen(float barRight) override {
        DemoApp::drawLoadingScreen(barRight);
        events.push_back(barRight > 62.0f ? "bar" : "picture");
    }
    std::vector<std::string> events;
};

TEST(LoadingScreen, ThePictureComesFirstAndTheSoundtrackDecodesWhileTheMediaLoad) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir media;
    Settings s = fourInstanceProduction(media, true);
    std::vector<float> tone(44100 * 2, 0.25f);
    writeFileBytes(media / "media/zelmo.wav", audio::encodeWav16(tone.data(), tone.size() / 2, 2, 44100));
    s.musicFile = "media/zelmo.wav";
    s.soundDriver = 0;
    auto app = makeRef<LoadOrderApp>(s);
    ASSERT_TRUE(app->initDemo());

    // The script (read for the show's length), the picture read and shown
    // without a bar, the soundtrack read, then bars as the instances load
    // (at least the first and the last).
    const std::vector<std::string> expected = {"media/zelmo.xml", "media/loading.jpg", "picture", "media/zelmo.wav",
                                               "bar", "bar"};
    ASSERT_GE(app->events.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 1, app->events.begin())) << app->events[0];
    for (std::size_t i = 4; i < app->events.size(); ++i) EXPECT_EQ(app->events[i], "bar") << i;
    ASSERT_NE(app->musicTrack(), nullptr);
    EXPECT_TRUE(app->musicTrack()->loaded());
    EXPECT_FLOAT_EQ(app->musicTrack()->length(), 1000.0f);
}

TEST(LoadingScreen, LoadingFramesComeAtMostEveryThirtiethOfASecond) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir media;
    auto app = makeRef<BarRecordingApp>(fourInstanceProduction(media, true, 100));
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(app->initDemo());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // 400 instances; one frame per instance would be 400 bars.
    EXPECT_LE(static_cast<double>(app->bars.size()), 2.0 + seconds * 30.0) << seconds << " s";
    ASSERT_FALSE(app->bars.empty());
    EXPECT_EQ(app->bars.back().end, 574);
}

TEST(LoadingScreen, AMissingPictureIsReportedOnceWhateverTheIncludes) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir media;
    Settings s = fourInstanceProduction(media, true);
    writeFileText(media / "media/zelmo.xml",
                  "<demo><layer end='1'><effect id='image' end='1'><property filename='media/nothere.jpg'/>"
                  "</effect></layer><include file='media/a.xml'/><include file='media/b.xml'/>"
                  "<include file='media/c.xml'/></demo>");
    for (const char* part : {"media/a.xml", "media/b.xml", "media/c.xml"})
        writeFileText(media / part, "<demo><layer end='1'><effect id='clearscreen' end='1'/></layer></demo>");
    auto app = makeRef<DemoApp>(s);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app->initDemo());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("media/nothere.jpg"), std::string::npos) << err;
}

TEST(LoadingScreen, AMissingScriptFailsWithOneLineBeforeAnyWindow) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir media;
    Settings s = productionSettings();
    s.fullscreen = false;
    s.soundDriver = -1;
    s.archiveFile.clear();
    s.mediaDir = media.path().string();
    auto app = makeRef<DemoApp>(s);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app->initDemo());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("media/zelmo.xml"), std::string::npos) << err;
    EXPECT_EQ(app->window(), nullptr);
}

}  // namespace
}  // namespace kelmar::test
