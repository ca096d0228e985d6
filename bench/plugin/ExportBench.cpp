// Export speed: 300 frames of a 1920 × 1080, 30 fps scene (a colour background, one
// blurred and scaled image and a title) written as uncompressed AVI by our export, and the
// same composition written as raw-video AVI by ffmpeg and by melt (8 threads) in the same
// run. Prints the rates and our ratio over each peer. melt does the same work as ours: the
// picture blurred by its box blur twice at our radius, given by the parameters the
// installed version names (as ffmpeg's boxblur radius:2 does), composed with
// qtblend (its transform-and-compose transition), the title, and its file flushed to the
// disk before it is timed as done; its start-up (a run of one frame) is taken off its time.
// Ours renders on as many render workers as the cores and the renderer ask for; the same
// export of the first 120 frames on 4, 1, 2 and 8 workers (three times each, the median
// and the spread) shows where more stop helping, the default count marked; four first in
// this fresh process (the first export of a process starts its effects on every worker at
// once). As the editor makes its workers once, each count's workers export those frames
// once before they are timed, and the rounds below run on one set of workers.
// Our time also holds the flush of the file to the disk before it takes the target's name
// (as every export of ours is); melt's is flushed as well, ffmpeg's stays in the page
// cache. Ours and melt then take turns for three rounds, and each is
// compared at its best. The export of an empty scene of the same size is the floor under
// any export on this machine. With a folder argument the files are kept there for a look.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <QImage>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/input/TextObjectInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/FontManager.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "plugin/AviFileSaveFile.h"
#include "plugin/RenderFrameSource.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "support/GpuStart.h"
#include "support/StillImageFile.h"

namespace {

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
constexpr int frameCount = 300;
// The picture: 640 × 360 drawn at 200 %, centred, over the background colour (40, 80, 160).
constexpr int imageWidth = 640;
constexpr int imageHeight = 360;
// The picture is blurred before it is scaled: a range of 10 is two box passes of radius 5
// per axis, with the size kept (edges repeated), as ffmpeg's boxblur=5:2 does.
constexpr int blurRange = 10;
constexpr int boxRadius = blurRange / 2;
// The title: white DejaVu Sans of 72 pixels, centred 400 pixels above the frame's centre.
constexpr const char* titleText = "vetrel2";
constexpr const wchar_t* titleFamily = L"DejaVu Sans";
constexpr const char* titleFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int titleSize = 72;
constexpr int titleAbove = 400;

class ImageFiles : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo || path.empty())
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time (user and system, every thread) of this process or of its waited-for
// children: on a shared machine it shows the work done apart from the waiting for cores.
double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// The parameters by which melt's box_blur takes the radius of ours, as the installed
// version describes the filter: newer ones take hradius and vradius, each in percent of
// the picture's width where 100 is a tenth of it; older ones hori and vert in pixels. A
// parameter the filter does not know is ignored, and it blurs at its default radius.
struct MeltBlurRadius {
    std::string arguments; // for the command line
    std::string said; // which, for the output
};

const MeltBlurRadius& meltBoxBlurRadius()
{
    static const MeltBlurRadius radius = [] {
        std::string description;
        if (FILE* query = popen("melt -query filter=box_blur 2>/dev/null", "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, query)) > 0;)
                description.append(buffer, n);
            pclose(query);
        }
        const auto knows = [&](const char* parameter) {
            return description.find(std::string("identifier: ") + parameter + "\n") != std::string::npos;
        };
        char number[32];
        if (knows("hradius") && knows("vradius")) {
            std::snprintf(number, sizeof number, "%g", boxRadius * 1000.0 / imageWidth);
            return MeltBlurRadius { std::string("hradius=") + number + " vradius=" + number,
                std::string("hradius=vradius=") + number + " (percent of the picture's width, 100 = a tenth: "
                    + std::to_string(boxRadius) + " px of its " + std::to_string(imageWidth) + "), twice" };
        }
        if (knows("hori") && knows("vert")) {
            const std::string pixels = std::to_string(boxRadius);
            return MeltBlurRadius { "hori=" + pixels + " vert=" + pixels, "hori=vert=" + pixels + " (pixels), twice" };
        }
        return MeltBlurRadius { "",
            "its default: the installed box_blur names neither hradius/vradius nor "
            "hori/vert (melt -query filter=box_blur), so the peer's blur is not ours" };
    }();
    return radius;
}

} // namespace

