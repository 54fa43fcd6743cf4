#include <malloc.h>

#include <algorithm>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/Driver.h"
#include "platform/window/Window.h"

namespace kelmar::gpu {

namespace {

// Mesa's software rasteriser allocates and frees its vertex and scene memory
// for every draw, megabytes for a large mesh. glibc would hand such blocks
// straight back to the kernel (mapped above 128 KiB, the heap's top trimmed),
// so every frame faults them in again, which on a virtual machine costs more
// than the drawing itself: a screen of small triangles ran at half speed.
// Kept in the heap, the same memory serves frame after frame.
void keepLargeBlocksInTheHeap() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)done;
}

}  // namespace

// The machine's graphics: one adapter per display, the system's GL driver as
// the hardware device and Mesa's software rasteriser as the software device.
// Modes are the display's own plus the classic 4:3 sizes, all in 32-bit
// colour; full screen shows the back buffer scaled on the desktop, so any of
// them can be used without changing the monitor's mode.
class SystemDriver : public Driver {
public:
    std::uint32_t adapterCount() const override {
        return static_cast<std::uint32_t>(std::max(0, platform::displayCount()));
    }

    bool adapterIdentifier(std::uint32_t adapter, AdapterIdentifier& out) const override {
        if (adapter >= adapterCount()) return false;
        out = {};
        out.driver = "OpenGL";
        out.description = "Display " + std::to_string(adapter + 1) + " (" +
                          platform::displayName(static_cast<int>(adapter)) + ")";
        return true;
    }

    std::uint32_t adapterModeCount(std::uint32_t adapter) const override {
        return static_cast<std::uint32_t>(modes(adapter).size());
    }

    bool enumAdapterModes(std::uint32_t adapter, std::uint32_t mode, DisplayMode& out) const override {
        const std::vector<DisplayMode> all = modes(adapter);
        if (mode >= all.size()) return false;
        out = all[mode];
        return true;
    }

    bool adapterDisplayMode(std::uint32_t adapter, DisplayMode& out) const override {
        platform::VideoMode mode;
        if (!platform::desktopMode(static_cast<int>(adapter), mode)) return false;
        out = {static_cast<std::uint32_t>(mode.width), static_cast<std::uint32_t>(mode.height),
               static_cast<std::uint32_t>(mode.refreshRate), Format::X8R8G8B8};
        return true;
    }

    bool checkDeviceType(std::uint32_t adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                         bool) const override {
        return adapter < adapterCount() && offered(type) && displayFormat == Format::X8R8G8B8 &&
               (backBufferFormat == Format::X8R8G8B8 || backBufferFormat == Format::A8R8G8B8);
    }

    bool checkDeviceFormat(std::uint32_t adapter, DeviceType type, Format adapterFormat, std::uint32_t usage,
                           ResourceType, Format checkFormat) const override {
        if (adapter >= adapterCount() || !offered(type) || adapterFormat != Format::X8R8G8B8) return false;
        if (usage & usage::DepthStencil) return formatDepthBits(checkFormat) > 0;
        return checkFormat == Format::A8R8G8B8 || checkFormat == Format::X8R8G8B8;
    }

    bool checkDepthStencilMatch(std::uint32_t adapter, DeviceType type, Format, Format renderTargetFormat,
                                Format depthStencilFormat) const override {
        return adapter < adapterCount() && offered(type) && formatDepthBits(depthStencilFormat) > 0 &&
               (renderTargetFormat == Format::X8R8G8B8 || renderTargetFormat == Format::A8R8G8B8);
    }

    bool deviceCaps(std::uint32_t adapter, DeviceType type, DeviceCaps& out) const override {
        if (adapter >= adapterCount() || !offered(type)) return false;
        out = {};
        out.deviceType = type;
        out.adapter = adapter;
        out.hardwareTransformAndLight = true;
        out.canRenderWindowed = true;
        out.maxTextureWidth = out.maxTextureHeight = 8192;
        out.maxTextureBlendStages = out.maxSimultaneousTextures = kMaxTextureStages;
        out.maxActiveLights = kMaxLights;
        out.maxPointSize = 255.0f;
        return true;
    }

    Ref<Device> createDevice(std::uint32_t adapter, DeviceType type, std::uint32_t,
                             const PresentParameters& params) override {
        DeviceCaps caps;
        if (!params.deviceWindow || !deviceCaps(adapter, type, caps)) return nullptr;
        keepLargeBlocksInTheHeap();
        Ref<Device> device = Ref<Device>::adopt(new Device(params, caps));
        if (!device->initialise()) return nullptr;
        return device;
    }

private:
    static bool offered(DeviceType type) { return type == DeviceType::Hardware || type == DeviceType::Software; }

    std::vector<DisplayMode> modes(std::uint32_t adapter) const {
        std::vector<DisplayMode> result;
        if (adapter >= adapterCount()) return result;
        auto add = [&result](int w, int h, int refresh) {
            result.push_back({static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                              static_cast<std::uint32_t>(refresh), Format::X8R8G8B8});
        };
        // Off-screen video drivers report a desktop of no size: not a mode.
        for (const platform::VideoMode& m : platform::displayModes(static_cast<int>(adapter)))
            if (m.width > 0 && m.height > 0) add(m.width, m.height, m.refreshRate);
        static constexpr int kClassic[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1600, 1200}};
        for (const auto& size : kClassic) add(size[0], size[1], 0);
        return result;
    }
};

Ref<Driver> createSystemDriver() {
    if (!platform::videoAvailable()) return nullptr;
    return Ref<Driver>::adopt(new SystemDriver());
}

}  // namespace kelmar::gpu
