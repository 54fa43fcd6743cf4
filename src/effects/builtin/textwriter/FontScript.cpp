/*
 * Parses a font script's XML with tinyxml2 into a FontScript: readFontScript() resets the script,
 * checks the font element and the texture name, reads the space width, then hands each char child
 * to readChar(), which fills one cell or notes why it dropped the entry.
 */
#include "effects/builtin/textwriter/FontScript.h"

#include <tinyxml2.h>

#include <cmath>

#include "base/Text.h"
#include "timeline/XmlProblem.h"

namespace kelmar {

namespace {

// atof semantics; a missing attribute reads as empty text, so as 0.
double number(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? parseDoubleC(text) : 0.0;
}

// Finite and within float range, so the later cast to float stays finite.
bool finiteFloat(double value) { return std::isfinite(value) && std::fabs(value) <= 3.4e38; }

void readChar(const tinyxml2::XMLElement& element, FontScript& script, LoadProblems& problems) {
    const char* ascii = element.Attribute("ascii");
    const std::int32_t code = parseIntC(ascii ? ascii : "");
    // cells[] has 255 entries, so 255 would index past its end; code 0 is refused as well.
    if (code < 1 || code >= FontScript::kCodes) {
        problems.note("a char whose ascii code is not 1 ... 254 (ignored)");
        return;
    }
    const double values[4] = {number(element, "x"), number(element, "y"), number(element, "width"),
                              number(element, "height")};
    for (double value : values) {
        if (!finiteFloat(value)) {
            problems.note("a char with a number that is not finite (ignored)");
            return;
        }
    }
    // Overwrites any earlier entry for the same code and marks it defined.
    script.cells[static_cast<std::size_t>(code)] =
        GlyphCell{static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
                  static_cast<float>(values[3]), true};
}

}  // namespace

bool readFontScript(std::string_view text, FontScript& script, LoadProblems& problems) {
    // Reset first so nothing of an earlier read survives; spaceWidth keeps its default of 10 only
    // when the value read is not finite.
    script = FontScript();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        problems.note("not a readable font script: " + xmlProblemInWords(document, text));
        return false;
    }
    // Only a top-level element named exactly font is looked for.
    const tinyxml2::XMLElement* font = document.FirstChildElement("font");
    if (!font) {
        problems.note("not a font script: no \"font\" element");
        return false;
    }
    if (const char* file = font->Attribute("file")) script.textureFile = file;
    if (script.textureFile.empty()) {
        problems.note("the font names no texture (attribute \"file\")");
        return false;
    }
    // Like every number of the file, an absent space width reads as 0.
    const double spaceWidth = number(*font, "spacewidth");
    if (finiteFloat(spaceWidth))
        script.spaceWidth = static_cast<float>(spaceWidth);
    else
        problems.note("a space width that is not finite (10 used)");
    for (const tinyxml2::XMLElement* child = font->FirstChildElement(); child; child = child->NextSiblingElement())
        if (equalsIgnoreCase(child->Name(), "char")) readChar(*child, script, problems);
    return true;
}

}  // namespace kelmar
