// The texture manager on the real device (Mesa's software OpenGL, no display
// server): the cache by name, the upload of decoded pictures and their mip
// levels, and the refusals.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/GraphicsFixture.h"
#include "gfx/TextureManager.h"
#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"
#include "io/MediaSource.h"
#include "platform/gpu/Device.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// Each test gets a manager built on a fresh MediaSource, which reads names straight from disk.
class TextureManagerTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        test::GraphicsTest::SetUp();
        // If the base fixture failed to open the device, no manager is made.
        if (HasFatalFailure()) return;
        textures_ = graphics_->createTextureManager(makeRef<MediaSource>());
        ASSERT_TRUE(textures_);
    }
    void TearDown() override {
        // The manager and its cache are released before the base fixture's teardown runs.
        textures_ = nullptr;
        test::GraphicsTest::TearDown();
    }

    // Returns the full path, which is what the manager is handed and what it caches under.
    std::string writeTga(const std::string& name, const PixelBlock& picture) {
        test::writeFileBytes(dir_ / name, encodeTga(picture));
        return (dir_ / name).string();
    }

    // The pixels of one level, top row first, from the texture's managed copy.
    static std::vector<std::uint32_t> levelPixels(gpu::Texture& texture, std::uint32_t level) {
        gpu::SurfaceDesc desc;
        EXPECT_TRUE(texture.getLevelDesc(level, desc));
        gpu::LockedRect locked;
        std::vector<std::uint32_t> pixels;
        // If the lock fails, the result is an empty vector, so comparisons fail instead of reading
        // through a bad pointer.
        if (!texture.lockRect(level, locked, nullptr, gpu::lock::ReadOnly)) return pixels;
        for (std::uint32_t y = 0; y < desc.height; ++y) {
            // Rows are found by pitch, which may exceed width x 4. Only desc.width pixels are
            // taken from each row.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.bits) +
                                                                     std::size_t(y) * locked.pitch);
            pixels.insert(pixels.end(), row, row + desc.width);
        }
        texture.unlockRect(level);
        return pixels;
    }

    test::TempDir dir_;
    Ref<TextureManager> textures_;
};

// Four opaque pixels with distinct channels, so any row flip or channel swap shows.
const PixelBlock kQuad{2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}};

TEST_F(TextureManagerTest, UploadsThePictureTopRowFirstAsOpaqueRgb) {
    const Ref<gpu::Texture> texture = textures_->loadTexture(writeTga("quad.tga", kQuad));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->levelCount(), 1u);
    EXPECT_EQ(texture->format(), gpu::Format::X8R8G8B8);
    EXPECT_EQ(texture->width(), 2u);
    EXPECT_EQ(texture->height(), 2u);
    std::vector<std::uint32_t> pixels = levelPixels(*texture, 0);
    // Setting the top byte lets the result compare equal to kQuad's 0xFF alpha.
    for (auto& p : pixels) p |= 0xFF000000;  // X8R8G8B8: the top byte means nothing
    EXPECT_EQ(pixels, kQuad.pixels);
}

TEST_F(TextureManagerTest, TheSameNameInAnyCaseGivesTheCachedTextureWithAReferenceForEachCaller) {
    const std::string path = writeTga("flare.tga", kQuad);
    gpu::Texture* first = nullptr;
    {
        const Ref<gpu::Texture> a = textures_->loadTexture(path);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->refCount(), 2u) << "the cache's and the caller's";
        std::string shouted = path;
        // Replaces the trailing nine characters, "flare.tga", so only the letter case of the file
        // name differs.
        shouted.replace(shouted.size() - 9, 9, "FLARE.TGA");  // no such file on disk: must come from the cache
        const Ref<gpu::Texture> b = textures_->loadTexture(shouted);
        EXPECT_EQ(b.get(), a.get());
        EXPECT_EQ(a->refCount(), 3u);
        first = a.get();
    }
    // Both references are gone here, yet the cache still finds the texture and holds the one
    // remaining reference.
    EXPECT_EQ(textures_->findTexture(path), first) << "alive in the cache after both callers let go";
    EXPECT_EQ(first->refCount(), 1u);
    EXPECT_EQ(textures_->entries().size(), 1u);
}

TEST_F(TextureManagerTest, SlashAndBackslashSpellingsAreDifferentEntries) {
    // createTexture makes a blank texture that addTexture then registers under a name, with no
    // file involved.
    const Ref<gpu::Texture> texture = textures_->createTexture(4, 4, TextureLoadParams::single());
    ASSERT_TRUE(texture);
    textures_->addTexture("media/flare.tga", texture);
    // The name lookup ignores case but not the slash direction.
    EXPECT_EQ(textures_->findTexture("MEDIA/Flare.TGA"), texture.get());
    EXPECT_EQ(textures_->findTexture("media\\flare.tga"), nullptr);
}

