// The brightness items work on a 0 to 4096 scale. A range of 0 turns each mode's slope
// into a step at the reference luminance rather than a division by zero.
#include "builtin/color/LuminanceKeyFilter.h"

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "catalogue/ChoiceLists.h"
#include "foundation/EffectOptionTables.h"

namespace Effect {

namespace {

struct Constants {
    float offset, scale, bias;
    int32_t folded, stepped;
    float pad[3];
};
static_assert(sizeof(Constants) == 32);

// Each mode's keep value as sign × (|d| or d) / range + bias, a step where stepped, for d
// the luminance less the reference: 0 brighter kept, 1 darker kept, 2 near kept, 3 near
// kept with a hard edge, 4 far kept, 5 far kept with a hard edge. Another value keys
// everything out. The shader multiplies by scale, sign / range: for a range of 0, the
// limit of the range shrinking to nothing, a scale so large that any d but 0 saturates
// the keep value, so that a step takes the place of the slope.
Constants constantsOf(int mode, float offset, float range)
{
    struct Form {
        int32_t folded;
        float sign, bias;
        int32_t stepped;
    };
    static constexpr Form forms[6] = {
        { 0, 1, 1, 0 },
        { 0, -1, 1, 0 },
        { 1, -1, 1, 0 },
        { 1, -1, 1, 1 },
        { 1, 1, 0, 0 },
        { 1, 1, -1, 1 },
    };
    const Form form = mode >= 0 && mode < 6 ? forms[mode] : Form { 0, 0, 0, 0 };
    const float scale = range > 0 ? form.sign / range : form.sign * 1e30f;
    return { offset, scale, form.bias, form.folded, form.stepped, {} };
}
} // namespace

LuminanceKeyFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::LuminanceKeyFilter::CommonResource::CommonResource",
        { { key, "LuminanceKey" }, { keyRows, "LuminanceKeyRows" }, { foldedRows, "LuminanceKeyFoldedRows" },
            { steppedRows, "LuminanceKeySteppedRows" } });
}

LuminanceKeyFilter::LuminanceKeyFilter()
    : ImageFilter(L"ルミナンスキー", L"抽出", FilterObject::refused)
    , mode(items, L"モード", 0, ChoiceLists::fromTable(System::EffectOptions::luminanceKeyMode))
{
}

LuminanceKeyFilter::Image LuminanceKeyFilter::filterImage(RenderContext& section, Image image)
{
    const Constants constants = constantsOf(mode.value, static_cast<float>(reference.getValue(section) / 4096),
        static_cast<float>(range.getValue(section) / 4096));
    if (FilterPass::computable(*image)) {
        // Every form with a step takes the distance: the table has no step on d itself.
        auto& shader = constants.stepped != 0
            ? commonResource->steppedRows
            : (constants.folded != 0 ? commonResource->foldedRows : commonResource->keyRows);
        return FilterPass::computeRows(
            filterVideoPlace(), shader, *image, image->width, image->height, Media::constantBytes(constants));
    }
    return FilterPass::drawWith(filterVideoPlace(), commonResource->key, *image, image->width, image->height,
        Media::constantBytes(constants), {});
}

} // namespace Effect
