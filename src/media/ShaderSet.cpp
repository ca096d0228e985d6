// The shared shader set, made from the embedded code in the order of its members.
#include "media/ShaderSet.h"

#include "media/ShaderTable.h"

namespace Shader {

namespace {

// Builds the shared shaders and two full-screen quads in one constructor, finding the shaders by
// name in the embedded table. The type of the member passed to load() decides which kind of shader
// is looked up, so a pixel shader and a vertex program may share a name. Each bind function then
// makes one vertex program and its matching pixel shader current for drawing 3-D objects.
constexpr const char* place = "Shader::ShaderSet::ShaderSet";

template <typename Program> void load(Program& shader, const char* name)
{
    Media::loadShader(shader, shaderSetCode(), name, place);
}

} // namespace

// If a load throws, construction ends there and the members made so far are destroyed, so no
// half-filled set is left behind.
ShaderSet::ShaderSet()
{
    load(yuvToRgb, "YuvToRgb");
    load(yuvToRgbPacked, "YuvToRgbPacked");
    load(rgbToYuv, "RgbToYuv");
    load(rgbToYuvPacked, "RgbToYuvPacked");
    load(copy, "Copy");
    load(fillColor, "FillColor");
    load(fillWhite, "FillWhite");
    load(copyOffset, "CopyOffset");
    load(copyOffsetClamp, "CopyOffsetClamp");
    load(copyTwo, "CopyTwo");
    load(alphaToColor, "AlphaToColor");
    load(multiplyAlpha, "MultiplyAlpha");
    load(multiplyAlphaOffset, "MultiplyAlphaOffset");
    load(sampledCopy, "SampledCopy");
    load(premultiply, "Premultiply");
    load(unpremultiply, "Unpremultiply");
    load(opaqueCopy, "OpaqueCopy");
    load(clampToAlpha, "ClampToAlpha");
    load(saturateCopy, "SaturateCopy");
    load(boxAverageHorizontal, "BoxAverageHorizontal");
    load(boxAverageVertical, "BoxAverageVertical");
    load(resize, "Resize");
    load(lumaThreshold, "LumaThreshold");
    load(exponentialCurve, "ExponentialCurve");
    load(logarithmicCurve, "LogarithmicCurve");
    load(lumaKey, "LumaKey");
    load(blendComposite, "BlendComposite");
    load(blendCompositeOffset, "BlendCompositeOffset");
    load(fullScreenProgram, "FullScreenProgram");
    load(fullScreenProgramUv, "FullScreenProgramUv");

    // Four corners of x, y, z, three floats or 12 bytes each. The order bottom left, bottom right,
    // top left, top right lets a strip cover the screen with two triangles.
    const float quad[] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
    fullScreenQuad.create(quad, 4, 12);
    fullScreenQuad.topology = Platform::Gpu::Topology::TriangleStrip;
    // Texture coordinates with v pointing down the image; vertex alpha 1, carried 0.
    const Media::XYZ_UV quadUv[]
        = { { -1, -1, 0, 0, 1, 1, 0 }, { 1, -1, 0, 1, 1, 1, 0 }, { -1, 1, 0, 0, 0, 1, 0 }, { 1, 1, 0, 1, 0, 1, 0 } };
    // A vertex is seven floats, 28 bytes: position, texture coordinate, alpha and the carried
    // value. The stride must follow any change to XYZ_UV.
    fullScreenQuadUv.create(quadUv, 4, 28);
    fullScreenQuadUv.topology = Platform::Gpu::Topology::TriangleStrip;

    load(objectTexture, "ObjectTexture");
    load(objectTextureDepth, "ObjectTextureDepth");
    load(objectTextureLit, "ObjectTextureLit");
    load(lighting, "Lighting");
    load(transparentComposite, "TransparentComposite");
    load(depthOfFieldRadius, "DepthOfFieldRadius");
    load(depthOfFieldBlur, "DepthOfFieldBlur");
    load(objectColor, "ObjectColor");
    load(objectColorDepth, "ObjectColorDepth");
    load(objectColorLit, "ObjectColorLit");
    load(shadowTexture, "ShadowTexture");
    load(shadowColor, "ShadowColor");
    load(textureProgram, "ObjectTexture");
    // The same vertex code as textureProgram, held in a second object; the two pairs differ in
    // their pixel shaders.
    load(textureDepthProgram, "ObjectTexture");
    load(textureLitProgram, "ObjectTextureLit");
    load(textureShadowProgram, "ObjectTextureShadow");
    load(colorProgram, "ObjectColor");
    load(colorDepthProgram, "ObjectColor");
    load(colorLitProgram, "ObjectColorLit");
    load(colorShadowProgram, "ObjectColorShadow");
    load(normalProgram, "NormalPass");

    load(putPixel, "PutPixel");
    load(movePixel, "MovePixel");
    load(copyPixel, "CopyPixel");
}

void ShaderSet::bindTextureProgram()
{
    textureProgram.bind();
    objectTexture.bind();
}

// Pairs the vertex code of the plain texture program with the pixel shader that also writes depth.
void ShaderSet::bindTextureDepthProgram()
{
    textureDepthProgram.bind();
    objectTextureDepth.bind();
}

void ShaderSet::bindTextureLitProgram()
{
    textureLitProgram.bind();
    objectTextureLit.bind();
}

void ShaderSet::bindTextureShadowProgram()
{
    textureShadowProgram.bind();
    shadowTexture.bind();
}

void ShaderSet::bindColorProgram()
{
    colorProgram.bind();
    objectColor.bind();
}

void ShaderSet::bindColorDepthProgram()
{
    colorDepthProgram.bind();
    objectColorDepth.bind();
}

void ShaderSet::bindColorLitProgram()
{
    colorLitProgram.bind();
    objectColorLit.bind();
}

void ShaderSet::bindColorShadowProgram()
{
    colorShadowProgram.bind();
    shadowColor.bind();
}

} // namespace Shader