TEST_F(TextureManagerTest, TheFirstLoadsParamsDecideTheLevels) {
    const std::string path = writeTga("tile.tga", PixelBlock{4, 4, std::vector<std::uint32_t>(16, 0xFF808080)});
    const Ref<gpu::Texture> plain = textures_->loadTexture(path, TextureLoadParams::single());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->levelCount(), 1u);
    // The name is cached already, so the new params are ignored and the 1-level texture comes
    // back.
    const Ref<gpu::Texture> again = textures_->loadTexture(path, TextureLoadParams::mipmapped(7));
    EXPECT_EQ(again.get(), plain.get());
    EXPECT_EQ(again->levelCount(), 1u);
}

TEST_F(TextureManagerTest, ExtraLevelsAreCountedBelowThePicture) {
    const PixelBlock tile{8, 8, std::vector<std::uint32_t>(64, 0xFF808080)};
    struct Case {
        const char* name;
        TextureLoadParams params;
        // Expected total levels: the top picture plus the extra ones asked for. A count of zero or
        // below gives the top level only.
        std::uint32_t levels;
    } cases[] = {
        {"single", TextureLoadParams::single(), 1},
        {"mipmapped(2)", TextureLoadParams::mipmapped(2), 3},
        {"withExtraLevels(2)", TextureLoadParams::withExtraLevels(2), 3},
        {"withExtraLevels(0)", TextureLoadParams::withExtraLevels(0), 1},
        {"withExtraLevels(-3)", TextureLoadParams::withExtraLevels(-3), 1},
    };
    int file = 0;
    for (const Case& c : cases) {
        // A file of its own each time: the first load's settings stay with a name.
        const std::string path = writeTga("tile" + std::to_string(file++) + ".tga", tile);
        const Ref<gpu::Texture> texture = textures_->loadTexture(path, c.params);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->levelCount(), c.levels) << c.name;
    }
}

TEST_F(TextureManagerTest, LowerLevelsAreFilteredFromTheTopLevel) {
    // 2x2 -> 1x1 with the default (box) filter: the average of the four pixels,
    // red (0x10+0x40+0x70+0xA0)/4 = 0x58, green 0x68, blue 0x78.
    const Ref<gpu::Texture> texture =
        textures_->loadTexture(writeTga("mipped.tga", kQuad), TextureLoadParams::mipmapped(7));
    ASSERT_TRUE(texture);
    // mipmapped(7) asks for more levels than a 2 x 2 picture has, so the chain stops at 2.
    ASSERT_EQ(texture->levelCount(), 2u) << "a 2x2 chain ends at 1x1";
    const std::vector<std::uint32_t> bottom = levelPixels(*texture, 1);
    ASSERT_EQ(bottom.size(), 1u);
    // The top byte is masked, since the X8 format gives it no meaning.
    EXPECT_EQ(bottom[0] & 0xFFFFFF, 0x586878u);
}

TEST_F(TextureManagerTest, PicksTheDecoderByExtensionInAnyCase) {
    const PixelBlock grey{8, 8, std::vector<std::uint32_t>(64, 0xFF808080)};
    // The same JPEG bytes go under every name, so only the extension decides whether a load works.
    const std::vector<std::uint8_t> jpeg = encodeJpeg(grey, 90);
    for (const char* name : {"upper.JPG", "lower.jpg"}) {
        test::writeFileBytes(dir_ / name, jpeg);
        const Ref<gpu::Texture> texture = textures_->loadTexture((dir_ / name).string());
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->width(), 8u);
    }
    for (const char* name : {"photo.png", "photo.bmp", "photo.jpeg", "photo"}) {
        test::writeFileBytes(dir_ / name, jpeg);
        testing::internal::CaptureStderr();
        // .jpeg, .png, .bmp and no extension are all refused even though the bytes are JPEG. The
        // message written to stderr names the file.
        EXPECT_FALSE(textures_->loadTexture((dir_ / name).string())) << name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(name), std::string::npos) << err;
    }
    // Only upper.JPG and lower.jpg made cache entries.
    EXPECT_EQ(textures_->entries().size(), 2u);
}

