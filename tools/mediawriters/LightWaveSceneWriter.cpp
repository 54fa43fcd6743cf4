/*
 * Renders a LightWaveScene as LWSC text: a header and frame range, then objects, ambient light,
 * lights, cameras and, when a fog type is set, fog. SceneText gathers the text in one string,
 * value and motion building on envelope and placement building on motion, and every number goes
 * through number() for plain fixed-point text. LightWaveMotion::key fills all nine channels with
 * keys at the same time and shape, so a motion's channels stay keyed in step.
 */
#include "LightWaveSceneWriter.h"

#include <cmath>
#include <cstdio>

#include "SceneText.h"

namespace kelmar::media {

namespace {

// Each helper appends whole lines ending in a newline; text() returns all of them.
class SceneText {
public:
    void line(const std::string& text) { out_ += text + "\n"; }
    void blank() { out_ += "\n"; }

    // An envelope block: the key count, one Key line per key, then the pre and post behaviours.
    void envelope(const LightWaveEnvelope& e) {
        line("{ Envelope");
        line("  " + std::to_string(e.keys.size()));
        for (const LightWaveKey& k : e.keys) {
            // value, time, shape, then tension, continuity, bias and the two
            // tangents Hermite and Bezier keys use, and one reserved value.
            line("  Key " + number(k.value) + " " + number(k.time) + " " +
                 std::to_string(static_cast<int>(k.shape)) + " " + number(k.tension) + " " + number(k.continuity) +
                 " " + number(k.bias) + " 0 0 0");
        }
        line("  Behaviors " + std::to_string(static_cast<int>(e.pre)) + " " + std::to_string(static_cast<int>(e.post)));
        line("}");
    }

    void value(const std::string& keyword, const LightWaveValue& v) {
        // A value with no keys is written inline; once it has any key, only the envelope is
        // written and v.value is dropped.
        if (v.envelope.keys.empty()) {
            line(keyword + " " + number(v.value));
        } else {
            line(keyword + " (envelope)");
            envelope(v.envelope);
        }
    }

    void motion(const std::string& keyword, const LightWaveMotion& m) {
        line(keyword);
        line("NumChannels 9");
        // Channels 0 to 2 are position, 3 to 5 heading, pitch and bank, 6 to 8 scale.
        for (std::size_t c = 0; c < m.channels.size(); ++c) {
            line("Channel " + std::to_string(c));
            LightWaveEnvelope e = m.channels[c];
            // An unkeyed channel gets one key at time 0 with value 0, or 1 for the scale channels,
            // so the item rests at the origin at unit scale.
            if (e.keys.empty()) e.keys.push_back({0.0f, c >= 6 ? 1.0f : 0.0f});
            // The motion's post behaviour replaces each channel's own; the channel's pre behaviour
            // is kept.
            e.post = m.post;
            envelope(e);
        }
    }

    // Where an item is: its display line, its motion, its parent (item
    // identifiers hold the kind in the top hexadecimal digit, the index
    // below) and the object it faces (counted from 1).
    void placement(const std::string& show, const std::string& motionKeyword, const LightWaveMotion& m,
                   const std::optional<LightWaveItemRef>& parent, const std::optional<std::uint32_t>& target) {
        line(show);
        motion(motionKeyword, m);
        if (parent) {
            char id[16];
            // Kind in the top digit, index below: a light (kind 2) at index 3 becomes 20000003.
            // The index is masked to its low 16 bits.
            std::snprintf(id, sizeof id, "%X%07X", static_cast<unsigned>(parent->kind), parent->index & 0xFFFFu);
            line(std::string("ParentItem ") + id);
        }
        // Indices are 0-based in the struct but 1-based in the file: target 0 writes TargetObject
        // 1.
        if (target) line("TargetObject " + std::to_string(*target + 1));
    }

    void colour(const std::string& keyword, const Vec3& c) {
        line(keyword + " " + number(c.x) + " " + number(c.y) + " " + number(c.z));
    }

