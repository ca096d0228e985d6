// Per-thread contexts: slots and states applied to GL at each draw or dispatch.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Context.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DriverLock.h"
#include "platform/gpu/EmbeddedShader.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/GlCheck.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/InputLayout.h"
#include "platform/gpu/Sampler.h"
#include "platform/gpu/Shader.h"
#include "platform/gpu/Texture.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Platform::Gpu {

namespace {

// Room for the constants of many passes before the ring starts again at its beginning.
constexpr size_t constantRingSize = size_t(1) << 20;
// Room for the vertices of many small draws (a quad is 160 bytes at most).
constexpr size_t vertexRingSize = size_t(1) << 20;
// Each draw's vertices start on a boundary that suits every vertex stride.
constexpr size_t vertexRingStep = 64;

std::atomic<uint64_t> nextContextSerial { 1 };

thread_local std::unique_ptr<Context> threadContext;

// Swaps the first and third byte of each 4-byte pixel in rows pitch bytes apart, two
// pixels per 64-bit step (this runs on every exported frame).
void swapRedAndBlue(uint8_t* rows, uint32_t width, uint32_t height, size_t pitch)
{
    static_assert(std::endian::native == std::endian::little, "byte 0 is taken as the low byte");
    constexpr uint64_t kept = 0xff00ff00ff00ff00u;
    constexpr uint64_t low = 0x000000ff000000ffu;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* pixel = rows + pitch * y;
        uint32_t x = 0;
        for (; x + 1 < width; x += 2, pixel += 8) {
            uint64_t pair;
            std::memcpy(&pair, pixel, 8);
            pair = (pair & kept) | ((pair & low) << 16) | ((pair >> 16) & low);
            std::memcpy(pixel, &pair, 8);
        }
        if (x < width)
            std::swap(pixel[0], pixel[2]);
    }
}

GLenum blendFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor:
        return GL_DST_COLOR;
    case BlendFactor::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::Constant:
        return GL_CONSTANT_COLOR;
    case BlendFactor::InvConstant:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case BlendFactor::Src1Color:
        return GL_SRC1_COLOR;
    case BlendFactor::InvSrc1Color:
        return GL_ONE_MINUS_SRC1_COLOR;
    case BlendFactor::Src1Alpha:
        return GL_SRC1_ALPHA;
    case BlendFactor::InvSrc1Alpha:
        return GL_ONE_MINUS_SRC1_ALPHA;
    }
    return GL_ONE;
}

