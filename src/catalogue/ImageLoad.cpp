// Definition of the "画像ファイル" input.
#include "catalogue/ImageLoad.h"

namespace Effect {

ImageLoad::ImageLoad()
    : EffectBase(L"画像ファイル", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> ImageLoad::createInstance() { return std::make_shared<ImageLoad>(); }

} // namespace Effect
