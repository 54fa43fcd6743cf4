// The icon: a document any SVG reader takes, whose spiral stays inside the
// rounded square it is drawn on (a menu shows nothing outside it).

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <sstream>

#include "Icon.h"

namespace kelmar::icon {
namespace {

TEST(Icon, SpiralLiesInsideTheSquareItIsDrawnOn) {
    const std::string svg = iconSvg();
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
    const tinyxml2::XMLElement* root = doc.RootElement();
    ASSERT_STREQ(root->Name(), "svg");
    EXPECT_STREQ(root->Attribute("viewBox"), "0 0 256 256");

    const tinyxml2::XMLElement* frame = root->FirstChildElement("rect");
    const tinyxml2::XMLElement* spiral = root->FirstChildElement("path");
    ASSERT_TRUE(frame && spiral);
    const double left = frame->DoubleAttribute("x"), top = frame->DoubleAttribute("y");
    const double right = left + frame->DoubleAttribute("width"), bottom = top + frame->DoubleAttribute("height");
    const double corner = frame->DoubleAttribute("rx");
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 256);

    // "M x y L x y ... Z": every corner of the outline, kept clear of the
    // frame's rounded corners too.
    std::istringstream path(spiral->Attribute("d"));
    int points = 0;
    char command = 0;
    double x = 0, y = 0;
    while (path >> command && command != 'Z' && path >> x >> y) {
        ASSERT_TRUE(command == 'M' || command == 'L') << command;
        const double dx = std::max({left + corner - x, x - (right - corner), 0.0});
        const double dy = std::max({top + corner - y, y - (bottom - corner), 0.0});
        EXPECT_LE(dx * dx + dy * dy, corner * corner) << x << "," << y;
        EXPECT_TRUE(x > left && x < right && y > top && y < bottom) << x << "," << y;
        ++points;
    }
    EXPECT_EQ(command, 'Z');
    EXPECT_GT(points, 100);
}

}  // namespace
}  // namespace kelmar::icon
