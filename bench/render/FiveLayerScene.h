// The five-layer 1920 × 1080 scene that the frame benchmark renders and the peer programs
// compose: one row per layer, so every program gets the same pictures in the same places.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "render/InputAccess.h"

namespace Edit {
class Scene;
}
namespace Effect {
class VideoOutput;
}

namespace Bench {

struct SceneLayer {
    const char* name;
    int width;
    int height;
    int red, green, blue;
    double zoom; // percent
    double rotation; // degrees, clockwise
    double transparency; // percent
    double x, y; // centre's offset from the frame's centre, y downwards
    int blendMode; // 0 normal, 1 add, 3 multiply
};

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;

constexpr std::array<SceneLayer, 5> fiveLayers { {
    { "scaled", 960, 540, 40, 80, 160, 200, 0, 0, 0, 0, 0 },
    { "rotated", 800, 600, 200, 60, 60, 100, 30, 0, -300, 0, 0 },
    { "translucent", 900, 500, 60, 200, 60, 100, 0, 50, 300, 0, 0 },
    // Normal blending throughout: the peers' overlay and composite blend that way only.
    { "square", 700, 700, 90, 90, 30, 100, 0, 0, 0, 100, 0 },
    { "banner", 1200, 400, 220, 200, 120, 100, 0, 0, 0, -200, 0 },
} };

// The layer's picture as a PNG file in folder (written when missing); its path.
std::filesystem::path writeLayerImage(const std::filesystem::path& folder, const SceneLayer& layer);

// Adds the five layers to the scene as image objects over frames 0 … lastFrame (pictures
// written to folder) from firstLayer on, sizes the scene and tidies its layers; the first
// object's output.
std::shared_ptr<Effect::VideoOutput> addFiveLayers(
    Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame, int firstLayer = 0);

// Image files read as stills, the caches' source of the layers' pictures.
class StillImageFiles : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override;
    void clearFileCache() override { }
};

// The GPU services a render needs, in the working format of a default system.conf
// (16-bit float pixels), made in this order and released in the reverse one.
struct GpuServices {
    GpuServices();

    System::IniFile systemConf;
    std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> direct3D;
    std::unique_ptr<System::Singleton<Shader::SamplerStateList>::Hold> samplers;
    std::unique_ptr<System::Singleton<Shader::BlendStateList>::Hold> blends;
    std::unique_ptr<System::Singleton<Shader::RasterizerStateList>::Hold> rasterizers;
    std::unique_ptr<System::Singleton<Shader::ShaderSet>::Hold> shaderSet;
};

} // namespace Bench
