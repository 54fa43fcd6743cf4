#pragma once
// What both scene builders make alike from their descriptions, whichever
// generation wrote them: values that may be enveloped, lights, cameras, the
// ambient light and the fog.

#include "base/Channel.h"
#include "gfx/ColorF.h"
#include "platform/math/Angles.h"
#include "scene/AmbientLight.h"
#include "scene/Fog.h"
#include "scene/SceneCamera.h"
#include "scene/SceneLight.h"
#include "scene/lightwave/EnvelopeChannels.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

ColorF colourOf(const Float3& rgb);

// An enveloped value as a channel with each key converted, or null.
Ref<Channel> valueChannel(const EnvelopedValue& value, float (*convert)(float) = nullptr);
Ref<Channel> valueChannel(const LightWave5Value& value, float (*convert)(float) = nullptr);

// A light of the item's type (distant lights are directional, point and spot
// keep their codes) with its intensity, cone and edge angles (degrees in the
// file) as numbers or channels, and a range of 20. The colour is the
// caller's: the generations keep it differently.
template <class Item>
Ref<SceneLight> lightFromItem(const Item& item) {
    auto light = makeRef<SceneLight>();
    light->setLightType(item.lightType == 1   ? gpu::LightType::Point
                       : item.lightType == 2 ? gpu::LightType::Spot
                                             : gpu::LightType::Directional);
    if (Ref<Channel> c = valueChannel(item.intensity)) light->setDiffuseIntensityChannel(c);
    else light->setDiffuseIntensity(item.intensity.value);
    if (Ref<Channel> c = valueChannel(item.coneAngle, degreesToRadians)) light->setThetaChannel(c);
    else light->setTheta(degreesToRadians(item.coneAngle.value));
    if (Ref<Channel> c = valueChannel(item.edgeAngle, degreesToRadians)) light->setPhiChannel(c);
    else light->setPhi(degreesToRadians(item.edgeAngle.value));
    light->setRange(20.0f);
    return light;
}

// A camera whose field of view follows the item's zoom factor.
template <class Item>
Ref<SceneCamera> cameraFromItem(const Item& item) {
    auto camera = makeRef<SceneCamera>();
    if (Ref<Channel> c = valueChannel(item.zoomFactor, zoomToFov)) camera->setFovChannel(c);
    else camera->setFov(zoomToFov(item.zoomFactor.value));
    return camera;
}

template <class Value>
Ref<AmbientLight> ambientLightFrom(const Float3& colour, const Value& intensity) {
    auto ambient = makeRef<AmbientLight>();
    ambient->setColour(colourOf(colour));
    if (Ref<Channel> c = valueChannel(intensity)) ambient->setIntensityChannel(c);
    else ambient->setIntensity(intensity.value);
    return ambient;
}

// Linear fog between the two distances, at full intensity.
template <class Value>
Ref<Fog> fogFrom(const Float3& colour, const Value& start, const Value& end) {
    auto fog = makeRef<Fog>();
    fog->setColour(colourOf(colour));
    if (Ref<Channel> c = valueChannel(start)) fog->setStartChannel(c);
    else fog->setStart(start.value);
    if (Ref<Channel> c = valueChannel(end)) fog->setEndChannel(c);
    else fog->setEnd(end.value);
    return fog;
}

}  // namespace kelmar
