// File dialogs on QFileDialog.
#include "platform/gui/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/gui/Surface.h"

namespace Platform::Gui {
namespace {

FileDialog::Answerer& answerer()
{
    static FileDialog::Answerer instance;
    return instance;
}

// Qt reads the patterns from the parentheses that end a filter, separated by blanks; the
// description stays in front of them as it is.
QString qtFilter(const FileDialog::Filter& filter)
{
    QString patterns = QString::fromStdWString(filter.patterns);
    patterns.replace(';', ' ');
    return QString::fromStdWString(filter.description) + " (" + patterns + ")";
}

} // namespace

void FileDialog::setAnswerer(Answerer answerer) { Platform::Gui::answerer() = std::move(answerer); }

std::optional<std::wstring> FileDialog::exec(const Request& request)
{
    if (answerer())
        return answerer()(request);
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
        filters << qtFilter(filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex < size_t(filters.size()))
        dialog.selectNameFilter(filters[qsizetype(request.filterIndex)]);
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdWString(request.defaultSuffix));
    if (!request.initialPath.empty())
        dialog.selectFile(QString::fromStdWString(request.initialPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdWString();
}

} // namespace Platform::Gui
