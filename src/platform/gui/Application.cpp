// The QApplication of the program. Termination signals are turned into a close request
// on the main thread through a self-pipe, since nothing else is safe in a signal handler.
#include "platform/gui/Application.h"

#include <QApplication>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"

namespace Platform::Gui {
namespace {

int signalPipe[2] = { -1, -1 };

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

void onSignal(int)
{
    char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

struct Application::Impl {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> terminate;
};

Application::Application(int& argc, char** argv)
    : impl_(std::make_unique<Impl>())
{
    // The toolkit scales its own layout; Qt must not scale it again.
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    const QtMessageHandler previous = qInstallMessageHandler(onPlatformFailure);
    impl_->application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    // QApplication takes the process locale; numbers stay in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        impl_->notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] {
            char buffer[16];
            while (::read(signalPipe[0], buffer, sizeof buffer) > 0) { }
            if (impl_->terminate)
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
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        std::signal(signal, SIG_DFL);
    impl_->notifier.reset();
    releaseTextCaches();
    impl_->application.reset();
    for (int& fd : signalPipe)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void Application::onTerminateRequest(std::function<void()> handler) { impl_->terminate = std::move(handler); }

} // namespace Platform::Gui
