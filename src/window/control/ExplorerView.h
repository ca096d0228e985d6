// The widgets of the file browser: one file-system model shown as details or icons.
#pragma once

#include <QFileSystemModel>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

namespace Control {

class ExplorerView : public QStackedWidget {
public:
    explicit ExplorerView(QWidget* parent);

    // Shell view modes: 4 details, 3 list, others icons of the given size.
    void setViewMode(int mode, int iconSize);
    int viewMode() const { return mode_; }
    int iconSize() const { return iconSize_; }

private:
    // Set before the model starts its reader thread, which reads it once.
    static bool watchListedFiles();
    bool watchingFiles_ = watchListedFiles();

public:
    QFileSystemModel model;
    QTreeView details;
    QListView icons;

private:
    int mode_ = 4;
    int iconSize_ = 48;
};

} // namespace Control
