// File browser widgets: both views share the model and are drag sources of the files.
#include "window/control/ExplorerView.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>

#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Control {

ExplorerView::ExplorerView(QWidget* parent)
    : QStackedWidget(parent)
{
    model.setRootPath(QDir::rootPath());
    model.setReadOnly(true);
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(&details), static_cast<QAbstractItemView*>(&icons) }) {
        view->setModel(&model);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    details.setRootIsDecorated(false);
    details.setItemsExpandable(false);
    details.setSortingEnabled(true);
    details.header()->setSectionsMovable(true);
    icons.setResizeMode(QListView::Adjust);
    icons.setWrapping(true);
    addWidget(&details);
    addWidget(&icons);
    setViewMode(4, 48);
    setContextMenuPolicy(Qt::CustomContextMenu);
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(&details), static_cast<QAbstractItemView*>(&icons) })
        view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        struct Choice {
            const char* label;
            int mode;
            int size;
        };
        static const Choice choices[] = { { "詳細", 4, 16 }, { "一覧", 3, 16 }, { "小アイコン", 2, 16 },
            { "中アイコン", 1, 48 }, { "大アイコン", 1, 96 }, { "特大アイコン", 1, 256 } };
        QMenu menu(this);
        for (const Choice& choice : choices) {
            QAction* action = menu.addAction(
                QString::fromStdWString(Translate::TranslateService::translateShown(System::toWide(choice.label))));
            action->setCheckable(true);
            action->setChecked(mode_ == choice.mode && (mode_ == 4 || mode_ == 3 || iconSize_ == choice.size));
            connect(action, &QAction::triggered, this, [this, choice] { setViewMode(choice.mode, choice.size); });
        }
        menu.exec(mapToGlobal(at));
    });
}

void ExplorerView::setViewMode(int mode, int size)
{
    mode_ = mode;
    iconSize_ = size;
    if (mode == 4) {
        setCurrentWidget(&details);
        return;
    }
    icons.setViewMode(mode == 3 ? QListView::ListMode : QListView::IconMode);
    icons.setFlow(mode == 3 ? QListView::TopToBottom : QListView::LeftToRight);
    icons.setIconSize(QSize(size, size));
    icons.setGridSize(mode == 3 ? QSize() : QSize(size + 40, size + 36));
    setCurrentWidget(&icons);
}

// The model notices only files added, removed or renamed in a listed folder unless it is
// told to watch the files themselves: a project written in place (created empty, then
// filled) stayed listed at 0 bytes. One watch per listed file is what the listing costs.
bool ExplorerView::watchListedFiles()
{
    qputenv("QT_FILESYSTEMMODEL_WATCH_FILES", "1");
    return true;
}

} // namespace Control
