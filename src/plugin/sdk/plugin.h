/* What every plug-in kind shares: the host version, the export marker, the opaque
 * handles of the host and the size checks the table headers use. Plain C. */
#ifndef VETREL2_SDK_PLUGIN_H
#define VETREL2_SDK_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* The version number the host hands to InitializePlugin. */
#define PLUGIN_HOST_VERSION 2002600u

/* Marks a function as an entry point the host looks up by name. */
#ifdef __cplusplus
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* Fixes the layout of a table at compile time, in C and in C++ alike. */
#ifdef __cplusplus
#define PLUGIN_LAYOUT(condition, text) static_assert(condition, text)
#else
#define PLUGIN_LAYOUT(condition, text) _Static_assert(condition, text)
#endif

PLUGIN_LAYOUT(sizeof(void*) == 8, "plug-in tables assume 8-byte pointers");
PLUGIN_LAYOUT(sizeof(bool) == 1, "plug-in tables assume a 1-byte bool");
PLUGIN_LAYOUT(sizeof(int) == 4, "plug-in tables assume a 4-byte int");

/* A native window of the host's GUI layer (owner of a plug-in's dialog). */
typedef void* PLUGIN_WINDOW;
/* The plug-in's own module: the handle the host loaded it with. */
typedef void* PLUGIN_MODULE;

/* Optional entry points of every kind, by name:
 *   bool InitializePlugin(uint32_t version);   false: refuses to run in this host
 *   void UninitializePlugin(void);
 *   void InitializeLogger(LOG_HANDLE* handle); see logger.h */
typedef bool (*PLUGIN_INITIALIZE_FUNC)(uint32_t version);
typedef void (*PLUGIN_UNINITIALIZE_FUNC)(void);

/* Threads a plug-in starts itself must not overflow their stacks. The host catches a
 * fault inside its calls into the plug-in, saves the user's work and ends; a thread of
 * the plug-in's own runs outside those calls. Threads started with pthread_create get an
 * alternate signal stack from the host, so that an overflow there still lets the work be
 * saved before the program ends; a thread made any other way (clone, a stack switch of
 * its own) does not, and its overflow ends the program at once, with nothing saved since
 * the last automatic backup. */

#endif
