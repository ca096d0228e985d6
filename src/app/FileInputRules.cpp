#include "app/FileInputRules.h"

#include "foundation/FileName.h"
#include "media/ModelLoaderObj.h"
#include "media/SvgDocument.h"
#include "plugin/InputFile.h"
#include "plugin/InputService.h"

namespace App {
namespace {

std::wstring extensionOf(const std::wstring& path) { return System::FileName::getExtension(path); }

// Whether the file parses as a model; a model with bad references is no model.
bool loadsAsModel(Plugin::InputService& input, const std::wstring& path)
{
    try {
        Media::ModelLoaderObj loader(
            [&input](const std::wstring& extension) { return input.isImageExtension(extension); });
        return loader.loadFromFile(path, false) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FileInputRules::FileInputRules(Plugin::InputService& input)
    : input_(input)
{
}

bool FileInputRules::isObjectFile(const std::wstring& path) const
{
    const std::wstring extension = extensionOf(path);
    if (extension == L"txt")
        return true;
    if (Media::SvgDocument::isSupportedExtension(path) || Media::ModelLoaderObj::isSupportedExtension(path))
        return true;
    return input_.isVideoExtension(extension) || input_.isAudioExtension(extension);
}

std::wstring FileInputRules::inputEffectNameForFile(const std::wstring& path) const
{
    if (extensionOf(path) == L"txt")
        return L"テキスト";
    if (Media::SvgDocument::isSupportedExtension(path) && Media::SvgDocument::canLoadFile(path))
        return L"図形";
    if (Media::ModelLoaderObj::isSupportedExtension(path) && loadsAsModel(input_, path))
        return L"モデルファイル";
    const auto file = input_.openMediaFile(path);
    if (!file)
        return {};
    const bool audio = (file->flags & Plugin::InputFile::flagAudio) != 0;
    if ((file->flags & Plugin::InputFile::flagVideo) != 0) {
        if (file->frameCount > 1)
            return L"動画ファイル";
        return audio ? L"音声ファイル" : L"画像ファイル";
    }
    return audio ? L"音声ファイル" : std::wstring();
}

std::optional<Edit::MediaFileInfo> FileInputRules::openMediaFile(const std::wstring& path) const
{
    const auto file = input_.openMediaFile(path);
    if (!file)
        return std::nullopt;
    Edit::MediaFileInfo info;
    info.hasVideo = (file->flags & Plugin::InputFile::flagVideo) != 0;
    if (info.hasVideo) {
        info.width = file->width;
        info.height = file->height;
        info.rate = int32_t(file->rate);
        info.scale = int32_t(file->scale);
    }
    info.hasAudio = (file->flags & Plugin::InputFile::flagAudio) != 0;
    if (info.hasAudio)
        info.audioRate = file->sampleRate;
    return info;
}

void FileInputRules::install(Edit::CommandHooks& hooks) const
{
    hooks.inputEffectNameForFile = [this](const std::wstring& path) { return inputEffectNameForFile(path); };
    hooks.openMediaFile = [this](const std::wstring& path) { return openMediaFile(path); };
}

} // namespace App
