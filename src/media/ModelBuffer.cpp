// Model loading entry: extension check and the loader's errors turned into no model.
#include "media/ModelBuffer.h"

#include <exception>

#include "media/ModelLoaderObj.h"

namespace Media {

std::shared_ptr<ModelBuffer> ModelBuffer::createFromFile(
    const std::wstring& fileName, bool flip, const ImageExtensionTest& isImageExtension)
{
    if (!ModelLoaderObj::isSupportedExtension(fileName))
        return nullptr;
    try {
        ModelLoaderObj loader(isImageExtension);
        return loader.loadFromFile(fileName, flip);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace Media
