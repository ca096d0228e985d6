/* General plug-ins for the tests, built from this one source in variants:
 *   EXAMPLE  an edit-menu entry that makes a figure object at the cursor through the edit
 *            section, a count kept in the project's parameters, a settings entry, and
 *            (when a display is there) a pane showing a window of its own.
 *   CRASH    its edit-menu entry writes through a null pointer.
 *   MISUSE   its edit-menu entry passes wrong sizes, made-up references and handles,
 *            asks for an edit section from inside its callback and registers after
 *            start-up; what each call answered goes to the project parameter "results".
 *   HANG     its edit-menu entry never returns.
 *   TOOLS    edit-menu entries "Tools\First" and "Tools\Second", an import entry
 *            "Tools\Read" and an export entry "Tools\Write", grouped by the name before the
 *            backslash; each logs that it ran and the cursor frame it ran at.
 *   FAIL_INIT  InitializePlugin refuses. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "general.h"
#include "logger.h"

#ifdef TEST_GENERAL_EXAMPLE_WINDOW
#include <X11/Xlib.h>
#include <pthread.h>
#endif

static HOST_APP_TABLE* host;
static EDIT_CALL_TABLE* handle;
static LOG_HANDLE* logger;

PLUGIN_EXPORT void InitializeLogger(LOG_HANDLE* given) { logger = given; }

PLUGIN_EXPORT bool InitializePlugin(uint32_t version)
{
#ifdef TEST_GENERAL_FAIL_INIT
    (void)version;
    return false;
#else
    return version == PLUGIN_HOST_VERSION;
#endif
}

#ifdef TEST_GENERAL_EXAMPLE
/* The number the project keeps under "created", plus one. */
static void countCreated(EDIT_SECTION* edit)
{
    PROJECT_FILE* project = edit->project_file_of(handle);
    if (!project)
        return;
    const char* text = project->getParamString("created");
    int count = text ? atoi(text) : 0;
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", count + 1);
    project->setParamString("created", buffer);
    OBJECT_PLACE place = edit->get_object_layer_frame(edit->focused_object());
    project->setParamBinary("place", &place, (int)sizeof place);
}
#endif

#ifdef TEST_GENERAL_EXAMPLE
static void createFigure(EDIT_SECTION* edit)
{
    OBJECT_REF object = edit->create_object(L"図形", edit->info->cursor_layer, edit->info->cursor_frame, 0);
    if (!object)
        return;
    edit->rename_object(object, L"example");
    edit->focus_object(object);
    countCreated(edit);
    if (logger)
        logger->info(logger, L"figure created");
}

/* The focused object's alias, its length kept in the project. */
static void exportFocused(EDIT_SECTION* edit)
{
    const char* alias = edit->export_object_alias(edit->focused_object());
    PROJECT_FILE* project = edit->project_file_of(handle);
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", alias ? (int)strlen(alias) : -1);
    if (project)
        project->setParamString("exported", buffer);
}

static void onSave(PROJECT_FILE* project) { project->setParamString("saved by", "example"); }

static int configCalls;
static void showConfig(PLUGIN_NATIVE_WINDOW owner, PLUGIN_MODULE module)
{
    (void)owner;
    (void)module;
    ++configCalls;
    if (logger)
        logger->info(logger, L"settings asked for");
}

PLUGIN_EXPORT int exampleConfigCalls(void) { return configCalls; }

#ifdef TEST_GENERAL_EXAMPLE_WINDOW
/* The pane's window: a light panel with a dark title line, drawn by its own thread on its
 * own connection to the display. */
static Display* display;
static Window window;

static void* drawLoop(void* unused)
{
    (void)unused;
    GC gc = XCreateGC(display, window, 0, NULL);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != Expose || event.xexpose.count != 0)
            continue;
        XWindowAttributes size;
        XGetWindowAttributes(display, window, &size);
        XSetForeground(display, gc, 0xD8E8F0);
        XFillRectangle(display, window, gc, 0, 0, (unsigned)size.width, (unsigned)size.height);
        XSetForeground(display, gc, 0x204060);
        XFillRectangle(display, window, gc, 10, 10, (unsigned)(size.width > 20 ? size.width - 20 : 1), 4);
        const char* text = "Example plug-in pane";
        XDrawString(display, window, gc, 12, 34, text, (int)strlen(text));
        XFlush(display);
    }
    return NULL;
}

static void createWindow(void)
{
    if (!getenv("DISPLAY"))
        return;
    XInitThreads();
    display = XOpenDisplay(NULL);
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    window
        = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 240, 120, 0, 0, WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XFlush(display);
    pthread_t thread;
    pthread_create(&thread, NULL, drawLoop, NULL);
    pthread_detach(thread);
    host->registerWindowClient(L"Example pane", (PLUGIN_NATIVE_WINDOW)window);
}
#endif
#endif

