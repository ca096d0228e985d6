// System::Clipboard on the application's clipboard (offscreen platform in tests).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <string>
#include <thread>

#include "foundation/Clipboard.h"
#include "support/GuiApplication.h"

using System::Clipboard;

// The text starts as "unchanged", so the empty case passes only if getText really writes an empty
// string and reports success.
TEST(ClipboardText, RoundTripsIncludingTheEmptyText)
{
    const wchar_t* cases[] = { L"\u30c6\u30ad\u30b9\u30c8 and text", L"", L"line\nbreak" };
    for (const wchar_t* text : cases) {
        ASSERT_TRUE(Clipboard::setText(text));
        std::wstring read = L"unchanged";
        EXPECT_TRUE(Clipboard::getText(read));
        EXPECT_EQ(read, text);
    }
}

TEST(ClipboardText, OnlyAnImageGivesNoText)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Setting an image replaces the text left by an earlier test, so the clipboard offers no text
    // here. A failed read must leave the caller's string as it was.
    QGuiApplication::clipboard()->setImage(image);
    std::wstring read = L"unchanged";
    EXPECT_FALSE(Clipboard::getText(read));
    EXPECT_EQ(read, L"unchanged");
}

TEST(ClipboardImage, LayoutPadsRowsToFourBytes)
{
    struct Case {
        int width, height, format, bitsPerPixel, stride;
        size_t imageSize;
    };
    // The stride is the row's bytes rounded up to a multiple of four, and the image size is stride
    // times height. One pixel of 24 bits takes 3 bytes and so a stride of 4.
    const Case cases[] = {
        { 3, 2, 88, 24, 12, 24 }, // 9 bytes of pixels padded to 12
        { 3, 2, 87, 32, 12, 24 },
        { 1, 1, 88, 24, 4, 4 },
        { 4, 3, 88, 24, 12, 36 },
    };
    for (const auto& c : cases) {
        auto layout = Clipboard::bitmapLayout(c.width, c.height, c.format);
        EXPECT_EQ(layout.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(layout.imageSize, c.imageSize);
    }
}

TEST(ClipboardImage, BottomUpRowsArriveTopDown)
{
    // Row y of the picture has the blue value 10 + y; the bitmap stores the last row first.
    Clipboard::Image image;
    image.width = 3;
    image.height = 2;
    image.format = 88;
    image.copyToBitmap = [](uint8_t* bits, const Clipboard::BitmapLayout& layout) {
        for (int row = 0; row < layout.height; ++row) {
            // With height 2, bitmap row 0 holds picture row 1, whose blue value is 11.
            int y = layout.height - 1 - row;
            for (int x = 0; x < layout.width; ++x) {
                // Rows must be stepped by the stride, not by width * 3: here the 9 pixel bytes are
                // followed by 3 of padding.
                uint8_t* pixel = bits + row * layout.stride + x * 3;
                pixel[0] = static_cast<uint8_t>(10 + y); // blue
                pixel[1] = static_cast<uint8_t>(x); // green
                pixel[2] = 200; // red
            }
        }
    };
    ASSERT_TRUE(Clipboard::setImage(image));
    QImage read = QGuiApplication::clipboard()->image();
    ASSERT_EQ(read.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(read.pixelColor(x, y), QColor(200, x, 10 + y)) << x << "," << y;
}

TEST(ClipboardFailure, WritingOffTheMainThreadShowsTheFailure)
{
    std::string shown;
    Clipboard::setErrorDisplay([&](const std::exception& e) { shown = e.what(); });
    bool written = true, read = true;
    // Both results start as true, so a call that did nothing would be noticed. The join must come
    // before they are read, since the thread writes them through references.
    std::thread([&] {
        written = Clipboard::setText(L"x");
        std::wstring text;
        read = Clipboard::getText(text);
    }).join();
    // The display function refers to the local string, so it must be taken out before the test
    // ends.
    Clipboard::setErrorDisplay(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(read);
    EXPECT_NE(shown.find("QGuiApplication::clipboard() failed."), std::string::npos);
    EXPECT_NE(shown.find("System::Clipboard::Clipboard()"), std::string::npos);
}
