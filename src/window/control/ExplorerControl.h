// A file browser embedded in a pane: a folder view over the file system (details or
// icons) that remembers, per pane, its folder and its look (view mode, icon size, sort
// column, visible columns and widths) and re-applies that look after each navigation.
// Files are dragged out of it. It draws nothing itself: the view is a child widget of
// the pane's own window kept over the control's rectangle, docked or floating.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "window/WindowControl.h"

namespace Control {

class ExplorerView;

class ExplorerControl : public Window::WindowControl {
public:
    // The column keys of the stored look: name, size, type and date modified.
    static const wchar_t* const nameColumn;
    static const wchar_t* const sizeColumn;
    static const wchar_t* const typeColumn;
    static const wchar_t* const dateColumn;

    // section: the owning pane's settings section; defaultColumns: column keys.
    ExplorerControl(Window::LayoutVector& area, int x, int y, int w, int h, const std::string& section,
        System::IniFile& store, std::vector<std::wstring> defaultColumns);
    ~ExplorerControl() override;

    void procPaint() override { }
    void procMove() override;
    void initialize();
    // True when the view went there; an empty or missing folder opens the Desktop. The
    // folder left behind goes into the back history and the forward history is dropped.
    bool navigate(const std::wstring& path);
    // Through the history and up the tree; false (and nothing changes) when there is
    // nowhere to go or the browser is not there yet.
    bool goBack();
    bool goForward();
    bool goParent();
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < history_.size(); }
    void loadSetting();
    void saveSetting();
    bool isInitialized() const { return view_ != nullptr; }
    static std::wstring desktopPath();
    // The view's colours (0xAARRGGBB), so that it matches the panes around it.
    void setColors(uint32_t background, uint32_t text, uint32_t selection);

    std::function<void(ExplorerControl&)> onNavigate;
    std::vector<std::wstring> defaultColumns;

private:
    std::string sectionName_;

public:
    System::Config::Group settings { sectionName_.c_str() };
    System::Config::String folderPath { settings, "FolderPath", L"" };
    System::Config::Int folderViewMode { settings, "FolderViewMode", 4 };
    System::Config::Int folderIconSize { settings, "FolderIconSize", 48 };
    System::Config::String sortColumn { settings, "SortColumn", L"" };
    System::Config::Int sortDirection { settings, "SortDirection", 1 };
    System::Config::Int columnNum { settings, "ColumnNum", 0 };
    System::Config::String columnList { settings, "ColumnList", L"" };
    System::Config::String columnWidth { settings, "ColumnWidth", L"" };

private:
    System::IniFile& store_;
    bool show(const std::wstring& path);

    std::unique_ptr<ExplorerView> view_;
    bool shown_ = false; // a folder has been shown
    // The folders shown, oldest first; current_ is the one shown now.
    std::vector<std::wstring> history_;
    std::optional<std::array<uint32_t, 3>> colors_;
    size_t current_ = 0;
    friend struct ExplorerControlProbe; // tests reach the view widget
};

} // namespace Control
