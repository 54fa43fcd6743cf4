/*
 * Turns a demo script, XML read through tinyxml2, into engine layers: the demo element holds
 * layers and includes, a layer holds effects, an effect holds properties and elements its instance
 * handles, a property holds keyframes and a keyframe holds keys. Context carries the current
 * layer, instance, property name and channel down this nesting, and includeStack_ names the files
 * being read, for messages and to stop include cycles. A problem is reported as one line on
 * stderr, the element is skipped and reading goes on. Afterwards every effect type is prepared and
 * every instance loads its media.
 */
#include "timeline/ScriptLoader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/PrintableName.h"
#include "base/Text.h"
#include "timeline/Engine.h"
#include "timeline/XmlProblem.h"

namespace kelmar {

namespace {

// The channel text is split in a working buffer of this many characters;
// anything longer is not read.
constexpr std::size_t kMaxChannelText = 2047;
// More components than any effect declares; a larger count is a broken file.
constexpr int kMaxChannelComponents = 1024;
// Includes nest at most this deep, so no script can make loading endless.
constexpr std::size_t kMaxIncludeDepth = 8;

// Element names match ignoring ASCII case, unlike the exact "demo" lookup in parseScript.
bool isElement(const tinyxml2::XMLElement& element, const char* name) {
    return equalsIgnoreCase(element.Name(), name);
}

// Reads a number attribute with atof semantics; false when it is absent.
bool floatAttribute(const tinyxml2::XMLElement& element, const char* name, float& value) {
    const char* text = element.Attribute(name);
    if (!text) return false;
    value = parseFloatC(text);
    return true;
}

bool intAttribute(const tinyxml2::XMLElement& element, const char* name, std::int32_t& value) {
    const char* text = element.Attribute(name);
    if (!text) return false;
    value = parseIntC(text);
    return true;
}

void readSpan(const tinyxml2::XMLElement& element, float& start, float& end) {
    floatAttribute(element, "start", start);
    floatAttribute(element, "end", end);
}

// The script's "demo" element, or null after one line naming the file and
// why the text is not a demo script.
const tinyxml2::XMLElement* parseScript(const std::string& path, const std::vector<unsigned char>& text,
                                        tinyxml2::XMLDocument& document) {
    if (document.Parse(reinterpret_cast<const char*>(text.data()), text.size()) != tinyxml2::XML_SUCCESS) {
        // An empty file has no line of its own; it is reported at line 1.
        const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
        std::fprintf(stderr, "%s:%d: not a readable demo script: %s\n", printableName(path).c_str(),
                     std::max(1, document.ErrorLineNum()), xmlProblemInWords(document, chars).c_str());
        return nullptr;
    }
    // tinyxml2 matches this name exactly, so a root spelled "Demo" is rejected.
    const tinyxml2::XMLElement* demo = document.FirstChildElement("demo");
    if (!demo) std::fprintf(stderr, "%s: not a demo script: no \"demo\" element\n", printableName(path).c_str());
    return demo;
}

// A show longer than this is a broken script, not a production: capture and
// timedemo would run for ever.
constexpr float kMaxShowLength = 24.0f * 60.0f * 60.0f;

void readShowLength(const std::string& path, const tinyxml2::XMLElement& demo, float& length) {
    float declared = 0.0f;
    // The negated test also rejects NaN; a missing or non-positive length leaves length untouched.
    if (!floatAttribute(demo, "length", declared) || !(declared > 0.0f)) return;
    // Over the limit, as with 90000 s against 86400, the previous length is kept and named in the
    // message.
    if (declared > kMaxShowLength) {
        std::fprintf(stderr, "%s: the show's length \"%s\" is over 24 hours; it is %g s instead\n",
                     printableName(path).c_str(), printableName(demo.Attribute("length")).c_str(),
                     static_cast<double>(length));
        return;
    }
    length = declared;
}

}  // namespace

bool ScriptLoader::readShowHeader(const std::string& path, const std::vector<unsigned char>& text,
                                  ShowHeader& header) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* demo = parseScript(path, text, document);
    if (!demo) return false;
    // Only the length and the title are taken here; the layers are read when the same text is
    // loaded.
    readShowLength(path, *demo, header.length);
    if (const char* title = demo->Attribute("title")) header.title = title;
    return true;
}

ScriptLoader::ScriptLoader(Engine& engine, MediaSource& media) : engine_(engine), media_(media) {}

bool ScriptLoader::load(const std::string& path) {
    // For a script read from the media door, the top-level file's length is applied to the engine.
    takeShowLength_ = true;
    if (!readScriptFile(path)) return false;
    runPostLoadPass();
    return true;
}

bool ScriptLoader::load(const std::string& path, const std::vector<unsigned char>& text) {
    // Text read ahead went through readShowHeader, so its length is not applied again here.
    takeShowLength_ = false;
    if (!readScriptText(path, text)) return false;
    runPostLoadPass();
    return true;
}

