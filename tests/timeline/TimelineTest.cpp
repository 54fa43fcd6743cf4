// The registry and the layered timeline: which instances draw at which clock,
// with which local time and property values, in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/Engine.h"
#include "timeline/StraightRun.h"

namespace kelmar {
namespace {

// One entry per hook an instance or type sees, in call order; only settle fills delta.
struct Call {
    std::string what;  // "update", "render", "settle" or "rewind"
    std::string instance;
    float time;
    float property;
    float delta = 0.0f;
};

// Logs each hook with its "name" text and current "value", so tests can check times, order and the
// property state at each call.
class RecordingInstance : public EffectInstance {
public:
    RecordingInstance(EffectType& type, std::vector<Call>& log) : EffectInstance(type), log_(log) {
        properties().declare("value", PROP_FLOAT, 1, "0");
        properties().declare("name", PROP_TEXT, 0, "");
    }
    void frameUpdate(const FrameContext& context) override {
        log_.push_back({"update", std::string(properties().find("name")->textValue()), context.time,
                        properties().find("value")->getFloat(0)});
    }
    void settle(const FrameContext& context) override {
        log_.push_back({"settle", std::string(properties().find("name")->textValue()), context.time,
                        properties().find("value")->getFloat(0), context.delta});
    }
    void rewind() override { log_.push_back({"rewind", std::string(properties().find("name")->textValue()), 0.0f, 0.0f}); }
    // Loading fails for the name "broken" and succeeds for any other.
    bool load() override { return properties().find("name")->textValue() != std::string_view("broken"); }
    std::vector<Call>& log_;
};

class RecordingType : public EffectType {
public:
    RecordingType(Engine& engine, const char* name, std::vector<Call>& log)
        : EffectType(engine.effectServices()), name_(name), log_(log) {}
    const char* name() const override { return name_; }
    Ref<EffectInstance> createInstance() override { return makeRef<RecordingInstance>(*this, log_); }
    void render(const FrameContext* context, EffectInstance* instance) override {
        // A null context or instance logs nothing.
        if (!context || !instance) return;
        log_.push_back({"render", std::string(instance->properties().find("name")->textValue()), context->time,
                        instance->properties().find("value")->getFloat(0)});
    }

private:
    const char* name_;
    std::vector<Call>& log_;
};

// Every test starts with one registered type, "recorder", at index 0, which builds each instance
// added through addInstance.
class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() {
        type_ = makeRef<RecordingType>(engine_, "recorder", log_);
        engine_.registerEffect(type_);
    }

    // Keys the instance's "value" linearly from 0 at local time 0 to
    // `slope * endTime` at `endTime`.
    static void keyValueLinearly(EffectInstance& instance, float endTime, float slope) {
        auto channel = makeRef<Channel>(1u);
        for (float t : {0.0f, endTime}) {
            auto key = makeRef<Keyframe>(1u);
            key->time = t;
            key->values[0] = t * slope;
            // The linear shape puts the value on a straight line between the two keys: with slope
            // 2, local time 5 gives 10.
            key->shape = SHAPE_LINEAR;
            channel->addKey(key);
        }
        instance.properties().find("value")->setChannel(channel);
    }
    Layer* addLayer(float start, float end) {
        auto layer = makeRef<Layer>();
        layer->start = start;
        layer->end = end;
        engine_.addLayer(layer);
        return layer.get();
    }
    EffectInstance* addInstance(Layer* layer, const char* name, float start, float end) {
        auto instance = type_->createInstance();
        instance->properties().find("name")->setText(name);
        instance->start = start;
        instance->end = end;
        layer->addInstance(instance);
        return instance.get();
    }
    // Renders one frame at the given clock and returns only that frame's log.
    std::vector<Call> drawAt(float clock) {
        log_.clear();
        engine_.setClockValue(clock);
        engine_.renderLayers();
        return log_;
    }