GLenum blendOp(BlendOp op)
{
    switch (op) {
    case BlendOp::Add:
        return GL_FUNC_ADD;
    case BlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp::ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
        return GL_MIN;
    case BlendOp::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum primitiveMode(Topology topology)
{
    switch (topology) {
    case Topology::TriangleList:
        return GL_TRIANGLES;
    case Topology::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Topology::LineList:
        return GL_LINES;
    case Topology::LineStrip:
        return GL_LINE_STRIP;
    case Topology::PointList:
        return GL_POINTS;
    }
    return GL_TRIANGLES;
}

} // namespace

Context& Context::current()
{
    if (!threadContext) {
        auto device = Device::get();
        threadContext.reset(new Context(std::move(device)));
    }
    return *threadContext;
}

Context::Context(std::shared_ptr<Device> device)
    : device_(std::move(device))
    , serial_(nextContextSerial.fetch_add(1))
{
    DriverLock::Scope driver;
    eglContext_ = device_->createSharedContext();
    if (!device_->makeCurrent(eglContext_)) {
        device_->destroyContext(eglContext_);
        throw GpuError("eglMakeCurrent", 0, "cannot make the thread's context current");
    }
    // Direct3D's conventions: upper-left origin, depth 0 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glCreateFramebuffers(1, &framebuffer_);
    glCreateFramebuffers(1, &scratchFramebuffer_);
    glCreateVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glCreateProgramPipelines(1, &pipeline_);
    glCreateProgramPipelines(1, &computePipeline_);
    glBindProgramPipeline(pipeline_);
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    ringStep_ = std::max<size_t>(256, size_t(alignment));
    glCreateBuffers(1, &constantRing_);
    glNamedBufferStorage(constantRing_, GLsizeiptr(constantRingSize), nullptr, GL_DYNAMIC_STORAGE_BIT);
    glCreateBuffers(1, &vertexRing_);
    glNamedBufferStorage(vertexRing_, GLsizeiptr(vertexRingSize), nullptr, GL_DYNAMIC_STORAGE_BIT);
    const uint32_t none[3] = { 0, 0, 0 };
    glCreateBuffers(1, &noWorkGroups_);
    glNamedBufferStorage(noWorkGroups_, GLsizeiptr(sizeof none), none, 0);
    checkGl("Context");
}

Context::~Context()
{
    DriverLock::Scope driver;
    // Drop every reference first, each unbound here before it goes: what goes back to the
    // pool may be lent to another thread at once, and the rest is deleted while this
    // context is current.
    setRenderTargets(nullptr, 0);
    clearTextureSlots();
    for (int slot = 0; slot < maxSamplerSlots; ++slot)
        setSampler(slot, nullptr);
    for (auto& c : constants_)
        c.reset();
    vertexShader_.reset();
    pixelShader_.reset();
    computeShader_.reset();
    letGo(std::exchange(vertexBuffer_, nullptr).get());
    fullScreen_.reset();
    copyToRgba8_.reset();
    unpackYuy2_.reset();
    readbackTarget_.reset();
    // While the program ends, the context and what only it holds stay with the driver
    // (see Device::beginProcessEnd).
    if (Device::processEnds())
        return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &scratchFramebuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgramPipelines(1, &pipeline_);
    glDeleteProgramPipelines(1, &computePipeline_);
    glDeleteBuffers(1, &constantRing_);
    glDeleteBuffers(1, &vertexRing_);
    glDeleteBuffers(1, &noWorkGroups_);
    glFinish();
    device_->destroyContext(eglContext_);
}

void Context::setRenderTargets(const std::shared_ptr<Texture>* targets, int count)
{
    if (count > maxTargets)
        throw GpuError("setRenderTargets", GL_INVALID_VALUE, "more than 8 render targets");
    auto previous = std::exchange(targets_, {});
    for (int i = 0; i < count; ++i)
        targets_[i] = targets[i];
    targetCount_ = count;
    for (const auto& target : previous)
        letGo(target.get());
    if (count > 0 && targets[0])
        setViewport(0, 0, static_cast<float>(targets[0]->width()), static_cast<float>(targets[0]->height()));
}

void Context::setViewport(float x, float y, float width, float height, float minDepth, float maxDepth)
{
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
    viewport_[4] = minDepth;
    viewport_[5] = maxDepth;
}

void Context::setBlendState(const BlendState* state, const float* factor)
{
    ++counters_.blendState;
    blend_ = state != nullptr ? state->desc() : BlendDesc {};
    for (int i = 0; i < 4; ++i)
        blendFactor_[i] = factor != nullptr ? factor[i] : 1.0f;
}

void Context::setRasterizerState(const RasterizerState* state)
{
    ++counters_.rasterizerState;
    rasterizer_ = state != nullptr ? state->desc() : RasterizerDesc {};
}

void Context::setVertexShader(const std::shared_ptr<Shader>& shader)
{
    ++counters_.vertexShader;
    vertexShader_ = shader;
}

void Context::setPixelShader(const std::shared_ptr<Shader>& shader)
{
    ++counters_.pixelShader;
    pixelShader_ = shader;
}

void Context::setComputeShader(const std::shared_ptr<Shader>& shader)
{
    ++counters_.computeShader;
    computeShader_ = shader;
}

void Context::setInputLayout(const std::shared_ptr<InputLayout>& layout)
{
    ++counters_.inputLayout;
    inputLayout_ = layout;
}

void Context::setVertexBuffer(const std::shared_ptr<Buffer>& buffer, uint32_t stride, uint32_t offset)
{
    const auto previous = std::exchange(vertexBuffer_, buffer);
    if (previous != buffer)
        letGo(previous.get());
    vertexFromRing_ = false;
    vertexStride_ = stride;
    vertexOffset_ = offset;
}

size_t Context::vertexRingCapacity() { return vertexRingSize; }

void Context::setVertices(const void* data, size_t size, uint32_t stride)
{
    DriverLock::Scope driver;
    if (size > vertexRingSize)
        throw GpuError("setVertices", GL_INVALID_VALUE, "vertices larger than the vertex ring");
    const size_t padded = (size + vertexRingStep - 1) / vertexRingStep * vertexRingStep;
    if (vertexRingNext_ + padded > vertexRingSize)
        vertexRingNext_ = 0;
    if (size > 0) {
        glNamedBufferSubData(vertexRing_, GLintptr(vertexRingNext_), GLsizeiptr(size), data);
        checkGl("glNamedBufferSubData");
    }
    letGo(std::exchange(vertexBuffer_, nullptr).get());
    vertexFromRing_ = true;
    vertexStride_ = stride;
    vertexOffset_ = static_cast<uint32_t>(vertexRingNext_);
    vertexRingNext_ += padded;
}

void Context::setTexture(int slot, const std::shared_ptr<Texture>& texture)
{
    if (slot < 0 || slot >= maxTextureSlots)
        throw GpuError("setTexture", GL_INVALID_VALUE, "texture slot out of range");
    const auto previous = std::exchange(textures_[slot], texture);
    letGo(previous.get());
}

void Context::setSampler(int slot, const std::shared_ptr<Sampler>& sampler)
{
    if (slot < 0 || slot >= maxSamplerSlots)
        throw GpuError("setSampler", GL_INVALID_VALUE, "sampler slot out of range");
    const auto previous = std::exchange(samplers_[slot], sampler);
    letGo(previous.get());
}

void Context::setConstantBuffer(int slot, const std::shared_ptr<Buffer>& buffer)
{
    DriverLock::Scope driver;
    if (slot < 0 || slot >= maxConstantSlots)
        throw GpuError("setConstantBuffer", GL_INVALID_VALUE, "constant buffer slot out of range");
    // Bound before the previous buffer's reference goes, so it is never deleted bound here.
    const auto previous = std::exchange(constants_[slot], buffer);
    ringRanges_[slot] = {};
    glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(slot), buffer ? buffer->id() : 0);
}

