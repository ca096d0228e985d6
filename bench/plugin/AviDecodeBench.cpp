// Decoding every frame of a 1080p AVI through the AVI reader, MJPEG and H.264 with B-frames,
// each against ffmpeg decoding the same file to a null output on one thread, in the same
// run. Labelled by the codec decoded. Prints both
// rates and their ratio (goal: at least 0.9; both decode with libavcodec, so the gap is
// the reader's own overhead: index walk, file reads, pixel conversion, image copy).
// Needs ffmpeg on the PATH (scripts/bench installs it); exits with 2 when it is missing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "plugin/AviFileReader.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One movie of the kind named, decoded both ways; false when a step failed.
bool compare(const std::string& path, const char* label, const std::string& encoder)
{
    constexpr int frames = 150;
    if (run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30 -frames:v "
            + std::to_string(frames) + " " + encoder + " " + path)
        != 0) {
        std::fprintf(stderr, "could not make the test movie (%s)\n", label);
        return false;
    }
    Plugin::AviFileReader reader;
    double ours = 1e9;
    double peer = 1e9;
    // Best of three for each, alternating, so both see the same cache and machine state.
    for (int round = 0; round < 3; ++round) {
        Clock::time_point start = Clock::now();
        const auto file = reader.open(System::toWide(path), 0);
        if (!file || file->frameCount != frames) {
            std::fprintf(stderr, "the reader did not open the test movie (%s)\n", label);
            return false;
        }
        for (int frame = 0; frame < frames; ++frame)
            if (!file->readVideo(frame))
                return false;
        ours = std::min(ours, secondsSince(start));

        start = Clock::now();
        if (run("ffmpeg -hide_banner -loglevel error -threads 1 -i " + path + " -f null -") != 0)
            return false;
        peer = std::min(peer, secondsSince(start));
    }
    std::remove(path.c_str());
    std::printf("1080p %s, %d frames, one thread\n", label, frames);
    std::printf("  AVI reader : %8.1f frames/s\n", frames / ours);
    std::printf("  ffmpeg     : %8.1f frames/s\n", frames / peer);
    std::printf("  ratio      : %8.2f (goal >= 0.90)\n", peer / ours);
    return true;
}

} // namespace

int main()
{
    if (run("ffmpeg -version > /dev/null 2>&1") != 0) {
        std::fprintf(stderr, "ffmpeg not found: run scripts/bench, which installs it\n");
        return 2;
    }
    const char* base = std::getenv("TMPDIR");
    const std::string path
        = std::string(base && *base ? base : "/tmp") + "/vetrel2-bench-" + std::to_string(getpid()) + ".avi";
    if (!compare(path, "MJPEG", "-c:v mjpeg -q:v 3"))
        return 1;
    // H.264 as its usual encoder writes it, B-frames included, when Debian's ffmpeg has it.
    if (run("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx264") == 0
        && !compare(path, "H.264 with B-frames", "-c:v libx264 -preset fast -bf 3"))
        return 1;
    return 0;
}
