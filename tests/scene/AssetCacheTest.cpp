// The asset cache: a scene or model file is read once through the media door
// however often and however spelled it is asked for, each caller gets an
// asset of its own, and a forgotten name is read again.

#include <gtest/gtest.h>

#include <string>

#include "scene/AssetCache.h"
#include "support/CountingMedia.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

const char* const kScene = "LWSC\n1\n\nFirstFrame 1\nLastFrame 60\n";
const char* const kModel = "xof 0303txt 0032\nFrame Body {}\n";

class AssetCacheTest : public ::testing::Test {
protected:
    AssetCacheTest() {
        writeFileText(dir / "media/ring.lws", kScene);
        writeFileText(dir / "media/monk.x", kModel);
        media->setMediaFolder(dir.path().string());
    }

    // The asset `kind` asks for under `name`, as a plain pointer to tell
    // one from another (null when none was made).
    const void* ask(const std::string& kind, const std::string& name) {
        if (kind == "scene") return keep(cache->scene(name, TextureLoadParams::single()));
        return keep(cache->model(name));
    }
    template <class T>
    const void* keep(Ref<T> asset) {
        held.push_back(asset.get());
        return asset.get();
    }

    TempDir dir;
    Ref<test::CountingMedia> media = makeRef<test::CountingMedia>();
    Ref<AssetCache> cache = makeRef<AssetCache>(media);
    std::vector<Ref<RefObject>> held;  // so that no address is reused
};

const struct Kind {
    const char* kind;
    const char* name;
    const char* otherSpelling;
} kKinds[] = {
    {"scene", "media/ring.lws", "MEDIA\\Ring.LWS"},
    {"model", "media/monk.x", "Media/MONK.X"},
};

TEST_F(AssetCacheTest, EachCallerGetsItsOwnAssetFromOneRead) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        const void* first = ask(k.kind, k.name);
        const void* second = ask(k.kind, k.otherSpelling);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second) << "what one caller changes must not show in the other's";
        EXPECT_EQ(media->reads[k.name], 1);
        EXPECT_EQ(media->reads[k.otherSpelling], 0);
    }
}

TEST_F(AssetCacheTest, AFileIsKeptUntilItsNameIsForgottenAndAMissingOneIsAskedForAgain) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        ASSERT_TRUE(ask(k.kind, k.name));
        writeFileText(dir / k.name, "broken");
        EXPECT_TRUE(ask(k.kind, k.name)) << "the kept file, not the broken one";
        cache->forget(k.otherSpelling);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(ask(k.kind, k.name)) << "read again once forgotten";
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(media->reads[k.name], 2);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(cache->scene("media/later.lws", TextureLoadParams::single()));
    ::testing::internal::GetCapturedStderr();
    writeFileText(dir / "media/later.lws", kScene);
    EXPECT_TRUE(cache->scene("media/later.lws", TextureLoadParams::single())) << "a failed read is not kept";
}

}  // namespace
}  // namespace kelmar::test
