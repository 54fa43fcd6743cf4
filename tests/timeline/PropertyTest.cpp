// Property texts, channel updates and name lookup.

#include <gtest/gtest.h>

#include <cmath>

#include "timeline/Property.h"

namespace kelmar {
namespace {

// Builds a channel of `count` components holding a single key with the given values; every call
// here passes exactly `count` values, and the tests read that key back at times 0 and 5 alike,
// relying on a one-key channel giving its key's values at any time.
Ref<Channel> constantChannel(std::uint32_t count, std::initializer_list<float> values) {
    auto channel = makeRef<Channel>(count);
    auto key = makeRef<Keyframe>(count);
    std::copy(values.begin(), values.end(), key->values.begin());
    channel->addKey(key);
    return channel;
}

// Text fields fill components from index 0, and a component with no field keeps its previous
// value: "1,0.5" over the default "0,0,0,0" leaves components 2 and 3 at 0.
TEST(Property, TextSetsComponentsInOrder) {
    PropertySet set;
    Property* color = set.declare("color", PROP_FLOAT | PROP_COLOR, 4, "0,0,0,0");
    color->setText("1,0.5");
    const float expected[] = {1.0f, 0.5f, 0.0f, 0.0f};
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(color->getFloat(i), expected[i]) << i;

    Property* v = set.declare("v", PROP_FLOAT, 3, "7,8,9");
    v->setText("1,,2");  // consecutive commas are one separator
    EXPECT_EQ(v->getFloat(0), 1.0f);
    EXPECT_EQ(v->getFloat(1), 2.0f);
    EXPECT_EQ(v->getFloat(2), 9.0f);  // no field: keeps its value

    Property* n = set.declare("n", PROP_INT, 2, "3,4,5");
    EXPECT_EQ(n->getInt(0), 3);
    EXPECT_EQ(n->getInt(1), 4);  // surplus fields ignored
    // A field that does not parse as a number sets 0, and "2.9" in an integer property truncates
    // to 2.
    n->setText("x,2.9");
    EXPECT_EQ(n->getInt(0), 0);
    EXPECT_EQ(n->getInt(1), 2);
    // A null text drops the stored text, but the components keep the numbers the last text set.
    n->setText(nullptr);
    EXPECT_FALSE(n->text().has_value());
    EXPECT_EQ(n->getInt(1), 2);
}

// An update copies only the components both sides have. A three-component channel into two
// components fills 0 and 1. A two-component channel into four fills 0 and 1, while 2 and 3 keep
// the 9s from the text.
TEST(Property, ChannelUpdateTruncatesIntegersAndCopiesTheCommonComponents) {
    Property ints("i", PROP_INT, 2);
    ints.setChannel(constantChannel(2, {-1.7f, 2.9f}));
    ints.update(0.0f);
    EXPECT_EQ(ints.getInt(0), -1);
    EXPECT_EQ(ints.getInt(1), 2);

    Property two("two", PROP_FLOAT, 2);
    two.setChannel(constantChannel(3, {1, 2, 3}));
    two.update(0.0f);
    EXPECT_EQ(two.getFloat(1), 2.0f);

    Property four("four", PROP_FLOAT, 4);
    four.setText("9,9,9,9");
    four.setChannel(constantChannel(2, {1, 2}));
    four.update(5.0f);
    EXPECT_EQ(four.getFloat(0), 1.0f);
    EXPECT_EQ(four.getFloat(2), 9.0f);
    EXPECT_EQ(four.getFloat(3), 9.0f);

    // A text property has zero components, so a channel leaves its text as it was.
    Property text("file", PROP_TEXT | PROP_FILE, 0);
    text.setText("a.jpg");
    text.setChannel(constantChannel(1, {1}));
    text.update(0.0f);
    EXPECT_EQ(text.textValue(), "a.jpg");
}

TEST(Property, NumbersBeyondTheIntegersReadAsTheNearestOrZero) {
    // A float read as an integer, and an integer property keyed by a
    // channel: truncated toward zero, saturated, NaN as 0.
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {{-1.7f, -1}, {2.9f, 2}, {1e30f, INT32_MAX}, {-1e30f, INT32_MIN},
                 {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0}, {2147483520.0f, 2147483520}};
    // 2147483520 is the largest float below 2^31, so it converts exactly instead of saturating.
    // Each value goes through both a float property read with getInt and an integer property keyed
    // directly, and the two must agree.
    for (const auto& c : cases) {
        Property f("f", PROP_FLOAT, 1);
        f.setChannel(constantChannel(1, {c.value}));
        f.update(0.0f);
        EXPECT_EQ(f.getInt(0), c.expected) << c.value;
        Property i("i", PROP_INT, 1);
        i.setChannel(constantChannel(1, {c.value}));
        i.update(0.0f);
        EXPECT_EQ(i.getInt(0), c.expected) << c.value;
    }
}

// getText copies at most size - 1 characters plus a NUL and returns the count copied, so "abcdef"
// into four bytes gives "abc" and 3.
TEST(Property, TextReadsAreBoundedAndKindThreeYieldsNothing) {
    Property text("name", PROP_TEXT, 0);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(text.getText(buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 'x');  // nothing written without a text
    text.setText("abcdef");
    EXPECT_EQ(text.getText(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abc");

    // A property of kind 3 still stores its text, yet getText yields 0 and textValue is empty.
    Property unused("u", 3, 0);
    unused.setText("stored");
    EXPECT_TRUE(unused.text().has_value());
    EXPECT_EQ(unused.getText(buffer, sizeof buffer), 0u);
    EXPECT_EQ(unused.textValue(), "");
}

// Names compare ignoring case, so the later "COLOR" does not replace "color": find returns the
// earlier declaration, and a different spelling returns null.
TEST(PropertySet, FindIgnoresCaseAndTheFirstDeclaredWins) {
    PropertySet set;
    Property* first = set.declare("color", PROP_FLOAT, 1, "1");
    set.declare("COLOR", PROP_FLOAT, 1, "2");
    EXPECT_EQ(set.find("Color"), first);
    EXPECT_EQ(set.find("colour"), nullptr);
}

}  // namespace
}  // namespace kelmar
