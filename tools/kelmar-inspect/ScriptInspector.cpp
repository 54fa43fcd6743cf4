#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "MediaInspector.h"
#include "base/Text.h"
#include "effects/AllEffects.h"
#include "timeline/Engine.h"

namespace kelmar::inspect {

namespace {

namespace fs = std::filesystem;

// The production folder's media door with the inspected bytes as the
// script. It remembers every media name asked for that could not be had.
class InspectedScript : public MediaSource {
public:
    InspectedScript(const MediaFile& file, const fs::path& production) : file_(file) {
        setMediaFolder(production.string());
    }
    MediaBytes read(std::string_view name) override {
        if (name == file_.name) return {file_.bytes, {}};
        MediaBytes bytes = MediaSource::read(name);
        if (!bytes && std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.emplace_back(name);
        return bytes;
    }
    const std::vector<std::string>& missingNames() const { return missing_; }

private:
    const MediaFile& file_;
    std::vector<std::string> missing_;
};

// The engine as the player has it with --media-dir set to the production
// folder, reading the inspected script.
class InspectingEngine : public Engine {
public:
    InspectingEngine(const MediaFile& file, const fs::path& production)
        : media_(makeRef<InspectedScript>(file, production)) {
        setMediaSource(media_);
        registerAllEffects(*this);
    }
    // Pictures are not decoded here (there is no device to hold them), so
    // the file properties are read one by one.
    void checkFileProperties() {
        for (std::size_t l = 0; l < layerCount(); ++l) {
            const Layer& layer = *layerAt(l);
            for (std::size_t i = 0; i < layer.instanceCount(); ++i) {
                const PropertySet& properties = layer.instanceAt(i)->properties();
                for (std::size_t p = 0; p < properties.count(); ++p) {
                    const Property& property = *properties.get(p);
                    const std::string_view name = property.textValue();
                    if ((property.type() & PROP_FILE) && !name.empty()) media_->read(name);
                }
            }
        }
    }
    const std::vector<std::string>& missingNames() const { return media_->missingNames(); }

private:
    Ref<InspectedScript> media_;
};

// Where the script's media names start, wherever the tool runs: a
// production keeps its scripts in its media/ folder (media/zelmo.xml names
// media/font.xml), so the folder above the nearest "media" folder holding
// the script; a script in no such folder names its media from its own.
fs::path productionFolder(const std::string& scriptPath) {
    const fs::path folder = fs::absolute(scriptPath).lexically_normal().parent_path();
    for (fs::path at = folder; at.has_relative_path(); at = at.parent_path())
        if (equalsIgnoreCase(at.filename().string(), "media")) return at.parent_path();
    return folder;
}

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
    const fs::path production = productionFolder(file.name);
    InspectingEngine engine(file, production);
    // The loader explains a failure on standard error itself.
    if (!engine.loadScript(file.name)) {
        error = "not a readable demo script";
        return false;
    }
    engine.checkFileProperties();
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
    json.endArray().key("missing").beginArray();
    for (const std::string& name : engine.missingNames()) json.value(name);
    json.endArray().endObject();

    if (engine.missingNames().empty()) return true;
    error = "named media not found under " + production.string() + ": ";
    for (const std::string& name : engine.missingNames()) {
        if (&name != &engine.missingNames().front()) error += ", ";
        error += name;
    }
    return false;
}

}  // namespace kelmar::inspect
