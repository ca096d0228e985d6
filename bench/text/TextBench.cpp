// A 1920×1080 frame with a 200-character title, edge and shadow, laid out and drawn anew
// each frame; then ffmpeg's drawtext drawing the same title (same font file and face,
// size, border, shadow and text) on frames of the same size in the same run, and the
// ratio of the two.
//
// Like for like: ffmpeg's figure is the difference of a run with drawtext and one
// without, so making its frames (its colour source) does not count; ours leaves out
// clearing the canvas in the same way (the clear is timed apart and printed for
// reference). Each side is run three times and its best run counts, and ffmpeg makes
// 600 frames a run, so that its start-up spreads thin and the ratio holds still.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PeerRun.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/TextDraw.h"
#include "platform/paint/Canvas.h"

namespace {

constexpr int ourFrames = 200;
constexpr int peerFrames = 600;
constexpr int runs = 3;
constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;
constexpr float fontSize = 48;
constexpr float edgeWidth = 4; // 2 pixels each side of the outline, as ffmpeg's borderw=2

// 200 characters in four lines of 50 (line feeds not counted).
std::string title()
{
    const std::string line = "The quick brown fox jumps over the lazy dog 0123!?";
    return line + "\n" + line + "\n" + line + "\n" + line;
}

enum class Work { layout, plain, decorated };

struct OurFigures {
    double textMs = 0; // laying out and drawing, per frame
    double clearMs = 0; // clearing the frame, per frame (not part of textMs)
};

using Clock = std::chrono::steady_clock;
double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

OurFigures oursPerFrame(const Media::FontManager& fonts, const std::string& text, Work work)
{
    Media::TextDrawSettings settings;
    settings.text = System::toWide(text);
    settings.fontName = L"Noto Sans CJK JP";
    settings.size = fontSize;
    if (work == Work::decorated) {
        settings.edgeRatio = edgeWidth / fontSize;
        settings.shadowFactor = 1;
    }
    settings.secondaryColour[2] = 1;
    Platform::Paint::Canvas frame(frameWidth, frameHeight, Platform::Paint::CanvasFormat::colour);
    OurFigures best { 1e300, 1e300 };
    for (int run = 0; run < runs; ++run) {
        Clock::duration drawing {};
        Clock::duration clearing {};
        for (int i = 0; i < ourFrames; ++i) {
            if (work != Work::layout) {
                const auto start = Clock::now();
                frame.clear({ 0, 0, 0, 1 });
                clearing += Clock::now() - start;
            }
            const auto start = Clock::now();
            Media::TextDraw draw(fonts, settings);
            draw.drawLines(nullptr);
            if (work != Work::layout)
                draw.drawLines(&frame);
            drawing += Clock::now() - start;
        }
        best.textMs = std::min(best.textMs, milliseconds(drawing) / ourFrames);
        best.clearMs = std::min(best.clearMs, milliseconds(clearing) / ourFrames);
    }
    return best;
}

std::vector<std::string> ffmpegCommand(const std::string& filter)
{
    std::vector<std::string> command { "ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
        "color=c=black:s=" + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + ":r=30", "-frames:v",
        std::to_string(peerFrames) };
    if (!filter.empty()) {
        command.push_back("-vf");
        command.push_back(filter);
    }
    for (const char* tail : { "-f", "null", "-" })
        command.emplace_back(tail);
    return command;
}

} // namespace

int main()
{
    const Media::FontManager fonts("en-US", L"Noto Sans CJK JP");
    const std::string text = title();
    const Media::FontChoice face = fonts.getFont(L"Noto Sans CJK JP", false, false);
    // The parts first, so that a change shows where its time went.
    const OurFigures layout = oursPerFrame(fonts, text, Work::layout);
    std::printf("vetrel2 layout only: %.3f ms per frame\n", layout.textMs);
    const OurFigures plain = oursPerFrame(fonts, text, Work::plain);
    std::printf("vetrel2 plain text: %.3f ms per frame\n", plain.textMs);
    const OurFigures decorated = oursPerFrame(fonts, text, Work::decorated);
    std::printf("vetrel2 text: %.3f ms per frame (%ux%u, %zu characters, edge and shadow; best of %d runs of %d)\n",
        decorated.textMs, frameWidth, frameHeight, text.size() - 3, runs, ourFrames);
    std::printf("vetrel2 clearing the frame (left out above): %.3f ms per frame\n", decorated.clearMs);

    const std::string textFile = "/tmp/vetrel2-text-bench.txt";
    std::ofstream(textFile) << text;
    const std::string drawtext = "drawtext=fontfile='" + face.face->file + "':textfile=" + textFile + ":fontsize="
        + std::to_string(static_cast<int>(fontSize)) + ":borderw=" + std::to_string(static_cast<int>(edgeWidth / 2))
        + ":fontcolor=white:bordercolor=blue:shadowx=2:shadowy=2:shadowcolor=blue@1:x=10:y=10";
    if (face.face->index != 0)
        std::printf("note: the title's face is number %d of its file; ffmpeg draws the first\n", face.face->index);
    // With and without the text in turn, so that a passing load touches both alike.
    Bench::RunCost withText { .seconds = 1e300, .cpuSeconds = 1e300 };
    Bench::RunCost without { .seconds = 1e300, .cpuSeconds = 1e300 };
    bool ran = true;
    for (int run = 0; run < runs && ran; ++run) {
        const Bench::RunCost a = Bench::runProgram(ffmpegCommand(drawtext));
        const Bench::RunCost b = Bench::runProgram(ffmpegCommand(""));
        ran = a.ran && b.ran;
        withText.seconds = std::min(withText.seconds, a.seconds);
        withText.cpuSeconds = std::min(withText.cpuSeconds, a.cpuSeconds);
        without.seconds = std::min(without.seconds, b.seconds);
        without.cpuSeconds = std::min(without.cpuSeconds, b.cpuSeconds);
    }
    std::remove(textFile.c_str());
    if (!ran) {
        std::printf("ffmpeg drawtext: not available, no ratio\n");
        return 0;
    }
    const double peer = std::max(0.001, (withText.seconds - without.seconds) * 1000 / peerFrames);
    const double peerCpu = std::max(0.001, (withText.cpuSeconds - without.cpuSeconds) * 1000 / peerFrames);
    std::printf("ffmpeg drawtext: %.3f ms per frame, %.3f CPU ms (same size and title; frame generation subtracted; "
                "best of %d runs of %d)\n",
        peer, peerCpu, runs, peerFrames);
    // Speed over speed, as every benchmark prints it: above 1, ours is faster.
    std::printf("ratio vetrel2 / ffmpeg (speed): %.2f\n", peer / decorated.textMs);
    return 0;
}
