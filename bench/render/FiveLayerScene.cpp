// Pictures, objects and services of the five-layer scene.
#include "FiveLayerScene.h"

#include <QColor>
#include <QImage>

#include "builtin/input/ImageFileInput.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"
#include "support/StillImageFile.h"

namespace Bench {

// The file is named after the layer alone and an existing one is kept, so repeated layers share
// one picture. After a change to a layer's size or colour, a folder that still holds the old file
// goes on giving the old picture. The folder must already exist.
std::filesystem::path writeLayerImage(const std::filesystem::path& folder, const SceneLayer& layer)
{
    const auto path = folder / (std::string(layer.name) + ".png");
    if (!std::filesystem::exists(path)) {
        QImage picture(layer.width, layer.height, QImage::Format_ARGB32);
        picture.fill(QColor(layer.red, layer.green, layer.blue));
        picture.save(QString::fromStdString(path.string()), "png");
    }
    return path;
}

std::vector<SceneLayer> layersOf(const SceneShape& shape)
{
    // The cast keeps the fraction: 720 over 1080 gives 0.667, where integer division would give 0.
    const double scale = static_cast<double>(shape.height) / frameHeight;
    std::vector<SceneLayer> layers;
    for (int i = 0; i < shape.layers; ++i) {
        SceneLayer layer = fiveLayers[static_cast<size_t>(i) % fiveLayers.size()];
        // Counts the full rounds of the five layers before this one. In a 1080-line shape of ten
        // layers, index 7 is the translucent layer in round 1, so its x is 300 + 24 = 324 and its
        // y is 16.
        const int repeat = i / static_cast<int>(fiveLayers.size());
        layer.zoom *= scale;
        layer.x = (layer.x + 24 * repeat) * scale;
        layer.y = (layer.y + 16 * repeat) * scale;
        // Added after the scaling, so the shift is the same fraction of a pixel at every frame
        // size.
        if (shape.offWholePixels) {
            layer.x += 0.5;
            layer.y += 0.25;
        }
        layers.push_back(layer);
    }
    return layers;
}

namespace {

// Shared by both scene builders. Layers go to consecutive indices from firstLayer in list order,
// and the first one's output is returned, or null for an empty list.
std::shared_ptr<Effect::VideoOutput> addLayers(Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame,
    int firstLayer, int width, int height, const std::vector<SceneLayer>& layers, bool turning)
{
    scene.width = width;
    scene.height = height;
    scene.videoRate = 30;
    scene.videoScale = 1;
    // Writes the value to every point, so the item stays constant along the object. An item
    // without values still gets a setValue at index 0.
    const auto set = [](Effect::EffectItemNumber& item, double value) {
        for (int i = 0; i < std::max(1, static_cast<int>(item.values.size())); ++i)
            item.setValue(value, i);
    };
    std::shared_ptr<Effect::VideoOutput> first;
    int layerIndex = firstLayer;
    for (const SceneLayer& layer : layers) {
        auto object = scene.addObject(layerIndex++, 0, lastFrame);
        auto input = std::make_shared<Effect::ImageFileInput>();
        input->assignFile(System::toWide(writeLayerImage(folder, layer).string()));
        auto output = std::make_shared<Effect::VideoOutput>();
        object->effects = { input, output };
        // Has to come before the set calls below, which write as many points as the item then
        // holds.
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        set(output->zoom, layer.zoom);
        set(output->rotationZ, layer.rotation);
        if (turning) {
            // Straight from the first frame's angle to the last one's: the same angle at
            // every frame as the peer's keyframes give.
            output->rotationZ.movement = Effect::MovementList::find(L"直線移動");
            // Point 0 keeps the starting angle set above and point 1 gets the final one. With
            // lastFrame 1000 the layer that starts at 30 degrees ends at 30 + 0.05 * 1000 = 80.
            output->rotationZ.resizeValues(2);
            output->rotationZ.setValue(layer.rotation + turnDegreesPerFrame * lastFrame, 1);
        }
        set(output->transparency, layer.transparency);
        set(output->x, layer.x);
        set(output->y, layer.y);
        output->blendMode.value = layer.blendMode;
        if (!first)
            first = output;
    }
    scene.updateLayer();
    return first;
}

} // namespace

std::shared_ptr<Effect::VideoOutput> addFiveLayers(
    Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame, int firstLayer, bool turning)
{
    // Copies the fixed table into a vector so that both builders can go through addLayers.
    return addLayers(scene, folder, lastFrame, firstLayer, frameWidth, frameHeight,
        std::vector<SceneLayer>(fiveLayers.begin(), fiveLayers.end()), turning);
}

void addShapedLayers(Edit::Scene& scene, const std::filesystem::path& folder, int lastFrame, const SceneShape& shape)
{
    addLayers(scene, folder, lastFrame, 0, shape.width, shape.height, layersOf(shape), false);
}

std::shared_ptr<Cache::InputAccess::File> StillImageFiles::getInputFile(const std::wstring& path, int kind)
{
    // Only video requests with a path get a file, and each such call makes a new one.
    if (kind != kindVideo || path.empty())
        return nullptr;
    return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
}

// The holders are pointers filled in here because direct3D is built from systemConf, which must be
// loaded first. As systemConf is declared before them, it is also destroyed after them.
GpuServices::GpuServices()
{
    systemConf.loadMemory(
        "[Config]\r\nPixelFormat=10\r\nMaskFormat=65\r\nShadowBufferSize=1024\r\n"
        "[YUV2RGB]\r\n0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
        "[RGB2YUV]\r\n0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n");
    direct3D = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(systemConf, nullptr);
    samplers = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
    blends = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
    rasterizers = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
    shaderSet = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
}

} // namespace Bench
