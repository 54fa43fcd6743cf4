/*
 * Builds the show's script as a tinyxml2 document: a declaration and a heading comment, then the
 * demo element with its length, the whole-show layer, and for each segment a comment giving its
 * span, followed by its layers shifted to where it starts. Each segment's layers arrive as text,
 * are parsed on their own inside a wrapper element, and are cloned into the script with only each
 * layer's start and end moved. Segment starts are the running sum of lengths, the same sum
 * showLength gives for the length attribute. Any failure prints one line through fail and yields
 * no script.
 */
#include "ShowScript.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelmar::production {

namespace {

// Whole-show layers; %s is the show's length, the music fades in over 2 s
// and out over the last 3.
std::string wholeShowLayers(double length) {
    const std::string end = scriptSeconds(length);
    // Clamped at 2 so the fade-out key never comes before the fade-in ends: a 45 s show fades out
    // from 42, a 4 s show from 2.
    const std::string fadeOut = scriptSeconds(std::max(2.0, length - 3.0));
    return R"(<layer start="0" end=")" + end + R"(">
  <effect id="clearscreen" start="0" end=")" + end + R"(">
    <property color="0,0,0,1"/>
    <property clearop="3"/>
  </effect>
  <effect id="volume" start="0" end=")" + end + R"(">
    <property volume="0">
      <keyframe channels="1">
        <key time="0" interp="3" channel="0"/>
        <key time="2" interp="3" channel="1"/>
        <key time=")" + fadeOut + R"(" interp="3" channel="1"/>
        <key time=")" + end + R"(" interp="3" channel="0"/>
      </keyframe>
    </property>
  </effect>
</layer>)";
}

bool fail(const std::string& segment, const std::string& problem) {
    std::fprintf(stderr, "kelmar-make-production: segment \"%s\": %s\n", segment.c_str(), problem.c_str());
    return false;
}

// Copies the fragment's nodes into `demo`, each layer's span moved by `offset`.
bool placeLayers(const std::string& segment, const std::string& fragment, double offset,
                 tinyxml2::XMLElement& demo) {
    tinyxml2::XMLDocument parsed;
    const std::string wrapped = "<demo>\n" + fragment + "\n</demo>";
    // The wrapper adds a line before the fragment, so one is taken off the reported line to match
    // the fragment's own numbering.
    if (parsed.Parse(wrapped.c_str(), wrapped.size()) != tinyxml2::XML_SUCCESS)
        return fail(segment, "layers line " + std::to_string(parsed.ErrorLineNum() - 1) + ": " + parsed.ErrorStr());

    tinyxml2::XMLDocument& target = *demo.GetDocument();
    for (const auto* node = parsed.RootElement()->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToComment()) {
            demo.InsertEndChild(node->DeepClone(&target));
            continue;
        }
        const tinyxml2::XMLElement* layer = node->ToElement();
        if (!layer || std::string_view(layer->Name()) != "layer")
            return fail(segment, "only <layer> elements may stand at the top of its layers");
        double start = 0.0, end = 0.0;
        if (layer->QueryDoubleAttribute("start", &start) != tinyxml2::XML_SUCCESS ||
            layer->QueryDoubleAttribute("end", &end) != tinyxml2::XML_SUCCESS || !(start < end))
            return fail(segment, "a layer needs a start before its end");
        // Cloning into the target document is needed because the parsed document and its nodes go
        // away when this function returns.
        auto* placed = layer->DeepClone(&target)->ToElement();
        // A layer from -0.5 to 0.5 in a segment starting at 12 becomes 11.5 to 12.5.
        placed->SetAttribute("start", scriptSeconds(start + offset).c_str());
        placed->SetAttribute("end", scriptSeconds(end + offset).c_str());
        demo.InsertEndChild(placed);
    }
    return true;
}

}  // namespace

double showLength(const std::vector<Segment>& segments) {
    double length = 0.0;
    for (const Segment& s : segments) length += s.length;
    return length;
}

std::string scriptSeconds(double seconds) {
    // Rounding to six decimals hides float error such as 0.1 + 0.2 giving 0.30000000000000004;
    // turning -0 into 0 keeps "-0" out of the script.
    const double rounded = std::round(seconds * 1e6) / 1e6;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, rounded == 0.0 ? 0.0 : rounded);
    return std::string(text, result.ptr);
}

std::optional<std::string> composeScript(const std::vector<Segment>& segments) {
    const double length = showLength(segments);
    tinyxml2::XMLDocument script;
    script.InsertEndChild(script.NewDeclaration());
    script.InsertEndChild(script.NewComment(
        " Made by tools/production: the layers that span the show, then each segment's layers. Key times are "
        "seconds since their effect's start; colours are red, green, blue, alpha; interp 3 is linear, 0 smooth. "));
    tinyxml2::XMLElement* demo = script.NewElement("demo");
    demo->SetAttribute("length", scriptSeconds(length).c_str());
    script.InsertEndChild(demo);
    if (!placeLayers("whole show", wholeShowLayers(length), 0.0, *demo)) return std::nullopt;

    double start = 0.0;
    for (const Segment& segment : segments) {
        if (!(segment.length > 0.0)) {
            fail(segment.name, "its length must be more than 0 seconds");
            return std::nullopt;
        }
        // Segments start on bar lines, so every cut timed on a beat of its
        // segment falls on a beat of the tune.
        const double bars = segment.length / kBar;
        // kBar is 2 s, so 7 s (3.5 bars) fails while 8 s (4 bars) passes; the tolerance absorbs
        // rounding in the division.
        if (std::fabs(bars - std::round(bars)) > 1e-9) {
            fail(segment.name, "its length of " + scriptSeconds(segment.length) +
                                   " s is not a whole number of bars (" + scriptSeconds(kBar) + " s each)");
            return std::nullopt;
        }
        const std::string heading = " " + segment.name + ": " + scriptSeconds(start) + " s to " +
                                    scriptSeconds(start + segment.length) + " s ";
        demo->InsertEndChild(script.NewComment(heading.c_str()));
        if (segment.layers && !placeLayers(segment.name, segment.layers(), start, *demo)) return std::nullopt;
        start += segment.length;
    }

    tinyxml2::XMLPrinter printer;
    script.Print(&printer);
    // CStrSize counts the terminating null, which the string leaves out.
    return std::string(printer.CStr(), printer.CStrSize() - 1);
}

}  // namespace kelmar::production
