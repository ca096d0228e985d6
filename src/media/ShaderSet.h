// The shaders, full-screen geometry and constant buffers that the whole render
// pipeline shares, all made at once from the code built into the program.
#pragma once

#include "media/ComputeShader.h"
#include "media/ObjectPrograms.h"
#include "media/PixelShader.h"
#include "media/ShaderTable.h"
#include "media/VertexBuffer.h"
#include "media/VertexShader.h"

#include <vector>

namespace Shader {

// The set's code, compiled from shaders/*.hlsl and embedded by the build.
const Media::ShaderTable& shaderSetCode();

class ShaderSet {
public:
    // Throws when any member cannot be made (start-up then stops).
    ShaderSet();
    ShaderSet(const ShaderSet&) = delete;
    ShaderSet& operator=(const ShaderSet&) = delete;

    Media::PixelShader yuvToRgb; // t0; b0: four rows, offset
    Media::PixelShader yuvToRgbPacked; // t0: YUY2 pairs as 8-bit RGBA of half width; b0 as above
    Media::PixelShader rgbToYuv; // t0; b0: four rows, offset
    Media::PixelShader rgbToYuvPacked; // t0 working format; b0 as above; target: YUY2 pairs as 8-bit RGBA
    Media::PixelShader copy; // t0
    Media::PixelShader fillColor; // b0: color
    Media::PixelShader fillWhite;
    Media::PixelShader copyOffset; // t0; b0: offset (int2)
    Media::PixelShader copyOffsetClamp; // t0; b0: offset (int2)
    Media::PixelShader copyTwo; // t0, t1 into two targets
    Media::PixelShader alphaToColor; // t0; b0: color
    Media::PixelShader multiplyAlpha; // t0; b0: alpha
    Media::PixelShader multiplyAlphaOffset; // t0; b0: alpha, offset (int2)
    Media::PixelShader sampledCopy; // t0, s0; texture coordinate
    Media::PixelShader premultiply; // t0
    Media::PixelShader unpremultiply; // t0
    Media::PixelShader opaqueCopy; // t0
    Media::PixelShader clampToAlpha; // t0
    Media::PixelShader saturateCopy; // t0
    Media::PixelShader boxAverageHorizontal; // t0; b0: step, offset
    Media::PixelShader boxAverageVertical; // t0; b0: step, offset
    Media::PixelShader resize; // t0, s0; b0: inverseRatio (float2)
    Media::PixelShader lumaThreshold; // t0; b0: threshold, ratio, limit
    Media::PixelShader exponentialCurve; // t0; b0: base
    Media::PixelShader logarithmicCurve; // t0; b0: baseInverse
    Media::PixelShader lumaKey; // t0, s0; texture coordinate; b0: limitMin, limitMax, scale
    Media::PixelShader blendComposite; // t0 source, t1 frameBuffer; b0: blend, alpha
    Media::PixelShader blendCompositeOffset; // as blendComposite, plus offset (int2)
    Media::VertexShader fullScreenProgram; // POSITION
    Media::VertexShader fullScreenProgramUv; // POSITION, TEXCOORD
    Media::VertexBufferCommon fullScreenQuad; // 4 × 12 bytes, triangle strip
    Media::VertexBufferCommon fullScreenQuadUv; // 4 × 28 bytes, triangle strip
    // 3-D objects: b0 = object constants (160 bytes) for every object program.
    Media::PixelShader objectTexture; // s0, t0 texture0, t1 frameBuffer
    Media::PixelShader objectTextureDepth; // plus u1 depth, u2 transparent, u3 transparent depth
    Media::PixelShader objectTextureLit; // plus u4 normal, u5 normal transparent
    Media::PixelShader lighting; // t0 normal, t1 depth, t2..t9 shadow maps, s0; b0 912 bytes
    Media::PixelShader transparentComposite; // u1 depth, u2 transparent colour, u3 transparent depth
    Media::PixelShader depthOfFieldRadius; // t0 depth, t1 transparent depth, t2 transparent colour; b0
    Media::PixelShader depthOfFieldBlur; // t0 tex, t1 blur, s0
    Media::PixelShader objectColor; // t1 frameBuffer
    Media::PixelShader objectColorDepth; // t1, u1 to u3
    Media::PixelShader objectColorLit; // t1, u1 to u5
    Media::PixelShader shadowTexture; // s0, t0, u0 shadow map
    Media::PixelShader shadowColor; // u0 shadow map
    Media::VertexShader textureProgram; // POSITION, TEXUV, COLOR
    Media::VertexShader textureDepthProgram; // as textureProgram
    Media::VertexShader textureLitProgram; // POSITION, NORMAL, TEXUV, COLOR
    Media::VertexShader textureShadowProgram; // POSITION, TEXUV, COLOR; b1 light projection
    Media::VertexShader colorProgram; // POSITION, COLOR
    Media::VertexShader colorDepthProgram; // as colorProgram
    Media::VertexShader colorLitProgram; // POSITION, NORMAL, COLOR
    Media::VertexShader colorShadowProgram; // POSITION, COLOR; b1 light projection
    Media::VertexShader normalProgram; // POSITION, NORMAL passed through
    Media::ComputeShader putPixel; // u0 dst; b0: color, pos, blend
    Media::ComputeShader movePixel; // u0 dst; b0: dstPos, srcPos, blend
    Media::ComputeShader copyPixel; // u0 dst, u1 src; b0: dstPos, srcPos, blend
    Media::ObjectPrograms objectPrograms; // one-sample object programs per blend mode

    // The program pairs of 3-D objects: vertex program and pixel shader, each bound
    // only when the cache says it is not.
    void bindTextureProgram();
    void bindTextureDepthProgram();
    void bindTextureLitProgram();
    void bindTextureShadowProgram();
    void bindColorProgram();
    void bindColorDepthProgram();
    void bindColorLitProgram();
    void bindColorShadowProgram();
};

} // namespace Shader
