// The file browser's placement, navigation and stored look.
#include "window/control/ExplorerControl.h"

#include <QColor>
#include <QDir>
#include <QHeaderView>
#include <QPalette>
#include <QStandardPaths>

#include <algorithm>

#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"
#include "window/control/ExplorerView.h"

namespace Control {

// Hosts a Qt file view inside a toolkit control and carries its look between the view and the
// stored settings. The view is created late, on the first procMove that finds the control visible,
// with a size and a window; until then navigation returns false. The navigation methods end in
// show, which saves the look, changes the root folder, calls onNavigate and loads the look again.
// navigate alone adds to the history, while goBack and goForward only move the index within it.
const wchar_t* const ExplorerControl::nameColumn = L"{B725F130-47EF-101A-A5F1-02608C9EEBAC} 10";
const wchar_t* const ExplorerControl::sizeColumn = L"{B725F130-47EF-101A-A5F1-02608C9EEBAC} 12";
const wchar_t* const ExplorerControl::typeColumn = L"{B725F130-47EF-101A-A5F1-02608C9EEBAC} 4";
const wchar_t* const ExplorerControl::dateColumn = L"{B725F130-47EF-101A-A5F1-02608C9EEBAC} 14";

namespace {

// The model's column of a column key; -1 for a key the browser does not show.
int columnOf(const std::wstring& key)
{
    // The order is that of the file model's columns: name 0, size 1, type 2, date 3. keyOf holds
    // the same order, and the two must change together.
    const wchar_t* const keys[] = { ExplorerControl::nameColumn, ExplorerControl::sizeColumn,
        ExplorerControl::typeColumn, ExplorerControl::dateColumn };
    for (int i = 0; i < 4; ++i)
        if (key == keys[i])
            return i;
    return -1;
}

// The inverse of columnOf. A column out of range, such as the -1 of a header without a sort
// section, gives an empty key, which loadSetting reads as no stored sort.
const wchar_t* keyOf(int column)
{
    const wchar_t* const keys[] = { ExplorerControl::nameColumn, ExplorerControl::sizeColumn,
        ExplorerControl::typeColumn, ExplorerControl::dateColumn };
    return column >= 0 && column < 4 ? keys[column] : L"";
}

// Empty text gives no items, but empty items between commas are kept: "a,,b" gives three and "a,"
// gives two. The counts compared in loadSetting depend on this.
std::vector<std::wstring> splitComma(const std::wstring& text)
{
    std::vector<std::wstring> out;
    if (text.empty())
        return out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(L',', start);
        out.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return out;
        start = comma + 1;
    }
}

} // namespace

ExplorerControl::ExplorerControl(Window::LayoutVector& area, int x, int y, int w, int h, const std::string& section,
    System::IniFile& store, std::vector<std::wstring> columns)
    : WindowControl(area, x, y, w, h)
    , defaultColumns(std::move(columns))
    , sectionName_(section)
    , store_(store)
{
    settings.load(store_);
    // The browser takes its own mouse input.
    mouseService->removeMouse(this);
}

// The order matters: the look is read from the live view into the settings, then the view goes,
// then the settings are written to the store. The store is held by reference and must outlive this
// control.
ExplorerControl::~ExplorerControl()
{
    if (view_)
        saveSetting();
    view_.reset();
    settings.save(store_);
}

std::wstring ExplorerControl::desktopPath()
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir(desktop).exists())
        desktop = QDir::homePath();
    return desktop.toStdWString();
}

// The colors are remembered even without a view, and initialize applies them once it exists.
// Selected text keeps the normal text color.
void ExplorerControl::setColors(uint32_t background, uint32_t text, uint32_t selection)
{
    colors_ = { background, text, selection };
    if (!view_)
        return;
    const auto color = [](uint32_t argb) { return QColor::fromRgba(argb); };
    QPalette palette = view_->palette();
    for (QPalette::ColorRole role : { QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase })
        palette.setColor(role, color(background));
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(role, color(text));
    palette.setColor(QPalette::Highlight, color(selection));
    palette.setColor(QPalette::HighlightedText, color(text));
    view_->setPalette(palette);
    view_->details.setPalette(palette);
    view_->icons.setPalette(palette);
    view_->details.header()->setPalette(palette);
}

