/*
 * Holds a light's type, three colour and intensity pairs, attenuation, falloff, range and cone
 * angles, each paired with an optional channel. SceneObject::animate reaches animateOwn after the
 * base channels, which refreshes these values for the frame. deviceLight and apply read them after
 * computeWorld has set the world matrix that gives the light its place and aim. The defaults give
 * a white directional light with black ambient.
 */
#pragma once
// A light of the scene: placed and aimed by its world matrix (position from
// the fourth row, direction from the third), coloured and shaped by values
// that channels can animate.

#include <cstdint>

#include "gfx/ColorF.h"
#include "platform/gpu/GpuTypes.h"
#include "scene/SceneObject.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

// kind answers KIND_LIGHT, a single bit, so lookups that mask several kinds can pick lights out.
class SceneLight : public SceneObject {
public:
    std::uint32_t kind() const override { return KIND_LIGHT; }

    // The device light record: colours times their intensities with alpha 0.
    gpu::Light deviceLight() const;
    // Sets the light as device light `index` and enables it.
    void apply(gpu::Device& device, std::uint32_t index) const;

    // Directional unless a loader sets another type.
    gpu::LightType lightType() const { return lightType_; }
    void setLightType(gpu::LightType type) { lightType_ = type; }

    const ColorF& ambientColour() const { return ambientColour_; }
    void setAmbientColour(const ColorF& c) { ambientColour_ = c; }
    // Multiplies the ambient colour in deviceLight, like the diffuse and specular intensities
    // below.
    float ambientIntensity() const { return ambientIntensity_; }
    void setAmbientIntensity(float v) { ambientIntensity_ = v; }
    const ColorF& diffuseColour() const { return diffuseColour_; }
    void setDiffuseColour(const ColorF& c) { diffuseColour_ = c; }
    float diffuseIntensity() const { return diffuseIntensity_; }
    void setDiffuseIntensity(float v) { diffuseIntensity_ = v; }
    const ColorF& specularColour() const { return specularColour_; }
    void setSpecularColour(const ColorF& c) { specularColour_ = c; }
    float specularIntensity() const { return specularIntensity_; }
    void setSpecularIntensity(float v) { specularIntensity_ = v; }
    // The three attenuation terms, falloff and range go into the device record unchanged.
    float attenuation0() const { return attenuation0_; }
    void setAttenuation0(float v) { attenuation0_ = v; }
    float attenuation1() const { return attenuation1_; }
    void setAttenuation1(float v) { attenuation1_ = v; }
    float attenuation2() const { return attenuation2_; }
    void setAttenuation2(float v) { attenuation2_ = v; }
    float falloff() const { return falloff_; }
    void setFalloff(float v) { falloff_ = v; }
    float range() const { return range_; }
    void setRange(float v) { range_ = v; }
    // Inner and outer cone angles of a spot light, radians.
    float theta() const { return theta_; }
    void setTheta(float v) { theta_ = v; }
    float phi() const { return phi_; }
    void setPhi(float v) { phi_ = v; }

    // Colour channels: red, green, blue and maybe alpha.
    void setAmbientColourChannel(Ref<Channel> c) { ambientColourChannel_ = std::move(c); }
    void setAmbientIntensityChannel(Ref<Channel> c) { ambientIntensityChannel_ = std::move(c); }
    void setDiffuseColourChannel(Ref<Channel> c) { diffuseColourChannel_ = std::move(c); }
    void setDiffuseIntensityChannel(Ref<Channel> c) { diffuseIntensityChannel_ = std::move(c); }
    void setSpecularColourChannel(Ref<Channel> c) { specularColourChannel_ = std::move(c); }
    void setSpecularIntensityChannel(Ref<Channel> c) { specularIntensityChannel_ = std::move(c); }
    void setAttenuation0Channel(Ref<Channel> c) { attenuation0Channel_ = std::move(c); }
    void setAttenuation1Channel(Ref<Channel> c) { attenuation1Channel_ = std::move(c); }
    void setAttenuation2Channel(Ref<Channel> c) { attenuation2Channel_ = std::move(c); }
    void setFalloffChannel(Ref<Channel> c) { falloffChannel_ = std::move(c); }
    void setRangeChannel(Ref<Channel> c) { rangeChannel_ = std::move(c); }
    void setThetaChannel(Ref<Channel> c) { thetaChannel_ = std::move(c); }
    void setPhiChannel(Ref<Channel> c) { phiChannel_ = std::move(c); }
    // Only these four channels can be read back; the others are set-only.
    Channel* diffuseColourChannel() const { return diffuseColourChannel_.get(); }
    Channel* diffuseIntensityChannel() const { return diffuseIntensityChannel_.get(); }
    Channel* thetaChannel() const { return thetaChannel_.get(); }
    Channel* phiChannel() const { return phiChannel_.get(); }

protected:
    // Reached from SceneObject::animate after pivot, position, scale and rotation of this object
    // are updated.
    void animateOwn(FrameContext& ctx) override;
    // Lights look at their targets with up (1, 1, 1).
    Vec3 lookAtUp() const override { return {1.0f, 1.0f, 1.0f}; }

private:
    gpu::LightType lightType_ = gpu::LightType::Directional;
    // Black ambient at intensity 1, so a light adds no ambient term until given a colour.
    ColorF ambientColour_{0, 0, 0, 1};
    Ref<Channel> ambientColourChannel_;
    float ambientIntensity_ = 1.0f;
    Ref<Channel> ambientIntensityChannel_;
    // Diffuse and specular start white at intensity 1, giving full white in the device record.
    ColorF diffuseColour_{1, 1, 1, 1};
    Ref<Channel> diffuseColourChannel_;
    float diffuseIntensity_ = 1.0f;
    Ref<Channel> diffuseIntensityChannel_;
    ColorF specularColour_{1, 1, 1, 1};
    Ref<Channel> specularColourChannel_;
    float specularIntensity_ = 1.0f;
    Ref<Channel> specularIntensityChannel_;
    float attenuation0_ = 0.0f;
    Ref<Channel> attenuation0Channel_;
    // Defaults 0, 0.5 and 0 for the three attenuation terms.
    float attenuation1_ = 0.5f;
    Ref<Channel> attenuation1Channel_;
    float attenuation2_ = 0.0f;
    Ref<Channel> attenuation2Channel_;
    float falloff_ = 1.0f;
    Ref<Channel> falloffChannel_;
    // Default range 20.1, and falloff 1 above.
    float range_ = 20.1f;
    Ref<Channel> rangeChannel_;
    // Both cone angles default to 5.0.
    float theta_ = 5.0f;
    Ref<Channel> thetaChannel_;
    float phi_ = 5.0f;
    Ref<Channel> phiChannel_;
};

}  // namespace kelmar
