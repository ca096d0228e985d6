// Shader stages from SPIR-V: patch, reflect, convert to GLSL, link separably.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Shader.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DriverLock.h"
#include "platform/gpu/GpuError.h"

#include <GL/glcorearb.h>
#include <spirv_cross_c.h>

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

namespace Platform::Gpu {

namespace {

// Turns a SPIR-V module into a separable GL program and a description of what it reads. create
// checks the header, patches the words, reflects the inputs, then has convert rewrite bindings and
// locations and emit GLSL, which link hands to GL. convert also fills the shader's texture and
// image lists. Pixel shaders keep their patched words, so program can build a variant when first
// asked for it. Vertex and pixel programs are linked apart and meet through varyingLocation, whose
// table is shared by the whole process.
constexpr uint32_t opEntryPoint = 15, opExecutionMode = 16, opTypeInt = 21, opTypeFloat = 22, opTypeVector = 23,
                   opTypeImage = 25, opTypePointer = 32, opVariable = 59, opDecorate = 71, opDecorateString = 5632;
constexpr uint32_t decorationBuiltIn = 11, decorationLocation = 30, decorationUserSemantic = 5635;
constexpr uint32_t storageInput = 1;
constexpr uint32_t modeOriginUpperLeft = 7, modeOriginLowerLeft = 8;
constexpr uint32_t imageFormatRgba32f = 1, imageFormatRgba16f = 2;

// SPIR-V packs four characters to a word, lowest byte first, and ends the string with a zero byte:
// 0x4F4C4F43 reads as COLO. Without a zero byte, reading stops after count words.
std::string literalString(const uint32_t* words, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        for (int b = 0; b < 4; ++b) {
            const char c = static_cast<char>((words[i] >> (8 * b)) & 0xFF);
            if (c == 0)
                return text;
            text.push_back(c);
        }
    }
    return text;
}

// Direct3D's conventions on a GL context with upper-left clip control: window row
// 0 is the top, so fragment coordinates must keep GL's own origin. Storage images
// of four floats are the working format, 16-bit floats.
void patchForGl(std::vector<uint32_t>& words)
{
    // Instructions follow a header of five words. The first word of each holds the opcode in its
    // low 16 bits and the length in words, itself included, in the high 16: 0x00030010 is opcode
    // 16, three words long.
    for (size_t i = 5; i < words.size();) {
        const uint32_t op = words[i] & 0xFFFF;
        const uint32_t count = words[i] >> 16;
        // A length of zero would leave i in place and loop for ever.
        if (count == 0)
            break;
        if (op == opExecutionMode && count >= 3 && words[i + 2] == modeOriginUpperLeft)
            words[i + 2] = modeOriginLowerLeft;
        // Word 7 is 2 for an image used without a sampler and word 8 is its format, so sampled
        // textures are left alone. Changed before convert runs, so the GLSL layout and the format
        // recorded in images_ agree.
        if (op == opTypeImage && count >= 9 && words[i + 7] == 2 && words[i + 8] == imageFormatRgba32f)
            words[i + 8] = imageFormatRgba16f;
        i += count;
    }
}

// The defaults stand for a type the reflection does not resolve, such as a matrix or an array.
struct TypeInfo {
    ComponentType type = ComponentType::Unknown;
    uint32_t components = 0;
};

// The input signature in declaration order (the entry point's interface order).
std::vector<ShaderInput> reflectSignature(const std::vector<uint32_t>& words)
{
    // The entry point lists its interface before the decorations, types and variables are
    // declared, so one pass fills these maps by id and the inputs are put together afterwards.
    std::vector<uint32_t> interface;
    std::unordered_map<uint32_t, TypeInfo> types;
    std::unordered_map<uint32_t, uint32_t> pointee;
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> variables; // id -> (pointer type, storage)
    std::unordered_map<uint32_t, std::string> semantics;
    std::unordered_map<uint32_t, uint32_t> locations;
    std::unordered_map<uint32_t, bool> builtins;
    for (size_t i = 5; i < words.size();) {
        const uint32_t op = words[i] & 0xFFFF;
        const uint32_t count = words[i] >> 16;
        if (count == 0)
            break;
        const uint32_t* w = &words[i];
        if (op == opEntryPoint && interface.empty()) {
            // model, id, name (literal), then interface ids
            size_t p = 3;
            // The name ends in the word whose top byte is zero. For "main" that is word 4, the
            // letters having filled word 3, so the interface ids start at word 5.
            while (p < count) {
                const uint32_t word = w[p++];
                if ((word >> 24) == 0)
                    break;
            }
            interface.assign(w + p, w + count);
        } else if (op == opTypeFloat) {
            types[w[1]] = { ComponentType::Float, 1 };
        } else if (op == opTypeInt) {
            types[w[1]] = { w[3] ? ComponentType::Int : ComponentType::Uint, 1 };
        } else if (op == opTypeVector) {
            // SPIR-V declares the element type before the vector, so it is already in the map:
            // three floats become { Float, 3 }.
            types[w[1]] = { types[w[2]].type, w[3] };
        } else if (op == opTypePointer) {
            pointee[w[1]] = w[3];
        } else if (op == opVariable) {
            variables[w[2]] = { w[1], w[3] };
        } else if (op == opDecorate && count >= 3) {
            if (w[2] == decorationLocation)
                locations[w[1]] = w[3];
            else if (w[2] == decorationBuiltIn)
                builtins[w[1]] = true;
        } else if (op == opDecorateString && count >= 4 && w[2] == decorationUserSemantic) {
            semantics[w[1]] = literalString(w + 3, count - 3);
        }
        i += count;
    }
    std::vector<ShaderInput> inputs;
    for (uint32_t id : interface) {
        auto v = variables.find(id);
        // The interface names outputs as well; these are dropped here.
        if (v == variables.end() || v->second.second != storageInput)
            continue;
        ShaderInput input;
        std::string semantic = semantics[id];
        size_t end = semantic.size();
        // Splits off the trailing digits: TEXCOORD12 becomes TEXCOORD and 12, while POSITION gets
        // index 0.
        while (end > 0 && std::isdigit(static_cast<unsigned char>(semantic[end - 1])))
            --end;
        input.semanticIndex = end < semantic.size() ? static_cast<uint32_t>(std::stoul(semantic.substr(end))) : 0;
        input.semantic = semantic.substr(0, end);
        const TypeInfo type = types[pointee[v->second.first]];
        input.type = type.type;
        input.components = type.components;
        // One bit for each component from the lowest up: three components give (1 << 3) - 1 = 7.
        input.mask = type.components == 0 ? 0 : (1u << type.components) - 1;
        input.systemValue = builtins.count(id) != 0;
        // A built-in has no location and reports 0, like a real input at location 0; systemValue
        // tells them apart.
        input.location = locations.count(id) ? locations[id] : 0;
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// Vertex outputs and pixel inputs meet by semantic, as in HLSL, not by the order
// each stage declared them: every semantic gets a fixed location.
uint32_t varyingLocation(const std::string& semantic)
{
    // Fixed ranges come first: TEXCOORD 0 to 15, COLOR 16 to 19, NORMAL 20 and 21, TANGENT 22,
    // BINORMAL 23. For these the name alone decides, so two stages agree whatever the order they
    // are made in. An index past its range, such as TEXCOORD16, goes on to the shared table.
    std::string name = semantic;
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    const uint32_t index = end < name.size() ? static_cast<uint32_t>(std::stoul(name.substr(end))) : 0;
    name.resize(end);
    if (name == "TEXCOORD" && index < 16)
        return index;
    if (name == "COLOR" && index < 4)
        return 16 + index;
    if (name == "NORMAL" && index < 2)
        return 20 + index;
    if (name == "TANGENT" && index == 0)
        return 22;
    if (name == "BINORMAL" && index == 0)
        return 23;
    // Other semantics get 24 to 31 in the order they first turn up. They keep them for the life of
    // the process, because programs already linked have the number built in. There is room for
    // eight; a ninth throws. The mutex stops two threads from giving one location to different
    // semantics.
    static std::mutex mutex;
    static std::map<std::string, uint32_t> others;
    std::lock_guard lock(mutex);
    auto found = others.find(semantic);
    if (found != others.end())
        return found->second;
    const uint32_t location = 24 + static_cast<uint32_t>(others.size());
    if (location >= 32)
        throw GpuError("Shader::create", 0, "too many different semantics between shader stages: " + semantic);
    others.emplace(semantic, location);
    return location;
}

uint32_t glImageFormat(SpvImageFormat format)
{
    switch (format) {
    case SpvImageFormatRgba16f:
        return GL_RGBA16F;
    case SpvImageFormatRgba32f:
        return GL_RGBA32F;
    case SpvImageFormatR32f:
        return GL_R32F;
    case SpvImageFormatRg32f:
        return GL_RG32F;
    case SpvImageFormatRgba8:
        return GL_RGBA8;
    case SpvImageFormatR8:
        return GL_R8;
    case SpvImageFormatRgba16:
        return GL_RGBA16;
    case SpvImageFormatR32ui:
        return GL_R32UI;
    case SpvImageFormatR32i:
        return GL_R32I;
    // A format not listed, or an image declared without one, is taken as the working format.
    default:
        return GL_RGBA16F;
    }
}

// Owns the SPIRV-Cross context and with it the parsed module, compiler, resource lists and strings
// obtained through it, which are freed together at the end of the scope. fail copies the error
// text into the exception before unwinding destroys the context.
class CrossCompiler {
public:
    CrossCompiler()
    {
        if (spvc_context_create(&context_) != SPVC_SUCCESS)
            throw GpuError("spvc_context_create", -1, "out of memory");
    }
    ~CrossCompiler() { spvc_context_destroy(context_); }
    [[noreturn]] void fail(const char* call) const
    {
        throw GpuError(call, -1, spvc_context_get_last_error_string(context_));
    }
    spvc_context context_ = nullptr;
};

// Atomic, because shaders may be created on several threads at once and must not share a number.
std::atomic<uint64_t> nextSerial { 1 };

} // namespace

// Makes no GL call. The words are not patched first, which changes nothing here: reflectSignature
// reads neither the execution mode nor the image formats that patchForGl rewrites.
std::vector<ShaderInput> Shader::reflectInputs(const uint32_t* code, size_t wordCount)
{
    std::vector<uint32_t> words(code, code + wordCount);
    if (words.size() < 5 || words[0] != 0x07230203)
        throw GpuError("Shader::reflectInputs", -1, "not SPIR-V code");
    return reflectSignature(words);
}

std::shared_ptr<Shader> Shader::create(const EmbeddedShader& shader)
{
    return create(shader.stage, shader.words, shader.wordCount);
}

std::shared_ptr<Shader> Shader::create(ShaderStage stage, const uint32_t* code, size_t wordCount)
{
    Context::current();
    std::vector<uint32_t> words(code, code + wordCount);
    // The first word is SPIR-V's magic number. A module in the other byte order starts with
    // 0x03022307 and is refused too.
    if (words.size() < 5 || words[0] != 0x07230203)
        throw GpuError("Shader::create", -1, "not SPIR-V code");
    patchForGl(words);
    std::shared_ptr<Shader> shader(new Shader());
    shader->stage_ = stage;
    shader->serial_ = nextSerial.fetch_add(1);
    shader->inputs_ = reflectSignature(words);
    // Conversion takes no driver lock of its own; link does, for its GL calls, so other threads
    // can go on drawing during the conversion unless the caller already holds the driver.
    shader->glsl_ = shader->convert(words, Variant::Plain);
    shader->program_ = link(stage, shader->glsl_);
    // Moved last, because the steps above still read the words. Other stages have no variants and
    // need no copy. The kept words are already patched, so program passes them straight to
    // convert.
    if (stage == ShaderStage::Pixel)
        shader->words_ = std::move(words);
    return shader;
}

// The plain program needs no lock, as create sets it before handing the shader out. Variants are
// cached in variantPrograms_, where 0 means not linked yet; a failed build throws and leaves the
// 0, so the next call tries again.
uint32_t Shader::program(Variant variant) const
{
    if (variant == Variant::Plain || stage_ != ShaderStage::Pixel)
        return program_;
    // The driver first, as in a draw that asks for a variant: the link below takes it too.
    DriverLock::Scope driver;
    // Taking this before the driver could deadlock with a draw that holds the driver and waits
    // here. It is held through the link so that two threads do not build the same variant twice.
    std::lock_guard lock(variantMutex_);
    uint32_t& linked = variantPrograms_[static_cast<int>(variant)];
    if (linked == 0) {
        // convert appends to the texture and image lists of the object it runs on, so running it
        // on this shader would double them. The scratch lists can be dropped: the choice of units
        // does not depend on the variant, so the plain lists fit this program too.
        Shader scratch;
        scratch.stage_ = stage_;
        linked = link(stage_, scratch.convert(words_, variant));
    }
    return linked;
}

uint32_t Shader::link(ShaderStage stage, const std::string& glsl)
{
    DriverLock::Scope driver;
    const GLenum type = stage == ShaderStage::Vertex ? GL_VERTEX_SHADER
        : stage == ShaderStage::Pixel                ? GL_FRAGMENT_SHADER
                                                     : GL_COMPUTE_SHADER;
    const char* source = glsl.c_str();
    const GLuint program = glCreateShaderProgramv(type, 1, &source);
    GLint linked = GL_FALSE;
    // GL returns 0 when it could not create the program at all; a compile error still gives a
    // program, with its link status false and the log attached.
    if (program != 0)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        if (program != 0) {
            // The log has to be read before the program is deleted. A message longer than the
            // buffer is cut short.
            glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &length, log.data());
            glDeleteProgram(program);
        }
        // Drops the unused zero bytes; with no program, length is 0 and the message is empty.
        log.resize(static_cast<size_t>(length));
        throw GpuError("glCreateShaderProgramv", 0, log);
    }
    return program;
}

