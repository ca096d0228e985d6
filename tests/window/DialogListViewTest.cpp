// The dialog list view: natural-order comparison, and (offscreen, inside a running
// dialog) header sorting both ways, check boxes owned by the rows, editing a cell in
// place, dragging a row, and the order read back after the dialog closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "window/TextListRow.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace {

using Dialog::DialogItemListViewBase;

// Tests the list view at two levels: the text comparison is called directly, while the other cases
// run a whole dialog. Since create returns only after the dialog has closed, their steps are
// queued beforehand with a zero-delay timer and act on the modal dialog from inside its event
// loop. Outcomes are kept in captured locals and in the row objects, which the item owns and the
// tests watch through raw pointers, and most are checked once create is back.
TEST(ListViewCollation, NumbersByValueCaseWidthAndKanaFolded)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        { L"item2", L"item10", -1 },
        { L"abc", L"ABC", 0 },
        { L"ａｂｃ", L"abc", 0 },
        { L"カタカナ", L"かたかな", 0 },
        { L"b", L"a", 1 },
    };
    for (const Case& c : cases) {
        int result = DialogItemListViewBase::compareTexts(c.a, c.b);
        // Only the sign of the comparison matters, so it is reduced to -1, 0 or 1: a result of -5
        // gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.sign;
    }
}

using Row = TestSupport::TextListRow;

// Reads the first column through the model, so the names come in the order currently displayed.
std::vector<std::wstring> names(QTableView& view)
{
    std::vector<std::wstring> out;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        out.push_back(view.model()->index(r, 0).data().toString().toStdWString());
    return out;
}

// dx counts from the cell's left edge: the default of 30 lands past a check box, while 8 lands on
// it. The rectangle is in viewport coordinates, so the click goes to the viewport.
void clickCell(QTableView& view, int row, int column, int dx = 30)
{
    QRect cell = view.visualRect(view.model()->index(row, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + dx, cell.center().y()));
}

TEST(ListViewRun, SortedCheckedAndEditedInPlace)
{
    Dialog::DialogTemplate dialog(L"list");
    auto list = std::make_unique<Dialog::DialogItemListView<Row>>();
    // The column gets this item by address, so it has to stay alive while the dialog runs. It is a
    // required text, which is what makes an empty cell invalid.
    Dialog::DialogItemText editor(L"", true);
    list->height = 200;
    list->checkBoxes = true;
    list->addColumn(L"name", 150);
    list->addColumn(L"value", 150, &editor);
    // Ownership passes to the list; the returned pointers let the test check the same row objects
    // after sorting and closing.
    Row* ten = list->addRow(std::make_unique<Row>(L"item10", L"a"));
    Row* two = list->addRow(std::make_unique<Row>(L"item2", L"b"));
    list->addRow(std::make_unique<Row>(L"Item1", L"c"));
    auto* item = dialog.addItem(std::move(list));
    std::vector<std::wstring> ascending, descending;
    bool refused = false;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QTableView* view = item->view();
        ASSERT_NE(view, nullptr);
        // Clicks go to the header's viewport, the widget that receives a Qt item view's mouse
        // input; x = 20 falls in the 150 wide name column.
        QWidget* header = view->horizontalHeader()->viewport();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 5));
        ascending = names(*view);
        // A second click on the same header reverses the order, so from here on row 0 is item10,
        // row 1 item2 and row 2 Item1.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 5));
        descending = names(*view);
        // The check box of the row shown first (item10) and a click on its name.
        clickCell(*view, 0, 0, 8);
        // Edit item10's value in place, leave it empty (refused), then fill it.
        clickCell(*view, 0, 1);
        // Searched for only after the click, which is what opens the editor inside the viewport.
        auto* box = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("a"));
        box->clear();
        clickCell(*view, 1, 1);
        // Refusal needs both signs: the box is still showing and the edited line is still 0,
        // although row 1 was clicked.
        refused = box->isVisible() && item->editLine == 0;
        // The box is still empty, so the typed text is the whole new value, and clicking another
        // row then stores it and closes the editor.
        QTest::keyClicks(box, QStringLiteral("new"));
        clickCell(*view, 2, 0);
        EXPECT_FALSE(box->isVisible());
        shown->close();
    });
    dialog.create(0);
    // Case is folded and digits compare as numbers, so the capital in Item1 does not matter and 1,
    // 2, 10 come in that order.
    EXPECT_EQ(ascending, (std::vector<std::wstring> { L"Item1", L"item2", L"item10" }));
    EXPECT_EQ(descending, (std::vector<std::wstring> { L"item10", L"item2", L"Item1" }));
    EXPECT_TRUE(ten->checked) << "the check box toggles the row object";
    EXPECT_FALSE(two->checked);
    EXPECT_TRUE(refused) << "an invalid value keeps the editor open";
    EXPECT_EQ(ten->value, L"new");
    // The size is asserted first because the next line indexes the list. Its first entry is
    // item10, as the last sort was descending.
    ASSERT_EQ(item->resultOrder.size(), 3u);
    EXPECT_EQ(item->resultOrder[0], ten) << "the display order survives the dialog";
}

// One move event from the first row to the third carries a past both b and c: a b c d becomes b a
// c d, then b c a d.
TEST(ListViewRun, RowsAreDraggedOnePlaceAtATime)
{
    Dialog::DialogTemplate dialog(L"list");
    auto list = std::make_unique<Dialog::DialogItemListView<Row>>();
    list->height = 200;
    list->reorderable = true;
    list->addColumn(L"name");
    for (const wchar_t* n : { L"a", L"b", L"c", L"d" })
        list->addRow(std::make_unique<Row>(n, L""));
    auto* item = dialog.addItem(std::move(list));
    QTimer::singleShot(0, [&] {
        QTableView* view = item->view();
        QRect first = view->visualRect(view->model()->index(0, 0));
        QRect third = view->visualRect(view->model()->index(2, 0));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, first.center());
        // The event is built by hand so that it reports the left button as held, with no button
        // newly pressed, as a drag does.
        QMouseEvent move(QEvent::MouseMove, QPointF(third.center()),
            QPointF(view->viewport()->mapToGlobal(third.center())), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, third.center());
        QApplication::activeModalWidget()->close();
    });
    dialog.create(0);
    std::vector<std::wstring> order;
    for (auto* row : item->resultOrder)
        order.push_back(row->getColumnText(0));
    EXPECT_EQ(order, (std::vector<std::wstring> { L"b", L"c", L"a", L"d" }));
}

} // namespace