void Context::setConstants(int slot, const void* data, size_t size)
{
    DriverLock::Scope driver;
    if (slot < 0 || slot >= maxConstantSlots)
        throw GpuError("setConstants", GL_INVALID_VALUE, "constant buffer slot out of range");
    // Whole steps, so a block the shader declares larger than the bytes given reads zeros.
    const size_t padded = std::max<size_t>(1, (size + ringStep_ - 1) / ringStep_) * ringStep_;
    if (padded > constantRingSize)
        throw GpuError("setConstants", GL_INVALID_VALUE, "constants larger than the constant ring");
    if (ringNext_ + padded > constantRingSize)
        ringNext_ = 0;
    ringPadded_.assign(padded, 0);
    if (size > 0)
        std::memcpy(ringPadded_.data(), data, size);
    glNamedBufferSubData(constantRing_, GLintptr(ringNext_), GLsizeiptr(padded), ringPadded_.data());
    checkGl("glNamedBufferSubData");
    const auto previous = std::exchange(constants_[slot], nullptr);
    ringRanges_[slot] = { ringNext_, padded };
    glBindBufferRange(GL_UNIFORM_BUFFER, GLuint(slot), constantRing_, GLintptr(ringNext_), GLsizeiptr(padded));
    ringNext_ += padded;
}

void Context::setStorageImage(int slot, const std::shared_ptr<Texture>& texture)
{
    if (slot < 0 || slot >= maxImageSlots)
        throw GpuError("setStorageImage", GL_INVALID_VALUE, "storage image slot out of range");
    if (texture && !texture->desc().storage)
        throw GpuError("glBindImageTexture", GL_INVALID_OPERATION, "the texture was not made for storage access");
    const auto previous = std::exchange(images_[slot], texture);
    letGo(previous.get());
}

void Context::clearTextureSlots()
{
    const auto textures = std::exchange(textures_, {});
    const auto images = std::exchange(images_, {});
    for (const auto& texture : textures)
        letGo(texture.get());
    for (const auto& image : images)
        letGo(image.get());
}

bool Context::holds(const Texture* texture) const
{
    const auto in = [texture](const auto& slots) {
        return std::any_of(slots.begin(), slots.end(), [texture](const auto& slot) { return slot.get() == texture; });
    };
    return in(targets_) || in(textures_) || in(images_);
}

bool Context::holds(const Sampler* sampler) const
{
    return std::any_of(
        samplers_.begin(), samplers_.end(), [sampler](const auto& slot) { return slot.get() == sampler; });
}