TEST_F(TextureManagerTest, UnreadablePicturesGiveNoneWithOneLineAndNoEntry) {
    std::vector<std::uint8_t> cut = encodeJpeg(PixelBlock{16, 16, std::vector<std::uint32_t>(256, 0xFF123456)}, 75);
    // Halving the file leaves the JPEG data unfinished.
    cut.resize(cut.size() / 2);
    test::writeFileBytes(dir_ / "cut.jpg", cut);
    std::vector<std::uint8_t> plain = encodeTga(kQuad);
    // Byte 2 of a TGA header is its image type. Setting it to 2 gives a type this reader refuses.
    plain[2] = 2;
    test::writeFileBytes(dir_ / "plain.tga", plain);
    test::writeFileBytes(dir_ / "empty.tga", {});

    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"missing.tga", "cannot open"},
        {"cut.jpg", "Premature end"},
        {"plain.tga", "image type 2"},
        {"empty.tga", "cannot read"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir_ / c.name).string();
        testing::internal::CaptureStderr();
        // Both loadTexture and loadPixels must fail on the same file.
        EXPECT_FALSE(textures_->loadTexture(path)) << c.name;
        EXPECT_FALSE(textures_->loadPixels(path)) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = path + ": ";
        // The report must start with the path and a colon, then name the problem.
        EXPECT_EQ(err.find(line), 0u) << err;
        EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    }
    // A failed load must leave no entry in the cache.
    EXPECT_TRUE(textures_->entries().empty());
}

TEST_F(TextureManagerTest, LoadPixelsDecodesWithoutCaching) {
    // A 256 x 128 picture whose red is x and green is y, so every position is unique.
    PixelBlock picture{256, 128, {}};
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 256; ++x) picture.pixels.push_back(packPixel(std::uint8_t(x), std::uint8_t(y), 7));
    const std::string path = writeTga("height.tga", picture);
    const std::optional<PixelBlock> pixels = textures_->loadPixels(path);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 256u);
    EXPECT_EQ(pixels->height, 128u);
    ASSERT_EQ(pixels->pixels.size(), 32768u);
    // at(0, 0) must be the first row written, so the file's row order does not leak through.
    EXPECT_EQ(pixels->at(0, 0), packPixel(0, 0, 7)) << "top row first";
    EXPECT_EQ(pixels->at(255, 127), packPixel(255, 127, 7));
    // loadPixels decodes without putting anything in the cache.
    EXPECT_TRUE(textures_->entries().empty());
    EXPECT_EQ(textures_->findTexture(path), nullptr);
}

TEST_F(TextureManagerTest, ReadsThroughTheMediaDoorItWasMadeWith) {
    const std::string path = writeTga("quad.tga", kQuad);
    // Once an archive is in place, even one that failed to open, names are
    // looked for in it alone.
    const Ref<MediaSource> archived = makeRef<MediaSource>();
    // The archive does not exist, so opening it fails. Per the comment above, names are still
    // looked up in it alone from then on.
    EXPECT_FALSE(archived->openArchive((dir_ / "no-such-archive.rar").c_str(), "", 0));
    const Ref<TextureManager> textures = graphics_->createTextureManager(archived);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(textures->loadPixels(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open the picture: not in the media archive"),
              std::string::npos);
    EXPECT_TRUE(textures_->loadPixels(path)) << "the suite's manager reads from disk";
}

TEST_F(TextureManagerTest, AForgottenNameIsReadAgainAndOtherNamesStay) {
    const std::string path = writeTga("quad.tga", kQuad);
    const std::string other = writeTga("other.tga", kQuad);
    const Ref<gpu::Texture> before = textures_->loadTexture(path);
    const Ref<gpu::Texture> kept = textures_->loadTexture(other);
    ASSERT_TRUE(before && kept);

    const PixelBlock edited{2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}};
    // The file on disk is overwritten while the old texture stays cached under its name.
    writeTga("quad.tga", edited);
    EXPECT_EQ(textures_->loadTexture(path), before) << "cached until forgotten";
    std::string shouted = path;
    // Replaces the trailing "quad.tga" with capitals, so the name is forgotten through a different
    // letter case.
    shouted.replace(shouted.size() - 8, 8, "QUAD.TGA");
    textures_->forget(shouted);  // any letter case
    const Ref<gpu::Texture> after = textures_->loadTexture(path);
    ASSERT_TRUE(after);
    // After forget, loading reads the edited file into a new texture.
    EXPECT_NE(after, before);
    std::vector<std::uint32_t> pixels = levelPixels(*after, 0);
    for (auto& p : pixels) p |= 0xFF000000;
    EXPECT_EQ(pixels, edited.pixels);
    EXPECT_EQ(textures_->loadTexture(other), kept);
    // Only this test's Ref still holds the old texture.
    EXPECT_EQ(before->refCount(), 1u) << "the cache let go; the holder keeps it";
}

}  // namespace
}  // namespace kelmar
