#pragma once
// Writes one compact JSON value, putting the commas and escapes in place so
// callers only say what their value holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the current object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    // Shortest form that reads back as the same float; null when not finite.
    JsonWriter& value(double number);
    JsonWriter& null();

    const std::string& text() const { return text_; }

private:
    void beforeValue();
    void appendString(std::string_view text);

    std::string text_;
    // One entry per open object or array: whether it has a member yet.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

}  // namespace kelmar
