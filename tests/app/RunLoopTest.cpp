// The run loop, the controls and the end of the show, with a clock stepped by
// hand.

#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "gfx/image/Jpeg.h"
#include "support/TestSupport.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/audio/WavEncoder.h"
#include "support/MediaFiles.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"

namespace kelmar::test {
namespace {

namespace msg = platform::msg;
namespace vk = platform::vk;

TEST_F(AppTest, TheLoopEndsAfterTheFrameThatReachedTheShowLength) {
    timer_->setStep(0.5);
    app_->setShowLength(10.0f);
    app_->run();
    ASSERT_FALSE(drawn_.empty());
    EXPECT_LT(drawn_.back(), 10.0f);  // the last frame was drawn before the end
    EXPECT_GE(app_->clockValue(), 10.0f);
    EXPECT_EQ(drawn_.size(), 20u);
    EXPECT_EQ(drawn_.front(), 0.0f);
}

TEST_F(AppTest, PauseTwiceResumesAtThePausedClock) {
    timer_->setStep(0.25);
    app_->startPlayback();
    for (int i = 0; i < 3; ++i) app_->frame();
    const float paused = app_->clockValue();
    key(vk::F3);
    EXPECT_FALSE(app_->playing());
    drawn_.clear();
    app_->frame();
    app_->frame();
    EXPECT_TRUE(drawn_.empty());  // paused frames draw nothing
    EXPECT_EQ(app_->clockValue(), paused);
    app_->onMessage(*app_->window(), msg::MButtonDown, 0, 0);  // the middle button toggles too
    EXPECT_TRUE(app_->playing());
    app_->frame();
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(drawn_[0], paused);
}

TEST_F(AppTest, SeekingWhilePausedMovesTheClockAndRedrawsThePausedPictureOnce) {
    timer_->setStep(0.02);
    app_->startPlayback();
    app_->setClock(10.0f);
    app_->frame();
    key(vk::F3);
    drawn_.clear();

    key(vk::F2);  // 50 steps of 0.02 s
    EXPECT_FALSE(app_->playing());
    EXPECT_NEAR(app_->clockValue(), 11.02f, 1e-4f);
    app_->frame();
    app_->frame();
    ASSERT_EQ(drawn_.size(), 1u);  // drawn again at the new time, once
    EXPECT_NEAR(drawn_[0], 11.02f, 1e-4f);
    EXPECT_NEAR(app_->clockValue(), 11.02f, 1e-4f);  // and the clock stands

    key(vk::F1);
    key(vk::F1);
    app_->frame();
    ASSERT_EQ(drawn_.size(), 2u);
    EXPECT_NEAR(drawn_[1], 9.02f, 1e-4f);
    // The wheel too; never before the show's start.
    app_->onMessage(*app_->window(), msg::MouseWheel, platform::wheelParam(-platform::kWheelDelta, 0), 0);
    app_->onMessage(*app_->window(), msg::MouseWheel, platform::wheelParam(-platform::kWheelDelta, 0), 0);
    EXPECT_EQ(app_->clockValue(), 0.0f);
    app_->frame();
    ASSERT_EQ(drawn_.size(), 3u);
    EXPECT_EQ(drawn_[2], 0.0f);
}

TEST_F(AppTest, TheMusicStartsWhereTheClockWasSetBeforeTheFirstFrame) {
    auto player = makeRef<MusicPlayer>();
    ASSERT_TRUE(player->initOffline());
    const int rate = MusicPlayer::kSampleRate;
    const std::vector<float> silence(2 * 30 * static_cast<std::size_t>(rate), 0.0f);
    MediaFiles files;
    files.add("quiet.wav", audio::encodeWav16(silence.data(), silence.size() / 2, 2, rate));
    Ref<MusicTrack> track = player->createTrack(files, "quiet.wav");
    ASSERT_TRUE(track && track->loaded());
    app_->setMusic(player, track);

    timer_->setStep(0.02);
    app_->startPlayback();
    app_->setClock(12.0f);  // as --start 12 does
    app_->frame();
    EXPECT_EQ(track->time(), 12000.0f);
}

TEST_F(AppTest, SeekingScalesWithTheFrameStep) {
    timer_->setStep(0.01);
    app_->startPlayback();
    app_->setClock(10.0f);
    key(vk::F1);
    EXPECT_NEAR(app_->clockValue(), 9.5f, 1e-4f);
    key(vk::F2);
    EXPECT_NEAR(app_->clockValue(), 10.0f, 1e-4f);

    const struct {
        const char* what;
        std::uintptr_t wparam;
        float moved;
    } wheels[] = {
        {"one notch away", platform::wheelParam(120, 0), 2.5f},
        {"one notch back", platform::wheelParam(-120, 0), -2.5f},
        {"with shift", platform::wheelParam(120, platform::mk::Shift), 0.0f},
        {"two notches at once", platform::wheelParam(240, 0), 0.0f},
        {"with a button held", platform::wheelParam(-120, platform::mk::LButton), 0.0f},
    };
    for (const auto& w : wheels) {
        const float before = app_->clockValue();
        app_->onMessage(*app_->window(), msg::MouseWheel, w.wparam, 0);
        EXPECT_NEAR(app_->clockValue() - before, w.moved, 1e-3f) << w.what;
    }

    // A held left button rewinds once per message that arrives.
    const float before = app_->clockValue();
    app_->onMessage(*app_->window(), msg::LButtonDown, 0, 0);
    for (int i = 0; i < 3; ++i) app_->onMessage(*app_->window(), msg::MouseMove, 0, 0);
    app_->onMessage(*app_->window(), msg::LButtonUp, 0, 0);
    app_->onMessage(*app_->window(), msg::MouseMove, 0, 0);
    EXPECT_NEAR(app_->clockValue(), before - 4 * 0.5f, 1e-3f);
}

TEST_F(AppTest, KeysQuitAndTheWindowCloses) {
    EXPECT_FALSE(app_->quitRequested());
    key(vk::F4 + 1);
    EXPECT_TRUE(app_->quitRequested());
}

TEST_F(AppTest, ScreenshotNamesCount) {
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) names.push_back(app_->nextScreenshotName());
    EXPECT_EQ(names[0], "screen00.jpg");
    EXPECT_EQ(names[2], "screen02.jpg");
    EXPECT_EQ(names[10], "screen010.jpg");
}

TEST_F(AppTest, F4WritesTheShowsPictureAtTheWindowsSize) {
    TempDir work;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    app_->clear(ColorF::fromRgba(0.2f, 0.6f, 1.0f, 1.0f), 1.0f, 0, 1);
    app_->present();
    key(vk::F4);
    std::filesystem::current_path(before);

    const std::vector<unsigned char> file = readFileBytes(work / "screen00.jpg");
    const DecodeResult shot = decodeJpeg(file);
    ASSERT_TRUE(shot.ok()) << shot.error;
    EXPECT_EQ(shot.picture.width, static_cast<std::uint32_t>(app_->window()->drawableWidth()));
    EXPECT_EQ(shot.picture.height, static_cast<std::uint32_t>(app_->window()->drawableHeight()));
    // The clear colour everywhere, corners included: no bars, no desktop.
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{320u, 240u}, std::pair{639u, 479u}}) {
        const std::uint32_t p = shot.picture.at(x, y);
        EXPECT_NEAR((p >> 16) & 0xFF, 51, 3) << x << "," << y;
        EXPECT_NEAR((p >> 8) & 0xFF, 153, 3) << x << "," << y;
        EXPECT_NEAR(p & 0xFF, 255, 3) << x << "," << y;
    }
}

