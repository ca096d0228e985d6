// A 1920×1080 frame with a 200-character title, edge and shadow, laid out and drawn anew
// each frame; then ffmpeg's drawtext drawing the same title on frames of the same size
// in the same run, and the ratio of the two.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/TextDraw.h"
#include "platform/paint/Canvas.h"

namespace {

constexpr int frames = 120;
constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;
constexpr float fontSize = 48;

// 200 characters in four lines of 50 (line feeds not counted).
std::string title()
{
    const std::string line = "The quick brown fox jumps over the lazy dog 0123!?";
    return line + "\n" + line + "\n" + line + "\n" + line;
}

enum class Work { layout, plain, decorated };

double oursPerFrame(const Media::FontManager& fonts, const std::string& text, Work work)
{
    Media::TextDrawSettings settings;
    settings.text = System::toWide(text);
    settings.fontName = L"Noto Sans CJK JP";
    settings.size = fontSize;
    if (work == Work::decorated) {
        settings.edgeRatio = 4.0f / fontSize;
        settings.shadowFactor = 1;
    }
    settings.secondaryColour[2] = 1;
    Platform::Paint::Canvas frame(frameWidth, frameHeight, Platform::Paint::CanvasFormat::colour);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        Media::TextDraw draw(fonts, settings);
        draw.drawLines(nullptr);
        if (work == Work::layout)
            continue;
        frame.clear({ 0, 0, 0, 1 });
        draw.drawLines(&frame);
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

// Wall time of ffmpeg producing the frames with and without drawtext; the difference
// is what drawing the text costs it.
double ffmpegRun(const std::string& filter)
{
    const std::string command = "ffmpeg -v error -nostdin -f lavfi -i color=c=black:s=" + std::to_string(frameWidth)
        + "x" + std::to_string(frameHeight) + ":r=30 -frames:v " + std::to_string(frames) + " " + filter
        + " -f null - 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int result = std::system(command.c_str());
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return result == 0 ? elapsed.count() : -1;
}

} // namespace

int main()
{
    const Media::FontManager fonts("en-US", L"Noto Sans CJK JP");
    const std::string text = title();
    const Media::FontChoice face = fonts.getFont(L"Noto Sans CJK JP", false, false);
    // The parts first, so that a change shows where its time went.
    std::printf("vetrel2 layout only: %.3f ms per frame\n", oursPerFrame(fonts, text, Work::layout));
    std::printf("vetrel2 plain text: %.3f ms per frame\n", oursPerFrame(fonts, text, Work::plain));
    const double ours = oursPerFrame(fonts, text, Work::decorated);
    std::printf("vetrel2 text: %.3f ms per frame (%ux%u, %zu characters, edge and shadow)\n", ours, frameWidth,
        frameHeight, text.size() - 3);

    const std::string textFile = "/tmp/vetrel2-text-bench.txt";
    std::ofstream(textFile) << text;
    const std::string drawtext = "-vf \"drawtext=fontfile='" + face.face->file + "':textfile=" + textFile
        + ":fontsize=" + std::to_string(static_cast<int>(fontSize))
        + ":fontcolor=white:borderw=2:bordercolor=blue:shadowx=2:shadowy=2:shadowcolor=blue@1:x=10:y=10\"";
    const double withText = ffmpegRun(drawtext);
    const double without = ffmpegRun("");
    std::remove(textFile.c_str());
    if (withText < 0 || without < 0) {
        std::printf("ffmpeg drawtext: not available, no ratio\n");
        return 0;
    }
    const double peer = std::max(0.001, (withText - without) / frames);
    std::printf("ffmpeg drawtext: %.3f ms per frame (same size and title; frame generation subtracted)\n", peer);
    // Speed over speed, as every benchmark prints it: above 1, ours is faster.
    std::printf("ratio vetrel2 / ffmpeg (speed): %.2f\n", peer / ours);
    return 0;
}
