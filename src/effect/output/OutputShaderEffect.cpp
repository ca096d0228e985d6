// The draw passes of the output draws around the shared shader set's object programs,
// and what their constant blocks receive.
#include "effect/output/OutputShaderEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Exception.h"
#include "media/BlendStateList.h"
#include "media/ComputePass.h"
#include "media/DrawPass.h"
#include "media/FlatQuadPass.h"
#include "media/ObjectPrograms.h"
#include "media/RasterizerStateList.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/VertexList.h"
#include "media/VertexListTypes.h"

namespace Effect {

namespace {
using Shader::BlendStateList;
constexpr size_t maxLights = 8;

using TexturePtr = Media::DrawPass::TexturePtr;
using ListProgram = Media::DrawPass::ListProgram;

// The object block of 160 bytes: projection at 0, alpha at 64, blend at 68, normalWorld at
// 80, shine at 144. Its pass carries it.
Media::ConstantBytes objectConstants(
    const Matrix4& projection, float alpha, int32_t blend, const Matrix4* normalWorld, float shine)
{
    Media::ConstantBytes block(160, 0);
    uint8_t* data = block.data();
    const Matrix4 transposed = projection.transposed();
    std::memcpy(data, transposed.m, 64);
    std::memcpy(data + 64, &alpha, 4);
    std::memcpy(data + 68, &blend, 4);
    if (normalWorld) {
        std::memcpy(data + 80, normalWorld->m, 64);
        std::memcpy(data + 144, &shine, 4);
    }
    return block;
}

Media::VertexList& frameQuad(const Media::ResourceBuffer& image)
{
    return Media::VertexListQuadPosUv::getFrameQuad(static_cast<float>(image.width), static_cast<float>(image.height));
}

// The pixel box (left, top, right, bottom) that holds every pixel the quad of these clip
// positions covers, a pixel wider on each side than its corners; none when a corner lies
// behind the eye.
std::optional<std::array<int32_t, 4>> screenBox(
    const std::array<std::array<float, 4>, 4>& corners, const Media::RenderBuffer& target)
{
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const auto& corner : corners) {
        if (!(corner[3] > 0))
            return std::nullopt;
        const double x = (corner[0] / corner[3] * 0.5 + 0.5) * target.width;
        const double y = (0.5 - corner[1] / corner[3] * 0.5) * target.height;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const auto pixel = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); };
    return std::array { pixel(std::floor(left) - 1), pixel(std::floor(top) - 1), pixel(std::ceil(right) + 1),
        pixel(std::ceil(bottom) + 1) };
}

// The clip positions of a flat image quad's corners: top-left, top-right, bottom-right
// and bottom-left.
Media::FlatQuadPass::Corners flatCorners(const Matrix4& projection, const Media::ResourceBuffer& image)
{
    const float w = static_cast<float>(image.width) / 2, h = static_cast<float>(image.height) / 2;
    const auto clip = [&](float x, float y) {
        const Float4 p = projection.transform({ x, y, 0, 1 });
        return std::array<float, 4> { p.x, p.y, p.z, p.w };
    };
    return { clip(-w, -h), clip(w, -h), clip(w, h), clip(-w, h) };
}

std::array<std::array<float, 4>, 3> quadCorners(const Matrix4& projection, const Media::ResourceBuffer& image)
{
    const auto corners = flatCorners(projection, image);
    return { corners[0], corners[1], corners[3] };
}

// The specialised program of blend mode 0 when the image's flat quad under this projection
// needs one sample per pixel of a target of that size (the general program then takes that
// one sample too, for more work); null for the general program.
Media::PixelShader* oneSampleProgram(Shader::ShaderSet& shaders, const Matrix4& projection,
    const Media::ResourceBuffer& image, uint32_t targetWidth, uint32_t targetHeight)
{
    const bool once
        = Media::ObjectPrograms::samplesOnce(quadCorners(projection, image), static_cast<float>(image.width),
            static_cast<float>(image.height), static_cast<float>(targetWidth), static_cast<float>(targetHeight));
    return once ? shaders.objectPrograms.oneSample(0) : nullptr;
}

TexturePtr textureOf(const Media::ResourceBuffer* buffer) { return buffer ? buffer->getTexture() : nullptr; }

