/*
 * Turns a failed tinyxml2 parse into one sentence a script's author can act on. A NUL byte in the
 * text is named first when the document came out empty or the parser's error lies on or after the
 * NUL's line. Otherwise the error code picks a fixed phrase, naming the element found in the
 * parser's error string when there is one.
 */
#include "timeline/XmlProblem.h"

#include <tinyxml2.h>

#include <algorithm>

namespace kelmar {

std::string xmlProblemInWords(const tinyxml2::XMLDocument& document, std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto nulLine = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        if (document.ErrorID() == tinyxml2::XML_ERROR_EMPTY_DOCUMENT || document.ErrorLineNum() >= nulLine)
            return "a NUL byte at offset " + std::to_string(nul) + ", which XML text cannot hold";
    }
    std::string element;
    const std::string raw = document.ErrorStr();
    const std::string tag = "XMLElement name=";
    // All that follows the tag is kept as the name, so an error string ending in "XMLElement
    // name=layer" gives "<layer>".
    if (const auto at = raw.find(tag); at != std::string::npos) element = "<" + raw.substr(at + tag.size()) + ">";
    const std::string which = element.empty() ? "an element" : element;
    switch (document.ErrorID()) {
        case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
            return "the file is empty";
        case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
            return which + " is closed by a tag of another name";
        case tinyxml2::XML_ERROR_PARSING_ELEMENT:
            return which + " is broken off or never closed";
        case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
            return "an attribute of " + which + " is malformed (values need quotes; a name may appear once)";
        case tinyxml2::XML_ERROR_PARSING_TEXT:
            return "text that cannot be read (a stray '<' or '&')";
        case tinyxml2::XML_ERROR_PARSING_COMMENT:
            return "a comment is never closed";
        case tinyxml2::XML_ERROR_PARSING_CDATA:
            return "a CDATA section is never closed";
        case tinyxml2::XML_ERROR_PARSING_DECLARATION:
            return "a malformed <?...?> declaration";
        case tinyxml2::XML_ERROR_PARSING_UNKNOWN:
            return "a malformed <!...> section";
        case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
            return "elements nested too deep";
        default:
            return "not well-formed XML";
    }
}

}  // namespace kelmar
