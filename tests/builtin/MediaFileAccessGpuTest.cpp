// Media file items read their pictures through the media caches: a still image, the
// video frame at the object's time (wrapped when looping), and nothing for what the
// caches cannot give. Mask items draw their figures, images and scene frames through the
// same caches, which the mask filter multiplies the object with and the displacement map
// moves its pixels by.
#include "builtin/common/MediaFileAccess.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <functional>

#include "builtin/InstalledCaches.h"
#include "builtin/InstalledFigures.h"
#include "builtin/deformation/DisplacementFilter.h"
#include "builtin/transition/MaskFilter.h"
#include "catalogue/InputSources.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemMediaFile.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/GpuMediaTest.h"
#include "media/ImageBuffer.h"
#include "media/MediaGpuFixture.h"
#include "media/PathData.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "support/GpuPixels.h"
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

// A context over an object of frames 0 … 59.
class MediaFileAccessGpuTest : public MediaTest::MediaGpuFixture {
protected:
    MediaFileAccessGpuTest() { section.object = &object; }

    Effect::ObjectFrames object { 0, 59, {} };
    Effect::VideoContext section;
};

TEST_F(MediaFileAccessGpuTest, PicturesComeFromTheCachesAtTheObjectsTime)
{
    TestSupport::TempFolder folder;
    QImage red(5, 3, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    ASSERT_TRUE(red.save(QString::fromStdString(folder.file("red.png")), "png"));
    const BuiltinTest::InstalledCaches caches(std::make_shared<Files>());

    Effect::EffectItemList items;
    Effect::EffectItemMediaFile item(items, L"pattern", L"");
    object = { 100, 400, {} };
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

// One scene, 60 frames at 30 per second, whose frames are white on their left half and
// black on the right, rendered at once.
class HalfWhiteScene : public Cache::SceneSource {
public:
    std::optional<SceneInfo> findScene(int64_t id) override
    {
        if (id != 5)
            return std::nullopt;
        SceneInfo info;
        info.lastFrame = 59;
        return info;
    }
    void renderSceneImage(int64_t, int32_t frame, ImageDone done) override
    {
        rendered.push_back(frame);
        auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, 40, 30);
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = 0; x < 40; ++x) {
                const uint8_t v = x < 20 ? 255 : 0;
                uint8_t* p = image->row(y) + x * 4;
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        done(image);
    }
    void createSceneAudioBlock(int64_t, int32_t, AudioDone done) override { done(nullptr); }
    std::vector<int32_t> rendered;
};

TEST_F(MediaFileAccessGpuTest, MasksShowFiguresImagesAndScenes)
{
    constexpr uint32_t w = 40, h = 30;
    TestSupport::TempFolder folder;
    // 10-pixel squares of white and black: their brightness is 1 or 0 in any colour space.
    QImage checker(int(w), int(h), QImage::Format_ARGB32);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            checker.setPixel(int(x), int(y), ((x / 10 + y / 10) % 2) ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
    const std::string checkerFile = folder.file("checker.png");
    ASSERT_TRUE(checker.save(QString::fromStdString(checkerFile), "png"));

    const BuiltinTest::InstalledCaches caches(std::make_shared<Files>());
    auto scenes = std::make_shared<HalfWhiteScene>();
    caches.service().sources.setSceneSource(scenes);
    const BuiltinTest::InstalledFigures figures;

    section.sceneRate = 30;
    section.sceneScale = 1;
    section.sceneWidth = 640;
    section.sceneHeight = 480;

    const TestSupport::Rgba colour { 0.2f, 0.4f, 0.6f, 1 };
    const auto kept = [&](double k) {
        const auto f = static_cast<float>(k);
        return TestSupport::Rgba { colour.r * f, colour.g * f, colour.b * f, f };
    };
    const auto checkerKeep = [](uint32_t x, uint32_t y) { return ((x / 10 + y / 10) % 2) ? 0.0 : 1.0; };
    enum class Source { figure, image, scene };
    struct Case {
        const char* name;
        Source source;
        double size, rotation, x;
        bool inverted, fit;
        // The keep factor at (x, y); negative: not compared (an edge of the figure).
        std::function<double(uint32_t x, uint32_t y)> keep;
    };
    const auto square = [](uint32_t x, uint32_t y) {
        const double dx = std::abs(x + 0.5 - 20), dy = std::abs(y + 0.5 - 15);
        if (std::abs(dx - 5) < 1.5 && dy < 6.5)
            return -1.0;
        if (std::abs(dy - 5) < 1.5 && dx < 6.5)
            return -1.0;
        return dx < 5 && dy < 5 ? 1.0 : 0.0;
    };
    const Case cases[] = {
        // The square figure at 10 × 10 pixels in the middle.
        { "mask-figure", Source::figure, 10, 0, 0, false, false, square },
        { "mask-figure-inverted", Source::figure, 10, 0, 0, true, false,
            [&](uint32_t x, uint32_t y) {
                const double k = square(x, y);
                return k < 0 ? k : 1 - k;
            } },
        // The image at its own size (サイズ 40 is its longer side) lies pixel on pixel.
        { "mask-image", Source::image, 40, 0, 0, false, false, checkerKeep },
        // Moved 10 to the right: the left 10 columns lie outside the mask and vanish.
        { "mask-image-moved", Source::image, 40, 0, 10, false, false,
            [&](uint32_t x, uint32_t y) { return x < 10 ? 0.0 : checkerKeep(x - 10, y); } },
        // A half turn mirrors both axes.
        { "mask-image-half-turn", Source::image, 40, 180, 0, false, false,
            [&](uint32_t x, uint32_t y) { return checkerKeep(w - 1 - x, h - 1 - y); } },
        // Stretched over the image whatever サイズ says.
        { "mask-image-fit", Source::image, 7, 0, 0, false, true, checkerKeep },
        { "mask-scene", Source::scene, 40, 0, 0, false, false,
            [](uint32_t x, uint32_t) { return x < 20 ? 1.0 : 0.0; } },
        { "mask-scene-inverted", Source::scene, 40, 0, 0, true, false,
            [](uint32_t x, uint32_t) { return x < 20 ? 0.0 : 1.0; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::MaskFilter mask;
        switch (c.source) {
        case Source::figure:
            mask.source.fromString("四角形");
            break;
        case Source::image:
            mask.source.setFilePath(System::toWide(checkerFile));
            break;
        case Source::scene:
            mask.source.sceneIndex = 5;
            mask.source.figureIndex = -1;
            break;
        }
        mask.size.setValue(c.size, 0);
        mask.rotation.setValue(c.rotation, 0);
        mask.x.setValue(c.x, 0);
        mask.invert.value = c.inverted;
        mask.fitImage.value = c.fit;
        section.time = 12;
        section.frame = 12;
        mask.preInputVideo(section);
        const std::vector<TestSupport::Rgba> pixels(size_t { w } * h, colour);
        auto result = mask.filterVideo(section, TestSupport::workingBuffer(pixels, w, h));
        ASSERT_TRUE(result);
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, TestSupport::readBuffer(*result),
            [&](uint32_t x, uint32_t y) {
                const double k = c.keep(x, y);
                return k < 0 ? TestSupport::anything : kept(k);
            },
            4e-3f));
    }
    // The scene frame asked for is the object's: frame 12 of a scene of the same rate.
    ASSERT_FALSE(scenes->rendered.empty());
    EXPECT_EQ(scenes->rendered.front(), 12);
}

TEST_F(MediaFileAccessGpuTest, EmptyMasksClearTheObjectUnlessInverted)
{
    struct Case {
        double size, aspect;
        bool inverted, fit;
        float alpha;
    };
    const Case cases[] = {
        { 0, 0, false, false, 0 },
        { 0, 0, true, false, 1 },
        { 100, 100, false, false, 0 }, // 縦横比 100 squeezes the mask to nothing
        { 100, -100, true, false, 1 },
    };
    for (const Case& c : cases) {
        Effect::MaskFilter mask;
        mask.size.setValue(c.size, 0);
        mask.aspect.setValue(c.aspect, 0);
        mask.invert.value = c.inverted;
        mask.fitImage.value = c.fit;
        const std::vector<TestSupport::Rgba> pixels(16, TestSupport::Rgba { 1, 1, 1, 1 });
        auto result = mask.filterVideo(section, TestSupport::workingBuffer(pixels, 4, 4));
        ASSERT_TRUE(result);
        EXPECT_NEAR(TestSupport::readPixels(result->getTexture())[5].a, c.alpha, 1e-3f) << c.size << " " << c.aspect;
    }
}

} // namespace

namespace {

// The source's colour at (x, y) in pixel units (pixel centres at + 0.5), read as the
// linear sampler reads it, transparent outside.
TestSupport::Rgba bilinear(const std::vector<TestSupport::Rgba>& pixels, uint32_t w, uint32_t h, double x, double y)
{
    const auto at = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= int(w) || j >= int(h))
            return TestSupport::Rgba { 0, 0, 0, 0 };
        return pixels[size_t(j) * w + size_t(i)];
    };
    const double fx = x - 0.5, fy = y - 0.5;
    const int i = int(std::floor(fx)), j = int(std::floor(fy));
    const double a = fx - i, b = fy - j;
    TestSupport::Rgba out {};
    for (size_t c = 0; c < 4; ++c)
        out[c] = float((1 - a) * (1 - b) * at(i, j)[c] + a * (1 - b) * at(i + 1, j)[c] + (1 - a) * b * at(i, j + 1)[c]
            + a * b * at(i + 1, j + 1)[c]);
    return out;
}

} // namespace

