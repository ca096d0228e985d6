// The desktop shell through QDesktopServices.
#include "platform/gui/DesktopShell.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "platform/gui/Surface.h"

namespace Platform::Gui {

// Passes wide strings to the toolkit, as a file URL to open or as a window title.
bool DesktopShell::openLocalPath(const std::wstring& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(path)));
}

void DesktopShell::setWindowTitle(Surface& window, const std::wstring& title)
{
    // The cast is unchecked and relies on the handle being a QWidget.
    static_cast<QWidget*>(window.nativeHandle())->setWindowTitle(QString::fromStdWString(title));
}

} // namespace Platform::Gui
