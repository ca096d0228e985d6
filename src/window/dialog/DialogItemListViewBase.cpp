// The list-view item on a QTableView over a model of the row objects. The view's own
// mouse handling is kept out: the item decides selection, editing, checks and drags.
#include "window/dialog/DialogItemListViewBase.h"

#include <QAbstractTableModel>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

#include "platform/text/Collation.h"
#include "window/PopupMenu.h"

namespace Dialog {

// Shows row objects in a table and lets the user sort, reorder, check and edit them. ListViewModel
// keeps the live order as a list of pointers, while ListViewFilter takes the mouse events before
// the view does and calls the item's methods. Cell editors are other dialog items, created hidden
// on the viewport, laid over a cell by beginEdit and read back by commitEdit. The methods change
// the model's order, not rows, and the final order is copied to resultOrder when the view is
// destroyed.
class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(DialogItemListViewBase& owner)
        : owner_(owner)
    {
    }

    std::vector<DialogItemListViewBase::Item*> order;

    // The table is flat, so a valid parent, which would be a cell, has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(order.size()); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(owner_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        DialogItemListViewBase::Item* row = order[size_t(index.row())];
        if (role == Qt::DisplayRole)
            return QString::fromStdWString(row->getColumnText(index.column()));
        if (role == Qt::CheckStateRole && owner_.checkBoxes && index.column() == 0)
            return row->isChecked() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(owner_.columns.size()))
            return QString::fromStdWString(DialogItem::translate(owner_.columns[size_t(section)].title));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The cells are not flagged as editable, because editing goes through beginEdit and not
        // through the view's delegates.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (owner_.checkBoxes && index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    void changed(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }
    // Replaces the whole order between the begin and end calls, which tell the view to drop its
    // indexes and selection.
    void reset(std::vector<DialogItemListViewBase::Item*> rows)
    {
        beginResetModel();
        order = std::move(rows);
        endResetModel();
    }

private:
    DialogItemListViewBase& owner_;
};

// Mouse input of the view's area and header, as the item handles it.
class ListViewFilter : public QObject {
public:
    explicit ListViewFilter(DialogItemListViewBase& owner)
        : owner_(owner)
    {
    }

protected:
    // Returning true keeps an event from the view, so its own selecting, dragging and header
    // handling do not run for the cases taken here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QTableView* view = owner_.view_;
        // The filters are installed before create sets view_, and onViewGone clears it, so events
        // can arrive while it is null.
        if (!view)
            return false;
        if (watched == view->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            owner_.sortByColumn(view->horizontalHeader()->logicalIndexAt(mouse->position().toPoint()));
            return true;
        }
        if (watched != view->viewport())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            onMove(*view, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonPress:
        // A double click arrives in place of the second press, so it is handled as one.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                onPress(*view, mouse->position().toPoint());
            else
                owner_.commitEdit();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                onRelease(*view, mouse->position().toPoint());
            else
                onContextMenu(*view, mouse->position().toPoint());
            return true;
        }
        case QEvent::Wheel:
            // The editor was placed over its cell when editing began, so the edit is committed
            // before the view scrolls.
            owner_.commitEdit();
            return false;
        default:
            return false;
        }
    }

