// The numbered-sequence writer and its two settings.
#include "plugin/SequentialFileSave.h"

#include "foundation/StringHelper.h"
#include "plugin/SequentialFileSaveFile.h"

namespace Plugin {

// Registers the numbered image writer as a video output with settings, and keeps those settings.
// createOutputFile turns the chosen path into a SequentialFileSaveFile, which is given this
// object.
SequentialFileSave::SequentialFileSave()
    : OutputPlugin(L"連番ファイル出力", L"Image File (*.png;*.jpg)", L"*.png;*.jpg", flagVideo | flagSetting)
{
}

std::shared_ptr<OutputFile> SequentialFileSave::createOutputFile(const Context& context)
{
    for (;;) {
        std::wstring path = askPath(context);
        if (path.empty())
            return {};
        auto file
            = std::make_shared<SequentialFileSaveFile>(path, context.scene(), context.source, *context.caches, *this);
        // If prepare fails, the file is dropped and the path asked for again.
        if (file->prepare(context.messageBox))
            return file;
    }
}

void SequentialFileSave::showSetting()
{
    // The dialog edits copies, so cancelling it leaves both settings unchanged.
    int clear = transparent;
    int value = quality;
    if (dialog_ && dialog_(clear, value)) {
        transparent = clear;
        quality = value;
    }
}

std::wstring SequentialFileSave::getSettingText()
{
    return System::formatString(L"PNG透明色%ls / JPEG品質:%d", transparent != 0 ? L"あり" : L"なし", int(quality));
}

} // namespace Plugin
