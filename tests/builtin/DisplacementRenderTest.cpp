// The displacement map on an image object rendered by the real scene walk and object
// worker: the frame is checked against the same image displaced on the CPU, with the
// square figure as the map (full deformation inside it, none outside).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/MaskRenderFixture.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/deformation/DisplacementFilter.h"
#include "catalogue/InputSources.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "media/FigureList.h"
#include "media/PathData.h"
#include "render/RenderHarness.h"
#include "support/ImageCheck.h"

namespace {

using Effect::DisplacementFilter;
using RenderTest::Frame;
using RenderTest::RenderHarness;
using TestSupport::Rgba;

constexpr uint32_t side = 40;

// The frame's colour at (x, y) in pixel units (pixel centres at + 0.5), read as the
// linear sampler reads the object's image, transparent outside it.
Rgba bilinear(const Frame& frame, double x, double y)
{
    const auto at = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= int(side) || j >= int(side))
            return Rgba { 0, 0, 0, 0 };
        return frame.at(uint32_t(i), uint32_t(j));
    };
    const double fx = x - 0.5, fy = y - 0.5;
    const int i = int(std::floor(fx)), j = int(std::floor(fy));
    const double a = fx - i, b = fy - j;
    Rgba out {};
    for (size_t c = 0; c < 4; ++c)
        out[c] = float((1 - a) * (1 - b) * at(i, j)[c] + a * (1 - b) * at(i + 1, j)[c] + (1 - a) * b * at(i, j + 1)[c]
            + a * b * at(i + 1, j + 1)[c]);
    return out;
}

class DisplacementRenderTest : public BuiltinTest::MaskRenderFixture {
protected:
    void SetUp() override
    {
        BuiltinTest::MaskRenderFixture::SetUp();
        if (!IsSkipped())
            maskHarness(int(side), int(side)).change([](Edit::Scene& s) { s.background = { 0, 0, 0, 1 }; });
    }

    // A ramp of red across and green down, the size of the frame.
    std::wstring rampFile()
    {
        QImage picture(static_cast<int>(side), static_cast<int>(side), QImage::Format_RGBA8888);
        for (int y = 0; y < int(side); ++y)
            for (int x = 0; x < int(side); ++x)
                picture.setPixelColor(x, y, QColor(x * 6, y * 6, 128));
        const std::string path = folder.file("ramp.png");
        picture.save(QString::fromStdString(path));
        return std::wstring(path.begin(), path.end());
    }

    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(DisplacementRenderTest, AnImageObjectIsDisplacedWhereTheMapIsAsOnTheCpu)
{
    auto object = harness_->addImage(0, 0, 10, rampFile());
    const Frame plain = harness_->render(3);
    auto filter = std::make_shared<DisplacementFilter>();
    harness_->addEffect(*object, filter);

    struct Case {
        const char* name;
        int32_t method;
        double mapSize, x, amountX, amountY; // 変形X and 変形Y, or 回転変形
        // Where a pixel inside the map reads the image, from its offset q to the map centre.
        std::function<std::array<double, 2>(double qx, double qy)> source;
    };
    const Case cases[] = {
        { "moved right and up", DisplacementFilter::moveDeformation, 20, 0, 3, -2,
            [](double qx, double qy) {
                return std::array { qx + 0.5 + 3, qy + 0.5 - 2 };
            } },
        { "the map placed to the right", DisplacementFilter::moveDeformation, 16, 8, -4, 0,
            [](double qx, double qy) {
                return std::array { qx + 0.5 - 4, qy + 0.5 };
            } },
        // 回転変形 25: the angle (1 - 1 / 2) × 25 / 100 × (-4π) = -π / 2.
        { "turned a quarter", DisplacementFilter::rotateDeformation, 24, 0, 25, 0,
            [](double qx, double qy) {
                return std::array { qy + 0.5, -(qx + 0.5) };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_->change([&](Edit::Scene&) {
            filter->source.fromString("四角形");
            filter->method.value = c.method;
            RenderHarness::set(filter->size, c.mapSize);
            RenderHarness::set(filter->x, c.x);
            RenderHarness::set(filter->blur, 0);
            RenderHarness::set(filter->moveX, c.amountX);
            RenderHarness::set(filter->moveY, c.amountY);
            RenderHarness::set(filter->turn, c.amountX);
        });
        const Frame frame = harness_->render(3);
        const double half = c.mapSize / 2, centre = side / 2.0;
        // The map reaches two texels past a point when sampled.
        constexpr double margin = 3;
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, frame,
            [&](uint32_t x, uint32_t y) {
                const double qx = x - centre - c.x, qy = y - centre;
                const double reach = std::max(std::abs(qx + 0.5), std::abs(qy + 0.5));
                if (reach < half - margin) {
                    const auto s = c.source(qx, qy);
                    const Rgba image = bilinear(plain, s[0] + centre + c.x, s[1] + centre);
                    // The image over the opaque black background.
                    return Rgba { image.r, image.g, image.b, 1 };
                }
                if (reach > half + margin)
                    return plain.at(x, y);
                return TestSupport::anything;
            },
            RenderHarness::frameTolerance));
    }
}