bool ScriptLoader::readScriptFile(const std::string& path) {
    // Paths compare ignoring ASCII case, so an include of an open file under a different case is
    // also caught.
    for (const std::string& open : includeStack_) {
        if (equalsIgnoreCase(open, path)) {
            std::fprintf(stderr, "%s: skipped: the script includes itself\n", printableName(path).c_str());
            return false;
        }
    }
    // The top-level file sits on the stack while its includes are read, so it and seven nested
    // levels are read and an eighth include level is refused.
    if (includeStack_.size() >= kMaxIncludeDepth) {
        std::fprintf(stderr, "%s: skipped: includes nested more than %zu deep\n", printableName(path).c_str(),
                     kMaxIncludeDepth);
        return false;
    }

    const MediaBytes text = media_.read(path);
    if (!text) {
        std::fprintf(stderr, "%s: cannot open the demo script: %s\n", printableName(path).c_str(),
                     text.problem.c_str());
        return false;
    }
    return readScriptText(path, text.data);
}

bool ScriptLoader::readScriptText(const std::string& path, const std::vector<unsigned char>& text) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* demo = parseScript(path, text, document);
    if (!demo) return false;

    // The top-level script may say how long the show is.
    if (includeStack_.empty() && takeShowLength_) {
        float length = engine_.showLength();
        readShowLength(path, *demo, length);
        engine_.setShowLength(length);
    }

    // Counted first so that onLayerLoad can report progress out of this file's layers; an included
    // file counts its own.
    int layerCount = 0;
    for (auto* e = demo->FirstChildElement(); e; e = e->NextSiblingElement())
        if (isElement(*e, "layer")) ++layerCount;

    // Pushed only after a successful parse, so it names this file in the readers' messages and,
    // while its includes are read, in the cycle check.
    includeStack_.push_back(path);
    Context context;
    int layerIndex = 0;
    for (auto* e = demo->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (isElement(*e, "layer")) {
            engine_.onLayerLoad(layerCount, layerIndex++);
            readLayer(*e, context);
        } else if (isElement(*e, "include")) {
            // A failed include has already been reported and does not stop this file.
            if (const char* file = e->Attribute("file")) readScriptFile(file);
        }
    }
    includeStack_.pop_back();
    return true;
}

void ScriptLoader::readLayer(const tinyxml2::XMLElement& element, Context& context) {
    auto layer = makeRef<Layer>();
    // Set before the effects are read, since readEffect adds each instance to context.layer.
    context.layer = layer.get();
    // Absent attributes keep 0, so a layer with neither start nor end has the empty span [0, 0)
    // and never draws.
    readSpan(element, layer->start, layer->end);
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement())
        if (isElement(*e, "effect")) readEffect(*e, context);
    // Added after all its effects, so even an empty layer takes its place in script order.
    engine_.addLayer(layer);
}

void ScriptLoader::readEffect(const tinyxml2::XMLElement& element, Context& context) {
    const char* id = element.Attribute("id");
    // findEffect ignores ASCII case, so id="Blur" and id="blur" reach the same type.
    EffectType* type = id ? engine_.findEffect(id) : nullptr;
    if (!type) {
        // The commonest typo in a script: say where, instead of a silent gap in the show.
        if (id)
            std::fprintf(stderr, "%s:%d: no effect is called \"%s\"; the effect is skipped\n",
                         printableName(includeStack_.back()).c_str(), element.GetLineNum(), printableName(id).c_str());
        else
            std::fprintf(stderr, "%s:%d: an effect without an id is skipped\n",
                         printableName(includeStack_.back()).c_str(), element.GetLineNum());
        return;
    }
    Ref<EffectInstance> instance = type->createInstance();
    if (!instance) return;
    // Set before the children are read: readProperty, readKeyframe and checkValues find properties
    // through context.instance.
    context.instance = instance.get();
    readSpan(element, instance->start, instance->end);
    // Property elements are read by the loader; every other child element goes to the instance's
    // handleElement.
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (isElement(*e, "property"))
            readProperty(*e, context);
        else
            instance->handleElement(*e);
    }
    // Appended last, so the layer holds instances in script order with their properties already
    // set.
    context.layer->addInstance(instance);
}

void ScriptLoader::readProperty(const tinyxml2::XMLElement& element, Context& context) {
    // Only the first attribute is read: its name is the property name and its value the text, as
    // in <property speed="1.5"/>.
    const tinyxml2::XMLAttribute* attribute = element.FirstAttribute();
    if (!attribute) return;
    // Kept even when no property has this name, so nested keyframes are still read and then
    // attached to nothing.
    context.propertyName = attribute->Name();
    // Reset here, so each property element reports at most one value outside its meaning, whether
    // from its text or from its keys.
    context.valueReported = false;
    if (Property* property = context.instance->properties().find(context.propertyName)) {
        property->setText(attribute->Value());
        if (property->isNumeric()) {
            std::vector<float> values(property->count());
            // Read back after setText, so the check sees the components a short text left
            // unchanged as well as the new ones.
            for (std::uint32_t i = 0; i < property->count(); ++i) values[i] = property->getFloat(i);
            checkValues(element, context, values.data(), property->count());
        }
    }
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement())
        if (isElement(*e, "keyframe")) readKeyframe(*e, context);
}

