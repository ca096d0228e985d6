// Every light and decoration filter on a text object and on a photo-like picture,
// rendered through the real scene walk, filters and output of the render worker: each
// frame is finite and differs from the undecorated one. With VETREL2_CONTACT_SHEET set
// to a file name, the frames are also laid out as one PNG to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/TextRenderFixture.h"
#include "builtin/blur/BloomFilter.h"
#include "builtin/blur/DiffusionFilter.h"
#include "builtin/blur/FlashFilter.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/blur/LightFilter.h"
#include "builtin/color/EdgeFilter.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/decoration/BevelFilter.h"
#include "builtin/decoration/BorderFilter.h"
#include "builtin/decoration/DropShadowFilter.h"
#include "builtin/decoration/FrameLineFilter.h"
#include "builtin/deformation/ImageComposite.h"
#include "builtin/input/TextObjectInput.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "render/RenderHarness.h"

namespace {

using RenderTest::RenderHarness;

// Size of the rendered frame and also of one sheet cell, so a frame is pasted pixel for pixel
// without scaling.
constexpr int cellWidth = 256, cellHeight = 144;

// A picture with a photo's kind of content: a sky gradient, a bright sun, hills and
// fine texture, opaque everywhere.
std::wstring writePhoto(const std::string& path)
{
    // At 160 by 96 the photo has fewer pixels than the 256 by 144 frame, so at its own size it
    // leaves empty space around it where borders and shadows can show.
    QImage photo(160, 96, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const double sky = double(y) / photo.height();
            double r = 40 + 120 * sky, g = 90 + 100 * sky, b = 200 - 60 * sky;
            // Distance from the sun's centre. The disc spans rows 14 to 38, above the highest
            // possible hill line, so the hills never cover it.
            const double sun = std::hypot(x - 112.0, y - 26.0);
            if (sun < 12) {
                r = 255;
                g = 250;
                b = 220;
            }
            // Two sine waves give an uneven ridge that stays between rows 46 and 78. At x = 0 it
            // is 62 + 0 + 5.05 = 67.05, so the ground there starts at row 68.
            const double hill = 62 + 10 * std::sin(x * 0.08) + 6 * std::sin(x * 0.21 + 1);
            if (y > hill) {
                // Repeatable texture from integer arithmetic instead of a random generator, so
                // every run gets the same photo. The remainder 0 to 16 becomes 0 to about 0.94,
                // which keeps green between 110 and 166.
                const double grain = ((x * 37 + y * 91) % 17) / 17.0;
                r = 40 + 50 * grain;
                g = 110 + 60 * grain;
                b = 30 + 20 * grain;
            }
            photo.setPixel(x, y, qRgba(int(r), int(g), int(b), 255));
        }
    // PNG is lossless, so the grain survives. The picture has to be a file because the harness is
    // given a path, not pixels.
    photo.save(QString::fromStdString(path), "png");
    return System::toWide(path);
}

// One filter setup to be tested. The name labels failures through the scoped trace, and the
// factory builds a new filter on each call, so the text run and the picture run never share an
// instance.
struct Sample {
    const char* name;
    std::function<std::shared_ptr<Effect::EffectBase>(const std::wstring& picture)> make;
};

// Factory for filters tested with their default values. The picture path is ignored and is there
// only to fit the signature of Sample::make.
template <class T> std::shared_ptr<Effect::EffectBase> plain(const std::wstring&) { return std::make_shared<T>(); }

// The list is built once, on the first call. Its order decides the cell each filter gets on the
// contact sheet, and a new entry is picked up by the test and the sheet size without further
// changes.
const std::vector<Sample>& samples()
{
    static const std::vector<Sample> list = {
        { "glow", plain<Effect::GlowFilter> },
        { "glow-soft",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::GlowFilter>();
                // Selects another glow shape than the plain entry above, so both are drawn.
                f->shape.value = Effect::GlowFilter::shapeSoft;
                RenderHarness::set(f->strength, 4);
                RenderHarness::set(f->threshold, 50);
                RenderHarness::set(f->spread, 20);
                return f;
            } },
        { "bloom",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::BloomFilter>();
                RenderHarness::set(f->spread, 40);
                RenderHarness::set(f->threshold, 60);
                return f;
            } },
        { "flash", plain<Effect::FlashFilter> },
        { "diffusion", plain<Effect::DiffusionFilter> },
        { "light",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::LightFilter>();
                RenderHarness::set(f->spread, 10);
                f->color.fromString("ffd080");
                return f;
            } },
        { "border",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::BorderFilter>();
                f->color.fromString("ff3030");
                return f;
            } },
        { "border-60",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::BorderFilter>();
                RenderHarness::set(f->size, 60);
                f->color.fromString("3080ff");
                return f;
            } },
        { "frame-line",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::FrameLineFilter>();
                RenderHarness::set(f->roundness, 12);
                RenderHarness::set(f->x, 6);
                f->color.fromString("ffcc00");
                return f;
            } },
        { "drop-shadow",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::DropShadowFilter>();
                // Opposite signs on x and y, so the two offsets are told apart on the sheet.
                RenderHarness::set(f->x, -12);
                RenderHarness::set(f->y, 10);
                RenderHarness::set(f->density, 80);
                // Magenta occurs in neither subject, so the shadow is easy to pick out on the
                // sheet.
                f->color.fromString("ff00ff");
                return f;
            } },
        { "bevel",
            [](const std::wstring&) {
                auto f = std::make_shared<Effect::BevelFilter>();
                RenderHarness::set(f->width, 6);
                return f;
            } },
        { "edge", plain<Effect::EdgeFilter> },
        { "image-composite",
            [](const std::wstring& picture) {
                auto f = std::make_shared<Effect::ImageComposite>();
                // The only sample that uses the path it is given. The file is read through the
                // media access, so that must be installed before this filter is rendered.
                f->picture.setFilePath(picture);
                RenderHarness::set(f->scale, 50);
                return f;
            } },
    };
    return list;
}

