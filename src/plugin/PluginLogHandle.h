// The log handles given to plug-ins: one per plug-in, kept until the program ends.
#pragma once

#include <string>

#include "plugin/sdk/logger.h"

namespace Plugin {

class PluginLogHandle {
public:
    // A new handle whose lines carry the source "Plugin::" + the file name of path.
    // The handle is never freed, so a plug-in may keep it and log from any thread.
    static LOG_HANDLE* create(const std::wstring& path);
};

} // namespace Plugin
