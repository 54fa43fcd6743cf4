#pragma once
// Why an XML file (a demo script, a font script) could not be parsed, in
// words its author can act on.

#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace kelmar {

// The parser's complaint about `document`, whose Parse failed. Its own text
// is a dump of enum names and numbers; the element it names, when it names
// one, is the only part worth keeping.
std::string xmlProblemInWords(const tinyxml2::XMLDocument& document);

}  // namespace kelmar