// An object bound here is held by a slot, so it is alive and its address tells it from
// every other; the texture's serial is what the framebuffer's attachments are known by.
void Context::letGo(const Texture* texture)
{
    DriverLock::Scope driver;
    if (texture == nullptr || holds(texture))
        return;
    const uint64_t serial = texture->serial();
    for (int i = 0; i < maxTargets; ++i) {
        if (attachedSerials_[i] == serial) {
            glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0 + GLenum(i), 0, 0);
            attachedSerials_[i] = 0;
            attachedCount_ = -1; // attached again in full at the next draw
        }
    }
    for (size_t unit = 0; unit < unitTextures_.size(); ++unit) {
        if (unitTextures_[unit] == serial) {
            glBindTextureUnit(GLuint(unit), 0);
            unitTextures_[unit] = 0;
        }
    }
    for (size_t unit = 0; unit < imageTextures_.size(); ++unit) {
        if (imageTextures_[unit] == serial) {
            glBindImageTexture(GLuint(unit), 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA16F);
            imageTextures_[unit] = 0;
        }
    }
}

void Context::letGo(const Sampler* sampler)
{
    DriverLock::Scope driver;
    if (sampler == nullptr || holds(sampler))
        return;
    for (size_t unit = 0; unit < unitSamplers_.size(); ++unit) {
        if (unitSamplers_[unit] == sampler) {
            glBindSampler(GLuint(unit), 0);
            unitSamplers_[unit] = nullptr;
        }
    }
}

void Context::letGo(const Buffer* vertices)
{
    DriverLock::Scope driver;
    if (vertices == nullptr || vertices != attachedVertices_)
        return;
    glVertexArrayVertexBuffer(vertexArray_, 0, 0, 0, 0);
    attachedVertices_ = nullptr;
}

void Context::unbindUnit(size_t unit)
{
    glBindTextureUnit(GLuint(unit), 0);
    glBindSampler(GLuint(unit), 0);
    unitTextures_[unit] = 0;
    unitSamplers_[unit] = nullptr;
}

void Context::invalidateApplied()
{
    attachedCount_ = -1;
    boundVertex_ = boundPixel_ = boundCompute_ = 0;
    appliedLayout_ = 0;
}

void Context::applyTextures(const Shader& shader)
{
    for (const auto& binding : shader.textures()) {
        const auto& texture = binding.textureSlot < maxTextureSlots ? textures_[binding.textureSlot] : nullptr;
        if (texture)
            texture->waitForWrites(*this);
        glBindTextureUnit(binding.unit, texture ? texture->id() : 0);
        const Sampler* sampler = binding.samplerSlot >= 0 && binding.samplerSlot < maxSamplerSlots
            ? samplers_[binding.samplerSlot].get()
            : nullptr;
        glBindSampler(binding.unit, sampler ? sampler->id() : 0);
        // The shader gives every unit it uses a number below maxTextureUnits.
        unitTextures_.at(binding.unit) = texture ? texture->serial() : 0;
        unitSamplers_.at(binding.unit) = sampler;
    }
}

void Context::markTexturesRead(const Shader& shader)
{
    for (const auto& binding : shader.textures()) {
        if (binding.textureSlot < maxTextureSlots && textures_[binding.textureSlot])
            textures_[binding.textureSlot]->markRead(*this);
    }
}

void Context::applyBuffers()
{
    // Bound again after the wait: another context's change to a shared object is
    // only certain to be seen once the object is bound after that change.
    for (size_t slot = 0; slot < constants_.size(); ++slot) {
        if (constants_[slot]) {
            constants_[slot]->waitForWrites(*this);
            glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(slot), constants_[slot]->id());
        } else if (ringRanges_[slot].size > 0) {
            glBindBufferRange(GL_UNIFORM_BUFFER, GLuint(slot), constantRing_, GLintptr(ringRanges_[slot].offset),
                GLsizeiptr(ringRanges_[slot].size));
        }
    }
    // The vertex buffer is attached again at every draw.
    if (vertexBuffer_)
        vertexBuffer_->waitForWrites(*this);
}

void Context::applyImages(const Shader& shader)
{
    for (const auto& binding : shader.images()) {
        const auto& texture = binding.unit < maxImageSlots ? images_[binding.unit] : nullptr;
        if (texture) {
            texture->waitForWrites(*this);
            glBindImageTexture(binding.unit, texture->id(), 0, GL_FALSE, 0, GL_READ_WRITE, binding.format);
        } else {
            glBindImageTexture(binding.unit, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA16F);
        }
        if (binding.unit < maxImageSlots)
            imageTextures_[binding.unit] = texture ? texture->serial() : 0;
    }
}

