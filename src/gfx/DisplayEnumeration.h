#pragma once
// The list of displays, device types and full-screen modes the player can
// use: one entry per (adapter, device) shown in the setup dialog, and the
// resolution of an entry and a requested size into an adapter, a device type
// and a mode for createDisplay. Built afresh each time it is needed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/Driver.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar {

class ModeInfo : public RefObject {
public:
    std::uint32_t width = 0, height = 0;
    gpu::Format format = gpu::Format::Unknown;
    std::uint32_t vertexProcessing = 0;  // gpu::createflag
    gpu::Format depthStencilFormat = gpu::Format::Unknown;
    int bitsPerPixel = 0;  // 32, 16, or 0 for formats the player does not count
};

class DeviceInfo : public RefObject {
public:
    gpu::DeviceType deviceType = gpu::DeviceType::Hardware;
    gpu::DeviceCaps caps;
    std::string entryText;  // "<adapter description> \ <device type name>"
    bool windowable = false;
    std::vector<Ref<ModeInfo>> modes;
};

class AdapterInfo : public RefObject {
public:
    gpu::AdapterIdentifier identifier;
    gpu::DisplayMode desktopMode;
    std::vector<Ref<DeviceInfo>> devices;
    std::uint32_t preferredDevice = 0;
};

struct EntryChoice {
    std::uint32_t adapter = 0;  // index into adapters
    std::uint32_t device = 0;   // index into that adapter's devices
};

class DisplayEnumeration : public RefObject {
public:
    // Enumerates the system's driver (empty when it cannot start).
    DisplayEnumeration();
    // Enumerates the given driver (tests use a driver of their own).
    explicit DisplayEnumeration(gpu::Driver* driver);

    // False when no adapter qualified, or there is no driver.
    bool enumerate();
    std::optional<gpu::Format> findDepthStencilFormat(std::uint32_t adapter, gpu::DeviceType type,
                                                      gpu::Format displayFormat) const;
    // Entry -1: the preferred adapter and its preferred device; otherwise the
    // n-th entry of the display list. Nothing when there is no such entry.
    std::optional<EntryChoice> resolveEntry(int entry) const;
    // The first mode of the device, in list order, of that size and (unless
    // bitsPerPixel is -1) that depth; null when none matches.
    const ModeInfo* findMode(const EntryChoice& choice, int width, int height, int bitsPerPixel) const;
    // The display list: one text per (adapter, device), in order.
    std::vector<std::string> entryTexts() const;

    gpu::Driver* driver() const { return driver_.get(); }
    const std::vector<Ref<AdapterInfo>>& adapters() const { return adapters_; }
    std::uint32_t preferredAdapter() const { return preferredAdapter_; }
    bool foundPreferred() const { return foundPreferred_; }

    // The name shown for a device type in entry texts.
    static const char* deviceTypeName(gpu::DeviceType type);

private:
    Ref<gpu::Driver> driver_;
    std::vector<Ref<AdapterInfo>> adapters_;
    std::uint32_t minDepthBits_ = 16;
    std::uint32_t minStencilBits_ = 0;
    std::uint32_t preferredAdapter_ = 0;
    bool foundPreferred_ = false;
};

}  // namespace kelmar
