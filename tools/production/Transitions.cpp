#include "Transitions.h"

#include <utility>
#include <vector>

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

}  // namespace

std::string fadeThrough(std::string_view rgb, double start, double length, double peakAlpha) {
    return fadeLayer(rgb, start, length, {{0.0, 0.0}, {length / 2, peakAlpha}, {length, 0.0}});
}

std::string fadeScreen(std::string_view rgb, double fromAlpha, double toAlpha, double start, double length) {
    return fadeLayer(rgb, start, length, {{0.0, fromAlpha}, {length, toAlpha}});
}

}  // namespace kelmar::production
