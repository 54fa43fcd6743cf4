// Demo scripts from outside: any bytes must load or fail cleanly.

#include <cstddef>
#include <cstdint>

#include "timeline/Engine.h"

namespace {

// Declares three kinds of property so a script can set any of them: a four-float colour, a
// two-integer value, and text with zero components.
class FuzzInstance : public kelmar::EffectInstance {
public:
    explicit FuzzInstance(kelmar::EffectType& type) : EffectInstance(type) {
        properties().declare("color", kelmar::PROP_FLOAT | kelmar::PROP_COLOR, 4, "0,0,0,0");
        properties().declare("count", kelmar::PROP_INT, 2, "0,0");
        properties().declare("file", kelmar::PROP_TEXT, 0, "");
    }
};

class FuzzType : public kelmar::EffectType {
public:
    using EffectType::EffectType;
    // The effect id a script must use to create these instances.
    const char* name() const override { return "fx"; }
    kelmar::Ref<kelmar::EffectInstance> createInstance() override { return kelmar::makeRef<FuzzInstance>(*this); }
    // Updates every property at time 1.5 on each rendered frame, so whatever values the script
    // parsed get evaluated.
    void render(const kelmar::FrameContext*, kelmar::EffectInstance* instance) override {
        instance->properties().updateAll(1.5f);
    }
};

// Every name, includes too, reads the same bytes.
class FuzzMedia : public kelmar::MediaSource {
public:
    // Stores the pointer, not a copy. The input stays valid because the engine lives only within
    // one fuzz call.
    FuzzMedia(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    kelmar::MediaBytes read(std::string_view) override { return {{data_, data_ + size_}, {}}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

class FuzzEngine : public kelmar::Engine {
public:
    FuzzEngine(const std::uint8_t* data, std::size_t size) {
        setMediaSource(kelmar::makeRef<FuzzMedia>(data, size));
        registerEffect(kelmar::makeRef<FuzzType>(*this));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngine engine(data, size);
    engine.loadScript("fuzz.xml");
    // Renders at three clock values whether or not loadScript succeeded, since its result is not
    // checked.
    for (float clock : {0.0f, 1.0f, 7.5f}) {
        engine.setClockValue(clock);
        engine.renderLayers();
    }
    return 0;
}
