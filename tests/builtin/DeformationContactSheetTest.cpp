// Every deformation, processing and placement filter on a photo-like picture, rendered
// through the render worker: each visibly changes the frame (the divide puts its pieces
// back where they were), and the frames are laid out on one contact sheet PNG for a
// person to look at (<build>/contact-sheets/deformation-filters.png).
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/ClipFilter.h"
#include "builtin/DeinterlaceFilter.h"
#include "builtin/ImageLoop.h"
#include "builtin/MosaicFilter.h"
#include "builtin/NoiseFilter.h"
#include "builtin/NoiseReductionFilter.h"
#include "builtin/ObjectDivide.h"
#include "builtin/PolarFilter.h"
#include "builtin/QuakeFilter.h"
#include "builtin/RasterFilter.h"
#include "builtin/ResizeFilter.h"
#include "builtin/RippleFilter.h"
#include "builtin/ShapeFilter.h"
#include "edit/Object.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using RenderTest::RenderHarness;

constexpr int width = 320, height = 180;

// Sky, sun, hills, a house and grain, with interlaced-looking lines in the lower third.
std::wstring photoFile(const std::string& folder)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    uint32_t grain = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain >> 16) % 21) - 10;
            double r = 90 + y * 0.6, g = 150 + y * 0.3, b = 235 - y * 0.2;
            const double sun = std::hypot(x - 250.0, y - 40.0);
            if (sun < 22) {
                r = 255;
                g = 230;
                b = 120;
            }
            const double hill = 120 + 18 * std::sin(x / 37.0) + 9 * std::sin(x / 11.0 + 1);
            if (y > hill) {
                r = 60 + 0.2 * x - 0.3 * (y - hill);
                g = 130 + 0.1 * (y - hill);
                b = 50;
            }
            if (x > 60 && x < 120 && y > 95 && y < 140) {
                r = (x / 6 + y / 6) % 2 ? 190 : 170;
                g = 70;
                b = 60;
            }
            if (y > 150 && y % 2)
                r = g = b = 30;
            const auto c = [&](double v) { return std::clamp(static_cast<int>(v) + noise, 0, 255); };
            picture.setPixelColor(x, y, QColor(c(r), c(g), c(b)));
        }
    const std::string path = folder + "/photo.png";
    picture.save(QString::fromStdString(path));
    return std::wstring(path.begin(), path.end());
}

struct Cell {
    const char* label;
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    bool changes = true; // false: the frame must stay the same
};

template <class T> std::shared_ptr<T> made() { return std::make_shared<T>(); }

const std::vector<Cell>& cells()
{
    static const std::vector<Cell> list = {
        { "clipping",
            [] {
                auto f = made<Effect::ClipFilter>();
                RenderHarness::set(f->left, 40);
                RenderHarness::set(f->top, 20);
                RenderHarness::set(f->right, 80);
                return f;
            } },
        { "ripple", [] { return made<Effect::RippleFilter>(); } },
        { "raster",
            [] {
                auto f = made<Effect::RasterFilter>();
                RenderHarness::set(f->amplitude, 12);
                RenderHarness::set(f->wavelength, 40);
                return f;
            } },
        { "raster random",
            [] {
                auto f = made<Effect::RasterFilter>();
                RenderHarness::set(f->amplitude, 12);
                RenderHarness::set(f->wavelength, 20);
                f->randomAmplitude.value = 1;
                return f;
            } },
        { "polar", [] { return made<Effect::PolarFilter>(); } },
        { "polar swirl",
            [] {
                auto f = made<Effect::PolarFilter>();
                RenderHarness::set(f->swirl, 1);
                RenderHarness::set(f->centreWidth, 20);
                return f;
            } },
        { "resize 50%",
            [] {
                auto f = made<Effect::ResizeFilter>();
                RenderHarness::set(f->scale, 50);
                return f;
            } },
        { "resize nearest 300%",
            [] {
                auto f = made<Effect::ResizeFilter>();
                RenderHarness::set(f->scale, 300);
                f->noInterpolation.value = 1;
                return f;
            } },
        { "sharpen 300",
            [] {
                auto f = made<Effect::ShapeFilter>();
                RenderHarness::set(f->strength, 300);
                return f;
            } },
        { "noise reduction",
            [] {
                auto f = made<Effect::NoiseReductionFilter>();
                RenderHarness::set(f->range, 4);
                return f;
            } },
        { "deinterlace", [] { return made<Effect::DeinterlaceFilter>(); } },
        { "noise type1", [] { return made<Effect::NoiseFilter>(); } },
        { "noise type4",
            [] {
                auto f = made<Effect::NoiseFilter>();
                f->noiseType.value = 3;
                f->blend.value = 1;
                RenderHarness::set(f->cycleX, 0.2);
                RenderHarness::set(f->cycleY, 0.2);
                return f;
            } },
        { "mosaic 12", [] { return made<Effect::MosaicFilter>(); } },
        { "mosaic tiles",
            [] {
                auto f = made<Effect::MosaicFilter>();
                f->tiled.value = 1;
                RenderHarness::set(f->size, 20);
                return f;
            } },
        { "image loop 2x2",
            [] {
                auto f = made<Effect::ImageLoop>();
                RenderHarness::set(f->across, 2);
                RenderHarness::set(f->down, 2);
                RenderHarness::set(f->offsetX, 80);
                return f;
            } },
        { "object divide 8x6", [] { return made<Effect::ObjectDivide>(); }, false },
        { "quake",
            [] {
                auto f = made<Effect::QuakeFilter>();
                RenderHarness::set(f->x, 30);
                RenderHarness::set(f->y, 20);
                RenderHarness::set(f->period, 4);
                return f;
            } },
    };
    return list;
}

