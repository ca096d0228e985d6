// The floor under every video filter: one full-screen pass that reads a 1920 x 1080
// working-format image (16-bit float RGBA) and writes a new one with no arithmetic,
// drawn the way the filters draw (a pooled target of the source's size, the pass
// described as a value and run, then the wait for the GPU). The variants beside it take
// one cost in or out at a time: how the shader reads (texel load, sampling with a nearest
// or a linear sampler, or a storage-image read), where the target comes from (a fresh
// texture, the pool, one target kept), blending, vertices sent through the context's
// ring, and the copy as a compute pass of eight pixels a thread (the cheapest pass over
// every pixel here); then the same pass in plain GL without this program's layer
// (llvmpipe's own cost, with the write alone and an image load beside it), a blank image,
// the copy a caller makes before writing, an 8-bit frame brought into the working format,
// the wait on an idle GPU, and the memory floor: the same bytes copied by memcpy on one
// thread and on every core. The table at the end puts each next to the floor pass, with
// the process's CPU time (steadier than wall time on a loaded machine) and the calling
// thread's own.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "../media/GpuBench.h"
#include "../render/BenchMain.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/DrawPass.h"
#include "media/ImageBuffer.h"
#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Texture.h"

namespace {

constexpr uint32_t width = 1920, height = 1080;
constexpr size_t frameBytes = size_t { width } * height * 8;

constexpr const char* loadSource = R"(
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(pos.xy, 0)); }
)";

// The texture coordinate of the pixel's centre, as filters that sample work it out.
constexpr const char* sampleSource = R"(
Texture2D source : register(t0);
SamplerState sampler0 : register(s0);
cbuffer Constants : register(b0) { float2 inverseSize; };
float4 main(float4 pos : SV_Position) : SV_Target { return source.Sample(sampler0, pos.xy * inverseSize); }
)";

// The texel read as a storage image (an unordered-access view), not as a texture.
constexpr const char* storageSource = R"(
RWTexture2D<float4> source : register(u1);
float4 main(float4 pos : SV_Position) : SV_Target { return source[int2(pos.xy)]; }
)";

struct Row {
    std::string name;
    double msPerFrame = 0;
    double cpuMsPerFrame = 0; // every thread of the process, the rasteriser's included
    double callerMsPerFrame = 0; // the thread that records the pass alone
};

// Wall-clock and process CPU time of the timed parts of a benchmark. The CPU time is
// the steadier figure on a loaded machine: the rasteriser's threads wait for a core
// there, which lengthens the pass without adding to the work.
// The calling thread's own CPU time is what the layer spends on a pass (binding,
// fences, pool) on top of the rasteriser; waiting for the GPU costs it none.
struct Spent {
    std::chrono::steady_clock::duration wall {};
    double cpuMs = 0;
    double callerMs = 0;
};

double cpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class Timed {
public:
    explicit Timed(Spent& spent)
        : spent_(spent)
    {
    }
    ~Timed()
    {
        spent_.wall += std::chrono::steady_clock::now() - wall_;
        spent_.cpuMs += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu_;
        spent_.callerMs += cpuMs(CLOCK_THREAD_CPUTIME_ID) - caller_;
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    Spent& spent_;
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    double caller_ = cpuMs(CLOCK_THREAD_CPUTIME_ID);
};

std::vector<Row>& rows()
{
    static std::vector<Row> list;
    return list;
}

void record(benchmark::State& state, const std::string& name, const Spent& spent)
{
    const double ms = std::chrono::duration<double, std::milli>(spent.wall).count() / double(state.iterations());
    const double cpu = spent.cpuMs / double(state.iterations());
    const double caller = spent.callerMs / double(state.iterations());
    state.counters["fps"] = 1000 / ms;
    state.counters["cpu_ms"] = cpu;
    state.counters["caller_ms"] = caller;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frameBytes) * 2);
    // Repetitions keep their best run: the machine is shared, the floor is the quick one.
    for (Row& row : rows()) {
        if (row.name == name) {
            row.msPerFrame = std::min(row.msPerFrame, ms);
            row.cpuMsPerFrame = std::min(row.cpuMsPerFrame, cpu);
            row.callerMsPerFrame = std::min(row.callerMsPerFrame, caller);
            return;
        }
    }
    rows().push_back({ name, ms, cpu, caller });
}

