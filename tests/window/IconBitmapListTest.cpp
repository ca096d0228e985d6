// The window icons: all 24 decode from the program's built-in PNGs through the image
// service as 32 x 32 pictures with alpha, each only when first drawn and once per window,
// and a missing PNG fails with the loader's error instead of drawing garbage.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <string>

#include "foundation/Exception.h"
#include "platform/gui/Surface.h"
#include "window/IconBitmapList.h"
#include "window/SurfacePainter.h"

using Window::IconBitmapList;

TEST(IconBitmapList, EveryIconDecodesAs32x32WithAlphaInTableOrder)
{
    const int expectedIds[] = { 136, 138, 137, 133, 134, 141, 142, 149, 144, 145, 147, 148, 152, 153, 150, 151, 154,
        155, 156, 157, 159, 160, 162, 163 };
    ASSERT_EQ(std::size(expectedIds), static_cast<size_t>(IconBitmapList::count));
    IconBitmapList list;
    for (int i = 0; i < IconBitmapList::count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IconBitmapList::resourceId(i), expectedIds[i]);
        const Window::Bitmap& bitmap = list.get(i);
        ASSERT_EQ(bitmap.width, 32);
        ASSERT_EQ(bitmap.height, 32);
        int transparent = 0;
        int opaque = 0;
        for (int p = 0; p < 32 * 32; ++p) {
            const uint32_t a = bitmap.pixels[p] >> 24;
            transparent += a == 0;
            opaque += a == 0xFF;
            // Premultiplied: no channel brighter than the alpha.
            for (int shift : { 0, 8, 16 })
                ASSERT_LE((bitmap.pixels[p] >> shift) & 0xFF, a) << p;
        }
        EXPECT_GT(transparent, 32) << "no see-through background";
        EXPECT_GT(opaque, 16) << "no picture";

        // The picture is the PNG of data/icons that the build took in, pixel for pixel.
        const QImage file
            = QImage(QString::fromStdString(VETREL2_DATA "/icons/" + std::to_string(expectedIds[i]) + ".png"))
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(file.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(file.constScanLine(y));
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(bitmap.pixels[y * 32 + x], row[x]) << x << ", " << y;
        }
    }
}

TEST(IconBitmapList, DecodesEachIconOnFirstUseOncePerWindow)
{
    std::map<int, int> loads;
    auto loader = [&loads](int resourceId) {
        ++loads[resourceId];
        return Window::IconImage { 1, 1, { 0xFF000000u | static_cast<uint32_t>(resourceId) } };
    };
    IconBitmapList first(loader);
    IconBitmapList second(loader);
    EXPECT_TRUE(loads.empty()) << "nothing decoded before it is drawn";

    const Window::Bitmap& lock = first.get(IconBitmapList::LockClosed);
    EXPECT_EQ(&first.get(IconBitmapList::LockClosed), &lock);
    EXPECT_EQ(lock.pixels[0], 0xFF000000u | 144u);
    EXPECT_EQ(loads, (std::map<int, int> { { 144, 1 } }));

    second.get(IconBitmapList::LockClosed);
    second.get(IconBitmapList::Magnifier);
    EXPECT_EQ(loads, (std::map<int, int> { { 144, 2 }, { 163, 1 } }));
}

TEST(IconBitmapList, AFailedDecodeIsRetriedOnTheNextUse)
{
    int calls = 0;
    IconBitmapList list([&calls](int) {
        if (++calls == 1)
            throw System::Exception::fromErrno("FindResource", "Media::ImageService::loadFromResource", ENOENT);
        return Window::IconImage { 1, 1, { 0xFFFFFFFFu } };
    });
    EXPECT_THROW(list.get(IconBitmapList::Gear), System::Exception);
    EXPECT_EQ(list.get(IconBitmapList::Gear).pixels[0], 0xFFFFFFFFu);
}

TEST(IconBitmapList, AnIdWithoutPngOrOutsideTheListThrows)
{
    try {
        IconBitmapList::loadFromResource(135);
        ADD_FAILURE() << "no error";
    } catch (const System::Exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("FindResource"), std::string::npos) << text;
        EXPECT_NE(text.find("Media::ImageService::loadFromResource"), std::string::npos) << text;
    }
    EXPECT_THROW(IconBitmapList::resourceId(IconBitmapList::count), System::Exception);
    IconBitmapList list;
    EXPECT_THROW(list.get(-1), System::Exception);
}

// Draws all icons on a window the way controls do; the sheet is written where
// VETREL2_ICON_SHEET points, for a person to look at.
TEST(IconBitmapList, ContactSheetDrawsThroughTheWindowPainter)
{
    constexpr int cell = 40;
    Platform::Gui::Surface surface(L"icons", 0, 0, 8 * cell, 3 * cell, 128);
    surface.show(false);
    IconBitmapList list;
    surface.beginPaint();
    Window::SurfacePainter painter(surface);
    painter.fillRect(0, 0, 8 * cell, 3 * cell, 0xFF303030);
    for (int i = 0; i < IconBitmapList::count; ++i)
        painter.drawBitmap((i % 8) * cell + 4, (i / 8) * cell + 4, 32, 32, list.get(i), 1.0f);
    surface.endPaint();
    const QImage shown = static_cast<QWidget*>(surface.nativeHandle())->grab().toImage();
    if (const char* path = std::getenv("VETREL2_ICON_SHEET"))
        shown.save(QString::fromLocal8Bit(path));
    // The letter T's bar is white; the icon's transparent corner shows the background.
    const int t = IconBitmapList::LetterT;
    EXPECT_EQ(shown.pixel((t % 8) * cell + 4 + 16, (t / 8) * cell + 4 + 6) & 0xFFFFFFu, 0xF5F5F5u);
    EXPECT_EQ(shown.pixel((t % 8) * cell + 4, (t / 8) * cell + 4) & 0xFFFFFFu, 0x303030u);
}