// Draws the image's flat quad in blend mode 0 as a compute pass where that form applies
// (see Media::FlatQuadPass: working-format images, the quad on whole pixels at 1:1): the
// same pixels for much less work on a software rasteriser. False when the caller must
// draw it.
bool drawFlatQuad(Shader::ShaderSet& shaders, const char* place, const TexturePtr& target,
    const Media::ResourceBuffer& image, const Matrix4& projection, float alpha, Media::FlatQuadPass::Mix mix)
{
    auto pass = Media::FlatQuadPass::make(
        shaders.objectPrograms, flatCorners(projection, image), target, image.getTexture(), alpha, mix);
    if (!pass)
        return false;
    pass->place = place;
    Media::runComputePass(*pass);
    return true;
}

// The first draw of a frame that still owes its background clear, when the image's flat
// quad in the normal blend covers every pixel of it, or exactly a box of pixels (upright
// on whole pixels), around which the frame is then cleared: the draw mixes the background
// colour in itself, so the frame is neither cleared first nor read beneath the image (the
// compute form, or the fragment form with the blend unit off). The same pixels as the
// clear and the draw over it, but for the background's rounding to the working format.
// False, with the clear still owed, when the caller must draw it. states gives the
// fragment form's place, blend (off), rasterizer and sampler.
bool drawOnBackground(Shader::ShaderSet& shaders, Media::RenderBuffer& target, const Media::ResourceBuffer& image,
    const Matrix4& projection, float alpha, Media::DrawPass states)
{
    const Media::FlatQuadPass::Corners corners = flatCorners(projection, image);
    if (!target.owesClear() || !image.getTexture())
        return false;
    std::array<float, 4> background {};
    if (Media::FlatQuadPass::coversEveryPixel(corners, target.width, target.height))
        background = *target.takeOwedClear();
    else if (const auto box = Media::FlatQuadPass::pixelBox(corners, target.width, target.height))
        background = *target.takeOwedClearInside((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
    else
        return false;
    if (auto pass = Media::FlatQuadPass::make(shaders.objectPrograms, corners, target.getTexture(), image.getTexture(),
            alpha, Media::FlatQuadPass::Mix::onColour, background)) {
        pass->place = states.place;
        Media::runComputePass(*pass);
        return true;
    }
    const bool oneSample
        = Media::ObjectPrograms::samplesOnce({ corners[0], corners[1], corners[3] }, static_cast<float>(image.width),
            static_cast<float>(image.height), static_cast<float>(target.width), static_cast<float>(target.height));
    states.target = target.getTexture();
    states.textures = { { 0, image.getTexture() } };
    states.constantValues
        = { { 0, objectConstants(projection, alpha, 0, nullptr, 0) }, { 1, Media::constantBytes(background) } };
    states.list = &frameQuad(image);
    states.pixelShader = shaders.objectPrograms.onColour(oneSample);
    Media::runDrawPass(states);
    return true;
}

Float4 normalise3(const Float4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Float4 { v.x / length, v.y / length, v.z / length, 0 } : Float4 { 0, 0, 1, 0 };
}
} // namespace

std::shared_ptr<EffectItemSelect::SharedList> OutputShaderEffect::blendModeList()
{
    static const std::shared_ptr<EffectItemSelect::SharedList> list = [] {
        auto made = std::make_shared<EffectItemSelect::SharedList>();
        for (const auto& [value, text] : System::EffectOptions::blendMode.names())
            made->insert(value, text);
        return made;
    }();
    return list;
}

void OutputShaderEffect::requireResources() const
{
    if (!shaderSet || !samplerStateList || !blendStateList || !rasterizerStateList)
        throw System::Exception("Effect::OutputShaderEffect::requireResources", "shader resources not available.");
}

Matrix4 OutputShaderEffect::getViewMatrix(VideoContext& context, const DrawRecord& view)
{
    return context.getObjectMatrix(view) * context.getObjectMatrixWithCamera(view);
}

void OutputShaderEffect::draw(VideoContext& context, Media::RenderBuffer& target, Media::ResourceBuffer* image)
{
    requireResources();
    Media::VertexList* list = context.vertexList ? context.vertexList.get() : (image ? &frameQuad(*image) : nullptr);
    if (!list)
        return;
    const DrawRecord view = context.getOutputView();
    if (view.alpha <= 0)
        return;
    const bool camera = context.drawRecord.camera != nullptr;
    const bool lit = camera && !target.lights.empty();

    Matrix4 objectMatrix = context.getObjectMatrix(view);
    if (camera && view.billboard != 0) {
        Float4 eye;
        if (view.billboard == 3 && context.getCameraEye(eye)) {
            // The object's back (+z) turns along the direction from the eye towards the
            // origin, so its front faces the camera; taking the eye itself as the direction
            // would turn its back to the camera and mirror it.
            const Matrix4 look
                = Matrix4::lookTo({ 0, 0, 0, 1 }, normalise3({ -eye.x, -eye.y, -eye.z, 0 }), { 0, 1, 0, 0 });
            objectMatrix = look.inverse() * objectMatrix;
        }
        context.drawnByEffect = 1;
    }
    const Matrix4 projection = objectMatrix * context.getObjectMatrixWithCamera(view);
    const int32_t blend = (view.blend >= 0 && view.blend <= 19) ? view.blend : 0;
    const Matrix4 normalWorld = objectMatrix.inverse();

    // The clip positions of a flat image quad's corners (top-left, top-right, bottom-right,
    // bottom-left); none for other geometry or under a camera.
    std::optional<Media::FlatQuadPass::Corners> quad;
    if (!camera && !context.vertexList && image)
        quad = flatCorners(projection, *image);
    if (quad && blend == 0 && !view.cull
        && drawOnBackground(*shaderSet, target, *image, projection, view.alpha,
            {
                .place = "Effect::OutputShaderEffect::draw",
                .blend = blendStateList->get(BlendStateList::replace),
                .rasterizer = rasterizerStateList->get(0),
                .sampler = view.sampler ? view.sampler : samplerStateList->get(Shader::linearTransparentBorder),
            }))
        return;
    if (quad && blend == 0 && !view.cull
        && drawFlatQuad(*shaderSet, "Effect::OutputShaderEffect::draw", target.getTexture(), *image, projection,
            view.alpha, Media::FlatQuadPass::Mix::over))
        return;
    // A flat image quad drawn at 1:1 or larger needs one sample per pixel: the
    // specialised program of its blend mode gives the same pixels for much less work,
    // and the simpler blend modes are then finished by the target's blend unit.
    const bool oneSample = quad
        && Media::ObjectPrograms::samplesOnce({ (*quad)[0], (*quad)[1], (*quad)[3] }, static_cast<float>(image->width),
            static_cast<float>(image->height), static_cast<float>(target.width), static_cast<float>(target.height));
    const auto fixedBlend
        = oneSample ? shaderSet->objectPrograms.fixedBlend(blend) : std::optional<Media::ObjectPrograms::FixedBlend> {};
    // Other blend modes mix against what the target holds; the shader reads a copy of it,
    // and only under the object, so a flat quad copies just the box around it.
    std::unique_ptr<Media::ResourceBuffer> targetCopy;
    if (blend != 0 && !fixedBlend) {
        if (const auto box = quad ? screenBox(*quad, target) : std::nullopt)
            targetCopy = target.createResourceBufferRegion((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
        else
            targetCopy = target.createResourceBuffer(true);
    }
    Media::DrawPass pass {
        .place = "Effect::OutputShaderEffect::draw",
        .target = target.getTexture(),
        .textures = { { 0, textureOf(image) }, { 1, textureOf(targetCopy.get()) } },
        .constantValues = { { 0,
            objectConstants(projection, view.alpha, blend, lit ? &normalWorld : nullptr, context.drawRecord.shine) } },
        .blend = fixedBlend ? fixedBlend->state : blendStateList->get(BlendStateList::over),
        .rasterizer = rasterizerStateList->get(view.cull ? 1 : 0),
        .sampler = view.sampler
            ? view.sampler
            : samplerStateList->get(context.vertexList ? Shader::linearClamp : Shader::linearTransparentBorder),
        .list = list,
        .listProgram = lit ? ListProgram::lit : (camera ? ListProgram::depth : ListProgram::plain),
    };
    // Objects under a camera also write depth and the translucent layer; lit ones their normals.
    if (camera)
        pass.storage = { { 1, target.getDepthBuffer().getTexture() }, { 2, target.getTransparentBuffer().getTexture() },
            { 3, target.getTransparentDepthBuffer().getTexture() } };
    if (oneSample)
        pass.pixelShader = fixedBlend ? fixedBlend->program : shaderSet->objectPrograms.oneSample(blend);
    if (lit) {
        pass.storage.push_back({ 4, target.getNormalBuffer().getTexture() });
        pass.storage.push_back({ 5, target.getNormalTransparentBuffer().getTexture() });
    }
    Media::runDrawPass(pass);
    if (lit && view.blend == 0) {
        const size_t count = std::min(maxLights, target.lights.size());
        for (size_t i = 0; i < count; ++i)
            if (target.lights[i].type == 2)
                drawShadowMap(target.lights[i], context, view, objectMatrix, image, target.getShadowBuffer(i), *list);
    }
}

void OutputShaderEffect::drawShadowMap(const Media::RenderBuffer::LightSource& light, VideoContext& context,
    const DrawRecord& view, const Matrix4& objectMatrix, Media::ResourceBuffer* image, Media::ResourceBuffer& shadowMap,
    Media::VertexList& list)
{
    requireResources();
    const Matrix4 m = (objectMatrix * context.getObjectMatrixForOutput(view, light)).transposed();
    // Only a colour target rasterizes, so a draw that writes the shadow map alone gets
    // an unused mask-format target of its size.
    std::shared_ptr<Media::RenderBuffer> unused;
    {
        // Render workers drawing frames side by side may both come here first.
        static std::mutex shadowTargetMutex;
        std::lock_guard lock(shadowTargetMutex);
        if (!shadowTarget_ || shadowTarget_->width != shadowMap.width || shadowTarget_->height != shadowMap.height) {
            auto made = std::make_shared<Media::RenderBuffer>(Media::PixelFormat::a8Unorm);
            made->createTexture2D(shadowMap.width, shadowMap.height);
            shadowTarget_ = std::move(made);
        }
        unused = shadowTarget_;
    }
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawShadowMap",
        .target = unused->getTexture(),
        .storage = { { 0, shadowMap.getTexture() } },
        .textures = { { 0, textureOf(image) } },
        .constantValues = { { 1, Media::constantBytes(m.m, 64) } },
        .blend = blendStateList->get(BlendStateList::replace),
        .rasterizer = rasterizerStateList->get(0),
        .sampler = view.sampler
            ? view.sampler
            : samplerStateList->get(context.vertexList ? Shader::linearClamp : Shader::linearTransparentBorder),
        .list = &list,
        .listProgram = ListProgram::shadow,
    });
}

void OutputShaderEffect::drawPolygon(
    const DrawRecord& view, Media::ResourceBuffer& target, Media::ResourceBuffer* image, Media::VertexList* list)
{
    requireResources();
    Media::VertexList* geometry = list ? list : (image ? &frameQuad(*image) : nullptr);
    if (!geometry || !target.getTexture())
        return;
    const Matrix4 projection = view.objectMatrix()
        * Matrix4::screen(view.x, view.y, static_cast<float>(target.width), static_cast<float>(target.height));
    if (!list && image && view.blend == 0 && !view.cull
        && drawFlatQuad(*shaderSet, "Effect::OutputShaderEffect::drawPolygon", target.getTexture(), *image, projection,
            view.alpha, Media::FlatQuadPass::Mix::over))
        return;
    std::unique_ptr<Media::ResourceBuffer> targetCopy;
    if (view.blend != 0)
        targetCopy = target.clone();
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawPolygon",
        .target = target.getTexture(),
        .textures = { { 0, textureOf(image) }, { 1, textureOf(targetCopy.get()) } },
        .constantValues = { { 0, objectConstants(projection, view.alpha, view.blend, nullptr, 0) } },
        // Modes from 20 on compute the whole result: it replaces the target.
        .blend = blendStateList->get(view.blend >= 20 ? BlendStateList::replace : BlendStateList::over),
        .rasterizer = rasterizerStateList->get(view.cull ? 1 : 0),
        .sampler = view.sampler ? view.sampler
                                : samplerStateList->get(list ? Shader::linearClamp : Shader::linearTransparentBorder),
        .list = geometry,
        // The same pixels as the general program for the image's own quad, as in draw.
        .pixelShader = !list && image && view.blend == 0
            ? oneSampleProgram(*shaderSet, projection, *image, target.width, target.height)
            : nullptr,
    });
}

