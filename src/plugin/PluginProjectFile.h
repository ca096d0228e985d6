// The parameters a general plug-in keeps in the open project (PROJECT_FILE): one set of
// texts per plug-in name, saved with the project. Main thread only.
#pragma once

#include <string>

#include "plugin/sdk/general.h"

namespace Plugin {

class PluginProjectFile {
public:
    // The largest binary value a plug-in may store.
    static constexpr int binaryLimit = 4096;

    static PROJECT_FILE table();
    // The plug-in whose set the functions act on, until it is set again.
    static void setCurrentPlugin(std::string name);
    static const std::string& currentPlugin();

    // The bytes written as two lower-case hexadecimal digits each.
    static std::string toHex(const void* data, int size);
    // Reads size bytes of text into data: false when the length differs or a pair does
    // not begin with a digit (the bytes before it are written).
    static bool fromHex(const std::string& text, void* data, int size, const char* place);
};

} // namespace Plugin
