// Feeds scripts built from arbitrary bytes to a script filter that the render worker runs
// for a real frame: calls of the drawing, buffer, pixel, shader, load and option functions
// with arguments picked from values that reach their edges (sizes beyond the limits, NaN,
// unknown names, tables of every vertex layout), or the bytes themselves as a script. The
// host must end each run with the frame delivered, whatever the script does; every run
// is held to a short time budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "builtin/script/ScriptFilter.h"
#include "catalogue/InputSources.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "effect/script/ScriptFileParser.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/FontManager.h"
#include "media/MediaServices.h"
#include "media/PathData.h"
#include "render/RenderHarness.h"
#include "script/RunBudget.h"
#include "script/ScriptService.h"

namespace {

// The functions called, each with how many arguments it may take at most.
struct Call {
    const char* name;
    int arguments;
};
const Call calls[]
    = { { "obj.load", 6 }, { "obj.setfont", 5 }, { "setfont", 5 }, { "obj.setoption", 4 }, { "obj.getoption", 3 },
          { "obj.copybuffer", 2 }, { "obj.clearbuffer", 2 }, { "obj.draw", 8 }, { "obj.drawpoly", 21 },
          { "obj.pixelshader", 6 }, { "obj.computeshader", 8 }, { "obj.getpixel", 3 }, { "obj.putpixel", 7 },
          { "obj.copypixel", 5 }, { "obj.pixeloption", 2 }, { "obj.getpixeldata", 2 }, { "obj.putpixeldata", 5 } };

// Argument values: edges of numbers and sizes, every buffer and type name, tables of each
// vertex layout (defined by the prelude) and wrong kinds.
const char* const values[] = { "0", "1", "-1", "2", "3", "4", "8", "16", "0.5", "-0.5", "100", "-50", "700", "16384",
    "16385", "1e9", "-1e9", "1e300", "0/0", "1/0", "-1/0", "2^53", "-2^63", "0x00ff00", "0xffffff", "true", "false",
    "nil", "'tmp'", "'tempbuffer'", "'obj'", "'object'", "'frm'", "'framebuffer'", "'cache:a'", "'cache:b'",
    "'image:green.png'", "'image:none.png'", "'image:'", "'random'", "'movie'", "'image'", "'text'", "'figure'",
    "'plane'", "'layer'", "'before'", "'green.png'", "'none.avi'", "'*1'", "'x.svg'", "'円'", "'四角形'", "'Hello'",
    "''", "'drawtarget'", "'dst'", "'camera_param'", "'track_mode'", "'script_name'", "'blend'", "'sampler'",
    "'culling'", "'billboard'", "'focus_mode'", "'fixed_size'", "'draw_state'", "'section_num'", "'multi_object'",
    "'camera_mode'", "'gui'", "'antialias'", "'fill'", "'grow'", "'copy'", "'draw'", "'mask'", "'add'", "'clip'",
    "'dot'", "'rgb'", "'yc'", "'bgra'", "'rgba'", "'get'", "'put'", "'type'", "{}", "{ x = 10, z = -100 }", "v5", "v7",
    "v8", "v10", "q20", "q28", "q32", "q40", "t3", "{ { 1, 2 } }", "{ 1, 2 }", "{ 'obj', 'tmp' }",
    "{ 'random', 'frm' }", "pd", "obj.w", "obj.h", "-obj.w" };

const char* const prelude = R"(
--[[pixelshader@fill:
float4 fill(float4 position : SV_Position) : SV_Target { return float4(0, 1, 0, 1); }
]]
--[[computeshader@grow:
RWTexture2D<float4> dst : register(u0);
[numthreads(1, 1, 1)] void grow(uint3 id : SV_DispatchThreadID) { dst[id.xy] = float4(1, 0, 0, 1); }
]]
local function vertices(n, count)
    local list = {}
    for i = 1, count do
        local v = {}
        for k = 1, n do v[k] = ((i * 7 + k * 3) % 11) - 5 end
        list[i] = v
    end
    return list
end
local v5, v7, v8, v10 = vertices(5, 4), vertices(7, 6), vertices(8, 3), vertices(10, 8)
local q20, q28, q32, q40 = vertices(20, 2), vertices(28, 1), vertices(32, 2), vertices(40, 1)
local t3 = vertices(5, 7)
local pd = obj.getpixeldata("object")
)";