void Context::prepareDraw()
{
    if (!vertexShader_ || !pixelShader_)
        throw GpuError("draw", GL_INVALID_OPERATION, "no vertex or pixel shader bound");
    // Render targets.
    bool changed = attachedCount_ != targetCount_;
    for (int i = 0; i < targetCount_ && !changed; ++i)
        changed = attachedSerials_[i] != (targets_[i] ? targets_[i]->serial() : 0);
    if (changed) {
        GLenum buffers[maxTargets];
        for (int i = 0; i < maxTargets; ++i) {
            const bool used = i < targetCount_ && targets_[i];
            glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0 + i, used ? targets_[i]->id() : 0, 0);
            attachedSerials_[i] = used ? targets_[i]->serial() : 0;
            buffers[i] = used ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        }
        glNamedFramebufferDrawBuffers(framebuffer_, maxTargets, buffers);
        attachedCount_ = targetCount_;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    for (int i = 0; i < targetCount_; ++i) {
        if (targets_[i])
            targets_[i]->waitForWrites(*this);
    }
    glViewportIndexedf(0, viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glDepthRangeIndexed(0, viewport_[4], viewport_[5]);

    // Blend.
    if (blend_.enable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(blendFactor(blend_.srcColor), blendFactor(blend_.destColor), blendFactor(blend_.srcAlpha),
            blendFactor(blend_.destAlpha));
        glBlendEquationSeparate(blendOp(blend_.opColor), blendOp(blend_.opAlpha));
        glBlendColor(blendFactor_[0], blendFactor_[1], blendFactor_[2], blendFactor_[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const uint8_t mask = blend_.writeMask;
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);

    // Rasterizer. GL decides the facing with y pointing up the window; upper-left clip
    // control keeps that rule, so clockwise on the screen (y down) stays clockwise.
    glPolygonMode(GL_FRONT_AND_BACK, rasterizer_.fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
    if (rasterizer_.cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(rasterizer_.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    glFrontFace(rasterizer_.frontCounterClockwise ? GL_CCW : GL_CW);
    if (rasterizer_.depthClip)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (rasterizer_.scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);

    // Programs.
    glBindProgramPipeline(pipeline_);
    if (boundVertex_ != vertexShader_->serial()) {
        glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vertexShader_->program());
        boundVertex_ = vertexShader_->serial();
    }
    // Blending with the second output needs the pixel shader linked for it.
    auto isSecondSource = [](BlendFactor f) {
        return f == BlendFactor::Src1Color || f == BlendFactor::InvSrc1Color || f == BlendFactor::Src1Alpha
            || f == BlendFactor::InvSrc1Alpha;
    };
    const bool dualSource = blend_.enable
        && (isSecondSource(blend_.srcColor) || isSecondSource(blend_.destColor) || isSecondSource(blend_.srcAlpha)
            || isSecondSource(blend_.destAlpha));
    const bool maskTarget = targetCount_ > 0 && targets_[0] && targets_[0]->format() == Format::A8;
    const auto variant = dualSource ? Shader::Variant::DualSource
        : maskTarget                ? Shader::Variant::AlphaToRed
                                    : Shader::Variant::Plain;
    const uint64_t pixelKey = pixelShader_->serial() * 4 + static_cast<uint64_t>(variant);
    if (boundPixel_ != pixelKey) {
        glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, pixelShader_->program(variant));
        boundPixel_ = pixelKey;
    }

    // Vertices and constants.
    applyBuffers();
    const uint64_t layoutSerial = inputLayout_ ? inputLayout_->serial() : 0;
    if (appliedLayout_ != layoutSerial) {
        for (GLuint i = 0; i < 32; ++i) {
            if (enabledAttributes_ & (1u << i))
                glDisableVertexArrayAttrib(vertexArray_, i);
        }
        enabledAttributes_ = 0;
        if (inputLayout_) {
            for (const auto& element : inputLayout_->elements()) {
                if (element.components == 0 || element.location >= 32)
                    continue;
                const auto size = static_cast<GLint>(element.components);
                if (element.type == ComponentType::Float)
                    glVertexArrayAttribFormat(vertexArray_, element.location, size, GL_FLOAT, GL_FALSE, element.offset);
                else
                    glVertexArrayAttribIFormat(vertexArray_, element.location, size,
                        element.type == ComponentType::Int ? GL_INT : GL_UNSIGNED_INT, element.offset);
                glVertexArrayAttribBinding(vertexArray_, element.location, 0);
                glEnableVertexArrayAttrib(vertexArray_, element.location);
                enabledAttributes_ |= 1u << element.location;
            }
        }
        appliedLayout_ = layoutSerial;
    }
    const GLuint vertexBuffer = vertexFromRing_ ? vertexRing_ : vertexBuffer_ ? vertexBuffer_->id() : 0;
    glVertexArrayVertexBuffer(vertexArray_, 0, vertexBuffer, vertexOffset_, static_cast<GLsizei>(vertexStride_));
    attachedVertices_ = vertexFromRing_ ? nullptr : vertexBuffer_.get();
    glBindVertexArray(vertexArray_);

    applyTextures(*pixelShader_);
    applyImages(*pixelShader_);
}

void Context::markTargetsWritten()
{
    for (int i = 0; i < targetCount_; ++i) {
        if (targets_[i])
            targets_[i]->markWritten(*this);
    }
}

void Context::draw(uint32_t vertexCount, uint32_t startVertex)
{
    bool wroteImages = false;
    const auto drawNow = [&] {
        prepareDraw();
        ++counters_.draws;
        counters_.lastVertexCount = vertexCount;
        counters_.lastTopology = topology_;
        if (targetCount_ == 0)
            return; // nothing to write into, as with no render target bound
        glDrawArrays(primitiveMode(topology_), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
        checkGl("glDrawArrays");
        if (!pixelShader_->images().empty()) {
            if (DriverLock::serial())
                wroteImages = true;
            else
                glMemoryBarrier(
                    GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
        }
        markTexturesRead(*pixelShader_);
        markTargetsWritten();
        for (const auto& binding : pixelShader_->images()) {
            if (binding.unit < maxImageSlots && images_[binding.unit])
                images_[binding.unit]->markWritten(*this);
        }
    };
    // A draw that reads textures binds them, and the software renderer, binding one that
    // any context's queued drawing writes, waits for all queued drawing while it holds the
    // driver: the renderer is let run dry first without it.
    if (pixelShader_ && (!pixelShader_->textures().empty() || !pixelShader_->images().empty())) {
        whenRendererIdle(drawNow);
    } else {
        DriverLock::Scope driver;
        drawNow();
    }
    // The software renderer's barrier of any kind flushes the context and waits for all
    // queued drawing (llvmpipe_memory_barrier is llvmpipe_finish): the same, with the wait
    // outside the lock.
    if (wroteImages)
        Fence::place()->wait();
}

void Context::dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (!computeShader_)
        throw GpuError("dispatch", GL_INVALID_OPERATION, "no compute shader bound");
    const auto bind = [&] {
        ++counters_.dispatches;
        glBindProgramPipeline(computePipeline_);
        if (boundCompute_ != computeShader_->serial()) {
            glUseProgramStages(computePipeline_, GL_COMPUTE_SHADER_BIT, computeShader_->program());
            boundCompute_ = computeShader_->serial();
        }
        applyBuffers();
        applyTextures(*computeShader_);
        applyImages(*computeShader_);
    };
    const auto fence = [&] {
        markTexturesRead(*computeShader_);
        for (const auto& binding : computeShader_->images()) {
            if (binding.unit < maxImageSlots && images_[binding.unit])
                images_[binding.unit]->markWritten(*this);
        }
        glBindProgramPipeline(pipeline_);
    };
    if (!DriverLock::serial()) {
        bind();
        glDispatchCompute(x, y, z);
        checkGl("glDispatchCompute");
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT
            | GL_TEXTURE_UPDATE_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT);
        fence();
        return;
    }
    // The software renderer runs a dispatch on its compute threads and waits for them
    // inside the call (llvmpipe_launch_grid ends in lp_cs_tpool_wait_for_task). What the
    // call does before that, it does once per change of state: the state tracker binds
    // the textures, images and buffers (searching every context's queued drawing, and
    // waiting for it when one is written there) and the driver takes them into the
    // dispatch's own state. So that part runs under the lock, through a dispatch of no
    // work groups read from a buffer (a direct dispatch of none returns before it); the
    // real dispatch then finds nothing to bind and only queues its work groups and waits
    // for them, which touches no context's queued drawing, and runs without the lock.
    whenRendererIdle([&] {
        bind();
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, noWorkGroups_);
        glDispatchComputeIndirect(0);
        checkGl("glDispatchComputeIndirect");
    });
    {
        DriverLock::Released out;
        glDispatchCompute(x, y, z);
    }
    DriverLock::Scope driver;
    checkGl("glDispatchCompute");
    // No barrier: the compute threads' writes are in memory when the dispatch returns,
    // and a later command that binds what they wrote finds no queued drawing of it. The
    // driver's barrier would only wait for every other context's queued drawing.
    fence();
}

void Context::clear(const std::shared_ptr<Texture>& target, const float color[4])
{
    DriverLock::Scope driver;
    target->waitForWrites(*this);
    // Stored as red: the alpha asked for goes into the red channel.
    const float alpha[4] = { color[3], 0, 0, 0 };
    const float* value = target->format() == Format::A8 ? alpha : color;
    if (formatInfo(target->format()).renderable) {
        // A framebuffer clear is queued to the rasteriser like a draw and filled tile by tile
        // on its threads; a texture clear fills the whole image on this thread after waiting
        // for every queued draw.
        glNamedFramebufferTexture(scratchFramebuffer_, GL_COLOR_ATTACHMENT0, target->id(), 0);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        glNamedFramebufferDrawBuffers(scratchFramebuffer_, 1, &buffer);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearNamedFramebufferfv(scratchFramebuffer_, GL_COLOR, 0, value);
        glNamedFramebufferTexture(scratchFramebuffer_, GL_COLOR_ATTACHMENT0, 0, 0);
        invalidateApplied();
        checkGl("glClearNamedFramebufferfv");
    } else {
        whenRendererIdle([&] {
            glClearTexImage(target->id(), 0, GL_RGBA, GL_FLOAT, value);
            checkGl("glClearTexImage");
        });
    }
    target->markWritten(*this);
}

void Context::clearRect(
    const std::shared_ptr<Texture>& target, const float color[4], int left, int top, int right, int bottom)
{
    DriverLock::Scope driver;
    if (left >= right || top >= bottom)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, static_cast<int>(target->width()));
    bottom = std::min(bottom, static_cast<int>(target->height()));
    if (left >= right || top >= bottom)
        return;
    target->waitForWrites(*this);
    const float alpha[4] = { color[3], 0, 0, 0 };
    // Filled on this thread through a map of the texture (see read).
    whenRendererIdle([&] {
        glClearTexSubImage(target->id(), 0, left, top, 0, right - left, bottom - top, 1, GL_RGBA, GL_FLOAT,
            target->format() == Format::A8 ? alpha : color);
        checkGl("glClearTexSubImage");
    });
    target->markWritten(*this);
}

void Context::copyTexture(const std::shared_ptr<Texture>& destination, const std::shared_ptr<Texture>& source)
{
    copyRegion(destination, 0, 0, source, 0, 0, std::min(destination->width(), source->width()),
        std::min(destination->height(), source->height()));
}

void Context::copyRegion(const std::shared_ptr<Texture>& destination, uint32_t dx, uint32_t dy,
    const std::shared_ptr<Texture>& source, uint32_t sx, uint32_t sy, uint32_t width, uint32_t height)
{
    DriverLock::Scope driver;
    if (width == 0 || height == 0)
        return;
    source->waitForWrites(*this);
    destination->waitForWrites(*this);
    // The software renderer copies on this thread through maps of both textures (see read).
    whenRendererIdle([&] {
        glCopyImageSubData(source->id(), GL_TEXTURE_2D, 0, static_cast<GLint>(sx), static_cast<GLint>(sy), 0,
            destination->id(), GL_TEXTURE_2D, 0, static_cast<GLint>(dx), static_cast<GLint>(dy), 0,
            static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1);
        checkGl("glCopyImageSubData");
    });
    source->markRead(*this);
    destination->markWritten(*this);
}

void Context::read(const std::shared_ptr<Texture>& texture, void* destination, size_t rowPitch)
{
    readbacks_.fetch_add(1, std::memory_order_relaxed);
    if (texture->format() == Format::YUY2)
        throw GpuError("glGetTextureImage", GL_INVALID_OPERATION, "packed YUV is read through a conversion pass");
    const FormatInfo& info = formatInfo(texture->format());
    texture->waitForWrites(*this);
    const size_t pitch = rowPitch == 0 ? size_t { texture->width() } * info.bytesPerPixel : rowPitch;
    const size_t size = pitch * texture->height();
    // The driver converts to a client order other than the storage's one pixel at a time on
    // the calling thread (milliseconds per HD frame); B, G, R, A rows are read as stored and
    // their red and blue swapped here instead, which gives the same bytes.
    const bool swapRedBlue = info.pixelFormat == GL_BGRA && info.pixelType == GL_UNSIGNED_BYTE;
    // The read maps the texture for the processor: once the frame is drawn, so that the
    // driver does not wait for it while holding the lock.
    whenRendererIdle([&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, rowPitch == 0 ? 0 : static_cast<GLint>(rowPitch / info.bytesPerPixel));
        glGetTextureImage(texture->id(), 0, swapRedBlue ? GL_RGBA : info.pixelFormat, info.pixelType,
            static_cast<GLsizei>(size), destination);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        checkGl("glGetTextureImage");
    });
    // The pixels are the caller's now: swapped without holding the driver.
    if (swapRedBlue)
        swapRedAndBlue(static_cast<uint8_t*>(destination), texture->width(), texture->height(), pitch);
}

void Context::readRows(const std::shared_ptr<Texture>& texture, uint32_t firstRow, uint32_t rows, void* destination)
{
    readbacks_.fetch_add(1, std::memory_order_relaxed);
    const FormatInfo& info = formatInfo(texture->format());
    if (texture->format() == Format::YUY2 || (info.pixelFormat == GL_BGRA && info.pixelType == GL_UNSIGNED_BYTE))
        throw GpuError("glGetTextureSubImage", GL_INVALID_OPERATION, "only formats read as stored are read by rows");
    if (rows == 0 || firstRow > texture->height() || rows > texture->height() - firstRow)
        throw GpuError("glGetTextureSubImage", GL_INVALID_VALUE, "the rows are outside the texture");
    texture->waitForWrites(*this);
    const size_t size = size_t { texture->width() } * info.bytesPerPixel * rows;
    whenRendererIdle([&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureSubImage(texture->id(), 0, 0, static_cast<GLint>(firstRow), 0,
            static_cast<GLsizei>(texture->width()), static_cast<GLsizei>(rows), 1, info.pixelFormat, info.pixelType,
            static_cast<GLsizei>(size), destination);
        checkGl("glGetTextureSubImage");
    });
}

void Context::runFormatPass(const std::shared_ptr<Shader>& pixelShader, Texture& destination, const Texture& source)
{
    DriverLock::Scope driver;
    if (!fullScreen_)
        fullScreen_ = Shader::create(findEmbeddedShader(layerShaderCode(), "FullScreen", ShaderStage::Vertex));
    glNamedFramebufferTexture(scratchFramebuffer_, GL_COLOR_ATTACHMENT0, destination.id(), 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    glNamedFramebufferDrawBuffers(scratchFramebuffer_, 1, &buffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFramebuffer_);
    glViewportIndexedf(0, 0, 0, static_cast<float>(destination.width()), static_cast<float>(destination.height()));
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindProgramPipeline(pipeline_);
    glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, fullScreen_->program());
    glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, pixelShader->program());
    glBindTextureUnit(0, source.id());
    glBindSampler(0, 0);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    checkGl("glDrawArrays");
    // Neither image stays bound: the caller's texture may go back to the pool as soon as
    // this returns.
    unbindUnit(0);
    glNamedFramebufferTexture(scratchFramebuffer_, GL_COLOR_ATTACHMENT0, 0, 0);
    invalidateApplied();
}

