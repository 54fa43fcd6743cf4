// The card's side of render targets and the back buffer: what a new target
// holds, and pixels written through a lock.
#include "DeviceFixture.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// Writes a pattern with a different value in every pixel through a lock of
// the back buffer and reads it back: the picture must come back as written,
// not flipped, scaled or boxed.
void expectBackBufferWriteReadsBack(Device& device) {
    Ref<Surface> back = device.getBackBuffer();
    const SurfaceDesc desc = back->desc();
    auto patternAt = [](std::uint32_t x, std::uint32_t y) { return 0xFF000000u | (y << 12) | x; };
    LockedRect locked;
    ASSERT_TRUE(back->lockRect(locked, nullptr, 0));
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch);
        for (std::uint32_t x = 0; x < desc.width; ++x) row[x] = patternAt(x, y);
    }
    ASSERT_TRUE(back->unlockRect());
    ASSERT_TRUE(back->lockRect(locked, nullptr, lock::ReadOnly));
    int wrong = 0;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch);
        for (std::uint32_t x = 0; x < desc.width; ++x) wrong += row[x] != patternAt(x, y);
    }
    back->unlockRect();
    EXPECT_EQ(wrong, 0) << desc.width << "x" << desc.height;
}

TEST_F(DeviceTest, BackBufferWrittenThroughALockReadsBackAsWritten) { expectBackBufferWriteReadsBack(*device_); }

class WideBackBufferTest : public DeviceTest {
protected:
    void SetUp() override { open(800, 480); }
};

// Not 4:3: a write must not be letterboxed as presenting is.
TEST_F(WideBackBufferTest, BackBufferWrittenThroughALockReadsBackAsWritten) {
    expectBackBufferWriteReadsBack(*device_);
}

TEST_F(DeviceTest, NewRenderTargetsStartOpaqueBlackInEveryLevel) {
    Ref<Texture> target = device_->createTexture(4, 4, 2, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    ASSERT_TRUE(target);
    for (std::uint32_t level = 0; level < 2; ++level) {
        LockedRect locked;
        ASSERT_TRUE(target->lockRect(level, locked, nullptr, lock::ReadOnly));
        EXPECT_EQ(*static_cast<const std::uint32_t*>(locked.bits), 0xFF000000u) << "level " << level;
        target->unlockRect(level);
    }
}

}  // namespace
}  // namespace kelmar::test
