// Log handles of plug-ins: the C table, and the source name behind it.
#include "plugin/PluginLogHandle.h"

#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "foundation/Log.h"

namespace Plugin {
namespace {

// The table the plug-in sees, then the host's own data behind it.
struct HostLogHandle {
    LOG_HANDLE table;
    const wchar_t* source;
};
static_assert(std::is_standard_layout_v<HostLogHandle>);

struct Entry {
    HostLogHandle handle {};
    std::wstring source;
};

std::mutex listMutex;
std::vector<std::unique_ptr<Entry>>& handleList()
{
    // Freed only when the program ends: plug-ins may keep their handle that long.
    static std::vector<std::unique_ptr<Entry>> list;
    return list;
}

template <const System::Log::Type& type> void writeLine(LOG_HANDLE* handle, const wchar_t* message)
{
    // No exception may travel back into the plug-in.
    try {
        if (!handle || !message)
            return;
        const auto* host = reinterpret_cast<const HostLogHandle*>(handle);
        System::Log::print(type, host->source, message);
    } catch (...) {
    }
}

} // namespace

LOG_HANDLE* PluginLogHandle::create(const std::wstring& path)
{
    auto entry = std::make_unique<Entry>();
    const size_t slash = path.find_last_of(L'/');
    entry->source = L"Plugin::" + (slash == std::wstring::npos ? path : path.substr(slash + 1));
    entry->handle.source = entry->source.c_str();
    entry->handle.table.plugin = writeLine<System::Log::PLUGIN>;
    entry->handle.table.info = writeLine<System::Log::INFO>;
    entry->handle.table.warn = writeLine<System::Log::WARN>;
    entry->handle.table.error = writeLine<System::Log::ERROR>;
    entry->handle.table.verbose = writeLine<System::Log::VERBOSE>;
    LOG_HANDLE* table = &entry->handle.table;
    std::lock_guard lock(listMutex);
    handleList().push_back(std::move(entry));
    return table;
}

} // namespace Plugin