int main(int argc, char** argv)
{
    std::string reason;
    if (!TestSupport::gpuAvailable(reason)) {
        std::printf("skipped: no GPU device: %s\n", reason.c_str());
        return 0;
    }
    const bool keep = argc > 1;
    const auto folder
        = keep ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "vetrel2-export-bench";
    std::filesystem::create_directories(folder);
    const std::string imagePath = (folder / "picture.png").string();
    {
        QImage picture(imageWidth, imageHeight, QImage::Format_ARGB32);
        picture.fill(QColor(200, 60, 60));
        for (int y = 0; y < imageHeight; y += 8)
            for (int x = 0; x < imageWidth; ++x)
                picture.setPixelColor(x, y, QColor(240, 240, 40));
        picture.save(QString::fromStdString(imagePath), "png");
    }

    System::IniFile systemConf;
    systemConf.loadMemory(
        "[Config]\r\nPixelFormat=10\r\nMaskFormat=65\r\nShadowBufferSize=1024\r\n"
        "[YUV2RGB]\r\n0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
        "[RGB2YUV]\r\n0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n");
    System::IniFile settings;
    System::Singleton<Media::Direct3DService>::Hold direct3D(systemConf, nullptr);
    System::Singleton<Shader::SamplerStateList>::Hold samplers;
    System::Singleton<Shader::BlendStateList>::Hold blends;
    System::Singleton<Shader::RasterizerStateList>::Hold rasterizers;
    System::Singleton<Shader::ShaderSet>::Hold shaderSet;
    System::Singleton<Media::FontManager>::Hold fonts("en-US", titleFamily);
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<ImageFiles>(), settings);
    Edit::EditService edit(nullptr, nullptr, nullptr);
    {
        Edit::UpdateSection section(edit);
        auto scene = edit.project.getOrCreateScene(0);
        scene->width = frameWidth;
        scene->height = frameHeight;
        scene->background = { 40 / 255.0f, 80 / 255.0f, 160 / 255.0f, 1.0f };
        edit.setCurrentScene(0);
        auto object = scene->addObject(0, 0, frameCount - 1);
        auto input = std::make_shared<Effect::ImageFileInput>();
        input->assignFile(System::toWide(imagePath));
        auto blur = std::make_shared<Effect::BokashiFilter>();
        auto output = std::make_shared<Effect::VideoOutput>();
        object->effects = { input, output, blur }; // filters follow the standard output in the list
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        for (int i = 0; i < static_cast<int>(output->zoom.values.size()); ++i)
            output->zoom.setValue(200, i);
        for (int i = 0; i < static_cast<int>(blur->range.values.size()); ++i)
            blur->range.setValue(blurRange, i);
        blur->keepSize.value = 1;

        auto title = scene->addObject(1, 0, frameCount - 1);
        auto text = std::make_shared<Effect::TextObjectInput>();
        text->text.text = System::toWide(titleText);
        auto titleOutput = std::make_shared<Effect::VideoOutput>();
        title->effects = { text, titleOutput };
        for (auto& effect : title->effects)
            Edit::EffectManager::resizeItemValues(*effect, title->sectionCount());
        text->alignment.value = 4; // 中央揃え[中]: the text's middle at the object's position
        for (int i = 0; i < static_cast<int>(text->size.values.size()); ++i)
            text->size.setValue(titleSize, i);
        for (int i = 0; i < static_cast<int>(titleOutput->y.values.size()); ++i)
            titleOutput->y.setValue(-titleAbove, i);
        scene->updateLayer();

        // The floor: the same frames with nothing on them but the background.
        auto empty = edit.project.getOrCreateScene(1);
        empty->width = frameWidth;
        empty->height = frameHeight;
        empty->background = scene->background;
        empty->updateLayer();
    }
    Render::RenderVideoWorker worker(edit, Render::RenderVideoWorker::Settings {});

    Plugin::OutputFile::SceneFormat format;
    format.width = frameWidth;
    format.height = frameHeight;
    Plugin::OutputFile::Caches exportCaches;
    const std::string ours = (folder / "ours.avi").string();
    // The export of frames 0 … last through the pool: seconds and processor seconds.
    auto exportThrough = [&](Render::RenderWorkerPool& pool, int last, int32_t sceneId = 0) {
        auto source = std::make_shared<Plugin::RenderFrameSource>(pool, [sceneId] { return sceneId; });
        format.lastFrame = last;
        const double cpuStart = cpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        {
            Plugin::AviFileSaveFile file(System::toWide(ours), format, source, exportCaches, L"RGB24bit", L"PCM16bit");
            file.save();
        }
        return std::pair { seconds(std::chrono::steady_clock::now() - start), cpuSeconds(RUSAGE_SELF) - cpuStart };
    };

    // The editor makes its render workers once, at start-up: each count's workers export
    // the frames once (their contexts made, their programs compiled) before the timed run.
    constexpr int sweepFrames = 120;
    // Three timed exports on each count: the median, and the spread a shared machine gives.
    constexpr int sweepRounds = 3;
    const std::string renderer = Render::RenderWorkerPool::rendererInUse();
    const int workers = Render::RenderWorkerPool::workersFor(Render::RenderWorkerPool::usableCores(), renderer);
    std::printf("export of %d frames by number of render workers (%u cores, renderer %s: %s, so %d by default), "
                "after one untimed export on them; the median of %d:\n",
        sweepFrames, Render::RenderWorkerPool::usableCores(), renderer.c_str(),
        Render::RenderWorkerPool::isSoftwareRenderer(renderer) ? "software" : "GPU", workers, sweepRounds);
    for (const int count : { 4, 1, 2, 8 }) {
        Render::RenderWorkerPool pool(worker, worker.settings(), count);
        exportThrough(pool, sweepFrames - 1);
        std::vector<double> rates, cpus;
        for (int round = 0; round < sweepRounds; ++round) {
            const auto [s, cpu] = exportThrough(pool, sweepFrames - 1);
            rates.push_back(sweepFrames / s);
            cpus.push_back(1000 * cpu / sweepFrames);
        }
        std::sort(rates.begin(), rates.end());
        std::sort(cpus.begin(), cpus.end());
        static_assert(sweepRounds == 3, "the median below is the middle of three");
        std::printf("  %d worker%s: %.1f fps (%.1f to %.1f), %.1f ms of processor time per frame (%.1f to %.1f)%s\n",
            count, count == 1 ? " " : "s", rates[1], rates.front(), rates.back(), cpus[1], cpus.front(), cpus.back(),
            count == workers ? " (the default)" : "");
    }

    Render::RenderWorkerPool pool(worker, worker.settings(), workers);
    exportThrough(pool, sweepFrames - 1);
    auto [ourSeconds, ourCpu] = exportThrough(pool, frameCount - 1);
    // Best of two: the bound below which no composition's export of this size can run here.
    auto [floorSeconds, floorCpu] = exportThrough(pool, frameCount - 1, 1);
    {
        const auto [s, cpu] = exportThrough(pool, frameCount - 1, 1);
        floorSeconds = std::min(floorSeconds, s);
        floorCpu = std::min(floorCpu, cpu);
    }

    const std::string theirs = (folder / "ffmpeg.avi").string();
    const std::string command
        = "ffmpeg -y -v error -f lavfi -i color=c=0x2850A0:s=1920x1080:r=30 -loop 1 -framerate 30 -i '" + imagePath
        + "' -filter_complex '[1:v]boxblur=" + std::to_string(boxRadius)
        + ":2,scale=1280:720[s];[0:v][s]overlay=320:180:format=rgb,drawtext=fontfile=" + titleFontFile + ":text="
        + titleText + ":fontsize=" + std::to_string(titleSize) + ":fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2-"
        + std::to_string(titleAbove) + "' -frames:v 300 -c:v rawvideo -pix_fmt bgr24 -an '" + theirs + "'";
    const auto theirStart = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double theirSeconds = seconds(std::chrono::steady_clock::now() - theirStart);
    const double theirCpu = cpuSeconds(RUSAGE_CHILDREN);
    std::error_code ignored;
    if (!keep)
        std::filesystem::remove(theirs, ignored); // its unwritten bytes would load the disk under the rounds below

    std::printf("export 300 frames 1920x1080 30fps: colour background (40,80,160) + a 640x360 image blurred (ours: "
                "ぼかし range %d, size kept; ffmpeg: boxblur %d:2) then scaled to 200%% at the centre + the title "
                "\"%s\" in white DejaVu Sans %d px centred %d px above the middle (ours: a text object; ffmpeg: "
                "drawtext)\n",
        blurRange, boxRadius, titleText, titleSize, titleAbove);
    std::printf("  ours   (uncompressed AVI, 24-bit, %d render workers): %.2f s, %.1f fps, %.1f s of processor time\n",
        workers, ourSeconds, frameCount / ourSeconds, ourCpu);
    if (status != 0) {
        std::printf("  ffmpeg did not run (exit %d); is it installed? (scripts/setup-deps)\n", status);
    } else {
        std::printf("  ffmpeg (raw-video AVI, bgr24):     %.2f s, %.1f fps, %.1f s of processor time\n", theirSeconds,
            frameCount / theirSeconds, theirCpu);
        std::printf("  ratio ours / ffmpeg: %.2f\n", theirSeconds / ourSeconds);
    }

    // melt writes the same raw-video AVI with 8 threads of its own; the title is its text
    // filter centred in a band whose middle is 400 px above the frame's. Its Qt transition
    // refuses to start unless a display is named, though it draws off-screen.
    const std::string meltFile = (folder / "melt.avi").string();
    const char* display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "" : "DISPLAY=:none ";
    const std::string boxBlur = " -attach box_blur " + meltBoxBlurRadius().arguments;
    const auto meltCommandOf = [&](int last) {
        return std::string(display)
            + "QT_QPA_PLATFORM=offscreen melt -silent -profile atsc_1080p_30 color:0x2850A0ff out="
            + std::to_string(last) + " -track '" + imagePath + "' out=" + std::to_string(last) + boxBlur + boxBlur
            + " -transition qtblend a_track=0 b_track=1 'rect=320 180 1280 720 1' distort=1 -filter text argument="
            + titleText + " family='DejaVu Sans' size=" + std::to_string(titleSize)
            + " fgcolour=0xffffffff bgcolour=0x00000000 halign=center valign=middle geometry=0/0:1920x"
            + std::to_string(2 * (frameHeight / 2 - titleAbove)) + " -consumer 'avformat:" + meltFile
            + "' vcodec=rawvideo pix_fmt=bgr24 an=1 real_time=-8 terminate_on_pause=1 >/dev/null 2>&1 && sync '"
            + meltFile + "'";
    };
    const std::string meltCommand = meltCommandOf(frameCount - 1);
    // Its start-up: the same command for one frame, best of two.
    double meltStartSeconds = HUGE_VAL, meltStartCpu = HUGE_VAL;
    for (int i = 0; i < 2; ++i) {
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(meltCommandOf(0).c_str()) == 0) {
            meltStartSeconds = std::min(meltStartSeconds, seconds(std::chrono::steady_clock::now() - start));
            meltStartCpu = std::min(meltStartCpu, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
        }
    }
    if (meltStartSeconds == HUGE_VAL)
        meltStartSeconds = meltStartCpu = 0;
    // melt's rate swings by a third from run to run here, so it and ours take turns for a
    // few rounds and each is compared at its best (fewest seconds, least processor time).
    constexpr int rounds = 3;
    double meltSeconds = 0, meltCpu = 0;
    bool meltRan = true;
    for (int round = 0; round < rounds && meltRan; ++round) {
        if (round > 0) {
            const auto [s, cpu] = exportThrough(pool, frameCount - 1);
            ourSeconds = std::min(ourSeconds, s);
            ourCpu = std::min(ourCpu, cpu);
        }
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
        const auto meltStart = std::chrono::steady_clock::now();
        const int meltStatus = std::system(meltCommand.c_str());
        const double s = seconds(std::chrono::steady_clock::now() - meltStart);
        const double cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
        std::error_code missing;
        meltRan = meltStatus == 0 && std::filesystem::file_size(meltFile, missing) != 0 && !missing;
        if (!meltRan)
            std::printf("  melt did not run (exit %d); is it installed? (scripts/bench installs it)\n", meltStatus);
        // The frames only: the start-up run took one frame with it, so the rest are 299
        // frames, scaled to 300.
        const double perFrames = static_cast<double>(frameCount) / (frameCount - 1);
        const double frameSeconds = (s - meltStartSeconds) * perFrames, frameCpu = (cpu - meltStartCpu) * perFrames;
        meltSeconds = round == 0 ? frameSeconds : std::min(meltSeconds, frameSeconds);
        meltCpu = round == 0 ? frameCpu : std::min(meltCpu, frameCpu);
        // Its bytes are still unwritten in the page cache: gone with the file, they do not
        // load the disk under our next round.
        if (!keep || round + 1 < rounds)
            std::filesystem::remove(meltFile, missing);
    }
    if (meltRan) {
        std::printf("  best of %d rounds, ours and melt in turn:\n", rounds);
        std::printf(
            "  ours   (uncompressed AVI, 24-bit, %d render workers): %.2f s, %.1f fps, %.1f s of processor time\n",
            workers, ourSeconds, frameCount / ourSeconds, ourCpu);
        std::printf("  melt   (raw-video AVI, bgr24, 8 threads, box blur twice, qtblend, synced; start-up of %.2f s "
                    "taken off): %.2f s, %.1f fps, %.1f s of processor time\n",
            meltStartSeconds, meltSeconds, frameCount / meltSeconds, meltCpu);
        std::printf("  melt's blur radius: %s\n", meltBoxBlurRadius().said.c_str());
        // The empty scene's export still clears, reads back, converts and writes every
        // frame, and flushes the file to the disk before it takes its name; melt's bytes
        // stay in the page cache. Where this ratio is under the goal, the disk or the read
        // back bounds every export here, whatever it draws, and the goal's line says so.
        const double floorRatio = meltSeconds / floorSeconds;
        char floorNote[96] {};
        if (floorRatio < 1.5)
            std::snprintf(floorNote, sizeof floorNote, " (floor: the background alone is %.2fx melt)", floorRatio);
        std::printf("  ratio ours / melt: %.2f (goal >= 1.5: %s%s); processor time ours / melt: %.2f (goal <= 1)\n",
            meltSeconds / ourSeconds, meltSeconds >= 1.5 * ourSeconds ? "met" : "NOT met",
            meltSeconds >= 1.5 * ourSeconds ? "" : floorNote, ourCpu / meltCpu);
        std::printf(
            "  floor (the background only, %d render workers): %.2f s, %.1f fps, %.1f s of processor time; ratio "
            "floor / melt: %.2f (no export of ours can beat this ratio here)\n",
            workers, floorSeconds, frameCount / floorSeconds, floorCpu, floorRatio);
    }
    if (!keep)
        std::filesystem::remove_all(folder);
    return 0;
}
