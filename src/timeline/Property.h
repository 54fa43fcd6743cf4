#pragma once
// A named, typed, multi-component value of an effect instance: set from the
// script's text and, when a channel is attached, brought to the channel's
// value every frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Channel.h"
#include "base/RefObject.h"
#include "timeline/PropertyMeaning.h"

namespace kelmar {

// Type codes: the two low bits are the kind, the higher bits are hints that
// nothing in the engine acts on.
enum PropertyType : std::int32_t {
    PROP_INT = 0,
    PROP_FLOAT = 1,
    PROP_TEXT = 2,
    PROP_COLOR = 4,
    PROP_FILE = 16,
    PROP_ROTATION = 32,
};

// One row of an effect's property table: how a property is declared.
struct PropertyDecl {
    const char* name;
    std::int32_t type;
    std::uint32_t count;
    const char* defaultText;
    PropertyMeaning meaning = {};
};

class Property : public RefObject {
public:
    Property(std::string name, std::int32_t type, std::uint32_t count, PropertyMeaning meaning = {});

    const std::string& name() const { return name_; }
    std::int32_t type() const { return type_; }
    std::int32_t kind() const { return type_ & 3; }
    std::uint32_t count() const { return count_; }
    bool isNumeric() const { return kind() == PROP_INT || kind() == PROP_FLOAT; }
    const PropertyMeaning& meaning() const { return meaning_; }
    // `value`, as a script or a key gives it, as the property holds it (an
    // integer property truncates it), and whether the meaning names that.
    float stored(float value) const;
    bool admits(float value) const { return meaning_.admits(stored(value)); }

    // Stores a copy of the text (none drops it); for the numeric kinds the
    // comma-separated fields then set the components in order, empty fields
    // skipped, missing ones left as they were.
    void setText(const char* text);
    const std::optional<std::string>& text() const { return text_; }

    void setChannel(Ref<Channel> channel) { channel_ = std::move(channel); }
    Channel* channel() const { return channel_.get(); }

    // Copies the channel's value at `time` into the components (integers
    // truncate toward zero). Without a channel, or for text, nothing changes.
    void update(float time);

    // Component `index` (below count()) as an integer or a float, converted
    // from the stored kind; text kinds read 0.
    std::int32_t getInt(std::uint32_t index) const;
    float getFloat(std::uint32_t index) const;

    // For PROP_TEXT: copies at most size - 1 characters and terminates;
    // writes nothing when there is no text. Returns the characters copied.
    // Kind 3 keeps its text but yields nothing.
    std::size_t getText(char* buffer, std::size_t size) const;
    // The stored text of a PROP_TEXT property, empty otherwise.
    std::string_view textValue() const;

private:
    std::string name_;
    std::int32_t type_;
    std::uint32_t count_;
    PropertyMeaning meaning_;
    std::optional<std::string> text_;
    Ref<Channel> channel_;
    std::vector<std::int32_t> ints_;
    std::vector<float> floats_;
};

// The properties of one effect instance, in declaration order.
class PropertySet {
public:
    // Creates a property, applies the default text and appends it.
    Property* declare(std::string name, std::int32_t type, std::uint32_t count, const char* defaultText,
                      PropertyMeaning meaning = {});
    Property* declare(const PropertyDecl& decl) {
        return declare(decl.name, decl.type, decl.count, decl.defaultText, decl.meaning);
    }
    // The first property with that name ignoring ASCII case, or none.
    Property* find(std::string_view name) const;
    Property* get(std::size_t position) const { return properties_[position].get(); }
    std::size_t count() const { return properties_.size(); }
    void updateAll(float time);

private:
    std::vector<Ref<Property>> properties_;
};

}  // namespace kelmar
