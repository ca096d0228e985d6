// Thread priorities from system.conf, applied as nice values of the calling thread.
#include "foundation/Process.h"

#include <cerrno>
#include <exception>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "foundation/Exception.h"
#include "foundation/SettingService.h"

namespace System::Process {

bool niceValueOf(int priority, int& nice)
{
    switch (priority) {
    case -15:
        nice = 19;
        return true; // idle
    case -2:
        nice = 10;
        return true; // lowest
    case -1:
        nice = 5;
        return true; // below normal
    case 0:
        nice = 0;
        return true; // normal
    case 1:
        nice = -5;
        return true; // above normal
    case 2:
        nice = -10;
        return true; // highest
    case 15:
        nice = -20;
        return true; // time critical
    default:
        return false;
    }
}

void SetThreadPriority(const char* key)
{
    try {
        auto* service = Singleton<Setting::SettingService>::findInstance();
        if (!service)
            return;
        // A lookup that adds nothing: worker threads may ask at the same time.
        int priority = service->system.systemConf.getSection("Config").find(key).toInt(0);
        if (priority == 0)
            return;
        int nice = 0;
        if (!niceValueOf(priority, nice))
            throw Exception::fromErrno("setpriority", "System::Process::SetThreadPriority", EINVAL);
        // On Linux the nice value of a thread id applies to that thread alone.
        auto thread = static_cast<id_t>(syscall(SYS_gettid));
        int current = getpriority(PRIO_PROCESS, thread);
        if (setpriority(PRIO_PROCESS, thread, nice) != 0) {
            int code = errno;
            // Raising the priority needs a privilege most users lack: keep the priority quietly.
            if ((code == EACCES || code == EPERM) && nice < current)
                return;
            throw Exception::fromErrno("setpriority", "System::Process::SetThreadPriority", code);
        }
    } catch (const std::exception&) {
        // Logged when built; the thread keeps its priority.
    }
}

} // namespace System::Process
