// The least pixel work a frame of each row of frameRows takes through our own GPU path
// (the pass described as a value and run, then the wait for the GPU), in the working
// format, measured in the same run as the frames themselves:
// - one full-frame pass that reads one texture and writes every pixel once, in the cheapest
//   form a pass takes here (Bench::computeCopy): no frame can be composed for less;
// - one such pass per layer over the layer's own pixels (as many as it covers on the
//   frame), reading its picture at that size: the least a draw per layer costs.
// Beside them, two forms of composing the frame in one pass that the editor does not take,
// measured here against its draws (its frame rows): a full-frame fragment pass that reads
// each layer's picture through the layer's transform (linear sampling, transparent
// outside the picture), blends it over the layers beneath in the normal mode in registers
// and writes each pixel once; and the same pass drawn by tiles of 64 pixels, each tile
// reading only the layers that reach it. Both take one sample a layer, also where a layer
// is drawn smaller than its picture and the editor averages its footprint (the 720p rows),
// and still spend more CPU on llvmpipe than the editor's draws of one layer after another.
// CPU time is the whole process's, per frame, as the frame rows give theirs.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../media/GpuBench.h"
#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/DrawPass.h"
#include "media/ImageBuffer.h"
#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Fence.h"

namespace {

enum class FloorKind { fullFrame, perLayer, onePass, onePassTiled };

// The sampler entry of the shared list that samples linearly and reads transparent black
// outside the picture, as the object draws sample.
constexpr int samplerBorder = 0;

// A picture of the size in the working format, one colour throughout.
std::unique_ptr<Media::ResourceBuffer> picture(uint32_t width, uint32_t height, const Bench::SceneLayer& layer)
{
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, width, height);
    uint8_t* pixels = image->pixels.data();
    for (size_t i = 0; i < size_t { width } * height; ++i, pixels += 4) {
        pixels[0] = static_cast<uint8_t>(layer.red);
        pixels[1] = static_cast<uint8_t>(layer.green);
        pixels[2] = static_cast<uint8_t>(layer.blue);
        pixels[3] = 255;
    }
    return std::make_unique<Media::ResourceBuffer>(*image, Media::ColorInfo { 0, 1 });
}

// The pixel program that composes count layers, bottom first: layer i's picture in
// texture slot i, and in constants 2i and 2i + 1 the rows that take a pixel's centre to
// the picture's texture coordinate, with the layer's alpha in the first row's w.
std::string onePassSource(size_t count, uint32_t drawn = ~0u)
{
    std::string source = "SamplerState smp : register(s0);\n";
    for (size_t i = 0; i < count; ++i)
        source += "Texture2D layer" + std::to_string(i) + " : register(t" + std::to_string(i) + ");\n";
    source += "cbuffer Layers : register(b0) { float4 rows[" + std::to_string(2 * count) + "]; };\n";
    source += "float4 main(float4 pos : SV_Position) : SV_Target\n{\n    float3 p = float3(pos.xy, 1);\n"
              "    float4 c = 0;\n";
    for (size_t i = 0; i < count; ++i) {
        if (!(drawn >> i & 1))
            continue;
        const std::string u = std::to_string(2 * i), v = std::to_string(2 * i + 1);
        source += "    {\n        float4 s = layer" + std::to_string(i) + ".SampleLevel(smp, float2(dot(rows[" + u
            + "].xyz, p), dot(rows[" + v + "].xyz, p)), 0) * rows[" + u
            + "].w;\n        c = s + c * (1 - s.a);\n    }\n";
    }
    return source + "    return c;\n}\n";
}

// The constants of onePassSource for the layers on a frame of the size: each layer's
// inverse transform (offset from the frame's centre, turn clockwise, zoom) from a target
// pixel to its picture's texture coordinate.
Media::ConstantBytes onePassConstants(const std::vector<Bench::SceneLayer>& layers, int width, int height)
{
    std::vector<float> rows;
    for (const Bench::SceneLayer& layer : layers) {
        const double turn = layer.rotation * std::numbers::pi / 180, zoom = layer.zoom / 100;
        const double cx = width / 2.0 + layer.x, cy = height / 2.0 + layer.y;
        const double c = std::cos(turn) / zoom, s = std::sin(turn) / zoom;
        const double w = layer.width, h = layer.height;
        // The picture's point of a pixel: turned back about the layer's centre, unzoomed.
        const std::array<double, 6> u { c / w, s / w, (-c * cx - s * cy) / w + 0.5, -s / h, c / h,
            (s * cx - c * cy) / h + 0.5 };
        const auto alpha = static_cast<float>(1 - layer.transparency / 100);
        rows.insert(rows.end(),
            { static_cast<float>(u[0]), static_cast<float>(u[1]), static_cast<float>(u[2]), alpha,
                static_cast<float>(u[3]), static_cast<float>(u[4]), static_cast<float>(u[5]), 0 });
    }
    return Media::constantBytes(rows.data(), rows.size() * sizeof(float));
}

