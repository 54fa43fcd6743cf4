#pragma once
// Reads an XML demo script into the engine's timeline: layers, effect
// instances, property texts and keyframed channels, then lets every instance
// load its media.

#include <functional>
#include <string>
#include <vector>


namespace tinyxml2 {
class XMLElement;
}

namespace kelmar {

class Channel;
class EffectInstance;
class Engine;
class Layer;
class MediaSource;

class ScriptLoader {
public:
    // Scripts and their includes are read through `media`.
    ScriptLoader(Engine& engine, MediaSource& media);

    // Reads the script `path` (includes are read where they stand), then runs
    // the post-load pass once over everything the script and its includes
    // placed. False when the file cannot
    // be opened or is not a demo script; one line on standard error says why.
    bool load(const std::string& path);
    // The same for a script whose text the caller has read already and
    // whose show length it took with readShowHeader.
    bool load(const std::string& path, const std::vector<unsigned char>& text);

    // What the script's "demo" element says of the whole show, read before
    // anything is drawn: its length (left alone when it declares none, or
    // more than 24 hours, which costs one line), so a caller can check a
    // starting point, and its "title" (left alone when it has none). False,
    // after the line load would print, when the text is not a demo script.
    struct ShowHeader {
        float length = 0.0f;
        std::string title;
    };
    static bool readShowHeader(const std::string& path, const std::vector<unsigned char>& text, ShowHeader& header);

private:
    // What the reader is in the middle of, per file.
    struct Context {
        Layer* layer = nullptr;
        EffectInstance* instance = nullptr;
        std::string propertyName;
        Channel* channel = nullptr;
        bool valueReported = false;  // a value of this property element was said to be outside its meaning
    };

    // Reads one script file into the timeline, includes too; no media load.
    bool readScriptFile(const std::string& path);
    bool readScriptText(const std::string& path, const std::vector<unsigned char>& text);
    void readLayer(const tinyxml2::XMLElement& element, Context& context);
    void readEffect(const tinyxml2::XMLElement& element, Context& context);
    void readProperty(const tinyxml2::XMLElement& element, Context& context);
    void readKeyframe(const tinyxml2::XMLElement& element, Context& context);
    void readKey(const tinyxml2::XMLElement& element, Context& context);
    // One line, the first time in a property element, when `values` hold
    // one the property's meaning does not name; the effect still gets it.
    void checkValues(const tinyxml2::XMLElement& element, Context& context, const float* values, std::uint32_t count);
    void runPostLoadPass();

    Engine& engine_;
    MediaSource& media_;
    std::vector<std::string> includeStack_;
    bool takeShowLength_ = true;
};

}  // namespace kelmar
