/* A general plug-in (*.vtx2): the host table it receives through its RegisterPlugin
 * export, the edit section through which it changes the project, the edit handle
 * through which it asks for one later from any thread, and the record of its own
 * parameters stored in the project file. Plain C.
 *
 * Wide strings are wchar_t, NUL-terminated, as in the other tables of this SDK.
 *
 * Failures never reach the plug-in as exceptions: a host function that cannot do what
 * it was asked writes one line to the log (with the host function's name) and answers
 * with the value its signature allows (null, false, 0, or for a void function: nothing
 * happened). */
#ifndef VETREL2_SDK_GENERAL_H
#define VETREL2_SDK_GENERAL_H

#include "input.h"
#include "module.h"
#include "output.h"
#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The table of a filter plug-in, declared by filter.h. */
typedef struct FILTER_PLUGIN_TABLE FILTER_PLUGIN_TABLE;

/* An object of the current scene, opaque to the plug-in. Valid while the object lies in
 * a layer of the current scene; every function tests it and answers null, 0 or false
 * for an object that was deleted. */
typedef void* OBJECT_REF;

/* A snapshot of the current scene. */
typedef struct EDIT_STATE_INFO {
    int video_width;
    int video_height;
    int video_rate; /* frame rate numerator */
    int video_scale; /* frame rate denominator */
    int audio_rate;
    int cursor_frame;
    int cursor_layer;
    int last_frame; /* largest end frame of any object, 0 when empty */
    int last_layer; /* highest layer holding an object, 0 when empty */
    int display_frame; /* first frame shown in the timeline */
    int display_layer; /* first layer shown */
    int visible_frames;
    int visible_layers;
    int selection_start; /* -1: no frame-range selection */
    int selection_end;
    float tempo_bpm;
    int tempo_beat;
    float tempo_offset;
    int scene_number;
} EDIT_STATE_INFO;

PLUGIN_LAYOUT(sizeof(EDIT_STATE_INFO) == 76, "EDIT_STATE_INFO size");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, video_height) == 4, "EDIT_STATE_INFO.video_height");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, video_rate) == 8, "EDIT_STATE_INFO.video_rate");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, video_scale) == 12, "EDIT_STATE_INFO.video_scale");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, audio_rate) == 16, "EDIT_STATE_INFO.audio_rate");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, cursor_frame) == 20, "EDIT_STATE_INFO.cursor_frame");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, cursor_layer) == 24, "EDIT_STATE_INFO.cursor_layer");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, last_frame) == 28, "EDIT_STATE_INFO.last_frame");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, last_layer) == 32, "EDIT_STATE_INFO.last_layer");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, display_frame) == 36, "EDIT_STATE_INFO.display_frame");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, display_layer) == 40, "EDIT_STATE_INFO.display_layer");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, visible_frames) == 44, "EDIT_STATE_INFO.visible_frames");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, visible_layers) == 48, "EDIT_STATE_INFO.visible_layers");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, selection_start) == 52, "EDIT_STATE_INFO.selection_start");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, selection_end) == 56, "EDIT_STATE_INFO.selection_end");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, tempo_bpm) == 60, "EDIT_STATE_INFO.tempo_bpm");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, tempo_beat) == 64, "EDIT_STATE_INFO.tempo_beat");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, tempo_offset) == 68, "EDIT_STATE_INFO.tempo_offset");
PLUGIN_LAYOUT(offsetof(EDIT_STATE_INFO, scene_number) == 72, "EDIT_STATE_INFO.scene_number");

/* Where an object lies: layer, first and last frame (inclusive). */
typedef struct OBJECT_PLACE {
    int layer;
    int start;
    int end;
} OBJECT_PLACE;

PLUGIN_LAYOUT(sizeof(OBJECT_PLACE) == 12, "OBJECT_PLACE size");
PLUGIN_LAYOUT(offsetof(OBJECT_PLACE, start) == 4, "OBJECT_PLACE.start");
PLUGIN_LAYOUT(offsetof(OBJECT_PLACE, end) == 8, "OBJECT_PLACE.end");

/* What read_media_info tells of a media file. */
typedef struct MEDIA_FILE_INFO {
    int video_tracks; /* 0 without video */
    int audio_tracks; /* 0 without audio */
    double length_seconds; /* the longer of video and audio; 0 when neither */
    int width; /* 0 without video */
    int height;
} MEDIA_FILE_INFO;