QImage toImage(const RenderTest::Frame& frame)
{
    QImage image(static_cast<int>(frame.width), static_cast<int>(frame.height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x) {
            const auto p = frame.at(x, y);
            const auto c = [](float v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
            // Premultiplied over a dark grey, so the transparent parts show.
            const float back = 0.15f * (1 - p.a);
            image.setPixelColor(
                static_cast<int>(x), static_cast<int>(y), QColor(c(p.r + back), c(p.g + back), c(p.b + back)));
        }
    return image;
}

double meanDifference(const RenderTest::Frame& a, const RenderTest::Frame& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            sum += std::abs(a.pixels[i][k] - b.pixels[i][k]);
    return sum / static_cast<double>(a.pixels.size() * 4);
}

class DeformationContactSheetTest : public RenderTest::RenderGpuTest { };

TEST_F(DeformationContactSheetTest, EveryFilterChangesThePhotoAsItShould)
{
    TestSupport::TempFolder folder { "vetrel2-contact" };
    auto& h = harness(width, height);
    auto object = h.addImage(0, 0, 100, photoFile(folder.path()));
    const RenderTest::Frame original = h.render(15);

    std::vector<std::pair<QImage, const char*>> shown { { toImage(original), "original" } };

    // Every filter lives to the end: the chain's shaders stay valid while the worker
    // may still have them bound.
    std::vector<std::shared_ptr<Effect::EffectBase>> kept;
    for (size_t i = 0; i < cells().size(); ++i) {
        const Cell& cell = cells()[i];
        SCOPED_TRACE(cell.label);
        auto filter = kept.emplace_back(cell.make());
        if (auto* divide = dynamic_cast<Effect::ObjectDivide*>(filter.get())) {
            RenderHarness::set(divide->across, 8);
            RenderHarness::set(divide->down, 6);
        }
        h.addEffect(*object, filter);
        const RenderTest::Frame frame = h.render(15);
        h.change([&](Edit::Scene&) { object->effects.pop_back(); });
        const double difference = meanDifference(frame, original);
        if (cell.changes)
            EXPECT_GT(difference, 0.004);
        else
            EXPECT_LT(difference, 0.002);
        shown.emplace_back(toImage(frame), cell.label);
    }
    // The labels need the fonts of a GUI application.
    int argc = 1;
    char name[] = "contact-sheet";
    char* argv[] = { name, nullptr };
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);
    constexpr int columns = 4;
    const int rows = static_cast<int>((cells().size() + 1 + columns - 1) / columns);
    constexpr int label = 16;
    QImage sheet(columns * width, rows * (height + label), QImage::Format_RGBA8888);
    sheet.fill(QColor(255, 255, 255));
    QPainter painter(&sheet);
    const auto place = [&](int index, const QImage& image, const char* text) {
        const int x = index % columns * width, y = index / columns * (height + label);
        painter.drawImage(x, y + label, image);
        painter.setPen(Qt::black);
        painter.drawText(x + 4, y + label - 3, QString::fromUtf8(text));
    };
    for (size_t i = 0; i < shown.size(); ++i)
        place(static_cast<int>(i), shown[i].first, shown[i].second);
    painter.end();
    const auto out = std::filesystem::path(TestSupport::failureFolder()).parent_path() / "contact-sheets";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(sheet.save(QString::fromStdString((out / "deformation-filters.png").string())));
}

} // namespace
