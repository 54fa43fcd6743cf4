// Cost of the engine's own per-frame logic: channel evaluation, and one frame
// of a large timeline with nothing drawn.

#include <benchmark/benchmark.h>

#include "effects/kit/Effect.h"

namespace kelmar {
namespace {

// Builds a channel of `keys` keys at times 0, 1, ..., keys-1, each key holding `components` copies
// of (k*7)%5. For k = 0..4 that gives 0, 2, 4, 1, 3, so neighbouring keys always differ.
Ref<Channel> makeChannel(int keys, std::uint32_t components) {
    auto channel = makeRef<Channel>(components);
    for (int k = 0; k < keys; ++k) {
        auto key = makeRef<Keyframe>(components);
        key->time = static_cast<float>(k);
        for (auto& v : key->values) v = static_cast<float>((k * 7) % 5);
        channel->addKey(key);
    }
    return channel;
}

void ChannelEvaluate(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    auto channel = makeChannel(keys, 3);
    float t = 0.0f;
    // The step is keys/997. With 10 keys it is about 0.01, so roughly 997 evaluations sweep the
    // whole key range before `t` wraps.
    const float step = static_cast<float>(keys) / 997.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(channel->evaluate(t));
        t += step;
        // `t` stays in [0, keys). The last stretch lies past the final key, which is at keys-1.
        if (t >= static_cast<float>(keys)) t = 0.0f;
    }
}
// Each run uses 10, 100 or 1000 keys.
BENCHMARK(ChannelEvaluate)->Arg(10)->Arg(100)->Arg(1000);

// Ten animated three-component properties; a frame reads the last one
// through its handle, as effects do.
class NullEffect final : public Effect<NullEffect> {
public:
    static constexpr const char* kName = "null";
    // Ten three-float properties, all defaulting to zero. TimelineFrame binds every one of them to
    // the same channel.
    static constexpr PropertyDecl kProperties[] = {
        {"p0", kFloatProperty, 3, "0,0,0"}, {"p1", kFloatProperty, 3, "0,0,0"}, {"p2", kFloatProperty, 3, "0,0,0"},
        {"p3", kFloatProperty, 3, "0,0,0"}, {"p4", kFloatProperty, 3, "0,0,0"}, {"p5", kFloatProperty, 3, "0,0,0"},
        {"p6", kFloatProperty, 3, "0,0,0"}, {"p7", kFloatProperty, 3, "0,0,0"}, {"p8", kFloatProperty, 3, "0,0,0"},
        {"p9", kFloatProperty, 3, "0,0,0"},
    };
    using Effect::Effect;
    // The two DoNotOptimize calls keep the handle read of p9's third component in the measured
    // frame.
    void render(const FrameContext& context) override {
        benchmark::DoNotOptimize(&context);
        benchmark::DoNotOptimize(last_.f(2));
    }

private:
    // Resolved by name once per instance, in its initializer, rather than on each frame.
    PropertyHandle last_ = handle("p9");
};

// 100 layers x 10 instances x 10 animated properties, all active.
void TimelineFrame(benchmark::State& state) {
    Engine engine;
    addEffect<NullEffect>(engine);
    // Finds the type that addEffect registered just above, so this call must come after it.
    EffectType* type = engine.findEffect("null");
    // One 20-key channel is shared by every property. Its keys span times 0 to 19, and the clock
    // loop below wraps at 19 to stay inside that span.
    auto channel = makeChannel(20, 3);
    for (int l = 0; l < 100; ++l) {
        auto layer = makeRef<Layer>();
        // An end time of 1000 is far past the clock's 19, so no layer or instance ever goes
        // inactive during the run.
        layer->end = 1000.0f;
        for (int i = 0; i < 10; ++i) {
            auto instance = type->createInstance();
            instance->end = 1000.0f;
            instance->loadMedia();
            // Every declared property (ten of them) gets the shared channel.
            for (std::size_t p = 0; p < instance->properties().count(); ++p)
                instance->properties().get(p)->setChannel(channel);
            layer->addInstance(instance);
        }
        engine.addLayer(layer);
    }
    float clock = 0.0f;
    for (auto _ : state) {
        engine.setClockValue(clock);
        engine.renderLayers();
        // At 0.02 a step, one sweep from 0 past 19 takes about 950 frames.
        clock += 0.02f;
        if (clock > 19.0f) clock = 0.0f;
    }
}
BENCHMARK(TimelineFrame)->Unit(benchmark::kMicrosecond);

// Parsing a script of 5,000 keys: 50 effects with 100 keys of 4 channels each.
// Every name reads the script.
class OneScript : public MediaSource {
public:
    // Keeps only a reference to the text. The caller's string must outlive this source, which
    // holds because the script string lives across the whole benchmark loop.
    explicit OneScript(const std::string& text) : text_(text) {}
    // Ignores the name and copies the whole text on every read.
    MediaBytes read(std::string_view) override { return {{text_.begin(), text_.end()}, {}}; }

private:
    const std::string& text_;
};

class ScriptEngine : public Engine {
public:
    // Routes every media read to `text` and registers NullEffect, so the script's effect id 'null'
    // resolves.
    explicit ScriptEngine(const std::string& text) {
        setMediaSource(makeRef<OneScript>(text));
        addEffect<NullEffect>(*this);
    }
};

void ScriptParse5000Keys(benchmark::State& state) {
    std::string text = "<demo><layer end='100'>";
    for (int e = 0; e < 50; ++e) {
        text += "<effect id='null' end='100'><property p0='0,0,0'><keyframe channels='4' post='2'>";
        for (int k = 0; k < 100; ++k)
            text += "<key time='" + std::to_string(k) + "' interp='0' tcb='0.1,0.2,0.3' channel='" +
                    std::to_string(k) + ".5,1.25,2,3'/>";
        text += "</keyframe></property></effect>";
    }
    text += "</layer></demo>";
    for (auto _ : state) {
        // A fresh engine on each iteration means every parse starts empty. The engine's
        // construction is timed along with the parse.
        ScriptEngine engine(text);
        benchmark::DoNotOptimize(engine.loadScript("bench.xml"));
    }
    // Iterations times script length, reported as throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ScriptParse5000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmar

BENCHMARK_MAIN();