void ScriptLoader::readKeyframe(const tinyxml2::XMLElement& element, Context& context) {
    std::int32_t channels = 0;
    if (!intAttribute(element, "channels", channels)) return;
    // A count outside 0 to 1024 is refused before a channel is made with that many components.
    if (channels < 0 || channels > kMaxChannelComponents) {
        std::fprintf(stderr, "%s: keyframe of \"%s\" skipped: %d channels\n",
                     printableName(includeStack_.back()).c_str(), printableName(context.propertyName).c_str(), channels);
        return;
    }
    auto channel = makeRef<Channel>(static_cast<std::uint32_t>(channels));
    context.channel = channel.get();
    std::int32_t behaviour = 0;
    // post and pre share one variable; each is applied only when its attribute is present.
    if (intAttribute(element, "post", behaviour)) channel->setPostBehaviour(behaviour);
    if (intAttribute(element, "pre", behaviour)) channel->setPreBehaviour(behaviour);
    for (auto* e = element.FirstChildElement(); e; e = e->NextSiblingElement())
        if (isElement(*e, "key")) readKey(*e, context);
    // Attached only after all its keys are in; with no matching property the channel goes to no
    // property.
    if (Property* property = context.instance->properties().find(context.propertyName))
        property->setChannel(channel);
}

void ScriptLoader::readKey(const tinyxml2::XMLElement& element, Context& context) {
    // context.channel is set by the readKeyframe that encloses this key.
    Channel& channel = *context.channel;
    const std::uint32_t count = channel.componentCount();
    auto key = makeRef<Keyframe>(count);
    floatAttribute(element, "time", key->time);
    intAttribute(element, "interp", key->shape);

    if (const char* tcb = element.Attribute("tcb")) {
        // "%f,%f,%f": stops at the first field that is not a number.
        std::string_view rest = tcb;
        float* targets[] = {&key->tension, &key->continuity, &key->bias};
        // Fields not reached keep the keyframe's initial values: a missing comma or an unreadable
        // field ends the parse.
        for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0) {
                if (rest.empty() || rest.front() != ',') break;
                rest.remove_prefix(1);
            }
            if (!scanFloat(rest, *targets[i])) break;
        }
    }

    const char* values = element.Attribute("channel");
    if (values && count > 0) {
        std::string_view rest = values;
        rest = rest.substr(0, kMaxChannelText);
        std::uint32_t component = 0;
        // Splits as Property::setText does: "1,,2" fills components 0 and 1, and components past
        // the text keep the keyframe's initial values.
        while (!rest.empty() && component < count) {
            const std::size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            if (field.empty()) continue;
            key->values[component++] = parseFloatC(field);
        }
    }
    // All count components are checked, including those the text did not set.
    checkValues(element, context, key->values.data(), count);
    channel.addKey(key);
}

void ScriptLoader::checkValues(const tinyxml2::XMLElement& element, Context& context, const float* values,
                               std::uint32_t count) {
    if (context.valueReported) return;
    const Property* property = context.instance->properties().find(context.propertyName);
    if (!property || !property->isNumeric()) return;
    // Only the components the property has are checked, and the first one outside the meaning is
    // reported with its stored value, so 2.7 for an integer property prints as 2.
    for (std::uint32_t i = 0; i < std::min(count, property->count()); ++i) {
        if (property->admits(values[i])) continue;
        const float value = property->stored(values[i]);
        // An integer in all its digits.
        const int digits = property->kind() == PROP_INT ? 10 : 6;
        // With 10 significant digits 1234567890 prints whole, where 6 would give 1.23457e+09.
        std::fprintf(stderr, "%s:%d: %s \"%s\" is %.*g, outside %s; it is used as given\n",
                     printableName(includeStack_.back()).c_str(), element.GetLineNum(),
                     context.instance->effectType().name(), property->name().c_str(), digits,
                     static_cast<double>(value), property->meaning().describe().c_str());
        context.valueReported = true;
        return;
    }
}

void ScriptLoader::runPostLoadPass() {
    // Every registered type is prepared before any media loads, whether or not this script used
    // it.
    for (std::size_t i = 0; i < engine_.effectTypeCount(); ++i) engine_.effectTypeAt(i)->prepare();

    int total = 0;
    // The total covers every layer the engine holds, including layers added by earlier loads, and
    // so does the loading loop below.
    for (std::size_t l = 0; l < engine_.layerCount(); ++l)
        total += static_cast<int>(engine_.layerAt(l)->instanceCount());

    int index = 0;
    for (std::size_t l = 0; l < engine_.layerCount(); ++l) {
        Layer& layer = *engine_.layerAt(l);
        for (std::size_t i = 0; i < layer.instanceCount(); ++i) {
            layer.instanceAt(i)->loadMedia();
            // index counts from 0, so the last call reports total - 1.
            engine_.onLoadProgress(total, index++);
        }
    }
}

}  // namespace kelmar