    const std::string& text() const { return out_; }

private:
    std::string out_;
};

}  // namespace

// Adds one key to every channel; tension, continuity and bias stay 0. Returns the motion so calls
// can chain.
LightWaveMotion& LightWaveMotion::key(float time, const Vec3& position, const Vec3& hpb, const Vec3& scale,
                                      LightWaveShape shape) {
    const float values[9] = {position.x, position.y, position.z, hpb.x, hpb.y, hpb.z, scale.x, scale.y, scale.z};
    for (int c = 0; c < 9; ++c) {
        LightWaveKey k;
        k.time = time;
        k.value = values[c];
        k.shape = shape;
        channels[static_cast<std::size_t>(c)].keys.push_back(k);
    }
    return *this;
}

LightWaveMotion LightWaveMotion::at(const Vec3& position, const Vec3& hpb) {
    LightWaveMotion m;
    m.key(0.0f, position, hpb);
    return m;
}

std::string writeLightWaveScene(const LightWaveScene& scene) {
    SceneText t;
    t.line("LWSC");
    t.line("3");
    t.blank();
    t.line("FirstFrame " + std::to_string(scene.firstFrame));
    t.line("LastFrame " + std::to_string(scene.lastFrame));
    t.line("FrameStep 1");
    t.line("FramesPerSecond " + number(scene.framesPerSecond));
    t.blank();

    for (const LightWaveSceneObject& o : scene.objects) {
        // An empty file name means a null, named Null when it has no name of its own.
        if (o.file.empty()) t.line("AddNullObject " + (o.nullName.empty() ? std::string("Null") : o.nullName));
        else t.line("LoadObjectLayer " + std::to_string(o.layer) + " " + o.file);
        t.placement("ShowObject 6 7", "ObjectMotion", o.motion, o.parent, o.target);
        t.blank();
    }

    t.colour("AmbientColor", scene.ambientColour);
    t.value("AmbientIntensity", scene.ambientIntensity);
    t.blank();

    for (const LightWaveLight& l : scene.lights) {
        t.line("AddLight");
        t.line("LightName " + l.name);
        t.placement("ShowLight 0 7", "LightMotion", l.motion, l.parent, l.target);
        t.colour("LightColor", l.colour);
        t.value("LightIntensity", l.intensity);
        t.line("LightType " + std::to_string(static_cast<int>(l.type)));
        // Cone and edge angles are written only for spot lights.
        if (l.type == LightWaveLightType::spot) {
            t.line("LightConeAngle " + number(l.coneAngle));
            t.line("LightEdgeAngle " + number(l.edgeAngle));
        }
        t.blank();
    }

    for (const LightWaveCamera& c : scene.cameras) {
        t.line("AddCamera");
        t.line("CameraName " + c.name);
        t.placement("ShowCamera 1 2", "CameraMotion", c.motion, c.parent, c.target);
        t.value("ZoomFactor", c.zoom);
        t.blank();
    }

    // Fog type 0 leaves every fog line out.
    if (scene.fog.type != 0) {
        t.line("FogType " + std::to_string(scene.fog.type));
        t.value("FogMinDistance", scene.fog.minDistance);
        t.value("FogMaxDistance", scene.fog.maxDistance);
        t.line("FogMinAmount " + number(scene.fog.minAmount));
        t.line("FogMaxAmount " + number(scene.fog.maxAmount));
        t.colour("FogColor", scene.fog.colour);
        t.blank();
    }
    return t.text();
}

float lightWaveZoomForFov(float degrees) {
    // Halves the angle in radians and takes 1 / tan: 35 degrees gives tan 17.5 degrees of about
    // 0.315 and a zoom of about 3.17; 90 degrees gives 1.
    return 1.0f / std::tan(degrees * 3.14159265358979f / 360.0f);
}

}  // namespace kelmar::media
