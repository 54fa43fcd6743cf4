/*
 * Builds, from a gpu driver, a tree of adapters, the device types of each adapter and the
 * full-screen modes of each device. A device is kept only if it has at least one mode, and an
 * adapter only if it has at least one device. Each mode pairs a size and display format the driver
 * lists with a depth-stencil format that passes the driver's checks. The flattened (adapter,
 * device) order is what resolveEntry numbers and entryTexts lists, and findMode searches one
 * device's modes. Both constructors run enumerate when a driver exists.
 */
#include "gfx/DisplayEnumeration.h"

#include <algorithm>
#include <tuple>

namespace kelmar {

namespace {

// One listed display mode with its refresh rate left out, so modes that differ only in refresh
// collapse to one.
struct ModeTriple {
    std::uint32_t width, height;
    gpu::Format format;
    bool operator==(const ModeTriple&) const = default;
};

int bitsPerPixelOf(gpu::Format format) {
    switch (format) {
    case gpu::Format::A8R8G8B8:
    case gpu::Format::X8R8G8B8: return 32;
    case gpu::Format::R5G6B5:
    case gpu::Format::X1R5G5B5: return 16;
    // Other formats get 0, so findMode asked for 16 or 32 bits never picks them.
    default: return 0;
    }
}

}  // namespace

DisplayEnumeration::DisplayEnumeration() : driver_(gpu::createSystemDriver()) {
    // Without a driver the lists stay empty and resolveEntry returns nothing.
    if (driver_) enumerate();
}

DisplayEnumeration::DisplayEnumeration(gpu::Driver* driver) : driver_(driver) {
    if (driver_) enumerate();
}

const char* DisplayEnumeration::deviceTypeName(gpu::DeviceType type) {
    switch (type) {
    case gpu::DeviceType::Hardware: return "OpenGL Hardware Acceleration";
    case gpu::DeviceType::Reference: return "OpenGL Reference Rasterizer";
    case gpu::DeviceType::Software: return "Mesa Software Rasterizer";
    }
    return "";
}

bool DisplayEnumeration::enumerate() {
    // Earlier results are cleared, so enumerate can run again on the same object.
    adapters_.clear();
    preferredAdapter_ = 0;
    foundPreferred_ = false;
    if (!driver_) return false;  // the system's driver could not start (no display)
    const std::uint32_t adapterCount = driver_->adapterCount();
    for (std::uint32_t a = 0; a < adapterCount; ++a) {
        Ref<AdapterInfo> adapter = makeRef<AdapterInfo>();
        driver_->adapterIdentifier(a, adapter->identifier);
        driver_->adapterDisplayMode(a, adapter->desktopMode);

        // Distinct (width, height, format) triples, refresh rates ignored;
        // the formats in the order first seen, the desktop's first.
        std::vector<ModeTriple> triples;
        // The desktop format goes first, so formats.front() is the format the windowed check below
        // tests.
        std::vector<gpu::Format> formats{adapter->desktopMode.format};
        const std::uint32_t modeCount = driver_->adapterModeCount(a);
        for (std::uint32_t m = 0; m < modeCount; ++m) {
            gpu::DisplayMode mode;
            if (!driver_->enumAdapterModes(a, m, mode)) continue;
            const ModeTriple t{mode.width, mode.height, mode.format};
            if (std::find(triples.begin(), triples.end(), t) == triples.end()) triples.push_back(t);
            if (std::find(formats.begin(), formats.end(), mode.format) == formats.end()) formats.push_back(mode.format);
        }
        // Larger format values come first because the format is negated; within one format,
        // narrower sizes come first and equal widths go by height.
        std::stable_sort(triples.begin(), triples.end(), [](const ModeTriple& x, const ModeTriple& y) {
            return std::make_tuple(-static_cast<std::int64_t>(x.format), x.width, x.height) <
                   std::make_tuple(-static_cast<std::int64_t>(y.format), y.width, y.height);
        });

        // Every adapter is tried with all three device types; each becomes an entry only if some
        // mode is usable on it.
        for (gpu::DeviceType type : {gpu::DeviceType::Hardware, gpu::DeviceType::Reference, gpu::DeviceType::Software}) {
            Ref<DeviceInfo> device = makeRef<DeviceInfo>();
            device->deviceType = type;
            driver_->deviceCaps(a, type, device->caps);
            device->entryText = adapter->identifier.description + " \\ " + deviceTypeName(type);

            struct Usable {
                gpu::Format format;
                std::uint32_t vertexProcessing;
                gpu::Format depthStencil;
            };
            std::vector<Usable> usable;
            for (gpu::Format format : formats) {
                if (!driver_->checkDeviceType(a, type, format, format, false)) continue;
                // The vertex processing depends only on the device's caps, so it is the same for
                // every format of one device.
                const std::uint32_t vertexProcessing = device->caps.hardwareTransformAndLight
                                                           ? gpu::createflag::HardwareVertexProcessing
                                                           : gpu::createflag::SoftwareVertexProcessing;
                const std::optional<gpu::Format> depth = findDepthStencilFormat(a, type, format);
                // A display format with no acceptable depth-stencil format yields no modes for
                // this device.
                if (!depth) continue;
                usable.push_back({format, vertexProcessing, *depth});
            }
            // Modes follow the sorted triples, so a device's modes keep the format-then-size order
            // that findMode searches in.
            for (const ModeTriple& t : triples)
                for (const Usable& u : usable) {
                    if (u.format != t.format) continue;
                    Ref<ModeInfo> mode = makeRef<ModeInfo>();
                    mode->width = t.width;
                    mode->height = t.height;
                    mode->format = t.format;
                    mode->vertexProcessing = u.vertexProcessing;
                    mode->depthStencilFormat = u.depthStencil;
                    device->modes.push_back(mode);
                }
            const bool desktopUsable = !usable.empty() && std::any_of(usable.begin(), usable.end(), [&](const Usable& u) {
                return u.format == formats.front();
            });
            // Windowable needs the desktop format to be usable and the caps to allow windowed
            // rendering.
            device->windowable = desktopUsable && device->caps.canRenderWindowed;
            if (!device->modes.empty()) adapter->devices.push_back(device);
        }
        if (!adapter->devices.empty()) adapters_.push_back(adapter);
    }

    // All adapters are scanned with no early exit: each adapter's preferredDevice is its first
    // windowable device, and preferredAdapter_ ends as the last adapter that has one. With none,
    // both stay 0 and foundPreferred_ stays false.
    for (std::uint32_t a = 0; a < adapters_.size(); ++a) {
        AdapterInfo& adapter = *adapters_[a];
        for (std::uint32_t d = 0; d < adapter.devices.size(); ++d) {
            if (!adapter.devices[d]->windowable) continue;
            adapter.preferredDevice = d;
            preferredAdapter_ = a;
            foundPreferred_ = true;
            break;
        }
    }
    // Bit depths are filled in once the whole tree is built.
    for (auto& adapter : adapters_)
        for (auto& device : adapter->devices)
            for (auto& mode : device->modes) mode->bitsPerPixel = bitsPerPixelOf(mode->format);
    return !adapters_.empty();
}

std::optional<gpu::Format> DisplayEnumeration::findDepthStencilFormat(std::uint32_t adapter, gpu::DeviceType type,
                                                                      gpu::Format displayFormat) const {
    struct Candidate {
        gpu::Format format;
        std::uint32_t depthBits;
        std::uint32_t stencilBits;
        bool needsNoStencil;
    };
    // Tried in this order; the first to pass the minimum bits and both driver checks is returned.
    static constexpr Candidate kCandidates[] = {
        {gpu::Format::D16, 16, 0, true},     {gpu::Format::D15S1, 15, 1, false},
        {gpu::Format::D24X8, 24, 0, true},   {gpu::Format::D24S8, 24, 8, false},
        {gpu::Format::D24X4S4, 24, 4, false}, {gpu::Format::D32, 32, 0, true},
    };
    for (const Candidate& c : kCandidates) {
        // A format without stencil is acceptable only when no stencil is required. With the
        // defaults of 16 depth bits and no stencil, D16 is tried first, and D15S1 would be skipped
        // for its 15 depth bits.
        const bool stencilOk = c.needsNoStencil ? minStencilBits_ == 0 : minStencilBits_ <= c.stencilBits;
        if (minDepthBits_ > c.depthBits || !stencilOk) continue;
        if (!driver_->checkDeviceFormat(adapter, type, displayFormat, gpu::usage::DepthStencil, gpu::ResourceType::Surface,
                                        c.format))
            continue;
        if (!driver_->checkDepthStencilMatch(adapter, type, displayFormat, displayFormat, c.format)) continue;
        return c.format;
    }
    return std::nullopt;
}

std::optional<EntryChoice> DisplayEnumeration::resolveEntry(int entry) const {
    if (adapters_.empty()) return std::nullopt;
    if (entry == -1) {
        // adapters_ being non-empty means preferredAdapter_ indexes it, since it is either 0 or an
        // index set while scanning adapters_.
        const AdapterInfo& adapter = *adapters_[preferredAdapter_];
        return EntryChoice{preferredAdapter_, adapter.preferredDevice};
    }
    if (entry < 0) return std::nullopt;
    // Counts devices across adapters in order: with two devices on adapter 0 and three on adapter
    // 1, entry 3 resolves to adapter 1, device 1.
    int n = 0;
    for (std::uint32_t a = 0; a < adapters_.size(); ++a)
        for (std::uint32_t d = 0; d < adapters_[a]->devices.size(); ++d)
            if (n++ == entry) return EntryChoice{a, d};
    return std::nullopt;
}

const ModeInfo* DisplayEnumeration::findMode(const EntryChoice& choice, int width, int height, int bitsPerPixel) const {
    // A choice out of range gives null instead of indexing past the lists.
    if (choice.adapter >= adapters_.size() || choice.device >= adapters_[choice.adapter]->devices.size()) return nullptr;
    for (const Ref<ModeInfo>& mode : adapters_[choice.adapter]->devices[choice.device]->modes) {
        if (static_cast<int>(mode->width) != width || static_cast<int>(mode->height) != height) continue;
        // A request of -1 matches any depth, including 0 for formats that are not counted.
        if (bitsPerPixel != -1 && mode->bitsPerPixel != bitsPerPixel) continue;
        return mode.get();
    }
    return nullptr;
}

std::vector<std::string> DisplayEnumeration::entryTexts() const {
    std::vector<std::string> texts;
    for (const auto& adapter : adapters_)
        for (const auto& device : adapter->devices) texts.push_back(device->entryText);
    return texts;
}

}  // namespace kelmar
