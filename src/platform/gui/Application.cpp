// The QApplication of the program. Termination signals are turned into a close request
// on the main thread through a self-pipe, since nothing else is safe in a signal handler.
#include "platform/gui/Application.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/EndBySignal.h"

namespace Platform::Gui {
namespace {

int signalPipe[2] = { -1, -1 };
// The first request to end that the main thread has not taken up: when it came (monotonic
// milliseconds, 0: none waits) and its signal. Written in the signal handler.
std::atomic<long long> requestWaitsSinceMs { 0 };
std::atomic<int> requestSignal { 0 };

long long monotonicMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now); // safe inside a signal handler
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// The connection to an X11 display, once the application runs on one; null otherwise.
std::atomic<xcb_connection_t*> displayConnection { nullptr };
// Called once when that connection breaks (Application::onDisplayLost).
std::function<void()> displayLost;
QtMessageHandler standardMessages = nullptr;

// Qt ends the process with its own abort when its platform cannot start, most often
// because no display can be reached. Nothing of the program exists yet, so the user is
// told plainly on standard error and the process ends with a failure code instead.
void onPlatformFailure(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
        "The program needs a display and cannot start without one (DISPLAY=%s).\n"
        "Start it from a desktop session, or under a virtual X server: xvfb-run -a build/src/app/vetrel2\n"
        "(%s)\n",
        display && *display ? display : "not set", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Qt finds a broken display connection on the main thread, warns, and calls exit(), whose
// destruction of statics races with the program's other threads (render workers, sound,
// file writers), which still use them: a lost display once ended in a double free. The
// warning comes first, so the program ends here itself instead, once its work is kept.
[[noreturn]] void endForLostDisplay(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (displayLost) {
        try {
            displayLost();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    std::fprintf(stderr, "vetrel2 stopped: its display went away\n");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    xcb_connection_t* connection = displayConnection.load();
    if (connection && xcb_connection_has_error(connection) != 0 && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        endForLostDisplay(message);
    if (standardMessages)
        standardMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A window destroyed by another client (XDestroyWindow) goes without the close request a
// window manager sends, and the program would run on with no window. Its destruction is
// taken as that request. The program's own windows are gone from the list of top-level
// widgets, or have a new id, by the time the server reports their destruction.
class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
            return false;
        const xcb_window_t window = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->internalWinId() == WId(window) && widget->isVisible())
                QMetaObject::invokeMethod(
                    widget, [widget] { widget->close(); }, Qt::QueuedConnection);
        return false;
    }
};

// A request to end that nobody answers: the program has not come to run its main loop
// (a box of the start-up, such as a warning or the recovery question, waits in a loop of
// its own), and no window would take a close. It ends at once by the signal, as it would
// have before the handler was installed: nothing the start-up reached is written or
// removed, so work kept from an earlier run (a recover copy waiting) stays for the next
// start.
[[noreturn]] void endUnanswered(int signal)
{
    std::fprintf(stderr, "vetrel2 stopped: signal %d came before the main window took requests\n", signal);
    std::fflush(stderr);
    Os::endBySignal(signal);
}

void onSignal(int signal)
{
    long long none = 0;
    if (requestWaitsSinceMs.load() == 0) {
        requestSignal.store(signal);
        requestWaitsSinceMs.compare_exchange_strong(none, std::max(monotonicMilliseconds(), 1LL));
    }
    char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

struct Application::Impl {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> terminate;
    DestroyedWindowFilter destroyedWindows;
};

Application::Application(int& argc, char** argv)
    : impl_(std::make_unique<Impl>())
{
    // The toolkit scales its own layout; Qt must not scale it again.
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    const QtMessageHandler previous = qInstallMessageHandler(onPlatformFailure);
    // A display or sound server that goes away must fail the write to its socket, not end the
    // process: the toolkit then notices the lost connection and the program ends cleanly.
    ::signal(SIGPIPE, SIG_IGN);
    impl_->application = std::make_unique<QApplication>(argc, argv);
    if (auto* x11 = impl_->application->nativeInterface<QNativeInterface::QX11Application>())
        displayConnection = x11->connection();
    standardMessages = previous;
    qInstallMessageHandler(onToolkitMessage);
    // QApplication takes the process locale; numbers stay in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    impl_->application->installNativeEventFilter(&impl_->destroyedWindows);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        impl_->notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] {
            char buffer[16];
            while (::read(signalPipe[0], buffer, sizeof buffer) > 0) { }
            if (!impl_->terminate)
                endUnanswered(requestSignal.load() != 0 ? requestSignal.load() : SIGTERM);
            requestWaitsSinceMs.store(0); // taken up: the main thread answers it now
            MainLoop::deliver(impl_->terminate);
        });
        struct sigaction action { };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (int signal : { SIGTERM, SIGINT, SIGHUP })
            ::sigaction(signal, &action, nullptr);
    }
}

Application::~Application()
{
    qInstallMessageHandler(standardMessages);
    displayConnection = nullptr;
    displayLost = nullptr;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        std::signal(signal, SIG_DFL);
    impl_->notifier.reset();
    impl_->application->removeNativeEventFilter(&impl_->destroyedWindows);
    releaseTextCaches();
    // The application would delete the icon as its child only after its display
    // connection is gone, and a window deleted then faults.
    TrayIcon::release();
    impl_->application.reset();
    for (int& fd : signalPipe)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void Application::onTerminateRequest(std::function<void()> handler) { impl_->terminate = std::move(handler); }

void Application::onDisplayLost(std::function<void()> handler) { displayLost = std::move(handler); }

Application::UnansweredRequest Application::unansweredTerminateRequest()
{
    const long long since = requestWaitsSinceMs.load();
    if (since == 0)
        return {};
    return { requestSignal.load(), monotonicMilliseconds() - since };
}

} // namespace Platform::Gui
