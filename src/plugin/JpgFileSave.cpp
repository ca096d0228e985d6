// The JPEG writer and its quality setting.
#include "plugin/JpgFileSave.h"

#include "foundation/StringHelper.h"
#include "plugin/JpgFileSaveFile.h"

namespace Plugin {

JpgFileSave::JpgFileSave()
    : OutputPlugin(
        L"JPEGファイル出力", L"JPEG File (*.jpg;*.jpeg)", L"*.jpg;*.jpeg", flagVideo | flagSetting | flagImage)
{
}

std::shared_ptr<OutputFile> JpgFileSave::createOutputFile(const Context& context)
{
    return createForPath<JpgFileSaveFile>(context, *this);
}

void JpgFileSave::showSetting()
{
    // The dialog edits this local copy, so a cancelled dialog, or none set, leaves the stored
    // quality untouched. The bounds 1 and 100 are only handed to the dialog; nothing here checks
    // the returned value.
    int value = quality;
    if (dialog_ && dialog_(L"JPEG品質", value, 1, 100))
        quality = value;
}

std::wstring JpgFileSave::getSettingText() { return System::formatString(L"JPEG品質:%d", int(quality)); }

} // namespace Plugin
