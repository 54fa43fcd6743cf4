#include "Transitions.h"

#include <utility>
#include <vector>

#include "Pictures.h"
#include "ShowScript.h"

namespace kelmar::production {

namespace {

// A fadescreen layer whose colour's alpha runs linearly through `keys`
// (time from the layer's start, alpha).
std::string fadeLayer(std::string_view rgb, double start, double length,
                      const std::vector<std::pair<double, double>>& keys) {
    const std::string c(rgb);
    std::string keyLines;
    for (const auto& [time, alpha] : keys)
        keyLines += R"(
        <key time=")" + scriptSeconds(time) + R"(" interp="3" channel=")" + c + "," + scriptSeconds(alpha) + R"("/>)";
    return R"(
<layer start=")" + scriptSeconds(start) + R"(" end=")" + scriptSeconds(start + length) + R"(">
  <effect id="fadescreen" start="0" end=")" + scriptSeconds(length) + R"(">
    <property color=")" + c + "," + scriptSeconds(keys.front().second) + R"(">
      <keyframe channels="4">)" + keyLines + R"(
      </keyframe>
    </property>
  </effect>
</layer>)";
}

constexpr const char* kWipePicture = "wipe.tga";

}  // namespace

std::string fadeThrough(std::string_view rgb, double start, double length, double peakAlpha) {
    return fadeLayer(rgb, start, length, {{0.0, 0.0}, {length / 2, peakAlpha}, {length, 0.0}});
}

std::string fadeScreen(std::string_view rgb, double fromAlpha, double toAlpha, double start, double length) {
    return fadeLayer(rgb, start, length, {{0.0, fromAlpha}, {length, toAlpha}});
}

bool writeTransitionMedia(MediaFolder& media) {
    return media.writeTga(kWipePicture, paint(8, 8, [](double, double, double& r, double& g, double& b) { r = g = b = 1.0; }));
}

std::string wipeThrough(std::string_view rgb, WipeFrom from, double start, double length) {
    // The bar is the screen's size plus a margin each side; it runs from
    // just outside one side to just outside the other, so it covers the
    // screen for the stretch of its run that is as long as the margins.
    constexpr double kWidth = 640.0, kHeight = 480.0, kMargin = 160.0;
    const bool across = from != WipeFrom::top;
    const double size = (across ? kWidth : kHeight) + 2 * kMargin;
    const double travel = (across ? kWidth : kHeight) + size;
    double first = -size, last = first + travel;
    if (from == WipeFrom::right) std::swap(first, last);
    const auto rect = [&](double at) {
        return across ? scriptSeconds(at) + ",0," + scriptSeconds(at + size) + "," + scriptSeconds(kHeight)
                      : "0," + scriptSeconds(at) + "," + scriptSeconds(kWidth) + "," + scriptSeconds(at + size);
    };
    return R"(
<layer start=")" + scriptSeconds(start) + R"(" end=")" + scriptSeconds(start + length) + R"(">
  <effect id="image" start="0" end=")" + scriptSeconds(length) + R"(">
    <property filename=")" + MediaFolder::scriptName(kWipePicture) + R"("/>
    <property color=")" + std::string(rgb) + R"(,1"/>
    <property destrect=")" + rect(first) + R"(">
      <keyframe channels="4">
        <key time="0" interp="3" channel=")" + rect(first) + R"("/>
        <key time=")" + scriptSeconds(length) + R"(" interp="3" channel=")" + rect(last) + R"("/>
      </keyframe>
    </property>
  </effect>
</layer>)";
}

}  // namespace kelmar::production
