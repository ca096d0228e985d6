// The image-file input's picture: the frame's image read through the image cache and
// uploaded as a GPU image of its size.
#include "builtin/ImageFileInput.h"

#include <gtest/gtest.h>

#include <QImage>

#include "effect/context/RenderContext.h"
#include "foundation/StringHelper.h"
#include "media/ImageService.h"
#include "media/MediaGpuFixture.h"
#include "render/CacheService.h"
#include "support/StillImageFile.h"
#include "support/TempFolder.h"

namespace {

class StillImageAccess : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo)
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

using ImageFileInputGpuTest = MediaTest::MediaGpuFixture;

TEST_F(ImageFileInputGpuTest, TheFramesImageBecomesAGpuImageOfItsSize)
{
    TestSupport::TempFolder folder;
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("red.png")), "png"));

    System::IniFile settings;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<StillImageAccess>(), settings);
    Effect::ImageFileInput input;
    Effect::ObjectFrames object { 0, 10, {} };
    Effect::RenderContext section;
    section.object = &object;
    section.position = object.locate(0);

    EXPECT_FALSE(input.inputVideo(section)); // no file yet
    input.assignFile(System::toWide(folder.file("red.png")));
    input.preInputVideo(section);
    auto image = input.inputVideo(section);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_TRUE(image->getTexture());

    input.assignFile(System::toWide(folder.file("missing.png")));
    EXPECT_FALSE(input.inputVideo(section));
}

} // namespace
