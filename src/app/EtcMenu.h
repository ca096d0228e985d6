// The Other menu: the information lists, the program's data folders opened in the
// desktop's file manager, and the version box.
#pragma once

#include "app/MenuBase.h"

namespace Menu {

class EtcMenu : public MenuBase {
public:
    explicit EtcMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::other)
    {
    }
    void build() override;

    // The plug-in information list: rows of information text and kind; a row without a
    // text is left out.
    static void showPluginInformation(
        std::vector<std::vector<std::wstring>> rows, Window::WindowService* windows = nullptr);
    // The folder named by a path variable ("%Log%\"), expanded and handed to the file
    // manager as a location; false when the desktop refused it.
    static bool openFolder(const std::wstring& folder);
    // The folder items: label and path variable, in menu order.
    static const std::vector<std::pair<std::wstring, std::wstring>>& folders();

    // The scripts loaded from the script folder: information (or name) and kind.
    static std::vector<std::vector<std::wstring>> scriptInformationRows();
    void showScriptInformation();
};

} // namespace Menu