// A working-format picture with different values in every channel, so that nothing
// along the path can treat it as one colour.
std::unique_ptr<Media::ResourceBuffer> picture()
{
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, width, height);
    uint8_t* pixels = image->pixels.data();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x, pixels += 4) {
            pixels[0] = uint8_t(x * 255 / width);
            pixels[1] = uint8_t(y * 255 / height);
            pixels[2] = uint8_t(((x / 8) ^ (y / 8)) * 37);
            pixels[3] = 255;
        }
    return std::make_unique<Media::ResourceBuffer>(*image, Media::ColorInfo { 0, 1 });
}

enum class Read { load, sampleNearest, sampleLinear, storage, compute };
enum class Target { pooled, fresh, kept };

struct PassCase {
    const char* name;
    Read read = Read::load;
    Target target = Target::pooled;
    int blend = -1; // entry of the blend list; -1 none
    bool vertexRing = false;
};

const std::vector<PassCase>& passCases()
{
    static const std::vector<PassCase> list = {
        { "floor: load, pooled target" },
        { "sample, nearest sampler", Read::sampleNearest },
        { "sample, linear sampler", Read::sampleLinear },
        { "read as a storage image", Read::storage },
        { "fresh target texture", Read::load, Target::fresh },
        { "one target kept", Read::load, Target::kept },
        { "one target kept, blend over", Read::load, Target::kept, 0 },
        { "vertices through the ring", Read::load, Target::pooled, -1, true },
        { "compute, 8 pixels a thread", Read::compute },
    };
    return list;
}

struct Shaders {
    Media::PixelShader load;
    Media::PixelShader sample;
    Media::PixelShader storage;
    Shaders()
    {
        load.compileFromMemory("load", loadSource, "main");
        sample.compileFromMemory("sample", sampleSource, "main");
        storage.compileFromMemory("storage", storageSource, "main");
    }
};

void filterPass(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const PassCase& c = passCases().at(size_t(state.range(0)));
    state.SetLabel(c.name);
    static Shaders shaders;
    const auto source = picture();
    auto& set = System::Singleton<Shader::ShaderSet>::getInstance();
    const float inverseSize[4] = { 1.0f / width, 1.0f / height, 0, 0 };
    const std::vector<uint8_t> quad = [] {
        const float corners[] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
        std::vector<uint8_t> bytes(sizeof corners);
        std::memcpy(bytes.data(), corners, sizeof corners);
        return bytes;
    }();
    auto kept = Media::ResourceBuffer::createForOverwrite(width, height, source->format);
    std::unique_ptr<Media::ResourceBuffer> result;
    const auto draw = [&] {
        std::shared_ptr<Platform::Gpu::Texture> target;
        switch (c.target) {
        case Target::pooled:
            result = Media::ResourceBuffer::createForOverwrite(width, height, source->format);
            target = result->getTexture();
            break;
        case Target::fresh:
            target = Platform::Gpu::Texture::create(source->getTexture()->desc());
            break;
        case Target::kept:
            target = kept->getTexture();
            break;
        }
        if (c.read == Read::compute) {
            Bench::computeCopy(target, source->getTexture());
            Platform::Gpu::Fence::place()->wait();
            return;
        }
        Media::DrawPass pass {
            .place = "floor pass",
            .target = target,
            .textures = { { 0, source->getTexture() } },
            .blend = c.blend < 0 ? nullptr : source->blendStateList->get(c.blend),
            .pixelShader = c.read == Read::load ? &shaders.load
                : c.read == Read::storage       ? &shaders.storage
                                                : &shaders.sample,
        };
        if (c.read == Read::storage) {
            pass.textures.clear();
            pass.storage.push_back({ 1, source->getTexture() });
        } else if (c.read != Read::load) {
            pass.sampler = source->samplerStateList->get(c.read == Read::sampleNearest ? 6 : 1); // clamped
            pass.constantValues.push_back({ 0, Media::constantBytes(inverseSize) });
        }
        if (c.vertexRing) {
            pass.vertexValues = quad;
            pass.vertexStride = 12;
            pass.vertexProgram = &set.fullScreenProgram;
            if (!pass.blend)
                pass.blend = source->blendStateList->get(4); // replace, as the full-screen draw binds
        }
        Media::runDrawPass(pass);
        Platform::Gpu::Fence::place()->wait();
    };
    draw(); // compiles the programs llvmpipe runs
    Spent spent;
    for (auto _ : state) {
        {
            Timed timed(spent);
            draw();
        }
        // The image goes back to the pool untimed, as the next filter's input would
        // go on being used rather than dropped.
        state.PauseTiming();
        result.reset();
        Platform::Gpu::Fence::place()->wait();
        state.ResumeTiming();
    }
    record(state, c.name, spent);
}
BENCHMARK(filterPass)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// llvmpipe's own cost of the same pass, without this program's layer: a GLSL program of
// its own drawn as one quad (two triangles, as the layer draws) into a target kept, with
// nothing else bound. Besides the texel fetch, the write alone (a constant colour) and a
// read through an image load, to tell the cost of the read from that of the write.
struct RawCase {
    const char* name;
    const char* read;
};

