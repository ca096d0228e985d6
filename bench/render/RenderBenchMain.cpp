// The render benchmarks, then the five-layer frame of the peers composing the same scene
// in the same run, ours and theirs in rounds in turn on the same frames, printed next to
// ours with the ratios; beside each frame's goals, the
// floor of its pixel work on our own GPU path and the frames a second that floor allows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMain.h"
#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "PeerCommands.h"
#include "PeerRounds.h"
#include "PeerRun.h"
#include "platform/gpu/TexturePool.h"
#include "render/ImageCache.h"
#include "render/RenderWorkerPool.h"
#include "render/VramCache.h"

namespace {

// The fewest valid rounds a side's median needs before a ratio is drawn from it.
constexpr size_t leastRounds = 3;

void printRow(const char* name, const Bench::FrameFigures& figures, const Bench::FrameFigures& ours, bool ratio)
{
    std::fprintf(stderr, "%-26s %8.1f fps %8.1f ms CPU/frame %9.0f faults/frame %8.0f MB peak", name, figures.fps,
        figures.cpuMsPerFrame, figures.faultsPerFrame, figures.peakMegabytes);
    // Every ratio one way: ours over the peer's, above 1 when ours is ahead (more frames a
    // second, less CPU a frame).
    if (ratio && &figures != &ours && ours.valid)
        std::fprintf(stderr, "   ours/this: %.2fx fps, %.2fx CPU economy", ours.fps / figures.fps,
            figures.cpuMsPerFrame / ours.cpuMsPerFrame);
    std::fprintf(stderr, "\n");
}

// A side's median over its valid rounds when there are enough of them for a ratio;
// otherwise none.
Bench::FrameFigures usable(const Bench::RoundFigures& rounds)
{
    return rounds.rounds.size() >= leastRounds ? rounds.median() : Bench::FrameFigures {};
}

// A side's median over its valid rounds, then how many of its rounds were valid and their
// spread. The peers' peak memory is each peer process's own; ours is this whole process's
// when its benchmark had run (the benchmarks before it included, not the floor's pictures
// after it).
void printRounds(const char* name, const Bench::RoundFigures& rounds, const Bench::FrameFigures& ours)
{
    const Bench::FrameFigures median = rounds.median();
    if (!median.valid) {
        if (rounds.ran)
            std::fprintf(stderr,
                "%-26s ran, but 0 of %d rounds valid (in each the longer run took no longer than the short "
                "one, or the difference gave CPU a frame below zero or more frames a second than that CPU "
                "time allows on these cores)\n",
                name, rounds.attempts);
        else
            std::fprintf(stderr, "%-26s not measured (is it installed? scripts/bench installs it)\n", name);
        return;
    }
    const bool enough = rounds.rounds.size() >= leastRounds;
    printRow(name, median, ours, enough);
    std::fprintf(stderr, "%-26s   %zu of %d rounds valid: %.1f to %.1f fps, %.1f to %.1f ms CPU/frame%s\n", "",
        rounds.rounds.size(), rounds.attempts, rounds.minFps(), rounds.maxFps(), rounds.minCpuMs(), rounds.maxCpuMs(),
        enough ? "" : "; too few for a ratio");
}

// One round of a peer: the command for a few frames and for that many more, the figures
// from the difference, so start-up and the first decode of the pictures do not count.
std::function<Bench::FrameFigures()> peerRound(
    std::function<std::vector<std::string>(int frames)> command, int few, int frames)
{
    return [command = std::move(command), few, frames] { return Bench::measurePeer(command, few, few + frames); };
}

// The row of frameRows that holds the five-layer scene.
constexpr size_t fiveLayerRow = [] {
    for (size_t row = 0; row < Bench::frameRows.size(); ++row) {
        const Bench::SceneShape& shape = Bench::frameRows[row];
        if (shape.width == Bench::fiveLayerShape.width && shape.height == Bench::fiveLayerShape.height
            && shape.layers == Bench::fiveLayerShape.layers
            && shape.offWholePixels == Bench::fiveLayerShape.offWholePixels)
            return row;
    }
    return Bench::frameRows.size();
}();

const Bench::FloorFigures* floorOf(size_t row)
{
    return row < Bench::frameRows.size() ? &Bench::floorFigures(row) : nullptr;
}

// The most frames a second a frame of that CPU time allows on the cores.
double allowedFps(const Bench::FrameFigures& figures, unsigned cores) { return cores * 1000 / figures.cpuMsPerFrame; }

// The floor rows of a frame: what each costs and the frames a second it allows on the
// cores the process may use, beside the goal's rate (none when goalFps is 0).
void printFloor(const Bench::FloorFigures* floor, unsigned cores, double goalFps)
{
    if (!floor || !floor->fullFrame.valid)
        return;
    std::fprintf(
        stderr, "floor on our GPU path: CPU per frame, and the most frames a second it allows on %u cores", cores);
    if (goalFps > 0)
        std::fprintf(stderr, " (the goal asks %.0f fps)", goalFps);
    std::fprintf(stderr, ":\n");
    const auto line = [&](const char* name, const Bench::FrameFigures& figures) {
        if (figures.valid)
            std::fprintf(
                stderr, "  %-58s %8.1f ms CPU %8.0f fps\n", name, figures.cpuMsPerFrame, allowedFps(figures, cores));
    };
    line("one full-frame pass reading one picture", floor->fullFrame);
    line("one pass per layer over its own pixels", floor->perLayer);
    line("(not the editor's) every layer in one fragment pass", floor->onePass);
    line("(not the editor's) every layer in one pass, by tiles", floor->onePassTiled);
}

// A goal's verdict; where it is not met, the floors that alone allow fewer frames a second
// than the goal asks (goalFps), or spend more CPU a frame than it allows (goalCpuMs).
std::string verdict(bool met, const Bench::FloorFigures* floor, unsigned cores, double goalFps, double goalCpuMs = 0)
{
    if (met)
        return "met";
    std::string text = "NOT met";
    if (!floor)
        return text;
    std::string under;
    const auto check = [&](const char* name, const Bench::FrameFigures& pass) {
        if (!pass.valid)
            return;
        char figure[96] {};
        if (goalFps > 0 && allowedFps(pass, cores) < goalFps)
            std::snprintf(
                figure, sizeof figure, "%s allows %.0f fps on %u cores", name, allowedFps(pass, cores), cores);
        else if (goalFps <= 0 && goalCpuMs > 0 && pass.cpuMsPerFrame > goalCpuMs)
            std::snprintf(figure, sizeof figure, "%s takes %.1f ms CPU", name, pass.cpuMsPerFrame);
        else
            return;
        under += (under.empty() ? "" : ", ") + std::string(figure);
    };
    check("one full-frame pass", floor->fullFrame);
    check("one pass per layer", floor->perLayer);
    if (under.empty())
        return text;
    char asked[48] {};
    if (goalFps > 0)
        std::snprintf(asked, sizeof asked, "%.0f fps", goalFps);
    else
        std::snprintf(asked, sizeof asked, "%.1f ms CPU", goalCpuMs);
    return text + " (floor: " + under + "; the goal asks " + asked + ")";
}

// Each row of frameRows against melt's qtblend, still and turning, in rounds: ours, then
// each of melt's forms. Ours renders as many frames as a frame's work suggests (fewer for
// the 2160p rows); melt's longer run starts from as many and grows until its extra frames
// take more time than its short run does in all, start-up included, so that the
// difference of the two is mostly frames and not the swings of melt's start-up.
void printShapedRows(const std::filesystem::path& folder)
{
    bool any = false;
    const unsigned cores = Render::RenderWorkerPool::usableCores();
    for (size_t row = 0; row < Bench::frameRows.size(); ++row) {
        if (!Bench::ourRowFigures(row).valid)
            continue;
        if (!any)
            std::fprintf(stderr,
                "\nRows: ours against melt's qtblend (still, and turning a little each frame); each side "
                "the median of %zu valid rounds in turn\n",
                leastRounds);
        any = true;
        const Bench::SceneShape& shape = Bench::frameRows[row];
        const double work = static_cast<double>(shape.width) * shape.height * shape.layers;
        constexpr int few = 10;
        const auto meltFor = [&folder, shape](Bench::MeltForm form) {
            return [&folder, form, shape](int count) { return Bench::meltCommand(folder, count, form, shape); };
        };
        // Ours is timed inside this process, with no start-up to outweigh.
        const int frames
            = static_cast<int>(std::clamp(60 * Bench::frameWidth * Bench::frameHeight * 5.0 / work, 60.0, 300.0));
        const int peerFrames = Bench::framesOutweighingStart(meltFor(Bench::MeltForm::qtblend), few, frames, 3000);
        const auto meltIn = [&](Bench::MeltForm form) { return peerRound(meltFor(form), few, peerFrames); };
        const std::vector<Bench::RoundFigures> measured
            = Bench::measureInTurn({ [row, frames] { return Bench::measureOurRow(row, frames); },
                                       meltIn(Bench::MeltForm::qtblend), meltIn(Bench::MeltForm::qtblendTurning) },
                leastRounds, cores);
        const Bench::FrameFigures ours = usable(measured[0]);
        const Bench::FrameFigures qtblend = usable(measured[1]);
        std::fprintf(stderr, "-- %s: ours %d frames a round; melt %d frames more than its short run of %d\n",
            shape.name, frames, peerFrames, few);
        printRounds("vetrel2", measured[0], ours);
        printRounds("melt, qtblend", measured[1], ours);
        printRounds("melt, qtblend, turning (heavier: ours still)", measured[2], ours);
        // The five layers at every size, on and off whole pixels, 1.5x qtblend; the one
        // full-frame zoomed picture at least qtblend's rate.
        const double goal = shape.layers == 5 ? 1.5 : shape.layers == 1 ? 1.0 : 0;
        printFloor(floorOf(row), cores, qtblend.valid ? goal * qtblend.fps : 0);
        if (goal > 0 && qtblend.valid && ours.valid)
            std::fprintf(stderr, "goal fps >= %.1fx melt's qtblend: %.2fx, %s\n", goal, ours.fps / qtblend.fps,
                verdict(ours.fps >= goal * qtblend.fps, floorOf(row), cores, goal * qtblend.fps).c_str());
    }
}

void comparePeers()
{
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-render-bench-peers";
    std::filesystem::create_directories(folder);
    std::error_code ignored;
    if (!Bench::ourFrameFigures().valid) {
        printShapedRows(folder);
        std::filesystem::remove_all(folder, ignored);
        return;
    }
    // Ours and each peer in turn, every round on the same frames: melt's rate swings by a
    // third between runs here, and a slow moment of the machine then falls on both sides.
    constexpr int frames = 150;
    constexpr int few = 30;
    const auto meltIn = [&](Bench::MeltForm form) {
        return peerRound([&folder, form](int count) { return Bench::meltCommand(folder, count, form); }, few, frames);
    };
    const unsigned cores = Render::RenderWorkerPool::usableCores();
    const std::vector<Bench::RoundFigures> still = Bench::measureInTurn(
        { [] { return Bench::measureOurFiveLayer(false, frames); },
            peerRound([&folder](int count) { return Bench::ffmpegOverlayCommand(folder, count); }, few, frames),
            meltIn(Bench::MeltForm::composite), meltIn(Bench::MeltForm::compositeRgba),
            meltIn(Bench::MeltForm::qtblend) },
        leastRounds, cores);
    const std::vector<Bench::RoundFigures> turningRounds = Bench::measureInTurn(
        { [] { return Bench::measureOurFiveLayer(true, frames); }, meltIn(Bench::MeltForm::qtblendTurning) },
        leastRounds, cores);
    const Bench::FrameFigures ours = usable(still[0]);
    const Bench::FrameFigures ffmpeg = usable(still[1]);
    const Bench::FrameFigures melt = usable(still[2]);
    const Bench::FrameFigures meltRgba = usable(still[3]);
    const Bench::FrameFigures qtblend = usable(still[4]);
    const Bench::FrameFigures turning = usable(turningRounds[0]);
    const Bench::FrameFigures qtblendTurning = usable(turningRounds[1]);
    std::fprintf(stderr,
        "\nFive-layer 1920x1080 frame on %ld online cores (affinity: %u cores); each side the median of %zu "
        "valid rounds in turn on %d frames\n",
        sysconf(_SC_NPROCESSORS_ONLN), cores, leastRounds, frames);
    printRounds("vetrel2", still[0], ours);
    printRounds("ffmpeg overlay graph", still[1], ours);
    printRounds("melt, 8 threads", still[2], ours);
    printRounds("melt, same graph in RGBA", still[3], ours);
    printRounds("melt, qtblend", still[4], ours);
    // The turning pair: both sides turn every layer by the same angle each frame, so the
    // ratio is ours turning over melt turning.
    std::fprintf(stderr, "Every layer turning a little each frame, both sides:\n");
    printRounds("vetrel2, turning", turningRounds[0], turning);
    printRounds("melt, qtblend, turning", turningRounds[1], turning);
    if (ffmpeg.valid && ours.valid) {
        // On two cores the goal is only to be ahead of ffmpeg.
        const double goal = cores <= 2 ? 1.0 : 3.0;
        std::fprintf(stderr, "goal fps >= %.1fx ffmpeg's on %u cores: %.2fx, %s\n", goal, cores, ours.fps / ffmpeg.fps,
            verdict(ours.fps >= goal * ffmpeg.fps, floorOf(fiveLayerRow), cores, goal * ffmpeg.fps).c_str());
    }
    // Against melt's fastest form of the same work.
    const Bench::FrameFigures* fastest = nullptr;
    for (const Bench::FrameFigures* form : { &melt, &meltRgba, &qtblend })
        if (form->valid && (!fastest || form->fps > fastest->fps))
            fastest = form;
    const Bench::FloorFigures* floor = floorOf(fiveLayerRow);
    if (fastest && ours.valid) {
        printFloor(floor, cores, 1.5 * fastest->fps);
        std::fprintf(stderr, "goal fps >= 1.5x melt's fastest form: %.2fx, %s\n", ours.fps / fastest->fps,
            verdict(ours.fps >= 1.5 * fastest->fps, floor, cores, 1.5 * fastest->fps).c_str());
        std::fprintf(stderr, "goal CPU per frame <= that form's: %s\n",
            verdict(ours.cpuMsPerFrame <= fastest->cpuMsPerFrame, floor, cores, 0, fastest->cpuMsPerFrame).c_str());
    }
    if (turning.valid && qtblendTurning.valid) {
        // Turning layers touch the same pixels: the still frame's floor holds.
        std::fprintf(stderr, "goal fps >= 1.5x melt's qtblend, both turning: %.2fx, %s\n",
            turning.fps / qtblendTurning.fps,
            verdict(turning.fps >= 1.5 * qtblendTurning.fps, floor, cores, 1.5 * qtblendTurning.fps).c_str());
        std::fprintf(stderr, "goal CPU per frame <= melt's, both turning: %s\n",
            verdict(
                turning.cpuMsPerFrame <= qtblendTurning.cpuMsPerFrame, floor, cores, 0, qtblendTurning.cpuMsPerFrame)
                .c_str());
    }
    printShapedRows(folder);
    const double budgets = Cache::ImageCache::defaultSize + Cache::VramCache::defaultSize
        + static_cast<double>(Platform::Gpu::TexturePool::defaultBudget >> 20);
    const double peak = Bench::ourFrameFigures().peakMegabytes;
    std::fprintf(stderr, "peak memory %.0f MB; cache budgets (image %d + VRAM %d + texture pool %llu) %.0f MB: %s\n",
        peak, Cache::ImageCache::defaultSize, Cache::VramCache::defaultSize,
        static_cast<unsigned long long>(Platform::Gpu::TexturePool::defaultBudget >> 20), budgets,
        peak <= budgets ? "within" : "OVER");
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

int main(int argc, char** argv)
{
    Bench::registerFrameFloor();
    return Bench::runBenchmarks(argc, argv, comparePeers);
}
