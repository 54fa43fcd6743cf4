#pragma once
// Why an XML file (a demo script, a font script) could not be parsed, in
// words its author can act on.

#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
}

namespace kelmar {

// The parser's complaint about `document`, whose Parse of `text` failed. Its
// own text is a dump of enum names and numbers; the element it names, when
// it names one, is the only part worth keeping. The parser stops reading at
// a NUL byte, so one at or before where it gave up is what is named.
std::string xmlProblemInWords(const tinyxml2::XMLDocument& document, std::string_view text);

}  // namespace kelmar