#ifdef TEST_GENERAL_CRASH
static void createFigure(EDIT_SECTION* edit)
{
    (void)edit;
    *(volatile int*)0 = 1;
}
#endif

#ifdef TEST_GENERAL_HANG
static void createFigure(EDIT_SECTION* edit)
{
    (void)edit;
    for (;;)
        sleep(1);
}
#endif

#ifdef TEST_GENERAL_TOOLS
static void logRun(EDIT_SECTION* edit, const wchar_t* entry)
{
    wchar_t line[64];
    swprintf(line, sizeof line / sizeof line[0], L"tools %ls ran at frame %d", entry, edit->info->cursor_frame);
    if (logger)
        logger->info(logger, line);
}
static void toolsFirst(EDIT_SECTION* edit) { logRun(edit, L"first"); }
static void toolsSecond(EDIT_SECTION* edit) { logRun(edit, L"second"); }
static void toolsRead(EDIT_SECTION* edit) { logRun(edit, L"read"); }
static void toolsWrite(EDIT_SECTION* edit) { logRun(edit, L"write"); }
#endif

#ifdef TEST_GENERAL_MISUSE
static int innerRuns;
static void inner(EDIT_SECTION* edit)
{
    (void)edit;
    ++innerRuns;
}

/* Changes the scene from its own scene-change handler: called again, it would never end. */
static int sceneCalls;
static void onScene(EDIT_SECTION* edit)
{
    ++sceneCalls;
    edit->set_tempo_grid(120.0f + (float)sceneCalls, 4, 0.0f);
    PROJECT_FILE* project = edit->project_file_of(handle);
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", sceneCalls);
    if (project)
        project->setParamString("scene calls", buffer);
}

static void createFigure(EDIT_SECTION* edit)
{
    char results[512];
    int garbage[8] = { 0 };
    EDIT_STATE_INFO state;
    memset(&state, 0x5A, sizeof state);
    handle->getEditStateInfo(&state, -4);
    const int stateUntouched = state.video_width == 0x5A5A5A5A;
    MEDIA_FILE_INFO media;
    const int mediaRefused = !edit->read_media_info(L"/nonexistent.avi", &media, -1);
    const int reentry = handle->callEditSection(inner);
    OBJECT_PLACE bogus = edit->get_object_layer_frame((OBJECT_REF)garbage);
    const int bogusHandle = edit->project_file_of((EDIT_CALL_TABLE*)garbage) == NULL;
    host->registerEditMenu(L"late", inner);
    const int lateHandle = host->createEditHandle() == NULL;
    PROJECT_FILE* project = edit->project_file_of(handle);
    static unsigned char big[4097];
    project->setParamBinary("big", big, 4097);
    project->setParamBinary("negative", big, -1);
    const int nullObject = edit->create_object(L"図形", -1, 0, 10) == NULL;
    snprintf(results, sizeof results,
        "state=%d media=%d reentry=%d inner=%d bogus=%d,%d,%d handle=%d late=%d big=%d negative=%d layer=%d",
        stateUntouched, mediaRefused, reentry, innerRuns, bogus.layer, bogus.start, bogus.end, bogusHandle, lateHandle,
        project->getParamString("big") == NULL, project->getParamString("negative") == NULL, nullObject);
    project->setParamString("results", results);
}
#endif

PLUGIN_EXPORT void RegisterPlugin(HOST_APP_TABLE* table)
{
    host = table;
#ifndef TEST_GENERAL_FAIL_INIT
    host->setPluginInformation(L"first text");
    host->setPluginInformation(L"Test general plug-in " TEST_VARIANT);
    handle = host->createEditHandle();
#endif
#ifdef TEST_GENERAL_TOOLS
    host->registerEditMenu(L"Tools\\First", toolsFirst);
    host->registerEditMenu(L"Tools\\Second", toolsSecond);
    host->registerImportMenu(L"Tools\\Read", toolsRead);
    host->registerExportMenu(L"Tools\\Write", toolsWrite);
#elif !defined(TEST_GENERAL_FAIL_INIT)
    host->registerEditMenu(L"Create figure (" TEST_VARIANT ")", createFigure);
#endif
#ifdef TEST_GENERAL_MISUSE
    host->registerChangeSceneHandler(onScene);
#endif
#ifdef TEST_GENERAL_EXAMPLE
    host->registerImportMenu(L"Example import", createFigure);
    host->registerExportMenu(L"Example export", exportFocused);
    host->registerProjectSaveHandler(onSave);
    host->registerConfigMenu(L"Example settings", showConfig);
#ifdef TEST_GENERAL_EXAMPLE_WINDOW
    createWindow();
#endif
#endif
}

/* The edit handle, for tests that ask for sections from their own threads. */
PLUGIN_EXPORT EDIT_CALL_TABLE* testEditHandle(void) { return handle; }
/* The host table it was handed, for tests that call it after start-up as a plug-in that
 * kept it would. */
PLUGIN_EXPORT HOST_APP_TABLE* testHostTable(void) { return host; }