// The layer's corners on a frame of the size, in pixels.
std::array<std::array<double, 2>, 4> cornersOf(const Bench::SceneLayer& layer, int width, int height)
{
    const double turn = layer.rotation * std::numbers::pi / 180, zoom = layer.zoom / 100;
    const double cx = width / 2.0 + layer.x, cy = height / 2.0 + layer.y;
    const double c = std::cos(turn), s = std::sin(turn);
    std::array<std::array<double, 2>, 4> corners {};
    const std::array<std::array<double, 2>, 4> unit { { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } } };
    for (size_t i = 0; i < 4; ++i) {
        const double x = unit[i][0] * layer.width * zoom / 2, y = unit[i][1] * layer.height * zoom / 2;
        corners[i] = { cx + c * x - s * y, cy + s * x + c * y };
    }
    return corners;
}

// Whether the quad of these corners comes within a pixel of the box (left, top, right,
// bottom): no axis of the box or of the quad's edges separates them.
bool touches(const std::array<std::array<double, 2>, 4>& quad, const std::array<double, 4>& box)
{
    const std::array<std::array<double, 2>, 4> boxCorners { { { box[0], box[1] }, { box[2], box[1] },
        { box[2], box[3] }, { box[0], box[3] } } };
    std::vector<std::array<double, 2>> axes { { 1, 0 }, { 0, 1 } };
    for (size_t i = 0; i < 4; ++i)
        axes.push_back({ quad[(i + 1) % 4][1] - quad[i][1], quad[i][0] - quad[(i + 1) % 4][0] });
    for (const auto& axis : axes) {
        const double length = std::hypot(axis[0], axis[1]);
        double quadLow = HUGE_VAL, quadHigh = -HUGE_VAL, boxLow = HUGE_VAL, boxHigh = -HUGE_VAL;
        for (size_t i = 0; i < 4; ++i) {
            const double q = (quad[i][0] * axis[0] + quad[i][1] * axis[1]) / length;
            const double b = (boxCorners[i][0] * axis[0] + boxCorners[i][1] * axis[1]) / length;
            quadLow = std::min(quadLow, q), quadHigh = std::max(quadHigh, q);
            boxLow = std::min(boxLow, b), boxHigh = std::max(boxHigh, b);
        }
        if (quadHigh + 1 < boxLow || boxHigh + 1 < quadLow)
            return false;
    }
    return true;
}

// The passes of one floor of a shape, made once: the pictures, the targets, the programs.
class FloorPasses {
public:
    FloorPasses(const Bench::SceneShape& shape, FloorKind kind)
    {
        const auto width = static_cast<uint32_t>(shape.width), height = static_cast<uint32_t>(shape.height);
        const std::vector<Bench::SceneLayer> layers = Bench::layersOf(shape);
        switch (kind) {
        case FloorKind::fullFrame:
            addCopy(picture(width, height, layers.front()));
            break;
        case FloorKind::perLayer:
            for (const Bench::SceneLayer& layer : layers) {
                const double zoom = layer.zoom / 100;
                addCopy(picture(static_cast<uint32_t>(std::lround(layer.width * zoom)),
                    static_cast<uint32_t>(std::lround(layer.height * zoom)), layer));
            }
            break;
        case FloorKind::onePass:
        case FloorKind::onePassTiled: {
            // The frame whole, or in tiles of 64 pixels where each tile reads only the
            // layers that reach it, and the tiles that read the same layers are drawn
            // together.
            const int tile = kind == FloorKind::onePass ? std::max(shape.width, shape.height) : 64;
            std::map<uint32_t, std::vector<uint8_t>> tilesOf;
            std::vector<std::array<std::array<double, 2>, 4>> quads;
            for (const Bench::SceneLayer& layer : layers)
                quads.push_back(cornersOf(layer, shape.width, shape.height));
            for (int top = 0; top < shape.height; top += tile)
                for (int left = 0; left < shape.width; left += tile) {
                    const std::array<double, 4> box { double(left), double(top),
                        double(std::min(left + tile, shape.width)), double(std::min(top + tile, shape.height)) };
                    uint32_t drawn = 0;
                    for (size_t i = 0; i < quads.size(); ++i)
                        if (touches(quads[i], box))
                            drawn |= 1u << i;
                    // Two triangles of the tile in clip positions, joined to the strip by
                    // repeating the first and last corner.
                    const auto clipX = [&](double x) { return static_cast<float>(x / shape.width * 2 - 1); };
                    const auto clipY = [&](double y) { return static_cast<float>(1 - y / shape.height * 2); };
                    const float l = clipX(box[0]), r = clipX(box[2]), t = clipY(box[1]), b = clipY(box[3]);
                    const std::array<float, 18> strip { l, b, 0, l, b, 0, r, b, 0, l, t, 0, r, t, 0, r, t, 0 };
                    auto& bytes = tilesOf[drawn];
                    const auto* raw = reinterpret_cast<const uint8_t*>(strip.data());
                    bytes.insert(bytes.end(), raw, raw + sizeof strip);
                }
            for (size_t i = 0; i < layers.size(); ++i)
                pictures_.push_back(picture(
                    static_cast<uint32_t>(layers[i].width), static_cast<uint32_t>(layers[i].height), layers[i]));
            targets_.push_back(Media::ResourceBuffer::createForOverwrite(width, height, pictures_.front()->format));
            static std::map<std::pair<size_t, uint32_t>, std::unique_ptr<Media::PixelShader>> programs;
            auto& set = System::Singleton<Shader::ShaderSet>::getInstance();
            for (auto& [drawn, vertices] : tilesOf) {
                auto& program = programs[{ layers.size(), drawn }];
                if (!program) {
                    program = std::make_unique<Media::PixelShader>();
                    program->compileFromMemory(
                        "tiled composition", onePassSource(layers.size(), drawn).c_str(), "main");
                }
                Media::DrawPass pass { .place = "tiled composition",
                    .target = targets_.back()->getTexture(),
                    .blend = pictures_.front()->blendStateList->get(4), // replace
                    .pixelShader = program.get() };
                for (size_t i = 0; i < layers.size(); ++i)
                    if (drawn >> i & 1)
                        pass.textures.push_back({ static_cast<int>(i), pictures_[i]->getTexture() });
                pass.sampler = pictures_.front()->samplerStateList->get(samplerBorder);
                pass.constantValues.push_back({ 0, onePassConstants(layers, shape.width, shape.height) });
                pass.vertexValues = std::move(vertices);
                pass.vertexStride = 12;
                pass.vertexProgram = &set.fullScreenProgram;
                passes_.push_back(std::move(pass));
            }
            break;
        }
        }
    }

