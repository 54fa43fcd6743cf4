/*
 * Returns a fixed 45-second demo script, matching kShowLength, as one XML string of layers that
 * each hold timed effects drawing images and full-screen fades. An effect is timed from its
 * layer's start, so the fadescreen from 0 to 1 in the layer starting at 11.5 plays from 11.5 to
 * 12.5 in the show. Every media name carries the "media/" prefix that MediaFolder::scriptName
 * gives, so the files must be written under those names. The first layer is the same one
 * composeScript builds for a 45-second show.
 */
#include "Script.h"

namespace kelmar::production {

// The show runs in four stretches with cuts at 12, 24 and 36 seconds: the plasma with the title
// fading in over it, the scrolling rings under the turning emblem, the tinted plasma under the
// scrolling grid, and the credits from 36. A white flash peaks at 12, a dip to black peaks at 24,
// and another white flash peaks at 36. The last fadescreen goes to black from 42 to 45, while the
// volume falls over the same three seconds.
std::string demoScript() {
    // Key times are seconds since their effect's start; colours are red,
    // green, blue, alpha; interp 3 is linear, 0 smooth.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<demo length="45">
  <layer start="0" end="45">
    <effect id="clearscreen" start="0" end="45">
      <property color="0,0,0,1"/>
      <property clearop="3"/>
    </effect>
    <effect id="volume" start="0" end="45">
      <property volume="0">
        <keyframe channels="1">
          <key time="0" interp="3" channel="0"/>
          <key time="2" interp="3" channel="1"/>
          <key time="42" interp="3" channel="1"/>
          <key time="45" interp="3" channel="0"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="0" end="12">
    <effect id="image" start="0" end="12">
      <property filename="media/plasma.jpg"/>
      <property scale="1.3,1.3,1"/>
      <property color="0,0,0,1">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,1"/>
          <key time="2.5" interp="3" channel="1,1,1,1"/>
        </keyframe>
      </property>
      <property rotation="0,0,0">
        <keyframe channels="3">
          <key time="0" channel="0,0,-8"/>
          <key time="12" channel="0,0,8"/>
        </keyframe>
      </property>
      <property uvcoord="0,0,1,1">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,1,1"/>
          <key time="12" interp="3" channel="0.5,0.25,1.5,1.25"/>
        </keyframe>
      </property>
    </effect>
    <effect id="image" start="1.5" end="12">
      <property filename="media/title.jpg"/>
      <property destrect="64,176,576,304"/>
      <property blend="1"/>
      <property color="0,0,0,1">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,1"/>
          <key time="2" interp="3" channel="1,1,1,1"/>
        </keyframe>
      </property>
      <property scale="1,1,1">
        <keyframe channels="3" post="2">
          <key time="0" channel="1,1,1"/>
          <key time="0.25" channel="1.08,1.08,1"/>
          <key time="1" channel="1,1,1"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="11.5" end="12.5">
    <effect id="fadescreen" start="0" end="1">
      <property color="1,1,1,0">
        <keyframe channels="4">
          <key time="0" interp="3" channel="1,1,1,0"/>
          <key time="0.5" interp="3" channel="1,1,1,1"/>
          <key time="1" interp="3" channel="1,1,1,0"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="12" end="24">
    <effect id="image" start="0" end="12">
      <property filename="media/rings.jpg"/>
      <property color="1,1,1,1"/>
      <property uvcoord="0,0,2,1.5">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,2,1.5"/>
          <key time="12" interp="3" channel="3,1,5,2.5"/>
        </keyframe>
      </property>
    </effect>
    <effect id="image" start="0.5" end="12">
      <property filename="media/emblem.tga"/>
      <property destrect="224,144,416,336"/>
      <property blend="1"/>
      <property color="0,0,0,1">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,1"/>
          <key time="1.5" interp="3" channel="1,1,1,1"/>
        </keyframe>
      </property>
      <property rotation="0,0,0">
        <keyframe channels="3">
          <key time="0" interp="3" channel="0,0,0"/>
          <key time="11.5" interp="3" channel="0,0,720"/>
        </keyframe>
      </property>
      <property scale="1,1,1">
        <keyframe channels="3" post="3">
          <key time="0" channel="0.8,0.8,1"/>
          <key time="2" channel="1.4,1.4,1"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="24" end="36">
    <effect id="image" start="0" end="12">
      <property filename="media/plasma.jpg"/>
      <property color="0.9,0.6,1,1"/>
      <property scale="1.3,1.3,1"/>
      <property rotation="0,0,0">
        <keyframe channels="3">
          <key time="0" channel="0,0,15"/>
          <key time="12" channel="0,0,-15"/>
        </keyframe>
      </property>
    </effect>
    <effect id="image" start="0" end="12">
      <property filename="media/grid.jpg"/>
      <property blend="2"/>
      <property color="1,1,1,1"/>
      <property uvcoord="0,0,3,2.25">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,3,2.25"/>
          <key time="12" interp="3" channel="0,3,3,5.25"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="23" end="25">
    <effect id="fadescreen" start="0" end="2">
      <property color="0,0,0,0">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,0"/>
          <key time="1" interp="3" channel="0,0,0,1"/>
          <key time="2" interp="3" channel="0,0,0,0"/>
        </keyframe>
      </property>
    </effect>
  </layer>

  <layer start="35" end="45">
    <effect id="image" start="1" end="10">
      <property filename="media/credits.jpg"/>
      <property color="0,0,0,1">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,1"/>
          <key time="1.5" interp="3" channel="1,1,1,1"/>
        </keyframe>
      </property>
    </effect>
    <effect id="fadescreen" start="0" end="2">
      <property color="1,1,1,0">
        <keyframe channels="4">
          <key time="0" interp="3" channel="1,1,1,0"/>
          <key time="1" interp="3" channel="1,1,1,1"/>
          <key time="2" interp="3" channel="1,1,1,0"/>
        </keyframe>
      </property>
    </effect>
    <effect id="fadescreen" start="7" end="10">
      <property color="0,0,0,0">
        <keyframe channels="4">
          <key time="0" interp="3" channel="0,0,0,0"/>
          <key time="3" interp="3" channel="0,0,0,1"/>
        </keyframe>
      </property>
    </effect>
  </layer>
</demo>
)";
}

}  // namespace kelmar::production
