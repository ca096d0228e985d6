// The calling thread's OpenGL context in the device's share group, created on the
// thread's first use, and the pipeline state set on it. Shaped after the calls
// its users expect: slots for textures, samplers, constant buffers and storage
// images, render targets, states, shaders, then draw or dispatch. Slots are
// applied to GL when a draw or dispatch runs, following the shaders' reflection.
//
// What GL holds bound in a context (framebuffer attachments, texture, sampler and image
// units, the vertex buffer) is always also held by one of its slots: a slot that lets go
// of an object first unbinds it from GL wherever it is bound here. So a texture whose last
// reference goes (back to the pool, lent to another thread, or deleted on any thread) is
// bound in no context at all, and no context keeps a picture attached that another is
// drawing into or freeing.
#pragma once

#include "platform/gpu/BlendState.h"
#include "platform/gpu/Format.h"
#include "platform/gpu/RasterizerState.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Gpu {

class Device;
class Texture;
class Buffer;
class Sampler;
class Shader;
class InputLayout;

enum class Topology { TriangleList, TriangleStrip, LineList, LineStrip, PointList };

// How many times each kind of object really reached GL (for the bind caches' tests).
struct BindCounters {
    uint64_t vertexShader = 0;
    uint64_t pixelShader = 0;
    uint64_t computeShader = 0;
    uint64_t blendState = 0;
    uint64_t rasterizerState = 0;
    uint64_t inputLayout = 0;
    uint64_t draws = 0;
    uint64_t dispatches = 0;
    uint32_t lastVertexCount = 0; // of the last draw
    Topology lastTopology = Topology::TriangleList;
};

class Context {
public:
    static constexpr int maxTargets = 8;
    static constexpr int maxTextureSlots = 32;
    static constexpr int maxSamplerSlots = 16;
    static constexpr int maxImageSlots = 8;
    static constexpr int maxConstantSlots = 14;
    // GL texture units a shader's texture reads are bound to (its t registers first).
    static constexpr int maxTextureUnits = 64;

    // The calling thread's context (made current; created on first use). Throws GpuError.
    static Context& current();

    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Output: the given textures become targets 0..count-1 and the viewport covers
    // the first one. count 0 unbinds every target.
    void setRenderTargets(const std::shared_ptr<Texture>* targets, int count);
    void setRenderTarget(const std::shared_ptr<Texture>& target) { setRenderTargets(&target, target ? 1 : 0); }
    void setViewport(float x, float y, float width, float height, float minDepth = 0, float maxDepth = 1);
    // A null state means blending off, all channels written. factor may be null.
    void setBlendState(const BlendState* state, const float* factor = nullptr);
    void setRasterizerState(const RasterizerState* state);

    void setVertexShader(const std::shared_ptr<Shader>& shader);
    void setPixelShader(const std::shared_ptr<Shader>& shader);
    void setComputeShader(const std::shared_ptr<Shader>& shader);
    void setInputLayout(const std::shared_ptr<InputLayout>& layout);
    void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, uint32_t stride, uint32_t offset = 0);
    // Copies size bytes of vertices into this context's own ring of vertex memory and
    // binds them as the vertex buffer, the way setConstants does for constants: geometry
    // made for one draw is never written where another thread's draw reads it.
    void setVertices(const void* data, size_t size, uint32_t stride);
    // The most bytes setVertices takes at once.
    static size_t vertexRingCapacity();
    void setTopology(Topology topology) { topology_ = topology; }

    void setTexture(int slot, const std::shared_ptr<Texture>& texture);
    void setSampler(int slot, const std::shared_ptr<Sampler>& sampler);
    void setConstantBuffer(int slot, const std::shared_ptr<Buffer>& buffer);
    // Copies size bytes of constants into this context's own ring of constant memory and
    // binds them to slot, zero-padded to the ring's step. No other context sees them, so
    // passes on several threads never share a constant block; the ring is reused from its
    // start when full (GL orders the new writes after the draws that read the old ones).
    void setConstants(int slot, const void* data, size_t size);
    void setStorageImage(int slot, const std::shared_ptr<Texture>& texture);
    // Clears every slot that holds a texture (textures and storage images).
    void clearTextureSlots();

    void draw(uint32_t vertexCount, uint32_t startVertex = 0);
    void dispatch(uint32_t x, uint32_t y, uint32_t z);

    void clear(const std::shared_ptr<Texture>& target, const float color[4]);
    void clearRect(
        const std::shared_ptr<Texture>& target, const float color[4], int left, int top, int right, int bottom);
    void copyTexture(const std::shared_ptr<Texture>& destination, const std::shared_ptr<Texture>& source);
    void copyRegion(const std::shared_ptr<Texture>& destination, uint32_t dx, uint32_t dy,
        const std::shared_ptr<Texture>& source, uint32_t sx, uint32_t sy, uint32_t width, uint32_t height);

    // Reads the texture in its own client format into rows rowPitch bytes apart
    // (0 = tightly packed). Waits for the GPU.
    void read(const std::shared_ptr<Texture>& texture, void* destination, size_t rowPitch = 0);
    // Rows firstRow .. firstRow + rows - 1 of it the same way, into tightly packed rows: a
    // caller converting a large image on the CPU reads it a band at a time, so that each
    // band is still in the cache when it is converted.
    void readRows(const std::shared_ptr<Texture>& texture, uint32_t firstRow, uint32_t rows, void* destination);
    // Converts to 8-bit RGBA on the GPU, then reads tightly packed rows.
    void readRgba8(const std::shared_ptr<Texture>& texture, void* destination);
    // The same for premultiplied pixels, each colour limited to its alpha on the way.
    void readPremultipliedRgba8(const std::shared_ptr<Texture>& texture, void* destination);

    void flush();
    // Forgets what this context believes is bound, so the next draw binds it all again:
    // for after outside code (a plug-in) has used the context directly.
    void forgetBoundState() { invalidateApplied(); }

    const std::shared_ptr<Texture>& texture(int slot) const { return textures_.at(static_cast<size_t>(slot)); }
    // Unique per context for the process (fences compare it).
    uint64_t serial() const { return serial_; }

    // Unpacks 4:2:2 groups (8-bit RGBA of half width) into a YUY2 texture.
    void unpackYuy2(Texture& destination, const std::shared_ptr<Texture>& packed);

