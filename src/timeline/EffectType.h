#pragma once
// A kind of effect the script can place: registered once under a name, it
// creates instances and draws them.

#include <span>

#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "timeline/Property.h"

namespace kelmar {

class EffectServices;
class EffectInstance;

class EffectType : public RefObject {
public:
    explicit EffectType(EffectServices& services) : services_(services) {}

    // The registered name, compared ignoring ASCII case.
    virtual const char* name() const = 0;
    // A new instance; the caller owns its first reference.
    virtual Ref<EffectInstance> createInstance() = 0;
    // Called for every registered type at the end of each script load,
    // before the instances load their media.
    virtual bool prepare() { return true; }
    // The properties every instance declares, in declaration order (for
    // listings; instances declare them themselves).
    virtual std::span<const PropertyDecl> declaredProperties() const { return {}; }
    // Draws one instance for the current frame.
    virtual void render(const FrameContext* context, EffectInstance* instance) = 0;

    // What of the engine its instances may use.
    EffectServices& services() const { return services_; }

private:
    // The engine owning the face outlives every effect type.
    EffectServices& services_;
};

}  // namespace kelmar
