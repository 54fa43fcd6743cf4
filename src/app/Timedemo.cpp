#include "app/Timedemo.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "app/DemoApp.h"
#include "app/HeadlessRun.h"
#include "app/LaunchClock.h"
#include "app/ProgressBar.h"
#include "base/JsonWriter.h"
#include "timeline/StraightRun.h"

namespace kelmar {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double processorMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// Figures to a few digits: timings finer than that are noise.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The 95th percentile by nearest rank.
double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// Times every instance drawn. A GL driver draws later than it is asked to
// (Mesa's software rasteriser bins a whole frame first), so the device
// finishes its work before and after each instance: otherwise an effect's
// drawing would be billed to whichever effect happens to wait next.
class EffectTimer final : public DrawObserver {
public:
    explicit EffectTimer(gpu::Device& device) : device_(device) {}

    void beforeDraw(const EffectInstance&) override {
        device_.finish();
        started_ = Clock::now();
        startedProcessor_ = processorMs();
    }
    void afterDraw(const EffectInstance& instance) override {
        device_.finish();
        Times& times = thisFrame_[instance.effectType().name()];
        times.wall += secondsSince(started_) * 1000.0;
        times.processor += processorMs() - startedProcessor_;
    }
    // Closes a frame: each effect drawn in it gets its instances' sum.
    void endFrame() {
        for (const auto& [id, times] : thisFrame_) {
            Frames& frames = frames_[id];
            frames.wall.push_back(times.wall);
            frames.processor += times.processor;
        }
        thisFrame_.clear();
    }

    std::vector<EffectTiming> timings() const {
        std::vector<EffectTiming> out;
        for (const auto& [id, frames] : frames_) {
            const auto count = static_cast<double>(frames.wall.size());
            double sum = 0.0;
            for (const double ms : frames.wall) sum += ms;
            out.push_back({id, static_cast<long>(frames.wall.size()), sum / count, percentile95(frames.wall),
                           frames.processor / count});
        }
        return out;
    }

private:
    struct Times {
        double wall = 0.0;
        double processor = 0.0;
    };
    struct Frames {
        std::vector<double> wall;
        double processor = 0.0;
    };

    gpu::Device& device_;
    Clock::time_point started_;
    double startedProcessor_ = 0.0;
    std::map<std::string, Times> thisFrame_;
    std::map<std::string, Frames> frames_;
};

// Loaders may trace what they read on standard output (the 3D Studio
// loader does), but the report must be all that appears there: anything
// else written while this lives is dropped.
class StandardOutputSilenced {
public:
    StandardOutputSilenced() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nothing >= 0) {
            ::dup2(nothing, STDOUT_FILENO);
            ::close(nothing);
        }
    }
    ~StandardOutputSilenced() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    StandardOutputSilenced(const StandardOutputSilenced&) = delete;
    StandardOutputSilenced& operator=(const StandardOutputSilenced&) = delete;

private:
    int saved_ = -1;
};

std::optional<TimedemoReport> measure(DemoApp& app, const FrameSpan& span) {
    StandardOutputSilenced silenced;
    // The effects are timed as drawn, without anti-aliasing unless told.
    if (!openHeadless(app, span, 1)) return std::nullopt;
    settleStraightRun(app, span.from, span.fps);
    TimedemoReport report;
    report.loadSeconds = secondsSinceLaunch();

    EffectTimer timer(*app.graphics().device());
    app.setDrawObserver(&timer);
    report.frames = frameCount(span, app.showLength());
    ProgressBar progress("timedemo", report.frames);
    const Clock::time_point drawStart = Clock::now();
    for (long k = 0; k < report.frames; ++k) {
        app.setClockValue(frameClock(span, k));
        app.renderLayers();
        app.graphics().present();
        timer.endFrame();
        progress.show(k + 1);
    }
    app.graphics().device()->finish();
    report.seconds = secondsSince(drawStart);
    app.setDrawObserver(nullptr);
    report.effects = timer.timings();
    return report;
}

}  // namespace

std::string timedemoJson(const TimedemoReport& report) {
    JsonWriter json;
    json.beginObject();
    json.key("loadSeconds").value(rounded(report.loadSeconds, 3));
    json.key("frames").value(std::int64_t{report.frames});
    json.key("seconds").value(rounded(report.seconds, 3));
    json.key("fps").value(report.seconds > 0.0 ? rounded(static_cast<double>(report.frames) / report.seconds, 1) : 0.0);
    json.key("effects").beginArray();
    for (const EffectTiming& e : report.effects) {
        json.beginObject();
        json.key("id").value(e.id);
        json.key("frames").value(std::int64_t{e.frames});
        json.key("meanMs").value(rounded(e.meanMs, 3));
        json.key("p95Ms").value(rounded(e.p95Ms, 3));
        json.key("fps").value(e.meanMs > 0.0 ? rounded(1000.0 / e.meanMs, 1) : 0.0);
        json.key("cpuMs").value(rounded(e.cpuMs, 3));
        json.key("cpuFps").value(e.cpuMs > 0.0 ? rounded(1000.0 / e.cpuMs, 1) : 0.0);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

int runTimedemo(DemoApp& app, const FrameSpan& span) {
    const std::optional<TimedemoReport> report = measure(app, span);
    if (!report) return 1;
    std::printf("%s\n", timedemoJson(*report).c_str());
    return 0;
}

}  // namespace kelmar
