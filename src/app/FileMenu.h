// The File menu: new, open, close, save and save as of the project, the recent and
// backup project lists, file output through the writers, and the two ways to quit.
#pragma once

#include "app/MenuBase.h"

namespace Menu {

class FileMenu : public MenuBase {
public:
    explicit FileMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::file)
    {
    }
    void build() override;

    // Asks to save a modified project, then asks for the file and opens it.
    void openProject();
    // Asks to save a modified project, then shows the scene dialog of a new project.
    void newProject();

    static constexpr int historyIds = 100;
};

} // namespace Menu