void ExplorerControl::initialize()
{
    // Later calls do nothing, so procMove can call this on each move.
    if (view_ || !window)
        return;
    auto* host = static_cast<QWidget*>(window->nativeHandle());
    view_ = std::make_unique<ExplorerView>(host);
    // Opening a folder browses into it; the view's menu changes the look.
    for (QAbstractItemView* v :
        { static_cast<QAbstractItemView*>(&view_->details), static_cast<QAbstractItemView*>(&view_->icons) })
        QObject::connect(v, &QAbstractItemView::activated, view_.get(), [this](const QModelIndex& index) {
            // Only folders are handled here; activating a file does nothing in this handler.
            if (view_->model.isDir(index))
                navigate(view_->model.filePath(index).toStdWString());
        });
    if (colors_)
        setColors((*colors_)[0], (*colors_)[1], (*colors_)[2]);
    // The stored folder is the starting point; an empty one leads show to the desktop.
    navigate(folderPath.get());
}

void ExplorerControl::procMove()
{
    if (visible && fullRect.w > 0 && fullRect.h > 0) {
        initialize();
        if (!view_)
            return;
        // Client coordinates of the pane's window (docked or floating) to the widget's.
        int sx = fullRect.x;
        int sy = fullRect.y;
        // The two toolkits share only screen coordinates, so the position goes from client to
        // screen and then into the parent widget.
        window->clientToScreen(sx, sy);
        QPoint local = view_->parentWidget()->mapFromGlobal(QPoint(sx, sy));
        view_->setGeometry(local.x(), local.y(), fullRect.w, fullRect.h);
        view_->show();
    } else if (view_) {
        // Parked, not destroyed: the folder and look survive hiding the pane.
        view_->setGeometry(0, 0, 0, 0);
        view_->hide();
    }
}

bool ExplorerControl::navigate(const std::wstring& path)
{
    if (!view_)
        return false;
    // show may fall back to another folder, so the history records folderPath and not the path
    // asked for.
    const bool went = show(path);
    if (history_.empty() || history_[current_] != folderPath.get()) {
        // A new folder drops the entries ahead of the current one: with A, B, C and the index at
        // B, going to D leaves A, B, D. Navigating to the current folder again keeps them.
        if (!history_.empty())
            history_.resize(current_ + 1);
        history_.push_back(folderPath.get());
        current_ = history_.size() - 1;
    }
    return went;
}

bool ExplorerControl::goBack()
{
    if (!view_ || !canGoBack())
        return false;
    --current_;
    // Calls show and not navigate, which would cut off the entries that goForward needs. The
    // result tells that the index moved, even if show fell back to the desktop.
    show(history_[current_]);
    return true;
}

bool ExplorerControl::goForward()
{
    if (!view_ || !canGoForward())
        return false;
    ++current_;
    show(history_[current_]);
    return true;
}

bool ExplorerControl::goParent()
{
    if (!view_)
        return false;
    // cdUp fails at the root, and the view then stays where it is.
    QDir folder(QString::fromStdWString(folderPath.get()));
    if (!folder.cdUp())
        return false;
    return navigate(folder.absolutePath().toStdWString());
}

// Returns false if a path was given but does not exist, even though the desktop is shown in its
// place. An empty path asks for the desktop and counts as success.
bool ExplorerControl::show(const std::wstring& path)
{
    // The look of the folder being left; the first navigation leaves none.
    if (shown_)
        saveSetting();
    QString target = QString::fromStdWString(path);
    bool went = !path.empty() && QDir(target).exists();
    if (!went) {
        target = QString::fromStdWString(desktopPath());
        if (!QDir(target).exists())
            return false;
    }
    target = QDir(target).absolutePath();
    QModelIndex root = view_->model.setRootPath(target);
    view_->details.setRootIndex(root);
    view_->icons.setRootIndex(root);
    // Always the folder's path: it is what the next start navigates to.
    folderPath = target.toStdWString();
    shown_ = true;
    if (onNavigate)
        onNavigate(*this);
    // Runs after onNavigate, so settings changed by that callback take effect on the new folder.
    loadSetting();
    return went || path.empty();
}