private:
    static bool onCheckBox(QTableView& view, const QModelIndex& index, const QPoint& point)
    {
        // The first 20 pixels of a cell in column 0 count as its check box.
        return index.column() == 0 && point.x() - view.visualRect(index).left() < 20;
    }

    void onMove(QTableView& view, const QPoint& point)
    {
        QModelIndex index = view.indexAt(point);
        if (owner_.dragging) {
            QRect area = view.viewport()->rect();
            if (point.y() < area.top())
                view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 1);
            else if (point.y() > area.bottom())
                view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 1);
            // The pointer may be above or below the list during a drag. Clamping its y finds the
            // row at that edge, so the dragged row follows while the list scrolls.
            index = view.indexAt(QPoint(point.x(), std::clamp(point.y(), area.top(), area.bottom())));
            // The line is looked up from the item each time, since every move changes it.
            int current = owner_.getItemLine(owner_.draggedItem);
            if (index.isValid() && index.row() != current) {
                owner_.moveItem(current, index.row());
                view.selectRow(index.row());
            }
            view.viewport()->setCursor(Qt::SizeVerCursor);
            return;
        }
        bool clickable
            = index.isValid() && (owner_.reorderable || owner_.columns[size_t(index.column())].editor != nullptr);
        view.viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The selection follows the pointer without a press.
        if (index.isValid() && !view.selectionModel()->isRowSelected(index.row(), {}))
            view.selectRow(index.row());
    }

    void onPress(QTableView& view, const QPoint& point)
    {
        QModelIndex index = view.indexAt(point);
        // A refused value keeps its editor open and swallows the press. A press outside the rows
        // still commits.
        if (!owner_.commitEdit() || !index.isValid())
            return;
        // The check box is tested before the editor, so a column 0 that has an editor can still be
        // checked. The toggle itself waits for the release.
        if (owner_.checkBoxes && onCheckBox(view, index, point))
            return;
        if (owner_.columns[size_t(index.column())].editor) {
            owner_.beginEdit(index.row(), index.column());
        } else if (owner_.reorderable) {
            owner_.draggedItem = owner_.getItem(index.row());
            owner_.dragging = true;
            view.viewport()->setCursor(Qt::SizeVerCursor);
        }
    }

    void onRelease(QTableView& view, const QPoint& point)
    {
        bool wasDragging = owner_.dragging;
        owner_.dragging = false;
        QModelIndex index = view.indexAt(point);
        // The release that ends a drag must not toggle a check as well.
        if (!owner_.checkBoxes || !index.isValid() || wasDragging)
            return;
        bool editorColumn = owner_.columns[size_t(index.column())].editor != nullptr;
        // In a list that cannot be reordered, a click on any column without an editor toggles the
        // row. In a reorderable one just the box does, because presses elsewhere start drags.
        if (onCheckBox(view, index, point) || (!owner_.reorderable && !editorColumn))
            owner_.toggleChecked(index.row());
    }

    void onContextMenu(QTableView& view, const QPoint& point)
    {
        owner_.commitEdit();
        if (!owner_.contextMenu)
            return;
        QModelIndex index = view.indexAt(point);
        // contextItem is set before beforeMenu runs, so that callback can adapt the menu to the
        // row; it is null when the click missed the rows.
        owner_.contextItem = index.isValid() ? owner_.getItem(index.row()) : nullptr;
        if (owner_.beforeMenu)
            owner_.beforeMenu();
        owner_.contextMenu->show({});
    }

    DialogItemListViewBase& owner_;
};

DialogItemListViewBase::DialogItemListViewBase() = default;

DialogItemListViewBase::~DialogItemListViewBase()
{
    // The destroyed handler holds this item's address, so it has to be cut off when the item goes
    // before the view.
    if (view_)
        QObject::disconnect(view_, nullptr, nullptr, nullptr);
}

int DialogItemListViewBase::compareTexts(const std::wstring& a, const std::wstring& b)
{
    return Platform::Text::Collation::compareNames(a, b);
}

void DialogItemListViewBase::addColumn(const std::wstring& title, int width, DialogItem* editor)
{
    columns.push_back({ title, width, editor, true });
}

void DialogItemListViewBase::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* view = new QTableView(&dialog);
    view->setGeometry(x, y, width, itemHeight);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // onMove needs move events while no button is held.
    view->setMouseTracking(true);
    if (!columnHeaders)
        view->horizontalHeader()->hide();
    model_ = std::make_unique<ListViewModel>(*this);
    model_->reset(rows);
    // The header has no sections until the model is set, so the column widths come after it.
    view->setModel(model_.get());
    for (size_t i = 0; i < columns.size(); ++i) {
        // A width of 0 gives the column the whole width of the list.
        view->setColumnWidth(int(i), columns[i].width ? columns[i].width : width);
        if (DialogItem* editor = columns[i].editor) {
            // The viewport as parent puts the editor in the same coordinates as visualRect, which
            // beginEdit uses to place it.
            editor->create(*view->viewport(), 0, 0, 0, 0);
            if (editor->control)
                editor->control->hide();
        }
    }
    auto* filter = new ListViewFilter(*this);
    // The view owns the filter and deletes it along with itself.
    filter->setParent(view);
    view->viewport()->installEventFilter(filter);
    view->horizontalHeader()->viewport()->installEventFilter(filter);
    QObject::connect(view, &QObject::destroyed, [this] { onViewGone(); });
    view_ = view;
    control = view;
}