void Context::unpackYuy2(Texture& destination, const std::shared_ptr<Texture>& packed)
{
    if (!unpackYuy2_)
        unpackYuy2_ = Shader::create(findEmbeddedShader(layerShaderCode(), "UnpackYuy2", ShaderStage::Pixel));
    runFormatPass(unpackYuy2_, destination, *packed);
}

void Context::readRgba8(const std::shared_ptr<Texture>& texture, void* destination)
{
    if (texture->format() == Format::RGBA8) {
        read(texture, destination);
        return;
    }
    readThrough(copyToRgba8_, "CopyToRgba8", texture, destination);
}

void Context::readPremultipliedRgba8(const std::shared_ptr<Texture>& texture, void* destination)
{
    readThrough(copyToPremultipliedRgba8_, "CopyToPremultipliedRgba8", texture, destination);
}

void Context::readThrough(
    std::shared_ptr<Shader>& pass, const char* shaderName, const std::shared_ptr<Texture>& texture, void* destination)
{
    if (!pass)
        pass = Shader::create(findEmbeddedShader(layerShaderCode(), shaderName, ShaderStage::Pixel));
    if (!readbackTarget_ || readbackTarget_->width() != texture->width()
        || readbackTarget_->height() != texture->height())
        readbackTarget_ = Texture::create({ texture->width(), texture->height(), Format::RGBA8, true, false });
    texture->waitForWrites(*this);
    // The pass binds the texture, which the frame's drawing writes (see draw).
    whenRendererIdle([&] { runFormatPass(pass, *readbackTarget_, *texture); });
    read(readbackTarget_, destination);
}

void Context::flush()
{
    DriverLock::Scope driver;
    glFlush();
}

} // namespace Platform::Gpu