void ExplorerControl::loadSetting()
{
    if (!view_)
        return;
    view_->setViewMode(folderViewMode, folderIconSize);
    QHeaderView* header = view_->details.header();
    // An empty or unknown key gives -1, and the files are then sorted by name, ascending.
    int sortKey = sortColumn.get().empty() ? -1 : columnOf(sortColumn.get());
    if (sortKey >= 0)
        view_->details.sortByColumn(sortKey, int(sortDirection) < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        view_->model.sort(0, Qt::AscendingOrder);
    std::vector<int> shown;
    std::vector<int> widths;
    // A count of 0 means that no columns are stored, and the defaults are used.
    bool usable = int(columnNum) != 0;
    if (usable) {
        auto keys = splitComma(columnList.get());
        auto sizes = splitComma(columnWidth.get());
        for (const auto& key : keys) {
            int column = columnOf(key);
            if (column < 0)
                usable = false;
            shown.push_back(column);
        }
        for (const auto& size : sizes) {
            try {
                // stoi throws on text without a number or out of int range; one bad width rejects
                // the whole stored layout.
                widths.push_back(std::stoi(size));
            } catch (const std::exception&) {
                usable = false;
            }
        }
        if (!usable)
            columnNum = 0;
        // The count and both lists must agree: a count of 3 with three keys but two widths falls
        // back to the defaults. Later code indexes widths by the position in shown.
        usable = usable && int(columnNum) == int(shown.size()) && shown.size() == widths.size();
    }
    if (!usable) {
        shown.clear();
        widths.clear();
        for (const auto& key : defaultColumns)
            if (int column = columnOf(key); column >= 0) {
                shown.push_back(column);
                // Width 0 means that the section keeps the size it has.
                widths.push_back(0);
            }
        columnNum = int(shown.size());
    }
    for (int column = 0; column < view_->model.columnCount(); ++column)
        header->setSectionHidden(column, std::find(shown.begin(), shown.end(), column) == shown.end());
    for (size_t i = 0; i < shown.size(); ++i) {
        // moveSection takes visual positions, so the current one is looked up again for each
        // column. Filling from the left keeps placed columns settled: for 0, 3, 1 the order 0 1 2
        // 3 becomes 0 3 1 2 at the second step.
        header->moveSection(header->visualIndex(shown[i]), int(i));
        if (widths[i] > 0)
            header->resizeSection(shown[i], widths[i]);
    }
}

void ExplorerControl::saveSetting()
{
    // Before the first folder is shown the header does not yet carry the stored look, and saving
    // would overwrite the settings with its initial state.
    if (!view_ || !shown_)
        return;
    folderViewMode = view_->viewMode();
    folderIconSize = view_->iconSize();
    QHeaderView* header = view_->details.header();
    if (header->isSortIndicatorShown() || header->sortIndicatorSection() >= 0) {
        sortColumn = std::wstring(keyOf(header->sortIndicatorSection()));
        // Stored as a sign: loadSetting takes a negative value as descending.
        sortDirection = header->sortIndicatorOrder() == Qt::DescendingOrder ? -1 : 1;
    } else {
        sortColumn = std::wstring();
    }
    std::wstring keys;
    std::wstring sizes;
    int count = 0;
    // Walks the visual positions, so the lists keep the order on screen, including columns that
    // were moved.
    for (int visual = 0; visual < header->count(); ++visual) {
        int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // Keys and widths grow in the same pass, so the n-th width belongs to the n-th key and
        // count matches both.
        keys += (count ? L"," : L"") + std::wstring(keyOf(column));
        sizes += (count ? L"," : L"") + std::to_wstring(header->sectionSize(column));
        ++count;
    }
    columnNum = count;
    columnList = keys;
    columnWidth = sizes;
}

} // namespace Control