// The displacement map with the square figure as its map: inside the square red and green
// are 1 (a full deformation), outside the map is transparent (none). Pixels well inside
// read the source where the deformation sends them, pixels well outside stay.
TEST_F(MediaFileAccessGpuTest, TheDisplacementMapMovesZoomsAndTurnsWhereTheMapIs)
{
    // The move and zoom of working-format images are cut into blocks of 8 × 4 pixels:
    // this picture ends part way through a block on both axes.
    constexpr uint32_t w = 43, h = 38;
    const BuiltinTest::InstalledCaches caches(std::make_shared<Files>());
    const BuiltinTest::InstalledFigures figures;

    // A ramp, which the linear sampler reads exactly between texels.
    std::vector<TestSupport::Rgba> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels.push_back({ (x + 0.5f) / w, (y + 0.5f) / h, 0.5f, 1 });

    using Method = int32_t;
    struct Case {
        const char* name;
        Method method;
        double size, x, blur;
        double amountX, amountY; // 変形X and 変形Y, 拡大変形, or 回転変形
        // Where a pixel inside the map reads the source, from its offset q to the map centre.
        std::function<std::array<double, 2>(double qx, double qy)> source;
    };
    using Effect::DisplacementFilter;
    const Case cases[] = {
        { "moved right and up", DisplacementFilter::moveDeformation, 20, 0, 0, 3, -2,
            [](double qx, double qy) {
                return std::array { qx + 0.5 + 3, qy + 0.5 - 2 };
            } },
        { "the map placed to the right", DisplacementFilter::moveDeformation, 16, 8, 0, -4, 0,
            [](double qx, double qy) {
                return std::array { qx + 0.5 - 4, qy + 0.5 };
            } },
        { "a softened map", DisplacementFilter::moveDeformation, 24, 0, 2, 2, 2,
            [](double qx, double qy) {
                return std::array { qx + 0.5 + 2, qy + 0.5 + 2 };
            } },
        // 拡大変形 100: twice the size about the map's centre.
        { "zoomed", DisplacementFilter::zoomDeformation, 24, 0, 0, 100, 0,
            [](double qx, double qy) {
                return std::array { qx + 0.5 - 0.5 * qx, qy + 0.5 - 0.5 * qy };
            } },
        // 回転変形 25: the angle (1 - 1 / 2) × 25 / 100 × (-4π) = -π / 2.
        { "turned a quarter", DisplacementFilter::rotateDeformation, 24, 0, 0, 25, 0,
            [](double qx, double qy) {
                return std::array { qy + 0.5, -(qx + 0.5) };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplacementFilter filter;
        filter.source.fromString("四角形");
        filter.method.value = c.method;
        filter.size.setValue(c.size, 0);
        filter.x.setValue(c.x, 0);
        filter.blur.setValue(c.blur, 0);
        filter.moveX.setValue(c.amountX, 0);
        filter.moveY.setValue(c.amountY, 0);
        filter.zoom.setValue(c.amountX, 0);
        filter.turn.setValue(c.amountX, 0);
        filter.preInputVideo(section);
        auto result = filter.filterVideo(section, TestSupport::workingBuffer(pixels, w, h));
        ASSERT_TRUE(result);
        const double half = c.size / 2;
        // The map reaches two texels past a point when sampled, and a blur widens its edge.
        const double margin = 3 + 2 * c.blur;
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, TestSupport::readBuffer(*result),
            [&](uint32_t x, uint32_t y) {
                const double qx = x - w / 2.0 - c.x, qy = y - h / 2.0;
                const double reach = std::max(std::abs(qx + 0.5), std::abs(qy + 0.5));
                if (reach < half - margin) {
                    const auto s = c.source(qx, qy);
                    return bilinear(pixels, w, h, s[0] + w / 2.0 + c.x, s[1] + h / 2.0);
                }
                if (reach > half + margin)
                    return pixels[size_t(y) * w + x];
                return TestSupport::anything;
            },
            0.01f));
    }
}

TEST_F(MediaFileAccessGpuTest, ADisplacementMapOfNoSizeLeavesTheImage)
{
    struct Case {
        double size, aspect;
        bool fit;
    };
    for (const Case& c : { Case { 0, 0, false }, Case { 100, 100, false }, Case { 100, -100, false } }) {
        Effect::DisplacementFilter filter;
        filter.size.setValue(c.size, 0);
        filter.aspect.setValue(c.aspect, 0);
        filter.fitImage.value = c.fit;
        filter.moveX.setValue(10, 0);
        auto image = TestSupport::workingBuffer(std::vector<TestSupport::Rgba>(16, { 1, 0, 0, 1 }), 4, 4);
        const Media::ResourceBuffer* passed = image.get();
        auto result = filter.filterVideo(section, std::move(image));
        EXPECT_EQ(result.get(), passed) << c.size << " " << c.aspect;
    }
}