const std::vector<RawCase>& rawCases()
{
    static const std::vector<RawCase> list = {
        { "llvmpipe alone: texelFetch", "texelFetch(source, ivec2(gl_FragCoord.xy), 0)" },
        { "llvmpipe alone: write only", "vec4(0.5, 0.25, 0.125, 1)" },
        { "llvmpipe alone: imageLoad", "imageLoad(image, ivec2(gl_FragCoord.xy))" },
    };
    return list;
}

void rawGlPass(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const RawCase& c = rawCases().at(size_t(state.range(0)));
    state.SetLabel(c.name);
    const auto source = picture();
    auto& gpu = Platform::Gpu::Context::current();
    const auto target = Media::ResourceBuffer::createForOverwrite(width, height, source->format);
    const char* vertex = R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1); gl_Position = vec4(p * 2 - 1, 0, 1); })";
    const std::string pixel = std::string(R"(#version 450
layout(binding = 0) uniform sampler2D source;
layout(binding = 0, rgba16f) readonly uniform image2D image;
layout(location = 0) out vec4 colour;
void main() { colour = )")
        + c.read + "; }";
    const GLuint program = glCreateProgram();
    for (const auto& [type, text] :
        { std::pair { GL_VERTEX_SHADER, vertex }, std::pair { GL_FRAGMENT_SHADER, pixel.c_str() } }) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLuint framebuffer = 0, vertexArray = 0;
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target->getTexture()->id(), 0);
    glCreateVertexArrays(1, &vertexArray);
    const auto draw = [&] {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glBindTextureUnit(0, source->getTexture()->id());
        glBindSampler(0, 0);
        glBindImageTexture(0, source->getTexture()->id(), 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
    };
    if (linked == GL_TRUE) {
        draw();
        Spent spent;
        for (auto _ : state) {
            Timed timed(spent);
            draw();
        }
        record(state, c.name, spent);
    } else {
        state.SkipWithError("the raw GL program did not link");
    }
    glUseProgram(0);
    glBindTextureUnit(0, 0);
    glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    gpu.forgetBoundState();
}
BENCHMARK(rawGlPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy a caller takes of an image before it writes into it (ResourceBuffer::clone).
void cloneCopy(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto source = picture();
    Spent spent;
    for (auto _ : state) {
        std::unique_ptr<Media::ResourceBuffer> copy;
        {
            Timed timed(spent);
            copy = source->clone();
            Platform::Gpu::Fence::place()->wait();
        }
        state.PauseTiming();
        copy.reset();
        Platform::Gpu::Fence::place()->wait();
        state.ResumeTiming();
    }
    record(state, "clone (GPU copy)", spent);
}
BENCHMARK(cloneCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A blank image as the drawing filters start one: from the pool and cleared to
// transparent black; then, as several callers do, cleared again to the colour they start
// from.
void blankImage(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const bool clearedAgain = state.range(0) != 0;
    { // one in the pool, so that every run reuses it as a render reuses its images
        Media::ResourceBuffer first(width, height);
        Platform::Gpu::Fence::place()->wait();
    }
    Spent spent;
    for (auto _ : state) {
        std::unique_ptr<Media::ResourceBuffer> image;
        {
            Timed timed(spent);
            image = std::make_unique<Media::ResourceBuffer>(width, height);
            if (clearedAgain)
                image->clear(0, 0, 0, 1);
            Platform::Gpu::Fence::place()->wait();
        }
        state.PauseTiming();
        image.reset();
        Platform::Gpu::Fence::place()->wait();
        state.ResumeTiming();
    }
    record(state, clearedAgain ? "blank image, then cleared to a colour" : "blank image (pooled, cleared)", spent);
}
BENCHMARK(blankImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A decoded 8-bit RGBA frame brought into the working format, as every frame of a video
// or picture in another format is: uploaded, then one conversion pass into a new image.
void convertedFrame(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, width, height);
    std::memset(image->pixels.data(), 0x80, image->pixels.size());
    { // the pool then holds a texture of each kind the conversion takes
        Media::ResourceBuffer first(*image, Media::ColorInfo { 0, 1 });
        Platform::Gpu::Fence::place()->wait();
    }
    Spent spent;
    for (auto _ : state) {
        std::unique_ptr<Media::ResourceBuffer> converted;
        {
            Timed timed(spent);
            converted = std::make_unique<Media::ResourceBuffer>(*image, Media::ColorInfo { 0, 1 });
            Platform::Gpu::Fence::place()->wait();
        }
        state.PauseTiming();
        converted.reset();
        Platform::Gpu::Fence::place()->wait();
        state.ResumeTiming();
    }
    record(state, "8-bit frame into the working format", spent);
}
BENCHMARK(convertedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What waiting for the GPU costs when nothing is queued.
void idleFinish(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    Platform::Gpu::Fence::place()->wait();
    Spent spent;
    for (auto _ : state) {
        Timed timed(spent);
        Platform::Gpu::Fence::place()->wait();
    }
    record(state, "glFinish, nothing queued", spent);
}
BENCHMARK(idleFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's bytes read and written by the CPU: one thread, or one band per core as the
// rasteriser spreads its tiles.
void memoryCopy(benchmark::State& state)
{
    const auto threads = unsigned(state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency()) : 1);
    std::vector<uint8_t> from(frameBytes, 0x3c), to(frameBytes, 0);
    const size_t band = (frameBytes / threads + 63) / 64 * 64;
    Spent spent;
    for (auto _ : state) {
        Timed timed(spent);
        if (threads == 1) {
            std::memcpy(to.data(), from.data(), frameBytes);
        } else {
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < threads; ++t) {
                const size_t begin = std::min(frameBytes, band * t);
                const size_t size = std::min(frameBytes, begin + band) - begin;
                workers.emplace_back([&, begin, size] { std::memcpy(to.data() + begin, from.data() + begin, size); });
            }
            for (auto& worker : workers)
                worker.join();
        }
        benchmark::DoNotOptimize(to.data());
    }
    record(state, threads == 1 ? "memcpy, one thread" : "memcpy, " + std::to_string(threads) + " threads", spent);
}
BENCHMARK(memoryCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void printTable()
{
    if (rows().empty())
        return;
    // In the order the benchmarks are declared, whatever order they ran in.
    const auto rank = [](const Row& row) {
        for (size_t i = 0; i < passCases().size(); ++i)
            if (row.name == passCases()[i].name)
                return i;
        return passCases().size() + (row.name.starts_with("llvmpipe") ? 0 : row.name.starts_with("memcpy") ? 2 : 1);
    };
    std::stable_sort(rows().begin(), rows().end(), [&](const Row& a, const Row& b) { return rank(a) < rank(b); });
    double floor = 0;
    for (const Row& row : rows())
        if (row.name == passCases().front().name)
            floor = row.msPerFrame;
    std::printf("\n%-38s %9s %9s %9s %10s %10s\n", "1920 x 1080 RGBA16F, best run", "ms", "fps", "cpu ms", "caller ms",
        "vs floor");
    for (const Row& row : rows()) {
        std::printf("%-38s %9.3f %9.1f %9.3f %10.3f", row.name.c_str(), row.msPerFrame, 1000 / row.msPerFrame,
            row.cpuMsPerFrame, row.callerMsPerFrame);
        if (floor > 0)
            std::printf(" %9.2fx", row.msPerFrame / floor);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) { return Bench::runBenchmarks(argc, argv, printTable); }