// One byte at a time; zero once the input is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool more() const { return at_ < size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Calls of the functions, each protected, so that one refused call leaves the next to run.
std::string buildScript(Bytes& bytes)
{
    std::string script = prelude;
    for (int line = 0; bytes.more() && line < 64; ++line) {
        const Call& call = calls[bytes.next() % std::size(calls)];
        const int count = bytes.next() % (call.arguments + 1);
        script += "pcall(";
        script += call.name;
        for (int i = 0; i < count; ++i) {
            script += ", ";
            script += values[bytes.next() % std::size(values)];
        }
        script += ")\n";
    }
    return script;
}

// The program's services a frame render needs, made once for the whole run.
struct Host {
    // Each input renders a frame of its own, never one the worker already holds.
    static constexpr int lastFrame = 1 << 30;

    Host()
    {
        fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>("en-US", L"Noto Sans CJK JP");
        Effect::InputSources::FileFilters filters;
        filters.image = std::wstring(L"Image (*.png)\0*.png\0", 20);
        Effect::InputSources::setFileFilters(filters);
        Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures });
        service.registerEngines();
        // A small budget keeps the pictures a script may make small.
        Render::RenderVideoWorker::Settings settings;
        settings.temporaryImageBudget = 1 << 20;
        harness = std::make_unique<RenderTest::RenderHarness>(32, 16, settings);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(System::toNarrow(harness->solidImage("green", 4, 2, 0, 255, 0)),
            folder + "/green.png", std::filesystem::copy_options::overwrite_existing);
        object = harness->addImage(0, 0, lastFrame, harness->solidImage("red", 8, 4, 255, 0, 0));
        Plugin::RunBudget::setLimit(std::chrono::milliseconds(200));
    }

    std::shared_ptr<Effect::ScriptFilter> filter(const std::string& text)
    {
        const std::string path = folder + "/fuzz.anm2";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text << "\n";
        auto blocks = Effect::ScriptFileParser::loadScriptFile(System::toWide(path), false, false);
        if (blocks.empty())
            return nullptr;
        auto prototype = std::make_shared<Effect::ScriptFilter>(blocks[0].name);
        const std::string key = "lua";
        prototype->mergeDefine(std::move(blocks[0]), System::toWide(folder), nullptr, &key,
            [&](const std::string* k) { return service.effectEngine(k); });
        auto instance = std::static_pointer_cast<Effect::ScriptFilter>(prototype->createInstance());
        instance->shareResource(*prototype);
        return instance;
    }

    MediaTest::MediaServices media;
    std::unique_ptr<System::Singleton<Media::FontManager>::Hold> fonts;
    const std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    const Resource::FigureList figures { paths };
    Plugin::ScriptService service;
    std::unique_ptr<RenderTest::RenderHarness> harness;
    std::string folder = std::filesystem::temp_directory_path().string() + "/vetrel2-script-drawing-fuzz";
    std::shared_ptr<Edit::Object> object;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept for the process's life: the render threads and the GPU outlive every input.
    static Host* host = new Host;
    Bytes bytes(data, size);
    // An odd first byte takes the rest as the script itself.
    std::string script = (bytes.next() & 1) && size > 1
        ? std::string(prelude) + std::string(reinterpret_cast<const char*>(data) + 1, size - 1)
        : buildScript(bytes);
    auto filter = host->filter(script);
    if (!filter)
        return 0;
    host->harness->change([&](Edit::Scene&) {
        host->object->effects.resize(2);
        Edit::EffectManager::resizeItemValues(*filter, host->object->sectionCount());
        host->object->effects.push_back(filter);
    });
    static int frameNumber = 0;
    const RenderTest::Frame frame = host->harness->render(frameNumber++ % Host::lastFrame);
    if (frame.width != 32 || frame.height != 16)
        std::abort(); // the frame never came back
    return 0;
}
