// File dialogs on QFileDialog.
#include "platform/gui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "platform/gui/Surface.h"

namespace Platform::Gui {
namespace {

FileDialog::Answerer& answerer()
{
    static FileDialog::Answerer instance;
    return instance;
}

// The folder of the file chosen last in any dialog of this run; main thread only.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

QString defaultFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return videos;
    return QDir::homePath();
}

} // namespace

std::wstring FileDialog::startPath(const std::wstring& initialPath)
{
    const QString path = QString::fromStdWString(initialPath);
    // Without a folder of its own a path would be taken from the folder the program
    // was started from, which means nothing to the user.
    const QFileInfo given(path);
    if (given.isAbsolute() && given.absoluteDir().exists())
        return initialPath;
    const QString name = given.fileName();
    const QString folder = defaultFolder();
    return (name.isEmpty() ? folder : folder + '/' + name).toStdWString();
}

// Qt reads the patterns from the parentheses that end a filter, separated by blanks. The
// descriptions carry their patterns already, in the Windows form ("*.jpg;*.jpeg"), so
// those brackets are replaced by the ones Qt reads rather than added a second time.
std::wstring FileDialog::shownFilter(const Filter& filter)
{
    QString description = QString::fromStdWString(filter.description).trimmed();
    const qsizetype open = description.lastIndexOf('(');
    if (description.endsWith(')') && open >= 0 && description.indexOf('*', open) > open)
        description = description.left(open).trimmed();
    QString patterns = QString::fromStdWString(filter.patterns);
    patterns.replace(';', ' ');
    return (description + " (" + patterns.simplified() + ")").toStdWString();
}

void FileDialog::setAnswerer(Answerer answerer) { Platform::Gui::answerer() = std::move(answerer); }

std::optional<std::wstring> FileDialog::exec(const Request& asked)
{
    Request request = asked;
    request.initialPath = startPath(asked.initialPath);
    auto remember = [](const std::optional<std::wstring>& chosen) {
        if (chosen && !chosen->empty())
            lastFolder() = QFileInfo(QString::fromStdWString(*chosen)).absolutePath();
        return chosen;
    };
    if (answerer())
        return remember(answerer()(request));
    auto* parent = request.owner ? static_cast<QWidget*>(request.owner->nativeHandle()) : nullptr;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromStdWString(request.title));
    QStringList filters;
    for (const Filter& filter : request.filters)
        filters << QString::fromStdWString(shownFilter(filter));
    dialog.setNameFilters(filters);
    if (request.filterIndex < size_t(filters.size()))
        dialog.selectNameFilter(filters[qsizetype(request.filterIndex)]);
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdWString(request.defaultSuffix));
    const QFileInfo start(QString::fromStdWString(request.initialPath));
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return remember(dialog.selectedFiles().front().toStdWString());
}

} // namespace Platform::Gui
