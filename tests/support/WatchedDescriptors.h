// The descriptors the main loop has Qt watch, as Qt holds them: the enabled socket
// notifiers under the application object. A handle taken back is disabled at once and
// deleted later, so it no longer counts.
#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstddef>

namespace TestSupport {

// The watched descriptors numbered fd, or all of them when fd is negative.
inline size_t watchedDescriptors(int fd = -1)
{
    size_t count = 0;
    if (auto* application = QCoreApplication::instance())
        for (const QSocketNotifier* notifier : application->findChildren<QSocketNotifier*>())
            if (notifier->isEnabled() && (fd < 0 || notifier->socket() == fd))
                ++count;
    return count;
}

} // namespace TestSupport