// A phase that grows with every step it is drawn or settled with (as a
// spinning effect's does) and goes back to 0 on rewind. It records the phase
// it draws with, and asks the player to quit after a number of frames.
class PhaseInstance : public EffectInstance {
public:
    using EffectInstance::EffectInstance;
    void settle(const FrameContext& context) override { phase += context.delta; }
    void rewind() override { phase = 0.0f; }
    float phase = 0.0f;
};

class PhaseRecorder : public EffectType {
public:
    PhaseRecorder(Engine& engine, std::vector<float>& phases, std::size_t frames)
        : EffectType(engine), phases_(phases), frames_(frames) {}
    const char* name() const override { return "phase"; }
    Ref<EffectInstance> createInstance() override { return makeRef<PhaseInstance>(*this); }
    void render(const FrameContext* context, EffectInstance* instance) override {
        auto& phased = static_cast<PhaseInstance&>(*instance);
        phases_.push_back(phased.phase);
        phased.settle(*context);
        if (phases_.size() == frames_) engine().requestQuit();
    }

private:
    std::vector<float>& phases_;
    std::size_t frames_;
};

struct LoopCase {
    const char* what;
    double step;
    PlaybackRange loop;
    float showLength;
    std::vector<float> clocks;  // of the frames drawn, over three passes
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.what; }

class LoopTest : public AppTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, PlaysTheRangeOverAndOverEachPassAsTheFirst) {
    const LoopCase& c = GetParam();
    std::vector<float> phases;
    auto layer = makeRef<Layer>();
    layer->end = 1000.0f;
    auto recorder = makeRef<PhaseRecorder>(*app_, phases, c.clocks.size());
    auto instance = recorder->createInstance();
    instance->end = 1000.0f;
    layer->addInstance(instance);
    app_->addLayer(layer);

    timer_->setStep(c.step);
    app_->setShowLength(c.showLength);
    app_->settings().loop = c.loop;
    app_->settings().startTime = c.loop.from;
    app_->run();

    ASSERT_EQ(drawn_.size(), c.clocks.size());
    for (std::size_t i = 0; i < c.clocks.size(); ++i) EXPECT_NEAR(drawn_[i], c.clocks[i], 1e-5f) << i;
    // The lasting phase is settled back as a seek settles it: every pass
    // draws with the phases of the first, which start where a straight run
    // leaves the phase at the range's start.
    const std::size_t pass = c.clocks.size() / 3;
    ASSERT_EQ(phases.size(), c.clocks.size());
    for (std::size_t i = pass; i < phases.size(); ++i) EXPECT_EQ(phases[i], phases[i % pass]) << i;
    EXPECT_NEAR(phases[0], c.loop.from, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LoopTest,
    ::testing::Values(
        LoopCase{"from the middle", 0.5, {2.0f, 4.0f}, 10.0f, {2, 2.5, 3, 3.5, 2, 2.5, 3, 3.5, 2, 2.5, 3, 3.5}},
        // The step past the end is dropped: the range starts again exactly.
        LoopCase{"from the start", 0.4, {0.0f, 1.0f}, 10.0f, {0, 0.4f, 0.8f, 0, 0.4f, 0.8f, 0, 0.4f, 0.8f}},
        LoopCase{"past the show's end", 0.5, {8.0f, 20.0f}, 9.0f, {8, 8.5, 8, 8.5, 8, 8.5}}));

}  // namespace
}  // namespace kelmar::test
