// The image-file input's picture: the frame's image read through the image cache and
// uploaded as a GPU image of its size.
#include "builtin/input/ImageFileInput.h"

#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <string>

#include "effect/context/RenderContext.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/ImageService.h"
#include "media/MediaGpuFixture.h"
#include "render/CacheService.h"
#include "render/VramCacheProbe.h"
#include "support/StillImageFile.h"
#include "support/TempFolder.h"

namespace {

// Runs the image-file input against a real cache service and checks the GPU images it returns. The
// fixture installs the service once the GPU is up, with an access object that opens paths as
// stills, and the tests write small PNG files for the input to show. Each frame goes through
// preInputVideo and then inputVideo. One test checks size and the empty results, the other counts
// what the VRAM cache holds and draws on frames that share its texture.
class StillImageAccess : public Cache::InputAccess {
public:
    // The path is not checked here, so even missing.png gets a file object. The info does not
    // depend on the path either, so the sizes the tests expect have to come from the pictures
    // themselves.
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo)
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

class ImageFileInputGpuTest : public MediaTest::MediaGpuFixture {
protected:
    // The caches keep GPU images: they come after the GPU and go before it.
    void SetUp() override
    {
        MediaTest::MediaGpuFixture::SetUp();
        // Constructing the hold makes the service reachable through getInstance, which the second
        // test uses to look into the VRAM cache.
        caches.emplace(std::make_shared<StillImageAccess>(), settings);
    }
    void TearDown() override
    {
        caches.reset();
        MediaTest::MediaGpuFixture::TearDown();
    }
    // A w × h picture file of one colour in the test's folder.
    std::wstring stillFile(const std::string& name, int w, int h, QRgb colour)
    {
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(colour);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function must return a path.
        EXPECT_TRUE(picture.save(QString::fromStdString(folder.file(name)), "png"));
        return System::toWide(folder.file(name));
    }

    TestSupport::TempFolder folder;
    System::IniFile settings;
    // Optional, so that SetUp and TearDown decide its lifetime and not the fixture's constructor
    // and destructor.
    std::optional<System::Singleton<Cache::CacheService>::Hold> caches;
};

TEST_F(ImageFileInputGpuTest, TheFramesImageBecomesAGpuImageOfItsSize)
{
    const std::wstring red = stillFile("red.png", 5, 3, qRgba(255, 0, 0, 255));
    Effect::ImageFileInput input;
    Effect::ObjectFrames object { 0, 10, {} };
    Effect::RenderContext section;
    section.object = &object;
    section.position = object.locate(0);

    EXPECT_FALSE(input.inputVideo(section)); // no file yet
    input.assignFile(red);
    input.preInputVideo(section);
    auto image = input.inputVideo(section);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_TRUE(image->getTexture());

    // This file was never written. The result must be empty and not the red image shown before.
    input.assignFile(System::toWide(folder.file("missing.png")));
    EXPECT_FALSE(input.inputVideo(section));
}

TEST_F(ImageFileInputGpuTest, AStillIsUploadedOnceAndAFrameWritingOnItGetsItsOwnCopy)
{
    const std::wstring blue = stillFile("blue.png", 4, 2, qRgba(0, 0, 255, 255));
    Cache::VramCache& vram = System::Singleton<Cache::CacheService>::getInstance().vramCache;
    Effect::ImageFileInput input;
    input.assignFile(blue);
    Effect::ObjectFrames object { 0, 10, {} };
    Effect::RenderContext section;
    section.object = &object;

    // All three images stay alive together, so their textures can be compared and drawn on
    // independently.
    std::vector<std::unique_ptr<Media::ResourceBuffer>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        section.position = object.locate(frame);
        input.preInputVideo(section);
        frames.push_back(input.inputVideo(section));
        ASSERT_TRUE(frames.back());
    }
    // Three frames leave one entry with the bytes of a single 4 × 2 texture.
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(vram), 1u);
    EXPECT_EQ(Cache::VramCacheProbe::totalBytes(vram), Cache::VramCache::textureBytes(4, 2));
    // Frames read the kept texture; one that draws on its picture first gets a copy, and
    // the kept one and the other frames' stay as they were.
    EXPECT_EQ(frames[0]->getTexture(), frames[1]->getTexture());
    frames[0]->clear(1, 0, 0, 1);
    const float green[4] = { 0, 1, 0, 1 };
    // Only pixel (0, 0) is covered. The other seven must stay blue, so the copy has to carry the
    // still's content over.
    frames[1]->clearRect(green, 0, 0, 1, 1);
    frames[2]->ownTexture();
    EXPECT_NE(frames[0]->getTexture(), frames[2]->getTexture());
    EXPECT_NE(frames[1]->getTexture(), frames[2]->getTexture());
    EXPECT_TRUE(
        TestSupport::imageMatches("painted", frames[0]->getTexture(), TestSupport::uniform({ 1, 0, 0, 1 }), 1e-3f));
    EXPECT_TRUE(TestSupport::imageMatches(
        "corner", frames[1]->getTexture(),
        [](uint32_t x, uint32_t y) {
            return x == 0 && y == 0 ? TestSupport::Rgba { 0, 1, 0, 1 } : TestSupport::Rgba { 0, 0, 1, 1 };
        },
        1e-3f));
    EXPECT_TRUE(
        TestSupport::imageMatches("still_copy", frames[2]->getTexture(), TestSupport::uniform({ 0, 0, 1, 1 }), 1e-3f));
    // Asked again after the drawing, the input must still give plain blue, with neither the red
    // nor the green in it.
    auto later = input.inputVideo(section);
    ASSERT_TRUE(later);
    EXPECT_TRUE(TestSupport::imageMatches("kept", later->getTexture(), TestSupport::uniform({ 0, 0, 1, 1 }), 1e-3f));
}

} // namespace
