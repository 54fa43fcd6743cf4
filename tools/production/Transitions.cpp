#include "Transitions.h"

#include "ShowScript.h"

namespace kelmar::production {

std::string fadeThrough(std::string_view rgb, double start, double length) {
    const std::string c(rgb);
    return R"(
<layer start=")" + scriptSeconds(start) + R"(" end=")" + scriptSeconds(start + length) + R"(">
  <effect id="fadescreen" start="0" end=")" + scriptSeconds(length) + R"(">
    <property color=")" + c + R"(,0">
      <keyframe channels="4">
        <key time="0" interp="3" channel=")" + c + R"(,0"/>
        <key time=")" + scriptSeconds(length / 2) + R"(" interp="3" channel=")" + c + R"(,1"/>
        <key time=")" + scriptSeconds(length) + R"(" interp="3" channel=")" + c + R"(,0"/>
      </keyframe>
    </property>
  </effect>
</layer>)";
}

}  // namespace kelmar::production
