// One JPEG file of the frame at the edit cursor.
#include "plugin/JpgFileSaveFile.h"

#include "plugin/ImageFrameWriter.h"
#include "plugin/JpgFileSave.h"

namespace Plugin {

JpgFileSaveFile::JpgFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
    Caches& caches, JpgFileSave& writer)
    : OutputFile(std::move(path), false, scene, std::move(source), caches)
    , writer_(writer)
{
}

bool JpgFileSaveFile::save()
{
    return ImageFrameWriter::write(
        *this, scene().cursorFrame, path(), ImageFrameWriter::Type::jpeg, false, writer_.quality);
}

} // namespace Plugin
