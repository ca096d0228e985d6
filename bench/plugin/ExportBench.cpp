// Export speed: 300 frames of a 1920 × 1080, 30 fps scene (a colour background and one
// scaled image) written as uncompressed AVI by our export, and the same composition
// written as raw-video AVI by ffmpeg in the same run. Prints both rates and their ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>

#include "builtin/ImageFileInput.h"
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
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Device.h"
#include "plugin/AviFileSaveFile.h"
#include "plugin/RenderFrameSource.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"
#include "support/StillImageFile.h"

namespace {

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
constexpr int frameCount = 300;
// The picture: 640 × 360 drawn at 200 %, centred, over the background colour (40, 80, 160).
constexpr int imageWidth = 640;
constexpr int imageHeight = 360;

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

} // namespace

int main()
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        std::printf("skipped: no GPU device: %s\n", reason.c_str());
        return 0;
    }
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-export-bench";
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
        auto output = std::make_shared<Effect::VideoOutput>();
        object->effects = { input, output };
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        for (int i = 0; i < static_cast<int>(output->zoom.values.size()); ++i)
            output->zoom.setValue(200, i);
        scene->updateLayer();
    }
    Render::RenderVideoWorker worker(edit, Render::RenderVideoWorker::Settings {});

    Plugin::OutputFile::SceneFormat format;
    format.width = frameWidth;
    format.height = frameHeight;
    format.lastFrame = frameCount - 1;
    auto source = std::make_shared<Plugin::RenderFrameSource>(worker, [] { return 0; });
    Plugin::OutputFile::Caches exportCaches;
    const std::string ours = (folder / "ours.avi").string();
    const auto ourStart = std::chrono::steady_clock::now();
    {
        Plugin::AviFileSaveFile file(System::toWide(ours), format, source, exportCaches, L"RGB24bit", L"PCM16bit");
        file.save();
    }
    const double ourSeconds = seconds(std::chrono::steady_clock::now() - ourStart);

    const std::string theirs = (folder / "ffmpeg.avi").string();
    const std::string command
        = "ffmpeg -y -v error -f lavfi -i color=c=0x285080:s=1920x1080:r=30 -loop 1 -framerate 30 -i '" + imagePath
        + "' -filter_complex '[1:v]scale=1280:720[s];[0:v][s]overlay=320:180' -frames:v 300 -c:v rawvideo "
          "-pix_fmt bgr24 -an '"
        + theirs + "'";
    const auto theirStart = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double theirSeconds = seconds(std::chrono::steady_clock::now() - theirStart);

    std::printf("export 300 frames 1920x1080 30fps: colour background + one scaled image "
                "(text and blur objects left out on both sides until they exist)\n");
    std::printf("  ours   (uncompressed AVI, 24-bit): %.2f s, %.1f fps\n", ourSeconds, frameCount / ourSeconds);
    if (status != 0) {
        std::printf("  ffmpeg did not run (exit %d); is it installed? (scripts/setup-deps)\n", status);
    } else {
        std::printf("  ffmpeg (raw-video AVI, bgr24):     %.2f s, %.1f fps\n", theirSeconds, frameCount / theirSeconds);
        std::printf("  ratio ours / ffmpeg: %.2f\n", theirSeconds / ourSeconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
