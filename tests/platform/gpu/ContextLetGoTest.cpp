// What a context's slots let go of leaves its GL state. A render worker clears its slots
// after each pass, and the textures it drew into or read go back to the pool, to be lent
// to another worker or deleted on another thread at once: one still attached or bound in
// the worker's context would be drawn into or freed while that context holds it.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/Sampler.h"
#include "platform/gpu/TexturePool.h"

#include <GL/glcorearb.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Platform::Gpu;

namespace {

enum class Kind { texture, sampler, buffer };

// An object a case used: its kind, its GL name, and a reference that keeps it (and its
// name) alive while the context's state is searched for it.
struct Used {
    Kind kind;
    GLuint name;
    std::shared_ptr<const void> keep;
};

// Every place of the current context's GL state that names the object: colour
// attachments of its framebuffers, texture units and their samplers, image units, and
// the vertex array's buffer.
std::vector<std::string> placesOf(const Used& used)
{
    std::vector<std::string> places;
    const auto note = [&](Kind kind, GLint name, const std::string& place) {
        if (kind == used.kind && GLuint(name) == used.name)
            places.push_back(place);
    };
    // Framebuffers are the context's own, so their names are the first few.
    for (GLuint framebuffer = 1; framebuffer < 64; ++framebuffer) {
        if (!glIsFramebuffer(framebuffer))
            continue;
        for (int i = 0; i < Context::maxTargets; ++i) {
            const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
            GLint type = GL_NONE, name = 0;
            glGetNamedFramebufferAttachmentParameteriv(
                framebuffer, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type != GL_TEXTURE)
                continue;
            glGetNamedFramebufferAttachmentParameteriv(
                framebuffer, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            note(
                Kind::texture, name, "framebuffer " + std::to_string(framebuffer) + " attachment " + std::to_string(i));
        }
    }
    for (int unit = 0; unit < Context::maxTextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GLint texture = 0, sampler = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        note(Kind::texture, texture, "texture unit " + std::to_string(unit));
        note(Kind::sampler, sampler, "texture unit " + std::to_string(unit));
    }
    glActiveTexture(GL_TEXTURE0);
    for (int unit = 0; unit < Context::maxImageSlots; ++unit) {
        GLint image = 0;
        glGetIntegeri_v(GL_IMAGE_BINDING_NAME, GLuint(unit), &image);
        note(Kind::texture, image, "image unit " + std::to_string(unit));
    }
    GLint vertexArray = 0, vertices = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    if (vertexArray != 0)
        glGetVertexArrayIndexediv(GLuint(vertexArray), 0, GL_VERTEX_BINDING_BUFFER, &vertices);
    note(Kind::buffer, vertices, "vertex array");
    return places;
}

class ContextLetGoTest : public GpuTest::GpuFixture {
protected:
    void SetUp() override
    {
        GpuTest::GpuFixture::SetUp();
        if (IsSkipped())
            return;
        fill = compile(
            "float4 main(float4 p : SV_Position) : SV_Target { return float4(0.5, 0.25, 0, 1); }", ShaderStage::Pixel);
        sample = compile(R"(
Texture2D source : register(t0);
SamplerState smp : register(s0);
float4 main(float4 pos : SV_Position) : SV_Target { return source.Sample(smp, pos.xy / 16); })",
            ShaderStage::Pixel);
        store = compile(R"(
RWTexture2D<float4> dst : register(u0);
[numthreads(4, 4, 1)]
void main(uint3 id : SV_DispatchThreadID) { dst[id.xy] = float4(1, 0, 0, 1); })",
            ShaderStage::Compute);
    }

    // The source read through a sampler into a new target, as a filter's pass reads.
    void drawSampled(const std::shared_ptr<Texture>& source, const std::shared_ptr<Sampler>& sampler)
    {
        auto& context = Context::current();
        context.setTexture(0, source);
        context.setSampler(0, sampler);
        context.setBlendState(nullptr);
        drawFullScreen(target(16, 16), sample);
    }

    std::shared_ptr<Shader> fill, sample, store;
    std::shared_ptr<TexturePool> pool = std::make_shared<TexturePool>();
    const TextureDesc pictureDesc { 16, 16, Format::RGBA16F, true, true };
};

TEST_F(ContextLetGoTest, WhatASlotLetsGoOfIsBoundNowhereInTheContext)
{
    struct Case {
        const char* name;
        // Uses an object in a pass on the calling thread's context and lets go of it as a
        // pass does when it ends.
        std::function<Used()> useAndLetGo;
    };
    const Case cases[] = {
        { "render target",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                Context::current().setBlendState(nullptr);
                drawFullScreen(picture, fill);
                Context::current().setRenderTargets(nullptr, 0);
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "texture read",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                drawSampled(picture, Sampler::create({}));
                Context::current().setTexture(0, nullptr);
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "texture read, slots cleared at once",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                drawSampled(picture, Sampler::create({}));
                Context::current().clearTextureSlots();
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "texture read twice, let go of one slot after the other",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                auto& context = Context::current();
                context.setTexture(1, picture);
                drawSampled(picture, Sampler::create({}));
                context.setTexture(0, nullptr);
                context.setTexture(1, nullptr);
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "sampler",
            [&] {
                auto sampler = Sampler::create({});
                drawSampled(pool->acquire(pictureDesc), sampler);
                Context::current().setSampler(0, nullptr);
                return Used { Kind::sampler, sampler->id(), sampler };
            } },
        { "storage image of a dispatch",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                auto& context = Context::current();
                context.setComputeShader(store);
                context.setStorageImage(0, picture);
                context.dispatch(4, 4, 1);
                context.setStorageImage(0, nullptr);
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "picture read back through the 8-bit pass",
            [&] {
                auto picture = pool->acquire(pictureDesc);
                std::vector<uint8_t> pixels(16 * 16 * 4);
                Context::current().readRgba8(picture, pixels.data());
                return Used { Kind::texture, picture->id(), picture };
            } },
        { "vertex buffer",
            [&] {
                const float corners[16] = {};
                auto vertices = Buffer::create(BufferKind::Vertex, sizeof corners, corners);
                auto& context = Context::current();
                context.setRenderTarget(target(16, 16));
                context.setVertexShader(vertexShader);
                context.setPixelShader(fill);
                context.setInputLayout(nullptr);
                context.setVertexBuffer(vertices, 16);
                context.draw(4);
                context.setVertexBuffer(nullptr, 0);
                return Used { Kind::buffer, vertices->id(), vertices };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a thread of its own, as a render worker with a fresh context.
        std::vector<std::string> places;
        std::thread worker([&] {
            const Used used = c.useAndLetGo();
            places = placesOf(used);
        });
        worker.join();
        EXPECT_TRUE(places.empty()) << "still bound at " << places.front();
    }
}

} // namespace
