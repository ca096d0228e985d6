// The partner of a colour item is found by position, so reordering filters in the
// object moves which colour a 拡張色設定 supplies, as users see in the object's list.
#include "builtin/color/ExpandedColorFilter.h"

#include <algorithm>
#include <cmath>

#include "effect/context/VideoContext.h"

namespace Effect {

ExpandedColorFilter::ExpandedColorFilter()
    : BuiltinEffect(L"拡張色設定", typeFilter, mediaVideo, mediaVideo, L"色調整")
{
    filterObjectCapable = 1;
}

std::unique_ptr<Media::ResourceBuffer> ExpandedColorFilter::filterVideo(
    RenderContext&, std::unique_ptr<Media::ResourceBuffer> image)
{
    return image;
}

std::array<uint8_t, 3> ExpandedColorFilter::getColor(const RenderContext& section) const
{
    const auto byte = [&](const EffectItemNumber& item) {
        return static_cast<uint8_t>(std::clamp(std::round(item.getValue(section)), 0.0, 255.0));
    };
    return { byte(red), byte(green), byte(blue) };
}

std::array<uint8_t, 3> ExpandedColorFilter::resolveItemColor(
    const std::vector<std::shared_ptr<EffectBase>>& effects, const RenderContext& section, const EffectItemColor& c)
{
    const std::array<uint8_t, 3> own { c.red, c.green, c.blue };
    for (size_t i = 0; i < effects.size(); ++i) {
        const EffectItemList& list = effects[i]->items;
        size_t n = 0;
        bool found = false;
        for (const auto& item : list) {
            if (item == &c) {
                found = true;
                break;
            }
            if (item->type == EffectItem::typeColor || item->type == EffectItem::typeColorOptional)
                ++n;
        }
        if (!found)
            continue;
        // An input effect's own output effect stands between it and its colour settings.
        size_t j = i + (effects[i]->type == typeInput ? 2 : 1);
        for (size_t k = 0; j < effects.size(); ++j, ++k) {
            auto* expanded = dynamic_cast<ExpandedColorFilter*>(effects[j].get());
            if (!expanded)
                break;
            if (k == n)
                return expanded->getColor(section);
        }
        return own;
    }
    return own;
}

void ExpandedColorFilter::installResolver()
{
    EffectItemColor::setExpandedColorResolver(
        [](const EffectItemColor& item, const RenderContext& section) -> std::optional<std::array<uint8_t, 3>> {
            // Only the video walker sets the flag, so a flagged section is a video one.
            if (!section.extendedColor)
                return std::nullopt;
            const auto& video = static_cast<const VideoContext&>(section);
            if (!video.objectEffects)
                return std::nullopt;
            return resolveItemColor(*video.objectEffects, section, item);
        });
}

} // namespace Effect
