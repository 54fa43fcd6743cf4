#include <tinyxml2.h>

#include <cstdio>

#include "MediaInspector.h"
#include "base/Text.h"
#include "effects/AllEffects.h"
#include "timeline/Engine.h"

namespace kelmar::inspect {

namespace {

// The inspected bytes as the script; included files are read from disk.
class InspectedScript : public MediaSource {
public:
    explicit InspectedScript(const MediaFile& file) : file_(file) {}
    MediaBytes read(std::string_view name) override {
        if (name == file_.name) return {file_.bytes, {}};
        return MediaSource::read(name);
    }

private:
    const MediaFile& file_;
};

// The engine as the player has it, reading the inspected script.
class InspectingEngine : public Engine {
public:
    explicit InspectingEngine(const MediaFile& file) {
        setMediaSource(makeRef<InspectedScript>(file));
        registerAllEffects(*this);
    }
};

// Effect ids the engine does not know, in document order (the top-level
// file only).
std::vector<std::string> unknownIds(const MediaFile& file, const Engine& engine) {
    std::vector<std::string> ids;
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()) != tinyxml2::XML_SUCCESS)
        return ids;
    const tinyxml2::XMLElement* demo = document.FirstChildElement("demo");
    for (auto* layer = demo ? demo->FirstChildElement() : nullptr; layer; layer = layer->NextSiblingElement()) {
        if (!equalsIgnoreCase(layer->Name(), "layer")) continue;
        for (auto* effect = layer->FirstChildElement(); effect; effect = effect->NextSiblingElement()) {
            const char* id = effect->Attribute("id");
            if (equalsIgnoreCase(effect->Name(), "effect") && id && !engine.findEffect(id)) ids.emplace_back(id);
        }
    }
    return ids;
}

}  // namespace

bool inspectScript(const MediaFile& file, JsonWriter& json, std::string& error) {
    InspectingEngine engine(file);
    // The loader explains a failure on standard error itself.
    if (!engine.loadScript(file.name)) {
        error = "not a readable demo script";
        return false;
    }
    json.beginObject().key("kind").value("script").key("layers").beginArray();
    for (std::size_t l = 0; l < engine.layerCount(); ++l) {
        const Layer& layer = *engine.layerAt(l);
        json.beginObject().key("start").value(double{layer.start}).key("end").value(double{layer.end});
        json.key("effects").beginArray();
        for (std::size_t i = 0; i < layer.instanceCount(); ++i) {
            const EffectInstance& instance = *layer.instanceAt(i);
            json.beginObject()
                .key("id").value(instance.effectType().name())
                .key("start").value(double{instance.start})
                .key("end").value(double{instance.end})
                .key("properties").beginObject();
            const PropertySet& properties = instance.properties();
            for (std::size_t p = 0; p < properties.count(); ++p) {
                const Property& property = *properties.get(p);
                json.key(property.name());
                if (property.text())
                    json.value(*property.text());
                else
                    json.null();
            }
            json.endObject().endObject();
        }
        json.endArray().endObject();
    }
    json.endArray().key("skipped").beginArray();
    for (const std::string& id : unknownIds(file, engine)) json.value(id);
    json.endArray().endObject();
    return true;
}

}  // namespace kelmar::inspect