class LightDecorationRenderTest : public BuiltinTest::TextRenderFixture {
protected:
    void TearDown() override
    {
        // The access was installed with the harness's caches, so it is taken out before the
        // fixture's own teardown. Doing it here also covers a test body that an ASSERT ended
        // early.
        Effect::MediaFileAccess::remove();
        BuiltinTest::TextRenderFixture::TearDown();
    }

    // The subject with the filter after its output (none: the subject alone), each in
    // ten frames of its own; the frame it shows.
    RenderTest::Frame render(
        RenderHarness& h, bool text, const std::wstring& photo, std::shared_ptr<Effect::EffectBase> filter)
    {
        // Objects stay in the scene on layer 0, so each call takes the next ten frames: 0 to 9,
        // then 10 to 19. Without this, subjects of earlier calls would share the rendered frame.
        const int start = 10 * slot++;
        std::shared_ptr<Edit::Object> object;
        if (text) {
            h.change([&](Edit::Scene& s) {
                object = s.addObject(0, start, start + 9);
                auto input = std::make_shared<Effect::TextObjectInput>();
                input->text.text = L"Light 光";
                object->effects.push_back(input);
                object->effects.push_back(std::make_shared<Effect::VideoOutput>());
                // These effects are put together by hand, so their item values are fitted to the
                // object's sections first; the size, colour and alignment are set only afterwards.
                for (auto& effect : object->effects)
                    Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
                RenderHarness::set(input->size, 44);
                input->color.fromString("f0f0ff");
                input->alignment.value = 4; // centred both ways
            });
        } else
            object = h.addImage(0, start, start + 9, photo);
        if (filter)
            h.addEffect(*object, filter);
        return h.render(start);
    }