    void draw() const
    {
        for (size_t i = 0; i < copies_; ++i)
            Bench::computeCopy(targets_[i]->getTexture(), pictures_[i]->getTexture());
        for (const Media::DrawPass& pass : passes_)
            Media::runDrawPass(pass);
        Platform::Gpu::Fence::place()->wait();
    }

private:
    // A copy of the picture into a target of its size.
    void addCopy(std::unique_ptr<Media::ResourceBuffer> source)
    {
        targets_.push_back(Media::ResourceBuffer::createForOverwrite(source->width, source->height, source->format));
        pictures_.push_back(std::move(source));
        ++copies_;
    }

    std::vector<std::unique_ptr<Media::ResourceBuffer>> pictures_;
    std::vector<std::unique_ptr<Media::ResourceBuffer>> targets_;
    size_t copies_ = 0; // the first pictures and targets, copied
    std::vector<Media::DrawPass> passes_;
};

void frameFloor(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto row = static_cast<size_t>(state.range(0));
    const auto kind = static_cast<FloorKind>(state.range(1));
    const Bench::SceneShape& shape = Bench::frameRows.at(row);
    state.SetLabel(std::string(shape.name)
        + (kind == FloorKind::fullFrame       ? ", one full-frame pass"
                : kind == FloorKind::perLayer ? ", one pass per layer"
                : kind == FloorKind::onePass  ? ", layers composed in one pass"
                                              : ", layers composed in one pass by tiles"));
    const FloorPasses passes(shape, kind);
    passes.draw(); // compiles the programs llvmpipe runs
    const double cpuBefore = Bench::processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        passes.draw();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    Bench::FloorFigures& floor = Bench::floorFigures(row);
    constexpr std::array kinds { &Bench::FloorFigures::fullFrame, &Bench::FloorFigures::perLayer,
        &Bench::FloorFigures::onePass, &Bench::FloorFigures::onePassTiled };
    Bench::FrameFigures& figures = floor.*kinds.at(static_cast<size_t>(kind));
    figures.valid = frames > 0 && seconds > 0;
    figures.fps = frames / seconds;
    figures.cpuMsPerFrame = (Bench::processCpuSeconds() - cpuBefore) * 1000 / frames;
    state.counters["cpu_ms_per_frame"] = figures.cpuMsPerFrame;
}
} // namespace

void Bench::registerFrameFloor()
{
    benchmark::RegisterBenchmark("frameFloor", frameFloor)
        ->ArgsProduct({ benchmark::CreateDenseRange(0, static_cast<int>(frameRows.size()) - 1, 1), { 0, 1, 2, 3 } })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

Bench::FloorFigures& Bench::floorFigures(size_t row)
{
    static std::array<FloorFigures, frameRows.size()> figures;
    return figures.at(row);
}
