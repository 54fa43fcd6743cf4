/*
 * Builds the JSON text by appending to one string. Every call that writes a value, key or
 * container first runs beforeValue, which adds a comma when the open container already has a
 * member and skips it for the value that follows a key. hasMember_ is a stack of one flag per open
 * object or array, pushed by the begin calls and popped by the end calls, so the two must pair up.
 */
#include "base/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace kelmar {

void JsonWriter::beforeValue() {
    // key already placed the comma for its member, so the value after it must not add another.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At top level nothing is open and no comma is written.
    if (!hasMember_.empty()) {
        if (hasMember_.back()) text_ += ',';
        hasMember_.back() = true;
    }
}

void JsonWriter::appendString(std::string_view text) {
    text_ += '"';
    for (const char c : text) {
        switch (c) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    text_ += escaped;
                } else {
                    text_ += c;
                }
        }
    }
    text_ += '"';
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    text_ += '{';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    text_ += '}';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    text_ += '[';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    text_ += ']';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(number)) return null();
    beforeValue();
    char text[32];
    // Nine significant digits are enough for any float to read back exactly.
    std::snprintf(text, sizeof text, "%.9g", number);
    text_ += text;
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    text_ += "null";
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendString(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    appendString(text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    beforeValue();
    text_ += std::to_string(number);
    return *this;
}

}  // namespace kelmar
