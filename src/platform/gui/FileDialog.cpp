// File dialogs on QFileDialog.
#include "platform/gui/FileDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

// The setting row under the dialog's file name and type rows: the text right-aligned up
// to the button, which sits under the dialog's own buttons and is as wide as they are.
void addSettingRow(QFileDialog& dialog, const FileDialog::Request::SettingRow& setting)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* row = new QWidget(&dialog);
    row->setObjectName("settingRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QString::fromStdWString(setting.text), row);
    text->setObjectName("settingText");
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long text is cut at the row's width rather than widening the dialog.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(0);
    auto* button = new QPushButton(QString::fromStdWString(setting.buttonText), row);
    button->setObjectName("settingButton");
    button->setAutoDefault(false);
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                                  : box->button(QDialogButtonBox::Open))
            button->setMinimumWidth(ok->sizeHint().width());
    layout->addWidget(text, 1);
    layout->addSpacing(8);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, row, [text, action = setting.onButton] {
        if (action)
            text->setText(QString::fromStdWString(action()));
    });
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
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
    if (request.settingRow)
        addSettingRow(dialog, *request.settingRow);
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
