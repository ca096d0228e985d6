// The render benchmarks, then the five-layer frame of the peers composing the same scene
// in the same run, printed next to ours with the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "BenchMain.h"
#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "PeerCommands.h"
#include "PeerRun.h"
#include "platform/gpu/TexturePool.h"
#include "render/ImageCache.h"
#include "render/RenderWorkerPool.h"
#include "render/VramCache.h"

namespace {

void printRow(const char* name, const Bench::FrameFigures& figures, const Bench::FrameFigures& ours)
{
    if (!figures.valid) {
        std::printf("%-26s not run (is it installed? scripts/bench installs it)\n", name);
        return;
    }
    std::printf("%-26s %8.1f fps %8.1f ms CPU/frame %9.0f faults/frame %8.0f MB peak", name, figures.fps,
        figures.cpuMsPerFrame, figures.faultsPerFrame, figures.peakMegabytes);
    // Every ratio one way: ours over the peer's, above 1 when ours is ahead (more frames a
    // second, less CPU a frame).
    if (&figures != &ours && ours.valid)
        std::printf("   ours/this: %.2fx fps, %.2fx CPU economy", ours.fps / figures.fps,
            figures.cpuMsPerFrame / ours.cpuMsPerFrame);
    std::printf("\n");
}

// Each row of frameRows against melt's qtblend, still and turning, in the same run: one
// round each, fewer frames (the 2160p rows are slow on both sides).
void printShapedRows(const std::filesystem::path& folder)
{
    bool any = false;
    for (size_t row = 0; row < Bench::frameRows.size(); ++row) {
        const Bench::FrameFigures& ours = Bench::ourRowFigures(row);
        if (!ours.valid)
            continue;
        if (!any)
            std::printf("\nRows: ours against melt's qtblend (still, and turning a little each frame)\n");
        any = true;
        const Bench::SceneShape& shape = Bench::frameRows[row];
        const auto meltIn = [&](Bench::MeltForm form) {
            return Bench::measurePeer(
                [&](int frames) { return Bench::meltCommand(folder, frames, form, shape); }, 10, 60, 1);
        };
        std::printf("-- %s\n", shape.name);
        printRow("vetrel2", ours, ours);
        printRow("melt, qtblend", meltIn(Bench::MeltForm::qtblend), ours);
        printRow("melt, qtblend, turning (heavier: ours still)", meltIn(Bench::MeltForm::qtblendTurning), ours);
    }
}

void comparePeers()
{
    const Bench::FrameFigures& ours = Bench::ourFrameFigures();
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-render-bench-peers";
    std::filesystem::create_directories(folder);
    std::error_code ignored;
    if (!ours.valid) {
        printShapedRows(folder);
        std::filesystem::remove_all(folder, ignored);
        return;
    }
    // Each peer's best of three rounds: melt's rate swings by a third between runs here.
    constexpr int rounds = 3;
    const auto ffmpeg
        = Bench::measurePeer([&](int frames) { return Bench::ffmpegOverlayCommand(folder, frames); }, 30, 330, rounds);
    const auto meltIn = [&](Bench::MeltForm form) {
        return Bench::measurePeer(
            [&](int frames) { return Bench::meltCommand(folder, frames, form); }, 30, 180, rounds);
    };
    const auto melt = meltIn(Bench::MeltForm::composite);
    const auto meltRgba = meltIn(Bench::MeltForm::compositeRgba);
    const auto qtblend = meltIn(Bench::MeltForm::qtblend);
    const auto qtblendTurning = meltIn(Bench::MeltForm::qtblendTurning);
    const unsigned cores = Render::RenderWorkerPool::usableCores();
    std::printf("\nFive-layer 1920x1080 frame on %ld online cores (affinity: %u cores)\n",
        sysconf(_SC_NPROCESSORS_ONLN), cores);
    printRow("vetrel2", ours, ours);
    printRow("ffmpeg overlay graph", ffmpeg, ours);
    printRow("melt, 8 threads", melt, ours);
    printRow("melt, same graph in RGBA", meltRgba, ours);
    printRow("melt, qtblend", qtblend, ours);
    // The turning pair: both sides turn every layer by the same angle each frame, so the
    // ratio is ours turning over melt turning.
    const Bench::FrameFigures& turning = Bench::ourTurningFigures();
    std::printf("Every layer turning a little each frame, both sides:\n");
    printRow("vetrel2, turning", turning, turning);
    printRow("melt, qtblend, turning", qtblendTurning, turning);
    std::printf("(each peer's figures: the best of %d rounds)\n", rounds);
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    if (ffmpeg.valid) {
        // On two cores the goal is only to be ahead of ffmpeg.
        const double goal = cores <= 2 ? 1.0 : 3.0;
        std::printf("goal fps >= %.1fx ffmpeg's on %u cores: %.2fx, %s\n", goal, cores, ours.fps / ffmpeg.fps,
            verdict(ours.fps >= goal * ffmpeg.fps));
    }
    // Against melt's fastest form of the same work.
    const Bench::FrameFigures* fastest = nullptr;
    for (const Bench::FrameFigures* form : { &melt, &meltRgba, &qtblend })
        if (form->valid && (!fastest || form->fps > fastest->fps))
            fastest = form;
    if (fastest) {
        std::printf("goal fps >= 1.5x melt's fastest form: %.2fx, %s\n", ours.fps / fastest->fps,
            verdict(ours.fps >= 1.5 * fastest->fps));
        std::printf("goal CPU per frame <= that form's: %s\n", verdict(ours.cpuMsPerFrame <= fastest->cpuMsPerFrame));
    }
    if (turning.valid && qtblendTurning.valid) {
        std::printf("goal fps >= 1.5x melt's qtblend, both turning: %.2fx, %s\n", turning.fps / qtblendTurning.fps,
            verdict(turning.fps >= 1.5 * qtblendTurning.fps));
        std::printf("goal CPU per frame <= melt's, both turning: %s\n",
            verdict(turning.cpuMsPerFrame <= qtblendTurning.cpuMsPerFrame));
    }
    printShapedRows(folder);
    const double budgets = Cache::ImageCache::defaultSize + Cache::VramCache::defaultSize
        + static_cast<double>(Platform::Gpu::TexturePool::defaultBudget >> 20);
    std::printf("peak memory %.0f MB; cache budgets (image %d + VRAM %d + texture pool %llu) %.0f MB: %s\n",
        ours.peakMegabytes, Cache::ImageCache::defaultSize, Cache::VramCache::defaultSize,
        static_cast<unsigned long long>(Platform::Gpu::TexturePool::defaultBudget >> 20), budgets,
        ours.peakMegabytes <= budgets ? "within" : "OVER");
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

int main(int argc, char** argv) { return Bench::runBenchmarks(argc, argv, comparePeers); }
