// The object list pane: one entry per layer with an object at the cursor frame, with its
// icon, name, show/enable check and preview lock; clicks focus and select like the
// timeline, and its menu offers the clipboard, group commands and the kind filters.
#pragma once

#include <memory>
#include <vector>

#include "foundation/IniFile.h"
#include "ui/timeline/ObjectListing.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class ListItemControl;
class TitleHeaderControl;
}

namespace Edit {
class EditService;
class Object;
}

namespace Window {
class WindowService;
}

namespace Component {

class ObjectListComponent : public Window::WindowClient {
public:
    static constexpr const wchar_t* paneTitle = L"オブジェクトリスト";

    ObjectListComponent(
        Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style, System::IniFile& store);
    ~ObjectListComponent() override;

    void procPaint() override;
    void procMove() override;
    void setVisible(bool visible) override;
    void createWindowMenu(Window::BaseMenu& menu) override;
    // The pane's menu: the clipboard and group commands, the filters and the placement.
    void procContextMenu(int x, int y) override;

    void rebuildList();
    Edit::EditService& edit() const { return edit_; }
    ObjectListing& listing() { return listing_; }

private:
    Edit::EditService& edit_;
    ObjectListing listing_;
    System::Config::Binding binding_;
    int itemHeight_;
    Window::LayoutVector root_;
    std::unique_ptr<Control::TitleHeaderControl> header_;
    // The entries, below the title header; it scrolls when they do not fit.
    std::unique_ptr<Control::ListItemControl> list_;
    std::vector<std::shared_ptr<Edit::Object>> listed_;
    friend struct ObjectListComponentProbe; // tests read the objects listed
};

} // namespace Component
