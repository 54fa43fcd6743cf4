#pragma once
// The graphics system as a whole, before any device exists: its adapters
// (displays), their display modes, what each device type can do, and device
// creation. Two device types exist: the system's OpenGL driver ("hardware")
// and Mesa's software rasteriser ("software").

#include <cstdint>
#include <string>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::platform {
class Window;
}

namespace kelmar::gpu {

class Device;

enum class DeviceType : std::uint32_t {
    Hardware = 1,
    Reference = 2,
    Software = 3,
};

// Vertex-processing choice at device creation.
namespace createflag {
constexpr std::uint32_t SoftwareVertexProcessing = 0x20, HardwareVertexProcessing = 0x40,
                        MixedVertexProcessing = 0x80;
}

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    std::uint64_t driverVersion = 0;
    std::uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
};

// What a device type can do; only the answers the engine asks for.
struct DeviceCaps {
    DeviceType deviceType = DeviceType::Hardware;
    std::uint32_t adapter = 0;
    bool hardwareTransformAndLight = false;
    bool canRenderWindowed = false;
    std::uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    std::uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    std::uint32_t maxActiveLights = 0;
    float maxPointSize = 0.0f;
};

// Anti-aliasing of the back buffer, worked out before the picture is shown
// or read; off-screen targets are never anti-aliased.
struct AntiAliasing {
    // Samples per pixel: 1 none; 0 what the driver does well (none on Mesa's
    // software rasteriser, 4 on a graphics card). A count the driver does
    // not offer gives the largest it does.
    std::uint32_t samples = 1;
    // 2 or 3: the back buffer is that many times wider and higher and is
    // reduced to the picture's size, each pixel the mean light of the
    // factor x factor pixels drawn for it. The drawing is that of a screen
    // so many times larger: a picture that covers the screen still covers
    // its border pixels whole, as it does drawn at the picture's size.
    std::uint32_t supersample = 1;
};

struct PresentParameters {
    // The size of the picture shown and read; a supersampled back buffer is
    // drawn larger.
    std::uint32_t backBufferWidth = 0, backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    std::uint32_t backBufferCount = 0;
    bool windowed = true;
    platform::Window* deviceWindow = nullptr;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    std::uint32_t fullScreenRefreshRate = 0;
    AntiAliasing antiAliasing;
};

class Driver : public RefObject {
public:
    virtual std::uint32_t adapterCount() const = 0;
    virtual bool adapterIdentifier(std::uint32_t adapter, AdapterIdentifier& out) const = 0;
    virtual std::uint32_t adapterModeCount(std::uint32_t adapter) const = 0;
    virtual bool enumAdapterModes(std::uint32_t adapter, std::uint32_t mode, DisplayMode& out) const = 0;
    virtual bool adapterDisplayMode(std::uint32_t adapter, DisplayMode& out) const = 0;
    // Whether the device type can show `displayFormat` with that back-buffer format.
    virtual bool checkDeviceType(std::uint32_t adapter, DeviceType type, Format displayFormat,
                                 Format backBufferFormat, bool windowed) const = 0;
    // Whether a resource of that usage can have `checkFormat` on this display format.
    virtual bool checkDeviceFormat(std::uint32_t adapter, DeviceType type, Format adapterFormat,
                                   std::uint32_t usage, ResourceType resource,
                                   Format checkFormat) const = 0;
    virtual bool checkDepthStencilMatch(std::uint32_t adapter, DeviceType type, Format adapterFormat,
                                        Format renderTargetFormat, Format depthStencilFormat) const = 0;
    virtual bool deviceCaps(std::uint32_t adapter, DeviceType type, DeviceCaps& out) const = 0;
    // A device drawing for `params.deviceWindow`, or null.
    virtual Ref<Device> createDevice(std::uint32_t adapter, DeviceType type, std::uint32_t behaviorFlags,
                                     const PresentParameters& params) = 0;
};

// The driver of this machine (null when the video system cannot start).
Ref<Driver> createSystemDriver();

}  // namespace kelmar::gpu
