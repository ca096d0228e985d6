// Plugin::SequentialFileSaveFile: the export range written as numbered image files.
#pragma once

#include <functional>

#include "plugin/ImageFrameWriter.h"
#include "plugin/OutputFile.h"

namespace Plugin {

class SequentialFileSave;

class SequentialFileSaveFile : public OutputFile {
public:
    using MessageBox = std::function<bool(const std::wstring& text, bool question)>;

    SequentialFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches, SequentialFileSave& writer);

    // Checks the extension ("png" or "jpg" in any case) and asks before overwriting any
    // existing file of the series; false sends the user back to the dialog.
    bool prepare(const MessageBox& messageBox);
    // The name of file i of the series (0 for the first frame of the range).
    std::wstring fileName(int32_t i) const;

    bool save() override;

private:
    SequentialFileSave& writer_;
    std::wstring prefix_; // folder, separator and base name
    std::wstring extension_; // as typed, without the dot
    std::wstring numberFormat_;
    ImageFrameWriter::Type type_ = ImageFrameWriter::Type::png;
};

} // namespace Plugin
