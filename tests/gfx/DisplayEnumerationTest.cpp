// The display list over a driver whose adapters, modes and formats the test decides.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "gfx/DisplayEnumeration.h"
#include "platform/gpu/Device.h"

namespace kelmar::test {
namespace {

using gpu::DeviceType;
using gpu::Format;

// What the fake driver reports for one adapter: unless a test changes them, it offers depth
// formats D16 and D24S8 and a desktop in X8R8G8B8.
struct FakeAdapter {
    std::string description;
    std::vector<gpu::DisplayMode> modes;
    std::set<DeviceType> types;
    std::set<Format> depthFormats{Format::D16, Format::D24S8};
    Format desktop = Format::X8R8G8B8;
};

// Each query reads the adapters vector by the index it is given, so the enumeration under test is
// expected to ask only within the counts this driver reports.
class FakeDriver : public gpu::Driver {
public:
    std::vector<FakeAdapter> adapters;

    std::uint32_t adapterCount() const override { return static_cast<std::uint32_t>(adapters.size()); }
    bool adapterIdentifier(std::uint32_t a, gpu::AdapterIdentifier& out) const override {
        out.description = adapters[a].description;
        return true;
    }
    std::uint32_t adapterModeCount(std::uint32_t a) const override {
        return static_cast<std::uint32_t>(adapters[a].modes.size());
    }
    bool enumAdapterModes(std::uint32_t a, std::uint32_t m, gpu::DisplayMode& out) const override {
        out = adapters[a].modes[m];
        return true;
    }
    bool adapterDisplayMode(std::uint32_t a, gpu::DisplayMode& out) const override {
        // Every adapter reports a 1024 x 768 desktop at 60 Hz in its own desktop format.
        out = {1024, 768, 60, adapters[a].desktop};
        return true;
    }
    // A device type passes only if the adapter lists it, the display and back buffer formats are
    // equal, and the format is one of four; the windowed flag is ignored.
    bool checkDeviceType(std::uint32_t a, DeviceType type, Format display, Format back, bool) const override {
        return adapters[a].types.count(type) && display == back &&
               (display == Format::X8R8G8B8 || display == Format::A8R8G8B8 || display == Format::R5G6B5 ||
                display == Format::A1R5G5B5);
    }
    // Only the format being tested matters: it passes when it is in the adapter's depth formats.
    bool checkDeviceFormat(std::uint32_t a, DeviceType, Format, std::uint32_t, gpu::ResourceType,
                           Format format) const override {
        return adapters[a].depthFormats.count(format) > 0;
    }
    bool checkDepthStencilMatch(std::uint32_t, DeviceType, Format, Format, Format) const override { return true; }
    // Only Hardware devices report hardware transform and lighting; every type can render in a
    // window.
    bool deviceCaps(std::uint32_t, DeviceType type, gpu::DeviceCaps& out) const override {
        out = {};
        out.deviceType = type;
        out.hardwareTransformAndLight = type == DeviceType::Hardware;
        out.canRenderWindowed = true;
        return true;
    }
    // No device is ever made: these tests only enumerate.
    Ref<gpu::Device> createDevice(std::uint32_t, DeviceType, std::uint32_t, const gpu::PresentParameters&) override {
        return nullptr;
    }
};

// Six modes: 800 x 600, a 640 x 480 pair that differs only in refresh rate, and 640 x 480 in each
// of the three other formats.
FakeAdapter adapter(const std::string& description, std::set<DeviceType> types) {
    FakeAdapter a;
    a.description = description;
    a.types = std::move(types);
    a.modes = {{800, 600, 60, Format::X8R8G8B8}, {640, 480, 60, Format::X8R8G8B8}, {640, 480, 75, Format::X8R8G8B8},
               {640, 480, 60, Format::A8R8G8B8}, {640, 480, 60, Format::R5G6B5}, {640, 480, 60, Format::A1R5G5B5}};
    return a;
}

// One entry per adapter and device pair, its text the description, a backslash and the device's
// name; entry 1 is the Reference device, entry 2 is past the end, and -1 resolves to the first
// device.
TEST(DisplayEnumeration, OneAdapterWithTwoDevicesGivesTwoEntries) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    driver->adapters = {adapter("Card", {DeviceType::Hardware, DeviceType::Reference})};
    DisplayEnumeration list(driver.get());
    EXPECT_EQ(list.entryTexts(),
              (std::vector<std::string>{"Card \\ OpenGL Hardware Acceleration", "Card \\ OpenGL Reference Rasterizer"}));
    const auto entry1 = list.resolveEntry(1);
    ASSERT_TRUE(entry1);
    EXPECT_EQ(list.adapters()[entry1->adapter]->devices[entry1->device]->deviceType, DeviceType::Reference);
    EXPECT_FALSE(list.resolveEntry(2));
    const auto automatic = list.resolveEntry(-1);
    ASSERT_TRUE(automatic);
    EXPECT_EQ(automatic->device, 0u);
}

// Entries are numbered across adapters: First gives entries 0 and 1, so entry 2 is Second's first
// device.
TEST(DisplayEnumeration, EntriesCountAcrossAdapters) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    driver->adapters = {adapter("First", {DeviceType::Hardware, DeviceType::Software}),
                        adapter("Second", {DeviceType::Hardware, DeviceType::Software})};
    DisplayEnumeration list(driver.get());
    const auto entry2 = list.resolveEntry(2);
    ASSERT_TRUE(entry2);
    EXPECT_EQ(entry2->adapter, 1u);
    EXPECT_EQ(entry2->device, 0u);
    // The last adapter with a windowable device is preferred.
    EXPECT_EQ(list.preferredAdapter(), 1u);
    EXPECT_TRUE(list.foundPreferred());
}