    Engine engine_;
    std::vector<Call> log_;
    Ref<RecordingType> type_;
};

TEST_F(TimelineTest, RegistryFindsByNameIgnoringCaseInRegistrationOrder) {
    std::vector<Call> other;
    engine_.registerEffect(makeRef<RecordingType>(engine_, "clearscreen", other));
    engine_.registerEffect(makeRef<RecordingType>(engine_, "CLEARSCREEN", other));
    EffectType* found = engine_.findEffect("ClearScreen");
    ASSERT_NE(found, nullptr);
    // "recorder" holds index 0, so index 1 is "clearscreen", which was registered before
    // "CLEARSCREEN".
    EXPECT_EQ(found, engine_.effectTypeAt(1));
    EXPECT_EQ(engine_.findEffect("nothing"), nullptr);
    EXPECT_EQ(engine_.findEffect(""), nullptr);
}

TEST_F(TimelineTest, LayerAndInstanceSpansAreHalfOpen) {
    // Spans are half-open, and instance spans count from the layer's start. "whole" covers clock
    // 10 up to 20 and "part" covers 12 up to 15, so 12.0 draws two instances and 15.0 draws one.
    Layer* layer = addLayer(10.0f, 20.0f);
    addInstance(layer, "whole", 0.0f, 10.0f);
    addInstance(layer, "part", 2.0f, 5.0f);

    const struct {
        float clock;
        std::size_t renders;
    } cases[] = {{9.99f, 0}, {10.0f, 1}, {11.99f, 1}, {12.0f, 2}, {14.99f, 2}, {15.0f, 1}, {19.99f, 1}, {20.0f, 0}};
    for (const auto& c : cases) {
        std::size_t renders = 0;
        for (const Call& call : drawAt(c.clock)) renders += call.what == "render";
        EXPECT_EQ(renders, c.renders) << "clock " << c.clock;
    }

    const auto calls = drawAt(13.5f);
    // Each instance gets its update and then its render before the next instance starts, so entry
    // 2 is part's update. Its local time is 13.5 - 10 - 2 = 1.5.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].instance, "part");
    EXPECT_FLOAT_EQ(calls[2].time, 1.5f);
}

// Properties are updated before frameUpdate, so the update entry and the render entry see the same
// keyed value.
TEST_F(TimelineTest, PropertiesUpdateBeforeFrameUpdateBeforeRender) {
    Layer* layer = addLayer(0.0f, 100.0f);
    EffectInstance* instance = addInstance(layer, "a", 1.0f, 50.0f);
    keyValueLinearly(*instance, 10.0f, 2.0f);

    const auto calls = drawAt(6.0f);  // local time 5 -> value 10
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "update");
    EXPECT_EQ(calls[1].what, "render");
    for (const Call& c : calls) {
        EXPECT_FLOAT_EQ(c.time, 5.0f);
        EXPECT_FLOAT_EQ(c.property, 10.0f);
    }
    // Seeking back draws the earlier value again.
    EXPECT_FLOAT_EQ(drawAt(2.0f)[1].property, 2.0f);
}

TEST_F(TimelineTest, OverlappingLayersDrawInScriptOrderAndSpanlessOnesNever) {
    // At clock 7, the first layer is at local time 7 and the second at local time 2. A layer or
    // instance whose end is 0 never draws, even though the clock lies after its start.
    addInstance(addLayer(0.0f, 10.0f), "first", 0.0f, 10.0f);
    addInstance(addLayer(5.0f, 15.0f), "second", 0.0f, 10.0f);
    addInstance(addLayer(0.0f, 0.0f), "no end", 0.0f, 10.0f);
    addInstance(addLayer(0.0f, 20.0f), "no instance end", 0.0f, 0.0f);

    const auto calls = drawAt(7.0f);
    std::vector<std::string> rendered;
    for (const Call& c : calls)
        if (c.what == "render") rendered.push_back(c.instance);
    // Render order follows the order in which the layers were added.
    EXPECT_EQ(rendered, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimelineTest, FrameStepReachesTheEffects) {
    Layer* layer = addLayer(0.0f, 10.0f);
    addInstance(layer, "a", 0.0f, 10.0f);
    engine_.setFrameDelta(0.02f);

    // DeltaType is never registered, yet its instance renders because the layer holds it; drawing
    // goes through each instance's own type.
    struct DeltaType : RecordingType {
        using RecordingType::RecordingType;
        float seen = -1.0f;
        void render(const FrameContext* context, EffectInstance*) override { seen = context->delta; }
    };
    std::vector<Call> other;
    auto deltaType = makeRef<DeltaType>(engine_, "delta", other);
    layer->addInstance(deltaType->createInstance());
    layer->instanceAt(1)->end = 10.0f;
    drawAt(1.0f);
    EXPECT_FLOAT_EQ(deltaType->seen, 0.02f);
}

TEST_F(TimelineTest, AStraightRunIsSettledFrameByFrameWithoutDrawing) {
    Layer* first = addLayer(0.0f, 10.0f);
    EffectInstance* a = addInstance(first, "a", 0.0f, 1.0f);
    keyValueLinearly(*a, 1.0f, 4.0f);
    Layer* second = addLayer(0.5f, 10.0f);
    addInstance(second, "b", 0.0f, 5.0f);
    // Only "broken" goes through loadMedia, and its load fails, which keeps it out of the run; a
    // and b were never loaded, yet they take part.
    addInstance(second, "broken", 0.0f, 5.0f)->loadMedia();

    log_.clear();
    // Settles from clock 0 up to, but not including, clock 1 in steps of 1 / 4.0 = 0.25: frames at
    // 0, 0.25, 0.5 and 0.75. The second layer starts at 0.5, so b settles only at local times 0
    // and 0.25.
    settleStraightRun(engine_, 1.0f, 4.0);
    const std::vector<std::pair<std::string, float>> expected = {
        {"rewind a", 0.0f},  {"rewind b", 0.0f},  // every ready instance, wherever it stands
        {"settle a", 0.0f},  {"settle a", 0.25f}, {"settle a", 0.5f},  {"settle b", 0.0f},
        {"settle a", 0.75f}, {"settle b", 0.25f},  // the frame at 1 s is the one drawn next
    };
    // Entry 6 is a at local time 0.75, keyed to 4 × 0.75 = 3.
    ASSERT_EQ(log_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log_[i].what + " " + log_[i].instance, expected[i].first) << i;
        EXPECT_FLOAT_EQ(log_[i].time, expected[i].second) << i;
        if (log_[i].what == "settle") {
            EXPECT_FLOAT_EQ(log_[i].delta, 0.25f) << i;
        }
    }
    // Properties are at the settled frame's local time.
    EXPECT_FLOAT_EQ(log_[6].property, 3.0f);
}

}  // namespace
}  // namespace kelmar
