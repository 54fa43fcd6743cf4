#pragma once
// One placement of an effect in the script: its properties, its span on the
// layer's time axis and whatever media it loaded.

#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "timeline/EffectType.h"
#include "timeline/Property.h"

namespace tinyxml2 {
class XMLElement;
}

namespace kelmar {

class EffectInstance : public RefObject {
public:
    explicit EffectInstance(EffectType& type) : effectType_(&type) {}

    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }
    EffectType& effectType() const { return *effectType_; }

    // Loads textures, scenes, fonts from the properties; called once per
    // completed script load, so it must replace whatever an earlier call made.
    virtual bool load() { return true; }
    // Called every frame right before the type's render, after the
    // properties took their values for localTime.
    virtual void frameUpdate(const FrameContext& /*context*/) {}
    // Receives every child element of the script's effect element other
    // than "property".
    virtual void handleElement(const tinyxml2::XMLElement& /*element*/) {}

    // What drawing a frame leaves behind for later frames (a phase, a turn,
    // a device setting that outlasts the item) is brought up to date here
    // without drawing. A seek calls it, in place of drawing, for every frame
    // a straight run would have drawn before the new time, after rewind.
    virtual void settle(const FrameContext& /*context*/) {}
    // Back to how the show's first frame finds the lasting state.
    virtual void rewind() {}

    // Runs load and keeps its result: an instance whose last load failed
    // takes no part in drawing, so nothing half-made ever reaches the screen.
    // A later load pass may bring it back.
    bool loadMedia() {
        ready_ = load();
        return ready_;
    }
    bool ready() const { return ready_; }

    // Brings the properties to localTime, then runs frameUpdate and the
    // type's render with the same context; nothing when the last load failed.
    void renderFrame(float delta);
    // The same for settle: properties at localTime, then settle.
    void settleFrame(float delta);

    float localTime = 0.0f;
    float start = 0.0f;  // seconds on the layer's time axis
    float end = 0.0f;

private:
    PropertySet properties_;
    Ref<EffectType> effectType_;
    bool ready_ = true;  // until a load fails
};

}  // namespace kelmar
