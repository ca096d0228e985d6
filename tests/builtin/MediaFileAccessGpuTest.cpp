// Media file items read their pictures through the media caches: a still image, the
// video frame at the object's time (wrapped when looping), and nothing for what the
// caches cannot give.
#include "builtin/MediaFileAccess.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemMediaFile.h"
#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "support/StillImageFile.h"
#include "support/TempFolder.h"

namespace {

// 90 frames at 30 per second, each as wide as its number plus one.
class NumberedFrames : public Cache::InputAccess::File {
public:
    NumberedFrames()
        : File(info())
    {
    }
    static Cache::InputAccess::Info info()
    {
        Cache::InputAccess::Info info;
        info.flags = Cache::InputAccess::Info::flagVideo;
        info.frameCount = 90;
        info.rate = 30;
        info.scale = 1;
        return info;
    }
    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override
    {
        return Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, uint32_t(frame) + 1, 2);
    }
    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t) override { return nullptr; }
    int32_t timeToFrame(double seconds) override { return int32_t(std::lround(seconds * 30)); }
};

class Files : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo)
            return nullptr;
        if (path == L"/v/frames.avi")
            return std::make_shared<NumberedFrames>();
        if (path.ends_with(L".png"))
            return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
        return nullptr;
    }
    void clearFileCache() override { }
};

class MediaFileAccessGpuTest : public MediaTest::MediaGpuFixture {
protected:
    void TearDown() override
    {
        Effect::MediaFileAccess::remove();
        MediaTest::MediaGpuFixture::TearDown();
    }
};

TEST_F(MediaFileAccessGpuTest, PicturesComeFromTheCachesAtTheObjectsTime)
{
    TestSupport::TempFolder folder;
    QImage red(5, 3, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    ASSERT_TRUE(red.save(QString::fromStdString(folder.file("red.png")), "png"));

    System::IniFile settings;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<Files>(), settings);
    Effect::MediaFileAccess::install(System::Singleton<Cache::CacheService>::getInstance());

    Effect::EffectItemList items;
    Effect::EffectItemMediaFile item(items, L"pattern", L"");
    Effect::ObjectFrames object { 100, 400, {} };
    Effect::VideoContext section;
    section.object = &object;
    section.frame = 220; // 4 seconds into the object
    section.sceneRate = 30;
    section.sceneScale = 1;

    item.setFilePath(L"/v/frames.avi");
    item.preloadImage(section, true);
    auto looped = item.getImage(section, true);
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->width, 31u) << "frame 30: one second into the three-second video";
    auto straight = item.getImage(section, false);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->width, 121u);

    item.setFilePath(System::toWide(folder.file("red.png")));
    auto still = item.getImage(section, true);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width, 5u);
    EXPECT_EQ(still->height, 3u);

    item.setFilePath(System::toWide(folder.file("missing.png")));
    EXPECT_FALSE(item.getImage(section, true));
    item.setFilePath(L"/v/unknown.avi");
    EXPECT_FALSE(item.getImage(section, true));
}

} // namespace
