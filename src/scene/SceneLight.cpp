/*
 * Turns a light's animated values into the device's light record. SceneObject::animate calls
 * animateOwn after the base channels, and it refreshes each of the thirteen light values from its
 * channel at the frame time. deviceLight then packs those values with the world matrix's fourth
 * row as position and third row as direction. apply hands that record to the device and switches
 * the slot on.
 */
#include "scene/SceneLight.h"

#include "platform/gpu/Device.h"
#include "scene/ChannelValues.h"

namespace kelmar {

namespace {

// Red, green and blue times the intensity; alpha stays 0.
gpu::ColorValue lightColour(const ColorF& c, float intensity) {
    // Alpha of the colour is dropped: white (1, 1, 1, 1) at intensity 0.5 gives (0.5, 0.5, 0.5,
    // 0).
    return {c.r * intensity, c.g * intensity, c.b * intensity, 0.0f};
}

}  // namespace

void SceneLight::animateOwn(FrameContext& ctx) {
    // Colours and intensities are animated apart and only multiplied when deviceLight builds the
    // record, so a colour channel and an intensity channel combine.
    float t = ctx.time;
    animateColour(ambientColourChannel_.get(), t, ambientColour_);
    animateScalar(ambientIntensityChannel_.get(), t, ambientIntensity_);
    animateColour(diffuseColourChannel_.get(), t, diffuseColour_);
    animateScalar(diffuseIntensityChannel_.get(), t, diffuseIntensity_);
    animateColour(specularColourChannel_.get(), t, specularColour_);
    animateScalar(specularIntensityChannel_.get(), t, specularIntensity_);
    animateScalar(attenuation0Channel_.get(), t, attenuation0_);
    animateScalar(attenuation1Channel_.get(), t, attenuation1_);
    animateScalar(attenuation2Channel_.get(), t, attenuation2_);
    animateScalar(falloffChannel_.get(), t, falloff_);
    animateScalar(rangeChannel_.get(), t, range_);
    animateScalar(thetaChannel_.get(), t, theta_);
    animateScalar(phiChannel_.get(), t, phi_);
}

gpu::Light SceneLight::deviceLight() const {
    gpu::Light light;
    light.type = lightType_;
    light.diffuse = lightColour(diffuseColour_, diffuseIntensity_);
    light.specular = lightColour(specularColour_, specularIntensity_);
    light.ambient = lightColour(ambientColour_, ambientIntensity_);
    // Read from world(), so computeWorld must have run this frame; before the first run world is
    // identity and the light sits at the origin.
    light.position = worldPosition();
    const Matrix& w = world();
    // The third row carries the local z axis with scale_.z folded in by localTransform; it is not
    // normalised here.
    light.direction = {w._31, w._32, w._33};
    light.range = range_;
    light.falloff = falloff_;
    light.attenuation0 = attenuation0_;
    light.attenuation1 = attenuation1_;
    light.attenuation2 = attenuation2_;
    light.theta = theta_;
    light.phi = phi_;
    return light;
}

void SceneLight::apply(gpu::Device& device, std::uint32_t index) const {
    // Only this slot is touched; other device lights keep whatever state they had.
    device.setLight(index, deviceLight());
    device.lightEnable(index, true);
}

}  // namespace kelmar
