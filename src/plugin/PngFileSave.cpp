// The PNG writer and its transparency setting.
#include "plugin/PngFileSave.h"

#include "plugin/PngFileSaveFile.h"

namespace Plugin {

namespace {

// The order is fixed: index 0 is with transparency, index 1 without, and both the menu and the
// setting text rely on it.
const std::vector<std::wstring>& entries()
{
    static const std::vector<std::wstring> texts { L"PNGファイル(透過付き)", L"PNGファイル(透過無し)" };
    return texts;
}

} // namespace

PngFileSave::PngFileSave()
    : OutputPlugin(L"PNGファイル出力", L"PNG File (*.png)", L"*.png", flagVideo | flagSetting | flagImage)
{
}

std::shared_ptr<OutputFile> PngFileSave::createOutputFile(const Context& context)
{
    return createForPath<PngFileSaveFile>(context, *this);
}

void PngFileSave::showSetting()
{
    if (!menu_)
        return;
    // The setting and the index run opposite ways: transparent 1 checks entry 0. An answer of -1
    // matches neither branch and keeps the setting.
    int chosen = menu_(entries(), transparent != 0 ? 0 : 1);
    if (chosen == 0)
        transparent = 1;
    else if (chosen == 1)
        transparent = 0;
}

std::wstring PngFileSave::getSettingText() { return entries()[transparent != 0 ? 0 : 1]; }

} // namespace Plugin