void OutputShaderEffect::drawToBuffer(
    VideoContext& context, Media::ResourceBuffer& target, Media::ResourceBuffer& image)
{
    requireResources();
    const DrawRecord view = context.getOutputView();
    const Matrix4 projection = getViewMatrix(context, view);
    if (drawFlatQuad(*shaderSet, "Effect::OutputShaderEffect::drawToBuffer", target.getTexture(), image, projection, 1,
            Media::FlatQuadPass::Mix::over))
        return;
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawToBuffer",
        .target = target.getTexture(),
        .textures = { { 0, image.getTexture() } },
        .constantValues = { { 0, objectConstants(projection, 1, 0, nullptr, 0) } },
        .blend = blendStateList->get(BlendStateList::over),
        .rasterizer = rasterizerStateList->get(0),
        .sampler = view.sampler ? view.sampler : samplerStateList->get(Shader::linearTransparentBorder),
        .list = &frameQuad(image),
        // The same pixels as the general program, as in draw.
        .pixelShader = oneSampleProgram(*shaderSet, projection, image, target.width, target.height),
    });
}

void OutputShaderEffect::drawDirect(VideoContext& context, Media::RenderBuffer& target, Media::ResourceBuffer& image)
{
    requireResources();
    const DrawRecord& placed = context.drawRecord;
    // The size difference is halved in single precision, then rounded half away from zero.
    const auto offset = [](uint32_t imageSize, uint32_t targetSize, float centre, float position) {
        const float half
            = static_cast<float>(static_cast<int64_t>(imageSize) - static_cast<int64_t>(targetSize)) * 0.5f;
        return static_cast<int32_t>(std::round(half + (centre - position)));
    };
    const int32_t dx = offset(image.width, target.width, placed.cx, placed.x);
    const int32_t dy = offset(image.height, target.height, placed.cy, placed.y);
    const DrawRecord view = context.getOutputView();
    Media::ConstantBytes constants(16, 0);
    uint8_t* data = constants.data();
    Media::DrawPass pass {
        .place = "Effect::OutputShaderEffect::drawDirect",
        .target = target.getTexture(),
        .textures = { { 0, image.getTexture() } },
        .blend = blendStateList->get(BlendStateList::over),
        .pixelShader = &shaderSet->multiplyAlphaOffset,
    };
    if (view.blend == 0) {
        std::memcpy(data, &view.alpha, 4);
        std::memcpy(data + 4, &dx, 4);
        std::memcpy(data + 8, &dy, 4);
        pass.constantValues = { { 0, std::move(constants) } };
        Media::runDrawPass(pass);
        return;
    }
    // Blend modes mix against what the target holds; the shader reads a copy of it.
    auto frameCopy = target.createResourceBuffer(true);
    const int32_t blend = std::clamp(view.blend, 0, 23);
    std::memcpy(data, &blend, 4);
    std::memcpy(data + 4, &view.alpha, 4);
    std::memcpy(data + 8, &dx, 4);
    std::memcpy(data + 12, &dy, 4);
    pass.constantValues = { { 0, std::move(constants) } };
    pass.textures.push_back({ 1, frameCopy->getTexture() });
    pass.pixelShader = &shaderSet->blendCompositeOffset;
    Media::runDrawPass(pass);
}