    int slot = 0;
    TestSupport::TempFolder folder;
};

// The frame over a grey check, as 8-bit pixels.
void paste(QImage& sheet, const RenderTest::Frame& frame, int left, int top)
{
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x) {
            const auto p = frame.at(x, y);
            // Squares of 8 pixels in two greys make transparent areas visible, which a plain
            // background could hide.
            const float back = ((x / 8 + y / 8) % 2) ? 0.35f : 0.25f;
            // Colour is taken as premultiplied, so only the background is scaled by 1 - alpha. Red
            // 0.5 at alpha 0.5 over 0.25 gives 0.625, stored as 159. The clamp is needed because
            // light filters may go above 1.
            const auto channel
                = [&](float c) { return int(std::lround(std::clamp(c + back * (1 - p.a), 0.0f, 1.0f) * 255)); };
            sheet.setPixel(left + int(x), top + int(y), qRgb(channel(p.r), channel(p.g), channel(p.b)));
        }
}

TEST_F(LightDecorationRenderTest, EveryFilterDrawsOnTextAndOnAPicture)
{
    auto& h = harness(cellWidth, cellHeight);
    // The pictures of media file items come from the caches, as the program entry wires them.
    Effect::MediaFileAccess::install(h.caches());
    const std::wstring photo = writePhoto(folder.file("photo.png"));
    const std::wstring picture = h.solidImage("stripe", 8, 8, 255, 120, 40);
    const char* sheetPath = std::getenv("VETREL2_CONTACT_SHEET");
    const int columns = 7;
    const int cells = int(samples().size()) + 1;
    // Division rounded up: 13 filters plus the bare subject are 14 cells, and (14 + 6) / 7 = 2
    // rows. The sheet has twice that, text above and picture below.
    const int rows = (cells + columns - 1) / columns;
    QImage sheet(columns * cellWidth, 2 * rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(qRgb(0, 0, 0));

    for (const bool text : { true, false }) {
        SCOPED_TRACE(text ? "text" : "picture");
        // Rendered once per subject, as the reference for every comparison below and as cell 0 of
        // its half.
        const RenderTest::Frame bare = render(h, text, photo, nullptr);
        paste(sheet, bare, 0, (text ? 0 : rows) * cellHeight);
        for (size_t i = 0; i < samples().size(); ++i) {
            const Sample& sample = samples()[i];
            SCOPED_TRACE(sample.name);
            const RenderTest::Frame frame = render(h, text, photo, sample.make(picture));
            ASSERT_EQ(frame.width, uint32_t(cellWidth));
            float difference = 0;
            for (size_t k = 0; k < frame.pixels.size(); ++k)
                for (int c = 0; c < 4; ++c) {
                    // Must come before the maximum: std::max keeps the old value when compared
                    // with NaN, so a broken pixel would go unnoticed. A failure here ends the
                    // test, and no sheet is written.
                    ASSERT_TRUE(std::isfinite(frame.pixels[k][c]));
                    difference = std::max(difference, std::fabs(frame.pixels[k][c] - bare.pixels[k][c]));
                }
            // One channel of one pixel changing by more than 0.05, about 13 of 255 steps, is
            // enough. A failure is only recorded, so the remaining filters still run and the sheet
            // is still saved.
            EXPECT_GT(difference, 0.05f) << "the filter left the frame as it was";
            // Shifted by one because cell 0 holds the bare subject. The last sample, i = 12,
            // becomes cell 13: column 6, row 1, which for the picture half puts it at left 1536,
            // top 432.
            const int cell = int(i) + 1;
            paste(sheet, frame, (cell % columns) * cellWidth, ((text ? 0 : rows) + cell / columns) * cellHeight);
        }
    }
    // Frames are pasted whether or not the variable is set; it only decides if the sheet is saved.
    if (sheetPath) {
        EXPECT_TRUE(sheet.save(sheetPath, "png"));
    }
}

} // namespace
