// One pass: the kept field is copied, the other is the mean of its two neighbours.
// Working-format images go through the compute form, which reads each row once for eight.
#include "builtin/deformation/DeinterlaceFilter.h"

#include <cstdint>
#include <string>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

DeinterlaceFilter::CommonResource::CommonResource()
{
    constexpr const char* place = "Effect::DeinterlaceFilter::CommonResource::CommonResource";
    BuiltinShaders::load(field, "Deinterlace", place);
    for (size_t type = 0; type < rows.size(); ++type)
        BuiltinShaders::load(rows[type], ("DeinterlaceRows" + std::to_string(type)).c_str(), place);
}

std::shared_ptr<EffectItemSelect::SharedList> DeinterlaceFilter::methodList()
{
    static const auto list = EffectItemSelect::SharedList::of({ { 0, L"奇数" }, { 1, L"偶数" }, { 2, L"二重化" } });
    return list;
}

DeinterlaceFilter::DeinterlaceFilter()
    : ImageFilter(L"インターレース解除", L"加工", FilterObject::accepted)
{
}

DeinterlaceFilter::Image DeinterlaceFilter::filterImage(RenderContext&, Image image)
{
    const int32_t type = method.value;
    constexpr const char* place = "Effect::DeinterlaceFilter::filterVideo";
    if (!FilterPass::computable(*image) || type < 0 || type > 2)
        return FilterPass::draw(place, commonResource->field, *image, image->width, image->height, &type, sizeof type);
    // DeinterlaceRows.hlsli cuts the work as computeRows counts it: 8 rows of a column a
    // thread, 64 threads a group.
    return FilterPass::computeRows(
        place, commonResource->rows[static_cast<size_t>(type)], *image, image->width, image->height, {});
}

} // namespace Effect
