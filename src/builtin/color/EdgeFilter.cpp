// Brightness edges win when both checks are on (only a saved project can hold both).
#include "builtin/color/EdgeFilter.h"

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/core/EffectEvent.h"

namespace Effect {

namespace {
}

// Each kind of edge is loaded as a pixel shader and as a compute shader; filterImage picks the
// form by the image and the kind by the checks.
EdgeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::EdgeFilter::CommonResource::CommonResource",
        { { colorEdges, "EdgeColor" }, { lumaEdges, "EdgeLuma" }, { alphaEdges, "EdgeAlpha" },
            { colorEdgeRows, "EdgeColorRows" }, { lumaEdgeRows, "EdgeLumaRows" }, { alphaEdgeRows, "EdgeAlphaRows" } });
}

EdgeFilter::EdgeFilter()
    : ImageFilter(L"エッジ抽出", L"抽出", FilterObject::accepted)
{
}

EdgeFilter::Image EdgeFilter::filterImage(RenderContext& section, Image image)
{
    const auto c = color.getColor(section);
    // The member order is the layout the shaders receive: the colour fills the first 16 bytes,
    // limit and ratio follow. Both are percentages brought to fractions, so a threshold of 50
    // arrives as 0.5.
    const struct {
        float color[4];
        float limit, ratio;
    } constants { { c[0], c[1], c[2], c[3] }, static_cast<float>(threshold.getValue(section) * 0.01),
        static_cast<float>(strength.getValue(section) * 0.01) };
    const auto bytes = Media::constantBytes(constants);
    CommonResource& shaders = *commonResource;
    if (!FilterPass::computable(*image)) {
        // With neither check on, the edges come from the colour. The compute branch below must
        // keep the same order of choice, or the result would depend on the image's format.
        Media::PixelShader& shader = lumaEdges.value ? shaders.lumaEdges
            : alphaEdges.value                       ? shaders.alphaEdges
                                                     : shaders.colorEdges;
        return FilterPass::drawWith(filterVideoPlace(), shader, *image, image->width, image->height, bytes, {});
    }
    // As EdgeRows.hlsli cuts the work: 4 × 8 pixels a thread, 16 threads a group.
    Media::ComputeShader& shader = lumaEdges.value ? shaders.lumaEdgeRows
        : alphaEdges.value                         ? shaders.alphaEdgeRows
                                                   : shaders.colorEdgeRows;
    // One group covers 64 × 8 pixels; these numbers have to change together with the shader's
    // thread layout.
    return FilterPass::computeWith(filterVideoPlace(), shader, *image, image->width, image->height, bytes, 4 * 16, 8);
}

// Keeps the two checks exclusive while editing: the one just changed stays on and the other is
// cleared. Returns true only when it cleared one.
bool EdgeFilter::onEvent(EffectEvent& event)
{
    if (event.code != EffectEvent::itemChanged || !lumaEdges.value || !alphaEdges.value)
        return false;
    if (event.item == &lumaEdges)
        alphaEdges.value = 0;
    else if (event.item == &alphaEdges)
        lumaEdges.value = 0;
    else
        return false;
    return true;
}

} // namespace Effect