private:
    explicit Context(std::shared_ptr<Device> device);
    void prepareDraw();
    void applyBuffers();
    void applyTextures(const Shader& shader);
    // Fences the reads of the shader's textures, for a reuse of one of them elsewhere.
    void markTexturesRead(const Shader& shader);
    void applyImages(const Shader& shader);
    void markTargetsWritten();

    void runFormatPass(const std::shared_ptr<Shader>& pixelShader, Texture& destination, const Texture& source);
    // Draws the texture through the pass (made from the named shader on first use) into
    // the 8-bit read-back target and reads that.
    void readThrough(std::shared_ptr<Shader>& pass, const char* shaderName, const std::shared_ptr<Texture>& texture,
        void* destination);
    void invalidateApplied();
    // Whether a slot still holds the object.
    bool holds(const Texture* texture) const;
    bool holds(const Sampler* sampler) const;
    // Unbinds from this context's GL state an object that no slot holds any more, before
    // the slot's reference to it goes.
    void letGo(const Texture* texture);
    void letGo(const Sampler* sampler);
    void letGo(const Buffer* vertices);
    // Unbinds what the given unit holds in GL.
    void unbindUnit(size_t unit);

    std::shared_ptr<Device> device_;
    uint64_t serial_ = 0;
    void* eglContext_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t scratchFramebuffer_ = 0; // the layer's own format passes
    uint32_t vertexArray_ = 0;
    uint32_t pipeline_ = 0;
    uint32_t computePipeline_ = 0;
    // Three zero counts, the indirect dispatch that binds a dispatch's state on the software
    // renderer.
    uint32_t noWorkGroups_ = 0;

    std::array<std::shared_ptr<Texture>, maxTargets> targets_;
    std::array<uint64_t, maxTargets> attachedSerials_ {};
    int targetCount_ = 0;
    int attachedCount_ = -1;

    std::shared_ptr<Shader> vertexShader_, pixelShader_, computeShader_;
    uint64_t boundVertex_ = 0, boundPixel_ = 0, boundCompute_ = 0;
    std::shared_ptr<InputLayout> inputLayout_;
    uint64_t appliedLayout_ = 0;
    std::shared_ptr<Buffer> vertexBuffer_;
    // The ring behind setVertices; vertexFromRing_ when the bound vertices are in it.
    uint32_t vertexRing_ = 0;
    size_t vertexRingNext_ = 0;
    bool vertexFromRing_ = false;
    uint32_t vertexStride_ = 0, vertexOffset_ = 0;
    Topology topology_ = Topology::TriangleStrip;

    std::array<std::shared_ptr<Texture>, maxTextureSlots> textures_;
    std::array<std::shared_ptr<Sampler>, maxSamplerSlots> samplers_;
    std::array<std::shared_ptr<Buffer>, maxConstantSlots> constants_;
    // The ring behind setConstants, and the part of it each slot is bound to (size 0:
    // the slot holds a buffer of constants_ or nothing).
    struct RingRange {
        size_t offset = 0, size = 0;
    };
    uint32_t constantRing_ = 0;
    size_t ringNext_ = 0, ringStep_ = 256;
    std::array<RingRange, maxConstantSlots> ringRanges_ {};
    std::vector<uint8_t> ringPadded_;
    std::array<std::shared_ptr<Texture>, maxImageSlots> images_;

    // What GL has bound in this context, to unbind it when its slot lets go: the serial
    // of the texture on each unit and image unit (0: none), the sampler on each unit,
    // and the vertex buffer attached to the vertex array (null: none, or the ring).
    std::array<uint64_t, maxTextureUnits> unitTextures_ {};
    std::array<const Sampler*, maxTextureUnits> unitSamplers_ {};
    std::array<uint64_t, maxImageSlots> imageTextures_ {};
    const Buffer* attachedVertices_ = nullptr;

    BindCounters counters_;
    // Reads of GPU images back into CPU memory by every context of the process: rendering
    // is to read nothing back unless a picture is asked for.
    static inline std::atomic<uint64_t> readbacks_ { 0 };

    // The layer's own format passes.
    std::shared_ptr<Shader> fullScreen_, copyToRgba8_, copyToPremultipliedRgba8_, unpackYuy2_;
    std::shared_ptr<Texture> readbackTarget_;

    float viewport_[6] = { 0, 0, 0, 0, 0, 1 };
    BlendDesc blend_;
    float blendFactor_[4] = { 1, 1, 1, 1 };
    RasterizerDesc rasterizer_;
    uint32_t enabledAttributes_ = 0;
    friend struct ContextProbe; // tests count the calls that reach GL, the bound targets and the readbacks
};

} // namespace Platform::Gpu