// Each format maps to a bit depth: 16 for R5G6B5, 32 for the two 8-bit-channel formats, 0 for
// A1R5G5B5. From the default pair D16 and D24S8, every mode gets D16.
TEST(DisplayEnumeration, ModesAreDistinctAndSorted) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    driver->adapters = {adapter("Card", {DeviceType::Hardware})};
    DisplayEnumeration list(driver.get());
    const auto& modes = list.adapters()[0]->devices[0]->modes;
    // Format number descending (R5G6B5 23 > X8R8G8B8 22 > A8R8G8B8 21 > ...),
    // then width and height ascending; the 75 Hz copy is dropped.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, Format, int>> seen;
    for (const auto& m : modes) seen.emplace_back(m->width, m->height, m->format, m->bitsPerPixel);
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, Format, int>> expected = {
        {640, 480, Format::A1R5G5B5, 0}, {640, 480, Format::R5G6B5, 16}, {640, 480, Format::X8R8G8B8, 32},
        {800, 600, Format::X8R8G8B8, 32}, {640, 480, Format::A8R8G8B8, 32}};
    EXPECT_EQ(seen, expected);
    for (const auto& m : modes) EXPECT_EQ(m->depthStencilFormat, Format::D16);
}

// With entry 0 and device 0, findMode matches width and height and a bit depth, where -1 asks for
// any depth.
TEST(DisplayEnumeration, ModeChoice) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    driver->adapters = {adapter("Card", {DeviceType::Hardware})};
    DisplayEnumeration list(driver.get());
    const EntryChoice choice{0, 0};
    const ModeInfo* m32 = list.findMode(choice, 640, 480, 32);
    ASSERT_TRUE(m32);
    EXPECT_EQ(m32->format, Format::X8R8G8B8);  // preferred to A8R8G8B8
    const ModeInfo* m16 = list.findMode(choice, 640, 480, 16);
    ASSERT_TRUE(m16);
    EXPECT_EQ(m16->format, Format::R5G6B5);  // never A1R5G5B5
    // Any depth yields A1R5G5B5, the 640 x 480 mode that heads the sorted list.
    EXPECT_EQ(list.findMode(choice, 640, 480, -1)->format, Format::A1R5G5B5);
    EXPECT_FALSE(list.findMode(choice, 1024, 768, -1));
    // 800 x 600 exists only in X8R8G8B8, so asking for 16 bits finds nothing.
    EXPECT_FALSE(list.findMode(choice, 800, 600, 16));
}

// A device with no usable depth format is dropped, and an adapter left without devices is dropped
// with it, so the automatic entry has nothing to resolve to.
TEST(DisplayEnumeration, DevicesWithoutDepthFormatsAreLeftOut) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    FakeAdapter noDepth = adapter("Card", {DeviceType::Hardware});
    noDepth.depthFormats = {Format::D15S1};  // never tried with the minimums 16 and 0
    driver->adapters = {noDepth};
    DisplayEnumeration list(driver.get());
    EXPECT_TRUE(list.adapters().empty());
    EXPECT_FALSE(list.resolveEntry(-1));
}

TEST(DisplayEnumeration, DepthFormatSearchOrder) {
    Ref<FakeDriver> driver = makeRef<FakeDriver>();
    FakeAdapter a = adapter("Card", {DeviceType::Hardware});
    a.depthFormats = {Format::D32, Format::D24S8, Format::D24X8};
    driver->adapters = {a};
    DisplayEnumeration list(driver.get());
    // Of D32, D24S8 and D24X8, D24X8 is returned, so it is tried before the other two.
    EXPECT_EQ(list.findDepthStencilFormat(0, DeviceType::Hardware, Format::X8R8G8B8), Format::D24X8);
}

// The setup dialog enumerates again on a list whose system driver did not
// start (no display server): an empty list, not a crash.
TEST(DisplayEnumeration, WithoutADriverTheListIsEmpty) {
    // A null driver: enumerate fails and every list stays empty.
    DisplayEnumeration list(nullptr);
    EXPECT_FALSE(list.enumerate());
    EXPECT_TRUE(list.entryTexts().empty());
    EXPECT_FALSE(list.resolveEntry(-1));
}

TEST(DisplayEnumeration, TheSystemListOffersSixFortyByFourEighty) {
    // Built with no argument, the list enumerates the system driver, so this test needs a real
    // display.
    DisplayEnumeration list;
    const auto choice = list.resolveEntry(-1);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(list.findMode(*choice, 640, 480, 32));
    EXPECT_GE(list.entryTexts().size(), 2u);  // the system driver and the software rasteriser
}

}  // namespace
}  // namespace kelmar::test