// Runs when the view is destroyed. The model belongs to the item and outlives the view, so the
// user's order can still be read; the editors' controls were children of the viewport and are
// gone, so their pointers are cleared.
void DialogItemListViewBase::onViewGone()
{
    if (model_)
        resultOrder = model_->order;
    view_ = nullptr;
    control = nullptr;
    for (Column& c : columns)
        if (c.editor)
            c.editor->control = nullptr;
}

// Loads rows into the model again, dropping any sorting or moves. An open edit is abandoned
// without a commit, because the line and item pointers may no longer fit the new rows.
void DialogItemListViewBase::resetRows()
{
    editLine = editColumn = -1;
    contextItem = draggedItem = nullptr;
    dragging = false;
    if (model_)
        model_->reset(rows);
}

// Makes the view read every row again in the current order. Added or removed rows need resetRows.
void DialogItemListViewBase::update()
{
    if (model_ && view_)
        for (int i = 0; i < int(model_->order.size()); ++i)
            model_->changed(i);
}

int DialogItemListViewBase::getItemLine(const Item* item) const
{
    // Before create there is no model yet, and rows itself is the order.
    const auto& order = model_ ? model_->order : rows;
    auto found = std::find(order.begin(), order.end(), item);
    return found == order.end() ? -1 : int(found - order.begin());
}

DialogItemListViewBase::Item* DialogItemListViewBase::getItem(int line) const
{
    const auto& order = model_ ? model_->order : rows;
    return line >= 0 && line < int(order.size()) ? order[size_t(line)] : nullptr;
}

void DialogItemListViewBase::moveItem(int from, int to)
{
    if (!model_)
        return;
    int count = int(model_->order.size());
    // With no rows the upper limit below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (count == 0)
        return;
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, 0, count - 1);
    // One place at a time, so every row between moves by one.
    while (from != to) {
        int next = from < to ? from + 1 : from - 1;
        std::swap(model_->order[size_t(from)], model_->order[size_t(next)]);
        model_->changed(from);
        model_->changed(next);
        from = next;
        notifyChanged();
    }
}

void DialogItemListViewBase::sortByColumn(int column)
{
    if (column < 0 || column >= int(columns.size()) || !model_)
        return;
    commitEdit();
    bool ascending = columns[size_t(column)].ascending;
    auto order = model_->order;
    // Rows with equal text keep their order in both directions, so sorting by one column and then
    // another leaves the first as the secondary order.
    std::stable_sort(order.begin(), order.end(), [&](Item* a, Item* b) {
        int result = compareTexts(a->getColumnText(column), b->getColumnText(column));
        return ascending ? result < 0 : result > 0;
    });
    model_->reset(std::move(order));
    // Each column remembers its own direction, so the next click on the same header reverses it.
    columns[size_t(column)].ascending = !ascending;
}

void DialogItemListViewBase::toggleChecked(int line)
{
    Item* row = getItem(line);
    if (!row)
        return;
    row->setChecked(!row->isChecked());
    if (model_)
        model_->changed(line);
    notifyChanged();
}

void DialogItemListViewBase::beginEdit(int line, int column)
{
    Item* row = getItem(line);
    DialogItem* editor = column >= 0 && column < int(columns.size()) ? columns[size_t(column)].editor : nullptr;
    if (!row || !editor)
        return;
    editLine = line;
    editColumn = column;
    // The row fills the editor first, then update copies that value into the control, so the
    // control never appears with another row's value.
    row->beginEdit(column, *editor);
    editor->update();
    if (view_ && editor->control) {
        QRect cell = view_->visualRect(model_->index(line, column));
        editor->control->setGeometry(cell);
        editor->control->show();
        editor->control->setFocus();
    }
}

// Ends the open edit and returns true, also when none is open. False means the editor refused its
// value: the edit stays open and the caller should not go on.
bool DialogItemListViewBase::commitEdit()
{
    if (editLine < 0)
        return true;
    DialogItem* editor = columns[size_t(editColumn)].editor;
    if (!editor) {
        editLine = editColumn = -1;
        return true;
    }
    if (!editor->submit())
        return false;
    if (Item* row = getItem(editLine)) {
        // The row takes the value before changed is called, so the view reads the new text.
        row->endEdit(editColumn, *editor);
        if (model_)
            model_->changed(editLine);
        notifyChanged();
    }
    editLine = editColumn = -1;
    if (editor->control)
        editor->control->hide();
    if (view_)
        view_->setFocus();
    return true;
}

} // namespace Dialog
