/*
 * Paints a synthetic photo to a file, converts rendered frames to images, measures how far two
 * frames differ, and lays labelled images out on one sheet. The functions share no state. A caller
 * puts the photo's path into a scene, renders it, and passes the frames on: as floats to the
 * difference, and through the conversion to the sheet. Only the sheet needs a GUI application, and
 * it makes one itself when none is running.
 */
#include "ContactSheet.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "support/ImageCheck.h"

namespace ContactSheet {

std::wstring photoFile(const std::string& folder)
{
    QImage picture(photoWidth, photoHeight, QImage::Format_RGBA8888);
    uint32_t grain = 12345;
    for (int y = 0; y < photoHeight; ++y)
        for (int x = 0; x < photoWidth; ++x) {
            // The fixed seed makes the grain the same on every run, and the unsigned product wraps
            // by design. The upper bits are used because the low bits of such a generator repeat
            // quickly; modulo 21 less 10 gives -10 to 10.
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain >> 16) % 21) - 10;
            double r = 90 + y * 0.6, g = 150 + y * 0.3, b = 235 - y * 0.2;
            const double sun = std::hypot(x - 250.0, y - 40.0);
            if (sun < 22) {
                r = 255;
                g = 230;
                b = 120;
            }
            // The ridge moves between rows 93 and 147. Later shapes overwrite earlier ones, so
            // hills cover sky, the house covers hills, and the dark lines cover everything.
            const double hill = 120 + 18 * std::sin(x / 37.0) + 9 * std::sin(x / 11.0 + 1);
            if (y > hill) {
                r = 60 + 0.2 * x - 0.3 * (y - hill);
                g = 130 + 0.1 * (y - hill);
                b = 50;
            }
            if (x > 60 && x < 120 && y > 95 && y < 140) {
                // Integer division makes 6-pixel checks: (66, 96) gives 11 + 16, odd, so 190,
                // while (72, 96) gives 12 + 16, even, so 170.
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

QImage toImage(const RenderTest::Frame& frame)
{
    QImage image(static_cast<int>(frame.width), static_cast<int>(frame.height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x) {
            const auto p = frame.at(x, y);
            const auto c = [](float v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
            // The colour is already multiplied by alpha, so only the backdrop is weighted: a fully
            // transparent black pixel becomes 0.15 × 255, rounded to 38.
            const float back = 0.15f * (1 - p.a);
            image.setPixelColor(
                static_cast<int>(x), static_cast<int>(y), QColor(c(p.r + back), c(p.g + back), c(p.b + back)));
        }
    return image;
}

// Alpha counts as a channel, so a keyed-out area adds to the result too. The second frame must
// have at least as many pixels as the first.
double meanDifference(const RenderTest::Frame& a, const RenderTest::Frame& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            sum += std::abs(a.pixels[i][k] - b.pixels[i][k]);
    return sum / static_cast<double>(a.pixels.size() * 4);
}

bool save(const std::string& name, const std::vector<std::pair<QImage, std::string>>& cells, int columns)
{
    if (cells.empty())
        return false;
    // The labels need the fonts of a GUI application.
    int argc = 1;
    // Qt keeps references to argc and argv, so these are declared before the application and
    // outlive it.
    char program[] = "contact-sheet";
    char* argv[] = { program, nullptr };
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);
    int width = 0, height = 0;
    for (const auto& cell : cells) {
        width = std::max(width, cell.first.width());
        height = std::max(height, cell.first.height());
    }
    const int count = static_cast<int>(cells.size());
    // Rounds up, so 9 cells in 4 columns take 3 rows; columns must be at least 1.
    const int rows = (count + columns - 1) / columns;
    constexpr int label = 16;
    QImage sheet(columns * width, rows * (height + label), QImage::Format_RGBA8888);
    sheet.fill(QColor(255, 255, 255));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const int x = i % columns * width, y = i / columns * (height + label);
        painter.drawImage(x, y + label, cells[static_cast<size_t>(i)].first);
        painter.setPen(Qt::black);
        painter.drawText(x + 4, y + label - 3, QString::fromStdString(cells[static_cast<size_t>(i)].second));
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    const auto out = std::filesystem::path(TestSupport::failureFolder()).parent_path() / "contact-sheets";
    std::filesystem::create_directories(out);
    return sheet.save(QString::fromStdString((out / (name + ".png")).string()));
}

} // namespace ContactSheet