std::string Shader::convert(const std::vector<uint32_t>& words, Variant variant)
{
    const ShaderStage stage = stage_;
    Shader* shader = this;
    CrossCompiler cross;
    spvc_parsed_ir ir = nullptr;
    if (spvc_context_parse_spirv(cross.context_, words.data(), words.size(), &ir) != SPVC_SUCCESS)
        cross.fail("spvc_context_parse_spirv");
    spvc_compiler compiler = nullptr;
    // The compiler takes over the parsed module, so ir must not be used after this call.
    if (spvc_context_create_compiler(cross.context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler)
        != SPVC_SUCCESS)
        cross.fail("spvc_context_create_compiler");
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // Each stage is linked as a program of its own, so the stages have to match by explicit
    // locations.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_TRUE);
    spvc_compiler_options_set_bool(
        options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);

    // GL has no separate sampler objects in GLSL: every texture read becomes a
    // combined sampler on a texture unit, with a dummy sampler for plain loads.
    spvc_variable_id dummy = 0;
    // Has to come before the combined samplers are built, since plain loads are paired with this
    // dummy there.
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummy);
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
        cross.fail("spvc_compiler_build_combined_image_samplers");
    const spvc_combined_image_sampler* combined = nullptr;
    size_t combinedCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
    std::vector<bool> unitUsed(Context::maxTextureUnits, false);
    uint32_t nextExtraUnit = Context::maxTextureSlots;
    for (size_t i = 0; i < combinedCount; ++i) {
        // Bindings carry a shift for each kind of register; taking it off gives the plain slot. GL
        // numbers textures, uniform buffers and images separately, so equal slots of different
        // kinds do not clash.
        const uint32_t textureSlot = spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding)
            - RegisterShift::texture;
        int samplerSlot = -1;
        if (combined[i].sampler_id != dummy)
            samplerSlot
                = static_cast<int>(spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding)
                    - RegisterShift::sampler);
        // The first pair of a texture takes the unit of its own slot; further pairs take units
        // from maxTextureSlots up. Slot 2 read through two samplers gets unit 2 and then, if no
        // other pair needed one, unit maxTextureSlots.
        uint32_t unit = textureSlot;
        if (unit >= unitUsed.size() || unitUsed[unit])
            unit = nextExtraUnit++;
        if (unit >= unitUsed.size())
            throw GpuError("Shader::create", -1, "too many texture and sampler pairs");
        unitUsed[unit] = true;
        spvc_compiler_set_decoration(compiler, combined[i].combined_id, SpvDecorationBinding, unit);
        // Records which texture and sampler slot belong on the unit; a sampler slot of -1 marks a
        // plain load without a sampler.
        shader->textures_.push_back({ unit, textureSlot, samplerSlot });
    }

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
        cross.fail("spvc_compiler_create_shader_resources");
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t binding = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
        spvc_compiler_set_decoration(
            compiler, list[i].id, SpvDecorationBinding, binding - RegisterShift::constantBuffer);
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STORAGE_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t unit
            = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding) - RegisterShift::unorderedAccess;
        spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationBinding, unit);
        const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
        shader->images_.push_back({ unit, glImageFormat(spvc_type_get_image_storage_format(type)) });
    }
    // Vertex inputs keep their locations, which the input layout refers to, and pixel outputs keep
    // their target numbers. Compute has neither side.
    const bool remapOutputs = stage == ShaderStage::Vertex;
    const bool remapInputs = stage == ShaderStage::Pixel;
    if (remapOutputs || remapInputs) {
        spvc_resources_get_resource_list_for_type(
            resources, remapOutputs ? SPVC_RESOURCE_TYPE_STAGE_OUTPUT : SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
            // A variable without a semantic keeps the location it was compiled with.
            if (semantic != nullptr && semantic[0] != 0)
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, varyingLocation(semantic));
        }
    }
    if (variant == Variant::DualSource) {
        // Blending with the second output: SV_Target1 becomes the second source of
        // target 0 instead of a second target.
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            if (spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation) == 1) {
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, 0);
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationIndex, 1);
            }
        }
    }

    // A mask target keeps its alpha in the red channel: the colour of target 0 leaves
    // main() as its alpha in every channel. main is the last function of the text.
    std::string alphaToRed;
    if (variant == Variant::AlphaToRed) {
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
            // The swizzle added below needs four components, so a narrower output at location 0 is
            // left as it is.
            if (spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation) == 0
                && spvc_type_get_vector_size(type) == 4) {
                const std::string name = "target0Colour"; // the compiler's own name may not be valid GLSL
                spvc_compiler_set_name(compiler, list[i].id, name.c_str());
                // A colour of (0.2, 0.4, 0.6, 0.5) leaves as 0.5 in each channel, so the red
                // channel holds the alpha.
                alphaToRed = "    " + name + " = " + name + ".aaaa;\n";
            }
        }
    }
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS)
        cross.fail("spvc_compiler_compile");
    // Copied, because the compiler's text is freed with cross on return.
    std::string text = glsl;
    if (!alphaToRed.empty()) {
        // The last closing brace is the one of main, so the line goes in as its final statement,
        // after the shader has written its colour.
        const size_t end = text.rfind('}');
        if (end != std::string::npos)
            text.insert(end, alphaToRed);
    }
    return text;
}

Shader::~Shader()
{
    // Tested before the lock and the context, so neither is touched when it holds; the programs
    // are then left undeleted.
    if (Device::processEnds())
        return;
    DriverLock::Scope driver;
    // A destructor must not let an exception out, so if no context can be had the programs stay
    // undeleted.
    try {
        Context::current();
        if (program_ != 0)
            glDeleteProgram(program_);
        // Variants that were not asked for are still 0 and are skipped.
        for (uint32_t variant : variantPrograms_) {
            if (variant != 0)
                glDeleteProgram(variant);
        }
    } catch (const std::exception&) {
    }
}

} // namespace Platform::Gpu
