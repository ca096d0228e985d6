/*
 * Classifies a file path in two ways: a cheap test on the extension, and a lookup of the input
 * effect that may open the file. The lookup tries text, SVG, model and then the media readers, and
 * the first match wins. Both share the callbacks given at construction, and an empty callback
 * counts as "no".
 */
#include "catalogue/FileTypeRules.h"

#include <utility>

#include "foundation/FileName.h"
#include "media/ModelBuffer.h"
#include "media/ModelLoaderObj.h"
#include "media/SvgDocument.h"

namespace Effect {

FileTypeRules::FileTypeRules(MediaReaders readers)
    : readers_(std::move(readers))
{
}

bool FileTypeRules::isObjectFile(const std::wstring& path) const
{
    const std::wstring extension = System::FileName::getExtension(path);
    if (extension == L"txt" || Media::SvgDocument::isSupportedExtension(path)
        || Media::ModelLoaderObj::isSupportedExtension(path))
        return true;
    return readers_.isMediaExtension && readers_.isMediaExtension(extension);
}

std::wstring FileTypeRules::getInputEffectNameForFile(const std::wstring& path) const
{
    const std::wstring extension = System::FileName::getExtension(path);
    if (extension == L"txt")
        return L"テキスト";
    // An SVG that can't be loaded isn't rejected here but falls through to the media readers.
    if (Media::SvgDocument::isSupportedExtension(path) && Media::SvgDocument::canLoadFile(path))
        return L"図形";
    if (Media::ModelLoaderObj::isSupportedExtension(path)) {
        // Calling an empty std::function throws, so a test that accepts no image stands in for it.
        const Media::ModelBuffer::ImageExtensionTest isImage = readers_.isImageExtension
            ? readers_.isImageExtension
            : Media::ModelBuffer::ImageExtensionTest([](const std::wstring&) { return false; });
        if (Media::ModelBuffer::createFromFile(path, false, isImage))
            return L"モデルファイル";
    }
    const std::optional<MediaFacts> facts = readers_.open ? readers_.open(path) : std::nullopt;
    if (!facts)
        return {};
    if (facts->hasVideo) {
        // One frame with audio gives "音声ファイル", one frame without gives "画像ファイル".
        if (facts->frameCount > 1)
            return L"動画ファイル";
        return facts->hasAudio ? L"音声ファイル" : L"画像ファイル";
    }
    return facts->hasAudio ? L"音声ファイル" : std::wstring();
}

} // namespace Effect
