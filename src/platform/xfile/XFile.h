#pragma once
// Reading a DirectX .x file: the 16-byte header ("xof 0303txt 0032": version,
// encoding, float size), then templates and data objects in one of four
// encodings: text, binary, or either of them compressed as MSZIP blocks.
// Every count and length is checked against the data; damage ends the
// reading where it is found, keeping the objects completed before it, with
// one line naming the file and the problem.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/xfile/DataObject.h"
#include "platform/xfile/Template.h"

namespace kelmar {
class LoadProblems;
}

namespace kelmar::xfile {

enum class Encoding { Text, Binary, CompressedText, CompressedBinary };
// "text", "binary", "compressed text", "compressed binary".
const char* encodingName(Encoding encoding);

struct Document {
    Encoding encoding = Encoding::Text;
    unsigned floatBits = 32;
    TemplateSet templates;  // the ones the file declares
    std::vector<std::unique_ptr<DataObject>> objects;  // top-level data objects in file order
    bool complete = true;  // false when damage stopped the reading early
};

// Null when the bytes are no .x file this reader can take (header, encoding,
// float size or compressed data); the reason goes to `problems`. Objects of
// templates neither standard nor declared are kept with type Unknown and
// noted; references that name no object are dropped and noted.
// `withStandard` is false only while the standard set itself is read.
std::unique_ptr<Document> readXFile(const std::uint8_t* data, std::size_t size, LoadProblems& problems,
                                    bool withStandard = true);

// Visits `object` and every object below it, depth first in file order
// (own children only: references are not followed).
template <class Visit>
void forEachObject(const DataObject& object, Visit&& visit) {
    visit(object);
    for (const DataObject::Child& child : object.children)
        if (child.object) forEachObject(*child.object, visit);
}
template <class Visit>
void forEachObject(const Document& document, Visit&& visit) {
    for (const auto& object : document.objects) forEachObject(*object, visit);
}

}  // namespace kelmar::xfile