PLUGIN_LAYOUT(sizeof(MEDIA_FILE_INFO) == 24, "MEDIA_FILE_INFO size");
PLUGIN_LAYOUT(offsetof(MEDIA_FILE_INFO, audio_tracks) == 4, "MEDIA_FILE_INFO.audio_tracks");
PLUGIN_LAYOUT(offsetof(MEDIA_FILE_INFO, length_seconds) == 8, "MEDIA_FILE_INFO.length_seconds");
PLUGIN_LAYOUT(offsetof(MEDIA_FILE_INFO, width) == 16, "MEDIA_FILE_INFO.width");
PLUGIN_LAYOUT(offsetof(MEDIA_FILE_INFO, height) == 20, "MEDIA_FILE_INFO.height");

/* The plug-in's own parameters, kept in the open project and saved with it under the
 * plug-in's name (its file name without folder and extension). Main thread only: in a
 * project load or save handler, or in an edit callback through project_file_of. */
typedef struct PROJECT_FILE {
    /* The value, or null. Valid until the parameter changes or the set is removed. */
    const char* (*getParamString)(const char* key);
    void (*setParamString)(const char* key, const char* value);
    /* Reads size bytes stored as hexadecimal text; false unless all were read. */
    bool (*getParamBinary)(const char* key, void* data, int size);
    /* Stores 0 to 4096 bytes as hexadecimal text; a larger or negative size is refused
     * (nothing stored, a line in the log). */
    void (*setParamBinary)(const char* key, const void* data, int size);
    void (*removeParams)(void);
    /* The project's file path; empty while it has none. */
    const wchar_t* (*getProjectFilePath)(void);
} PROJECT_FILE;

PLUGIN_LAYOUT(sizeof(PROJECT_FILE) == 48, "PROJECT_FILE size");
PLUGIN_LAYOUT(offsetof(PROJECT_FILE, setParamString) == 8, "PROJECT_FILE.setParamString");
PLUGIN_LAYOUT(offsetof(PROJECT_FILE, getParamBinary) == 16, "PROJECT_FILE.getParamBinary");
PLUGIN_LAYOUT(offsetof(PROJECT_FILE, setParamBinary) == 24, "PROJECT_FILE.setParamBinary");
PLUGIN_LAYOUT(offsetof(PROJECT_FILE, removeParams) == 32, "PROJECT_FILE.removeParams");
PLUGIN_LAYOUT(offsetof(PROJECT_FILE, getProjectFilePath) == 40, "PROJECT_FILE.getProjectFilePath");

typedef struct EDIT_CALL_TABLE EDIT_CALL_TABLE;

/* The edit section: valid only during the callback that received it, on the thread that
 * runs it (the main thread). Everything the callback changes is one undo step. Effect
 * names may end in ":n" to mean the n-th effect of that name (0 is the first). Host
 * strings returned are valid until the next call that returns one. */
typedef struct EDIT_SECTION {
    EDIT_STATE_INFO* info; /* the current scene when the section opened */
    OBJECT_REF (*create_object_from_alias)(const char* alias, int layer, int frame, int length);
    OBJECT_REF (*lookup_object)(int layer, int frame);
    int (*effect_count)(OBJECT_REF object, const wchar_t* effect);
    OBJECT_PLACE (*get_object_layer_frame)(OBJECT_REF object);
    const char* (*export_object_alias)(OBJECT_REF object);
    const char* (*read_item_value)(OBJECT_REF object, const wchar_t* effect, const wchar_t* item);
    bool (*write_item_value)(OBJECT_REF object, const wchar_t* effect, const wchar_t* item, const char* value);
    bool (*relocate_object)(OBJECT_REF object, int layer, int frame);
    void (*remove_object)(OBJECT_REF object);
    OBJECT_REF (*focused_object)(void);
    void (*focus_object)(OBJECT_REF object);
    PROJECT_FILE* (*project_file_of)(EDIT_CALL_TABLE* handle);
    OBJECT_REF (*selected_object)(int index);
    int (*selected_object_count)(void);
    bool (*mouse_layer_frame)(int* layer, int* frame);
    bool (*screen_to_layer_frame)(int x, int y, int* layer, int* frame);
    bool (*accepts_media_file)(const wchar_t* file, bool strict);
    /* info_size: how many bytes of info to fill (at most 24); a negative size is refused. */
    bool (*read_media_info)(const wchar_t* file, MEDIA_FILE_INFO* info, int info_size);
    OBJECT_REF (*create_object_from_media_file)(const wchar_t* file, int layer, int frame, int length);
    /* length 0 or less: the default length, moved past the objects already there. */
    OBJECT_REF (*create_object)(const wchar_t* effect, int layer, int frame, int length);
    void (*move_cursor)(int layer, int frame);
    void (*scroll_timeline)(int layer, int frame);
    void (*select_frame_range)(int start, int end);
    void (*set_tempo_grid)(float tempo, int beat, float offset);
    const wchar_t* (*object_name)(OBJECT_REF object);
    void (*rename_object)(OBJECT_REF object, const wchar_t* name);
} EDIT_SECTION;

