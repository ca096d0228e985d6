// A dialog item listing row objects in a report view: every cell text is asked from
// the row objects, so rows move and sort without copying texts. Optional: headers that
// sort on click (in the user's natural order), a check box per row, editing a cell in
// place with another dialog item as its editor, reordering rows by dragging, and a
// context menu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/dialog/DialogItem.h"

class QTableView;

namespace Window {
class PopupMenu;
}

namespace Dialog {

class ListViewModel;

class DialogItemListViewBase : public DialogItem {
public:
    class Item {
    public:
        virtual ~Item() = default;
        virtual std::wstring getColumnText(int column) = 0;
        virtual void beginEdit(int column, DialogItem& editor) = 0;
        virtual void endEdit(int column, DialogItem& editor) = 0;
        virtual void setChecked(bool) { }
        virtual bool isChecked() { return false; }
    };

    struct Column {
        std::wstring title;
        int width = 0; // 0: the item's whole width
        DialogItem* editor = nullptr;
        bool ascending = true;
    };

    DialogItemListViewBase();
    ~DialogItemListViewBase() override;

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override { return commitEdit(); }
    void update() override;

    void addColumn(const std::wstring& title, int width = 0, DialogItem* editor = nullptr);
    // Stores the open cell editor's value; false while it holds an invalid one.
    bool commitEdit();
    // Clicking a header: sorts by the column, the other way the next time.
    void sortByColumn(int column);
    void moveItem(int from, int to);
    int getItemLine(const Item* item) const;
    Item* getItem(int line) const;
    // Begins editing a cell: the editor shows over it with the cell's value.
    void beginEdit(int line, int column);
    void toggleChecked(int line);
    // Shows the rows anew in their appended order, after the owner replaced them.
    void resetRows();

    // Names sort as people expect: case, width and kana type ignored, numbers by value.
    static int compareTexts(const std::wstring& a, const std::wstring& b);

    bool columnHeaders = true;
    bool checkBoxes = false;
    bool reorderable = false;
    bool dragging = false;
    Item* draggedItem = nullptr;
    Item* contextItem = nullptr;
    std::vector<Column> columns;
    std::vector<Item*> rows; // the initial order; owned by the derived list
    std::vector<Item*> resultOrder; // the display order, kept when the view goes
    int editLine = -1;
    int editColumn = -1;
    std::unique_ptr<Window::PopupMenu> contextMenu;
    std::function<void()> beforeMenu;

    QTableView* view() const { return view_; }

private:
    friend class ListViewFilter;
    void onViewGone();
    QTableView* view_ = nullptr;
    std::unique_ptr<ListViewModel> model_;
};

// The list that owns its row objects.
template <typename T> class DialogItemListView : public DialogItemListViewBase {
public:
    T* addRow(std::unique_ptr<T> row)
    {
        T* raw = row.get();
        rows.push_back(raw);
        owned_.push_back(std::move(row));
        return raw;
    }
    // Drops every row; resetRows shows the ones appended afterwards.
    void clearRows()
    {
        rows.clear();
        owned_.clear();
    }

private:
    std::vector<std::unique_ptr<T>> owned_;
};

} // namespace Dialog
