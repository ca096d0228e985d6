// One PNG file of the frame at the edit cursor.
#include "plugin/PngFileSaveFile.h"

#include "plugin/ImageFrameWriter.h"
#include "plugin/PngFileSave.h"

namespace Plugin {

PngFileSaveFile::PngFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
    Caches& caches, PngFileSave& writer)
    : OutputFile(std::move(path), false, scene, std::move(source), caches)
    , writer_(writer)
{
}

bool PngFileSaveFile::save()
{
    return ImageFrameWriter::write(
        *this, scene().cursorFrame, path(), ImageFrameWriter::Type::png, writer_.transparent != 0, 0);
}

} // namespace Plugin
