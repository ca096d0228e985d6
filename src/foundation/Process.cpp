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

namespace {

// Windows priority levels as stored, and the nice values that stand for them.
struct Level {
    int priority;
    int nice;
};
constexpr Level levels[] = {
    { -15, 19 }, // idle
    { -2, 10 }, // lowest
    { -1, 5 }, // below normal
    { 0, 0 }, // normal
    { 1, -5 }, // above normal
    { 2, -10 }, // highest
    { 15, -20 }, // time critical
};

} // namespace

bool niceValueOf(int priority, int& nice)
{
    for (const Level& level : levels) {
        if (level.priority == priority) {
            nice = level.nice;
            return true;
        }
    }
    return false;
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
