/* The log handle the host gives a plug-in through InitializeLogger. Plain C. */
#ifndef VETREL2_SDK_LOGGER_H
#define VETREL2_SDK_LOGGER_H

#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LOG_HANDLE LOG_HANDLE;

/* Every function takes the handle back and a NUL-terminated message. The handle
 * stays valid until the program ends and may be used from any thread. */
typedef void (*LOG_FUNC)(LOG_HANDLE* handle, const wchar_t* message);

struct LOG_HANDLE {
    LOG_FUNC plugin; /* a PLUGIN line */
    LOG_FUNC info; /* an INFO line */
    LOG_FUNC warn; /* a WARN line */
    LOG_FUNC error; /* an ERROR line */
    LOG_FUNC verbose; /* a VERBOSE line */
    /* host-private data follows */
};

PLUGIN_LAYOUT(sizeof(LOG_HANDLE) == 40, "LOG_HANDLE size");
PLUGIN_LAYOUT(offsetof(LOG_HANDLE, plugin) == 0, "LOG_HANDLE.plugin");
PLUGIN_LAYOUT(offsetof(LOG_HANDLE, info) == 8, "LOG_HANDLE.info");
PLUGIN_LAYOUT(offsetof(LOG_HANDLE, warn) == 16, "LOG_HANDLE.warn");
PLUGIN_LAYOUT(offsetof(LOG_HANDLE, error) == 24, "LOG_HANDLE.error");
PLUGIN_LAYOUT(offsetof(LOG_HANDLE, verbose) == 32, "LOG_HANDLE.verbose");

typedef void (*LOG_INITIALIZE_FUNC)(LOG_HANDLE* handle);

#ifdef __cplusplus
}
#endif

#endif