PLUGIN_LAYOUT(sizeof(EDIT_SECTION) == 216, "EDIT_SECTION size");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, create_object_from_alias) == 8, "EDIT_SECTION.create_object_from_alias");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, lookup_object) == 16, "EDIT_SECTION.lookup_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, effect_count) == 24, "EDIT_SECTION.effect_count");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, get_object_layer_frame) == 32, "EDIT_SECTION.get_object_layer_frame");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, export_object_alias) == 40, "EDIT_SECTION.export_object_alias");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, read_item_value) == 48, "EDIT_SECTION.read_item_value");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, write_item_value) == 56, "EDIT_SECTION.write_item_value");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, relocate_object) == 64, "EDIT_SECTION.relocate_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, remove_object) == 72, "EDIT_SECTION.remove_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, focused_object) == 80, "EDIT_SECTION.focused_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, focus_object) == 88, "EDIT_SECTION.focus_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, project_file_of) == 96, "EDIT_SECTION.project_file_of");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, selected_object) == 104, "EDIT_SECTION.selected_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, selected_object_count) == 112, "EDIT_SECTION.selected_object_count");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, mouse_layer_frame) == 120, "EDIT_SECTION.mouse_layer_frame");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, screen_to_layer_frame) == 128, "EDIT_SECTION.screen_to_layer_frame");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, accepts_media_file) == 136, "EDIT_SECTION.accepts_media_file");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, read_media_info) == 144, "EDIT_SECTION.read_media_info");
PLUGIN_LAYOUT(
    offsetof(EDIT_SECTION, create_object_from_media_file) == 152, "EDIT_SECTION.create_object_from_media_file");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, create_object) == 160, "EDIT_SECTION.create_object");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, move_cursor) == 168, "EDIT_SECTION.move_cursor");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, scroll_timeline) == 176, "EDIT_SECTION.scroll_timeline");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, select_frame_range) == 184, "EDIT_SECTION.select_frame_range");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, set_tempo_grid) == 192, "EDIT_SECTION.set_tempo_grid");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, object_name) == 200, "EDIT_SECTION.object_name");
PLUGIN_LAYOUT(offsetof(EDIT_SECTION, rename_object) == 208, "EDIT_SECTION.rename_object");

typedef void (*EDIT_SECTION_CALLBACK)(EDIT_SECTION* edit);
typedef void (*EDIT_SECTION_PARAM_CALLBACK)(void* param, EDIT_SECTION* edit);

/* The edit handle, made by createEditHandle while RegisterPlugin runs; valid until the
 * program ends. The two call functions run the callback on the main thread inside one
 * edit section and wait for it. They answer false without running it while a file
 * export runs, when called from inside an edit callback or other code that holds the
 * project (that would wait for itself: the refusal is logged), and when the callback
 * failed (the host reports that failure to the user). */
struct EDIT_CALL_TABLE {
    bool (*callEditSection)(EDIT_SECTION_CALLBACK callback);
    bool (*callEditSectionParam)(void* param, EDIT_SECTION_PARAM_CALLBACK callback);
    /* Fills the first info_size bytes (at most 76) with the current scene; a negative
     * size is refused. Waits while an edit section is open on another thread. */
    void (*getEditStateInfo)(EDIT_STATE_INFO* info, int info_size);
    void* host_private;
};

PLUGIN_LAYOUT(sizeof(EDIT_CALL_TABLE) == 32, "EDIT_CALL_TABLE size");
PLUGIN_LAYOUT(offsetof(EDIT_CALL_TABLE, callEditSectionParam) == 8, "EDIT_CALL_TABLE.callEditSectionParam");
PLUGIN_LAYOUT(offsetof(EDIT_CALL_TABLE, getEditStateInfo) == 16, "EDIT_CALL_TABLE.getEditStateInfo");
PLUGIN_LAYOUT(offsetof(EDIT_CALL_TABLE, host_private) == 24, "EDIT_CALL_TABLE.host_private");

