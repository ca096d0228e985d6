// The five-layer 1920 × 1080 scene that the frame benchmark renders and the peer programs
// compose: one row per layer, so every program gets the same pictures in the same places.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A row of the frame benchmark: the frame's size and how many layers it holds. The five
// layers are scaled with the frame's height and repeated, each repeat moved a little, up
// to the count; offWholePixels moves every one by a fraction of a pixel.
struct SceneShape {
    const char* name;
    int width;
    int height;
    int layers;
    bool offWholePixels;
};

// The five-layer scene itself.
constexpr SceneShape fiveLayerShape { "1080p, 5 layers", frameWidth, frameHeight, 5, false };

// The rows of the frame benchmark beside it: three frame sizes with the layers as placed
// and moved off whole pixels, and more or fewer layers.
constexpr std::array<SceneShape, 9> frameRows { {
    { "720p, 5 layers", 1280, 720, 5, false },
    { "720p, 5 layers, off pixels", 1280, 720, 5, true },
    { "1080p, 5 layers", 1920, 1080, 5, false },
    { "1080p, 5 layers, off pixels", 1920, 1080, 5, true },
    { "2160p, 5 layers", 3840, 2160, 5, false },
    { "2160p, 5 layers, off pixels", 3840, 2160, 5, true },
    { "1080p, 1 layer", 1920, 1080, 1, false },
    { "1080p, 10 layers", 1920, 1080, 10, false },
    { "1080p, 20 layers", 1920, 1080, 20, false },
} };

// How far every layer turns each frame in the turning variant of the scene, ours and
// melt's alike: a twentieth of a degree, so that no frame's transform is the last one's.
constexpr double turnDegreesPerFrame = 0.05;

// The layers of a scene of that shape, bottom first.
std::vector<SceneLayer> layersOf(const SceneShape& shape);

// The layer's picture as a PNG file in folder (written when missing); its path.
std::filesystem::path writeLayerImage(const std::filesystem::path& folder, const SceneLayer& layer);

// Adds the five layers to the scene as image objects over frames 0 … lastFrame (pictures
// written to folder) from firstLayer on, sizes the scene and tidies its layers; the first
// object's output. Turning ones turn by turnDegreesPerFrame each frame from their angle.
std::shared_ptr<Effect::VideoOutput> addFiveLayers(
    Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame, int firstLayer = 0, bool turning = false);
// The same for a scene of the shape, which it sizes, from layer 0 on.
void addShapedLayers(Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame, const SceneShape& shape);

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
