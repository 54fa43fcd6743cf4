/*
 * Keeps a property's value in the store that matches its kind: integers in ints_, floats in
 * floats_, text only in text_. setText fills the components from script text, update overwrites
 * them from the attached channel, and the getters convert between integer and float on read.
 * PropertySet keeps the declared properties in order and finds them by name.
 */
#include "timeline/Property.h"

#include <cstring>

#include "base/SaturatingCast.h"
#include "base/Text.h"

namespace kelmar {

Property::Property(std::string name, std::int32_t type, std::uint32_t count, PropertyMeaning meaning)
    : name_(std::move(name)), type_(type), count_(count), meaning_(meaning) {
    // Only the two numeric kinds get storage, count components of zero; PROP_FLOAT | PROP_COLOR
    // (5) has kind 1 and so gets floats.
    if (kind() == PROP_INT) ints_.assign(count, 0);
    if (kind() == PROP_FLOAT) floats_.assign(count, 0.0f);
}

void Property::setText(const char* text) {
    if (!text) {
        text_.reset();
        return;
    }
    text_ = text;
    if (!isNumeric()) return;

    std::string_view rest = *text_;
    std::uint32_t component = 0;
    // Fields past count are ignored; "1,,2" with count 3 sets components 0 and 1 to 1 and 2 and
    // leaves component 2 as it was.
    while (!rest.empty() && component < count_) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (field.empty()) continue;  // consecutive commas count as one separator
        if (kind() == PROP_INT)
            ints_[component] = parseIntC(field);
        else
            floats_[component] = parseFloatC(field);
        ++component;
    }
}

float Property::stored(float value) const {
    // Uses the same saturating cast as update, so admits checks the value the effect will read.
    return kind() == PROP_INT ? static_cast<float>(saturatingCast<std::int32_t>(value)) : value;
}

void Property::update(float time) {
    if (!channel_ || !isNumeric()) return;
    const float* values = channel_->evaluate(time);
    // The shorter of channel and property decides how many components change; the rest keep their
    // values.
    const std::uint32_t n = std::min(channel_->componentCount(), count_);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (kind() == PROP_FLOAT)
            floats_[i] = values[i];
        else
            ints_[i] = saturatingCast<std::int32_t>(values[i]);
    }
}

std::int32_t Property::getInt(std::uint32_t index) const {
    if (kind() == PROP_INT) return ints_[index];
    if (kind() == PROP_FLOAT) return saturatingCast<std::int32_t>(floats_[index]);
    return 0;
}

float Property::getFloat(std::uint32_t index) const {
    if (kind() == PROP_FLOAT) return floats_[index];
    if (kind() == PROP_INT) return static_cast<float>(ints_[index]);
    return 0.0f;
}

std::size_t Property::getText(char* buffer, std::size_t size) const {
    if (kind() != PROP_TEXT || !text_ || !buffer || size == 0) return 0;
    // Text "hello" with size 4 writes "hel" and a terminator and returns 3.
    const std::size_t n = std::min(text_->size(), size - 1);
    std::memcpy(buffer, text_->data(), n);
    buffer[n] = '\0';
    return n;
}

std::string_view Property::textValue() const {
    if (kind() != PROP_TEXT || !text_) return {};
    return *text_;
}

Property* PropertySet::declare(std::string name, std::int32_t type, std::uint32_t count,
                               const char* defaultText, PropertyMeaning meaning) {
    auto property = makeRef<Property>(std::move(name), type, count, meaning);
    // A null default leaves the text unset and the numeric components at zero.
    property->setText(defaultText);
    properties_.push_back(property);
    return property.get();
}

Property* PropertySet::find(std::string_view name) const {
    for (const auto& p : properties_)
        if (equalsIgnoreCase(p->name(), name)) return p.get();
    return nullptr;
}

void PropertySet::updateAll(float time) {
    for (const auto& p : properties_) p->update(time);
}

}  // namespace kelmar