/* A window the plug-in brings for the host to show as one of its panes.
 *
 * On X11 this is the XID of a top-level window the plug-in created on the host's display
 * (the one the DISPLAY environment names), cast to the integer type: the host wraps it in
 * a window of its own (QWindow::fromWinId), reparents it into the pane
 * (QWidget::createWindowContainer) and moves, resizes, shows and hides it with the pane.
 * The plug-in keeps drawing the window and handling its events itself, through its own
 * connection to the display; the host never destroys it. */
typedef uintptr_t PLUGIN_NATIVE_WINDOW;

/* A settings entry's callback: the main window (its native window, an XID on X11) and
 * the plug-in's own module handle. Called on the main thread, outside any edit section. */
typedef void (*CONFIG_MENU_CALLBACK)(PLUGIN_NATIVE_WINDOW owner, PLUGIN_MODULE module);
typedef void (*PROJECT_FILE_CALLBACK)(PROJECT_FILE* project);

/* The host table RegisterPlugin receives. Every function works only while RegisterPlugin
 * runs (a later call is refused and logged). Names passed are kept, not copied: they must
 * stay valid while the plug-in is loaded. */
typedef struct HOST_APP_TABLE {
    void (*setPluginInformation)(const wchar_t* information);
    void (*registerInputPlugin)(INPUT_PLUGIN_TABLE* table);
    void (*registerOutputPlugin)(OUTPUT_PLUGIN_TABLE* table);
    void (*registerFilterPlugin)(FILTER_PLUGIN_TABLE* table);
    void (*registerScriptModule)(SCRIPT_MODULE_TABLE* table);
    void (*registerImportMenu)(const wchar_t* name, EDIT_SECTION_CALLBACK callback);
    void (*registerExportMenu)(const wchar_t* name, EDIT_SECTION_CALLBACK callback);
    void (*registerWindowClient)(const wchar_t* name, PLUGIN_NATIVE_WINDOW window);
    EDIT_CALL_TABLE* (*createEditHandle)(void);
    void (*registerProjectLoadHandler)(PROJECT_FILE_CALLBACK callback);
    void (*registerProjectSaveHandler)(PROJECT_FILE_CALLBACK callback);
    void (*registerLayerMenu)(const wchar_t* name, EDIT_SECTION_CALLBACK callback);
    void (*registerObjectMenu)(const wchar_t* name, EDIT_SECTION_CALLBACK callback);
    void (*registerConfigMenu)(const wchar_t* name, CONFIG_MENU_CALLBACK callback);
    void (*registerEditMenu)(const wchar_t* name, EDIT_SECTION_CALLBACK callback);
    void (*registerClearCacheHandler)(EDIT_SECTION_CALLBACK callback);
    void (*registerChangeSceneHandler)(EDIT_SECTION_CALLBACK callback);
} HOST_APP_TABLE;

PLUGIN_LAYOUT(sizeof(HOST_APP_TABLE) == 136, "HOST_APP_TABLE size");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerInputPlugin) == 8, "HOST_APP_TABLE.registerInputPlugin");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerOutputPlugin) == 16, "HOST_APP_TABLE.registerOutputPlugin");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerFilterPlugin) == 24, "HOST_APP_TABLE.registerFilterPlugin");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerScriptModule) == 32, "HOST_APP_TABLE.registerScriptModule");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerImportMenu) == 40, "HOST_APP_TABLE.registerImportMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerExportMenu) == 48, "HOST_APP_TABLE.registerExportMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerWindowClient) == 56, "HOST_APP_TABLE.registerWindowClient");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, createEditHandle) == 64, "HOST_APP_TABLE.createEditHandle");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerProjectLoadHandler) == 72, "HOST_APP_TABLE.registerProjectLoadHandler");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerProjectSaveHandler) == 80, "HOST_APP_TABLE.registerProjectSaveHandler");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerLayerMenu) == 88, "HOST_APP_TABLE.registerLayerMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerObjectMenu) == 96, "HOST_APP_TABLE.registerObjectMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerConfigMenu) == 104, "HOST_APP_TABLE.registerConfigMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerEditMenu) == 112, "HOST_APP_TABLE.registerEditMenu");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerClearCacheHandler) == 120, "HOST_APP_TABLE.registerClearCacheHandler");
PLUGIN_LAYOUT(offsetof(HOST_APP_TABLE, registerChangeSceneHandler) == 128, "HOST_APP_TABLE.registerChangeSceneHandler");

/* The required export of a general plug-in. */
typedef void (*REGISTER_PLUGIN_FUNC)(HOST_APP_TABLE* host);

#ifdef __cplusplus
}
#endif

#endif
