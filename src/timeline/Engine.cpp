#include "timeline/Engine.h"

#include <fstream>
#include <iterator>

#include "base/Text.h"
#include "timeline/ScriptLoader.h"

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

bool Engine::loadScript(const std::string& path) {
    ScriptLoader loader(*this, [this](const std::string& name, std::vector<unsigned char>& bytes) {
        return readMediaFile(name, bytes);
    });
    return loader.load(path);
}

bool Engine::readMediaFile(const std::string& name, std::vector<unsigned char>& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace kelmar

