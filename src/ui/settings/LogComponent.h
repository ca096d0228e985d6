// The log pane: the log lines kept for viewing, scrolled with its bars, the wheel or a
// right-button drag; its menu copies or clears them and opens the log settings.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/IniFile.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class ScrollBarControl;
class TextControl;
}

namespace Edit {
class EditService;
}

namespace System {
class Logger;
}

namespace Component {

class LogViewControl;

class LogComponent : public Window::WindowClient {
public:
    static constexpr const wchar_t* paneTitle = L"ログ表示";

    // logger: the log service whose view lines are shown; edit: to pause while playing.
    LogComponent(
        Window::WindowService& service, System::Logger& logger, Edit::EditService* edit, const System::IniFile& style);
    ~LogComponent() override;

    void procPaint() override;
    void procMove() override;
    void procWheel(int x, int y, int delta) override;
    void procRButtonDown(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procContextMenu(int x, int y) override;

    // Clamps the first line and shows the scroll state on both bars.
    void updateScroll();
    // Every kept line, oldest first, each cleaned and ended with CR LF.
    std::wstring copyText();
    void clearLines();
    // A compiler-made lambda name ("<lambda_…>::operator ()") shown as "<lambda>", and
    // the UTF-8 line as wide text.
    static std::wstring cleanLine(const std::string& line);

    // Opens the log settings dialog; the entry is left out while it is empty.
    std::function<void()> showLogSettings;

    System::Logger& logger;
    Edit::EditService* edit;
    int topLine = 0;
    int xOffset = 0;
    LogViewControl& view() { return *view_; }

private:
    Window::LayoutVector root_;
    int scrollBarSize_;
    int thinBar_;
    int titleHeight_;
    int dragTop_ = 0;
    int dragX_ = 0;
    std::unique_ptr<Control::TextControl> title_;
    std::unique_ptr<Control::ScrollBarControl> vertical_;
    std::unique_ptr<Control::ScrollBarControl> horizontal_;
    std::unique_ptr<LogViewControl> view_;
};

} // namespace Component
