#include "timeline/Engine.h"

#include "base/Text.h"

namespace kelmar {

void Engine::registerEffect(Ref<EffectType> type) {
    if (type) effectTypes_.push_back(std::move(type));
}

EffectType* Engine::findEffect(std::string_view name) const {
    for (const auto& type : effectTypes_)
        if (equalsIgnoreCase(type->name(), name)) return type.get();
    return nullptr;
}

void Engine::addLayer(Ref<Layer> layer) {
    if (layer) layers_.push_back(std::move(layer));
}

void Engine::renderLayers() {
    for (const auto& layer : layers_)
        if (layer->isActiveAt(clock_)) layer->renderActive(clock_, frameDelta_);
}

}  // namespace kelmar
