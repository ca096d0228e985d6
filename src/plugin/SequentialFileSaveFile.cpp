// Numbered image files of the export range.
#include "plugin/SequentialFileSaveFile.h"

#include <algorithm>
#include <cmath>

#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "plugin/SequentialFileSave.h"

namespace Plugin {

// Checks an export path, derives the naming pattern of a numbered image series from it, and then
// writes one image per frame. prepare() has to succeed before save(): it fills the type, prefix,
// number format and extension that fileName() joins and save() uses. Both loops run over
// frameCount() and stop once abort is set.
SequentialFileSaveFile::SequentialFileSaveFile(std::wstring path, const SceneFormat& scene,
    std::shared_ptr<OutputFrameSource> source, Caches& caches, SequentialFileSave& writer)
    : OutputFile(std::move(path), true, scene, std::move(source), caches)
    , writer_(writer)
{
}

bool SequentialFileSaveFile::prepare(const MessageBox& messageBox)
{
    const std::wstring extension = System::FileName::getExtension(path());
    if (extension == L"png") {
        type_ = ImageFrameWriter::Type::png;
    } else if (extension == L"jpg") {
        type_ = ImageFrameWriter::Type::jpeg;
    } else {
        if (messageBox)
            messageBox(L"対応していないファイル拡張子です", false);
        return false;
    }
    // The width is the digit count of frameCount() itself: 100 frames give log10 = 2, plus 1 = 3
    // digits, so the format is %03d. and the numbers run from 000. to 099. with their dot.
    const int digits = int(std::log10(double(std::max(frameCount(), 1)))) + 1;
    numberFormat_ = System::formatString(L"%%0%dd.", digits);
    std::wstring expanded = path();
    System::FileName::expandVariable(expanded);
    const std::wstring folder = System::FileName::getDirectory(expanded);
    const std::wstring title = System::FileName::getFileTitle(expanded);
    prefix_ = folder.empty() ? title : folder + L"/" + title;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string.
    const std::wstring name = expanded.substr(expanded.find_last_of(L'/') + 1);
    extension_ = name.substr(name.find_last_of(L'.') + 1);

    // The first existing file settles it: one answer covers the whole series, and without a
    // messageBox the result is false.
    for (int32_t i = 0; i < frameCount() && !abort; ++i) {
        if (System::File::exists(System::FilePath(fileName(i))))
            return messageBox && messageBox(L"同名のファイルが存在しています\n上書きしますか？", true);
    }
    return true;
}

std::wstring SequentialFileSaveFile::fileName(int32_t i) const
{
    std::wstring number = System::formatString(numberFormat_.c_str(), i);
    if (number.size() > 32)
        number.resize(32);
    return prefix_ + number + extension_;
}

bool SequentialFileSaveFile::save()
{
    const bool transparent = writer_.transparent != 0;
    const int quality = writer_.quality;
    for (int32_t i = 0; i < frameCount() && !abort; ++i) {
        setProgress(i, frameCount());
        if (!ImageFrameWriter::write(*this, firstFrame() + i, fileName(i), type_, transparent, quality))
            return false;
    }
    return true;
}

} // namespace Plugin