void OutputShaderEffect::drawLightingPass(
    VideoContext& context, Media::RenderBuffer& target, const Float4 corners[4], const Matrix4& viewProjection)
{
    requireResources();
    if (!target.width || !target.height)
        return;
    // Four corners with the view direction of each as its normal (strip order TL, TR, BL, BR).
    struct Vertex {
        float x, y, z, nx, ny, nz, pad[4];
    };
    static_assert(sizeof(Vertex) == 40);
    const Float4 normals[4] = { corners[0], corners[1], corners[3], corners[2] };
    const float positions[4][2] = { { -1, 1 }, { 1, 1 }, { -1, -1 }, { 1, -1 } };
    std::vector<uint8_t> quad(4 * sizeof(Vertex));
    for (int i = 0; i < 4; ++i) {
        const Vertex vertex { positions[i][0], positions[i][1], 0, normals[i].x, normals[i].y, normals[i].z, {} };
        std::memcpy(quad.data() + i * sizeof(Vertex), &vertex, sizeof(Vertex));
    }

    const Matrix4 toClip
        = Matrix4::scaling(2.0f / static_cast<float>(target.width), -2.0f / static_cast<float>(target.height), 1)
        * Matrix4::translation(-1, 1, 0);
    const Matrix4 q = toClip * viewProjection.inverse();
    Media::ConstantBytes block(912, 0);
    uint8_t* data = block.data();
    const size_t lightNum = std::min(maxLights, target.lights.size());
    float ambient[3] = { 0, 0, 0 };
    float alphaProduct = 1;
    Matrix4 flipY = Matrix4::scaling(1, -1, 1);
    for (size_t i = 0; i < lightNum; ++i) {
        const auto& light = target.lights[i];
        std::memcpy(data + 512 + 48 * i, &light, 48);
        if (light.type == 2) {
            const Matrix4 p = (q * context.getObjectMatrixForOutput(context.drawRecord, light) * flipY).transposed();
            std::memcpy(data + 64 * i, p.m, 64);
        }
        if (light.type == 0)
            for (int c = 0; c < 3; ++c)
                ambient[c] += light.col[static_cast<size_t>(c)];
        alphaProduct *= light.col[3];
    }
    const int32_t count = static_cast<int32_t>(lightNum);
    std::memcpy(data + 896, &count, 4);
    for (int c = 0; c < 3; ++c) {
        const float value = ambient[c] + alphaProduct;
        std::memcpy(data + 900 + 4 * c, &value, 4);
    }

    Media::DrawPass pass {
        .place = "Effect::OutputShaderEffect::drawLightingPass",
        .constantValues = { { 0, std::move(block) } },
        .blend = blendStateList->get(BlendStateList::multiplyColour),
        .rasterizer = rasterizerStateList->get(0),
        .sampler = samplerStateList->get(Shader::linearWhiteBorder),
        .vertexValues = std::move(quad),
        .vertexStride = sizeof(Vertex),
        .vertexProgram = &shaderSet->normalProgram,
        .pixelShader = &shaderSet->lighting,
    };
    // The opaque layer, then the translucent one, each with its own normals and depth.
    const TexturePtr layers[2][3]
        = { { target.getTexture(), target.getNormalBuffer().getTexture(), target.getDepthBuffer().getTexture() },
              { target.getTransparentBuffer().getTexture(), target.getNormalTransparentBuffer().getTexture(),
                  target.getTransparentDepthBuffer().getTexture() } };
    for (const auto& layer : layers) {
        pass.target = layer[0];
        pass.textures = { { 0, layer[1] }, { 1, layer[2] } };
        for (size_t i = 0; i < lightNum; ++i)
            pass.textures.push_back({ static_cast<int>(2 + i), target.getShadowBuffer(i).getTexture() });
        Media::runDrawPass(pass);
    }
}

