// The notice as a QSystemTrayIcon balloon; the icon is the application's window icon.
#include "platform/gui/TrayIcon.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

namespace Platform::Gui {
namespace {

// Keeps one tray icon for all notices, made by the first show that finds a notification area. Its
// owner is the application object, and the QPointer clears on deletion, so a show after release
// makes a new icon.
QPointer<QSystemTrayIcon>& icon()
{
    static QPointer<QSystemTrayIcon> instance;
    return instance;
}

} // namespace

bool TrayIcon::show(const std::wstring& title, const std::wstring& message)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!icon())
        icon() = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
    icon()->show();
    icon()->showMessage(
        QString::fromStdWString(title), QString::fromStdWString(message), QSystemTrayIcon::Information, 5000);
    return true;
}

void TrayIcon::remove()
{
    // Hidden but kept, so the next show reuses it.
    if (icon())
        icon()->hide();
}

// With no icon made this deletes null, which does nothing.
void TrayIcon::release() { delete icon().data(); }

} // namespace Platform::Gui