void OutputShaderEffect::drawTransparentPass(Media::RenderBuffer& target)
{
    requireResources();
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawTransparentPass",
        .target = target.getTexture(),
        .storage = { { 1, target.getDepthBuffer().getTexture() }, { 2, target.getTransparentBuffer().getTexture() },
            { 3, target.getTransparentDepthBuffer().getTexture() } },
        .blend = blendStateList->get(BlendStateList::over),
        .rasterizer = rasterizerStateList->get(0),
        .vertices = &shaderSet->fullScreenQuad,
        .vertexProgram = &shaderSet->fullScreenProgram,
        .pixelShader = &shaderSet->transparentComposite,
    });
}

void OutputShaderEffect::drawCameraPass(
    VideoContext&, Media::RenderBuffer& target, float amount, const Matrix4& viewProjection, const Float4& targetPoint)
{
    requireResources();
    if (!target.width || !target.height)
        return;
    const Float4 clip = viewProjection.transform({ targetPoint.x, targetPoint.y, targetPoint.z, 1 });
    const float focusDepth = clip.z != 0 ? 51.2f * clip.w / clip.z : 0;
    Media::ResourceBuffer radius(target.width, target.height, Media::PixelFormat::r32Float);
    const float constants[4] = { focusDepth, amount * 8, 0, 0 };
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawCameraPass",
        .target = radius.getTexture(),
        .textures = { { 0, target.getDepthBuffer().getTexture() },
            { 1, target.getTransparentDepthBuffer().getTexture() }, { 2, target.getTransparentBuffer().getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
        .blend = blendStateList->get(BlendStateList::replace),
        .pixelShader = &shaderSet->depthOfFieldRadius,
    });
    auto frameCopy = target.createResourceBuffer(true);
    Media::runDrawPass({
        .place = "Effect::OutputShaderEffect::drawCameraPass",
        .target = target.getTexture(),
        .textures = { { 0, frameCopy->getTexture() }, { 1, radius.getTexture() } },
        .sampler = samplerStateList->get(Shader::linearClamp),
        .pixelShader = &shaderSet->depthOfFieldBlur,
    });
}

} // namespace Effect
