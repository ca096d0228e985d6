/* The table of a filter plug-in (*.vtf2, export GetFilterPluginTable), its item
 * records and the records its processing functions receive. Plain C.
 *
 * A filter plug-in adds one effect: a filter of an object's image or audio, or (with
 * FILTER_PLUGIN_FLAG_INPUT) an object that produces them. The host copies the table
 * once, right after GetFilterPluginTable returns; the strings, the item records and
 * the lists they point to must stay valid while the plug-in is loaded. */
#ifndef VETREL2_SDK_FILTER_H
#define VETREL2_SDK_FILTER_H

#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The edit section a button's callback receives; its functions are described with the
 * general plug-ins. Only a pointer to it crosses this header. */
#ifndef VETREL2_SDK_EDIT_SECTION_DECLARED
#define VETREL2_SDK_EDIT_SECTION_DECLARED
typedef struct EDIT_SECTION EDIT_SECTION;
#endif

/* FILTER_PLUGIN_TABLE.flag: at least one of VIDEO and AUDIO. */
#define FILTER_PLUGIN_FLAG_VIDEO 0x1
#define FILTER_PLUGIN_FLAG_AUDIO 0x2
/* The plug-in produces the object's media instead of filtering it (a custom object). */
#define FILTER_PLUGIN_FLAG_INPUT 0x4
/* A filter that draws beyond the object's own size (like the glow filters): the host
 * gives it the frame-filter treatment those filters get. Ignored with INPUT. */
#define FILTER_PLUGIN_FLAG_WIDE 0x8

/* Item records. Each starts with its type word and its name (shown in the settings
 * pane, and the key of the value in project files). Before every call of a processing
 * function the host writes the item's current value into the record's value field, so
 * the plug-in reads its parameters from its own records. The type words are compared
 * exactly: */
#define FILTER_ITEM_TYPE_TRACK L"track"
#define FILTER_ITEM_TYPE_CHECK L"check"
#define FILTER_ITEM_TYPE_COLOR L"color"
#define FILTER_ITEM_TYPE_SELECT L"select"
#define FILTER_ITEM_TYPE_FILE L"file"
#define FILTER_ITEM_TYPE_DATA L"data"
#define FILTER_ITEM_TYPE_GROUP L"group"
#define FILTER_ITEM_TYPE_BUTTON L"button"

/* A slider: value between min and max in steps of step. The value written is the
 * item's value at the frame, rounded to single precision. */
typedef struct FILTER_ITEM_TRACK {
    const wchar_t* type; /* L"track" */
    const wchar_t* name;
    double value; /* default, then the current value */
    double min;
    double max;
    double step;
} FILTER_ITEM_TRACK;

typedef struct FILTER_ITEM_CHECK {
    const wchar_t* type; /* L"check" */
    const wchar_t* name;
    bool value;
} FILTER_ITEM_CHECK;

typedef struct FILTER_ITEM_COLOR {
    const wchar_t* type; /* L"color" */
    const wchar_t* name;
    int32_t value; /* 0xRRGGBB */
} FILTER_ITEM_COLOR;

/* One choice of a select item; a list ends with an entry whose name is null. */
typedef struct FILTER_ITEM_SELECT_ITEM {
    const wchar_t* name;
    int32_t value;
} FILTER_ITEM_SELECT_ITEM;

typedef struct FILTER_ITEM_SELECT {
    const wchar_t* type; /* L"select" */
    const wchar_t* name;
    int32_t value; /* the value of the chosen entry */
    FILTER_ITEM_SELECT_ITEM* list;
} FILTER_ITEM_SELECT;

typedef struct FILTER_ITEM_FILE {
    const wchar_t* type; /* L"file" */
    const wchar_t* name;
    /* default path, then the host's copy of the current path (valid until the call ends) */
    const wchar_t* value;
    /* pairs of display text and ';'-separated patterns, each NUL-terminated, then an extra NUL */
    const wchar_t* filefilter;
} FILTER_ITEM_FILE;

/* A block of at most 1024 bytes of the plug-in's own, saved with the project. */
typedef struct FILTER_ITEM_DATA {
    const wchar_t* type; /* L"data" */
    const wchar_t* name;
    /* default bytes (may be null), then the host's copy of the current bytes (valid until
     * the call ends; what the plug-in writes there is not kept) */
    void* value;
    int32_t size; /* 0 .. 1024 */
} FILTER_ITEM_DATA;

/* Starts a group of the items that follow; false: the group starts closed. */
typedef struct FILTER_ITEM_GROUP {
    const wchar_t* type; /* L"group" */
    const wchar_t* name;
    bool default_visible;
} FILTER_ITEM_GROUP;

/* A button; pressing it runs the callback inside an edit section on the main thread. */
typedef struct FILTER_ITEM_BUTTON {
    const wchar_t* type; /* L"button" */
    const wchar_t* name;
    void (*callback)(EDIT_SECTION* edit);
} FILTER_ITEM_BUTTON;

PLUGIN_LAYOUT(sizeof(FILTER_ITEM_TRACK) == 48, "FILTER_ITEM_TRACK size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_TRACK, name) == 8, "FILTER_ITEM_TRACK.name");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_TRACK, value) == 16, "FILTER_ITEM_TRACK.value");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_TRACK, min) == 24, "FILTER_ITEM_TRACK.min");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_TRACK, max) == 32, "FILTER_ITEM_TRACK.max");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_TRACK, step) == 40, "FILTER_ITEM_TRACK.step");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_CHECK, value) == 16, "FILTER_ITEM_CHECK.value");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_CHECK) == 24, "FILTER_ITEM_CHECK size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_COLOR, value) == 16, "FILTER_ITEM_COLOR.value");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_COLOR) == 24, "FILTER_ITEM_COLOR size");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_SELECT_ITEM) == 16, "FILTER_ITEM_SELECT_ITEM size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_SELECT_ITEM, value) == 8, "FILTER_ITEM_SELECT_ITEM.value");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_SELECT, value) == 16, "FILTER_ITEM_SELECT.value");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_SELECT, list) == 24, "FILTER_ITEM_SELECT.list");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_SELECT) == 32, "FILTER_ITEM_SELECT size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_FILE, value) == 16, "FILTER_ITEM_FILE.value");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_FILE, filefilter) == 24, "FILTER_ITEM_FILE.filefilter");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_FILE) == 32, "FILTER_ITEM_FILE size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_DATA, value) == 16, "FILTER_ITEM_DATA.value");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_DATA, size) == 24, "FILTER_ITEM_DATA.size");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_DATA) == 32, "FILTER_ITEM_DATA size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_GROUP, default_visible) == 16, "FILTER_ITEM_GROUP.default_visible");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_GROUP) == 24, "FILTER_ITEM_GROUP size");
PLUGIN_LAYOUT(offsetof(FILTER_ITEM_BUTTON, callback) == 16, "FILTER_ITEM_BUTTON.callback");
PLUGIN_LAYOUT(sizeof(FILTER_ITEM_BUTTON) == 24, "FILTER_ITEM_BUTTON size");

/* What the processing functions learn of the scene. */
typedef struct FILTER_SCENE_INFO {
    int32_t video_width;
    int32_t video_height;
    int32_t video_rate; /* frames per second = video_rate / video_scale */
    int32_t video_scale;
    int32_t audio_rate; /* samples per second */
} FILTER_SCENE_INFO;

PLUGIN_LAYOUT(sizeof(FILTER_SCENE_INFO) == 20, "FILTER_SCENE_INFO size");
PLUGIN_LAYOUT(offsetof(FILTER_SCENE_INFO, video_height) == 4, "FILTER_SCENE_INFO.video_height");
PLUGIN_LAYOUT(offsetof(FILTER_SCENE_INFO, video_rate) == 8, "FILTER_SCENE_INFO.video_rate");
PLUGIN_LAYOUT(offsetof(FILTER_SCENE_INFO, video_scale) == 12, "FILTER_SCENE_INFO.video_scale");
PLUGIN_LAYOUT(offsetof(FILTER_SCENE_INFO, audio_rate) == 16, "FILTER_SCENE_INFO.audio_rate");

/* What they learn of the object. Frames and times count from the object's start. */
typedef struct FILTER_OBJECT_INFO {
    int64_t object_id; /* unique for the object while the program runs */
    int32_t frame;
    int32_t totalframe;
    double time; /* seconds */
    double totaltime;
    int32_t image_width; /* video: the current image, 0 when there is none; audio: 0 */
    int32_t image_height;
    int64_t sample_offset; /* audio: the block's first sample from the object's start */
    int64_t sample_total; /* audio: the object's samples */
    int32_t block_samples; /* audio: samples per channel in the block */
    int32_t channels; /* audio: channels of the block (2 in an input call) */
    int64_t effect_id; /* unique for the effect instance */
    int32_t in_filter_object; /* 1: the effect runs in a filter object, on the frame */
    int32_t reserved;
} FILTER_OBJECT_INFO;

PLUGIN_LAYOUT(sizeof(FILTER_OBJECT_INFO) == 80, "FILTER_OBJECT_INFO size");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, frame) == 8, "FILTER_OBJECT_INFO.frame");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, totalframe) == 12, "FILTER_OBJECT_INFO.totalframe");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, time) == 16, "FILTER_OBJECT_INFO.time");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, totaltime) == 24, "FILTER_OBJECT_INFO.totaltime");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, image_width) == 32, "FILTER_OBJECT_INFO.image_width");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, image_height) == 36, "FILTER_OBJECT_INFO.image_height");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, sample_offset) == 40, "FILTER_OBJECT_INFO.sample_offset");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, sample_total) == 48, "FILTER_OBJECT_INFO.sample_total");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, block_samples) == 56, "FILTER_OBJECT_INFO.block_samples");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, channels) == 60, "FILTER_OBJECT_INFO.channels");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, effect_id) == 64, "FILTER_OBJECT_INFO.effect_id");
PLUGIN_LAYOUT(offsetof(FILTER_OBJECT_INFO, in_filter_object) == 72, "FILTER_OBJECT_INFO.in_filter_object");

/* A GPU image of the host: the name of an OpenGL ES 3.2 texture object (target
 * GL_TEXTURE_2D) in the host's GL share group, usable from the GL context that is current
 * on the calling thread during the processing call; 0 for none. The host's own images
 * are four-component half floats with premultiplied alpha. The host binds its own state
 * again after the plug-in has used the context. */
typedef uint32_t FILTER_TEXTURE;

/* The record of a video call. Its functions may only be called during that call, on
 * its thread.
 *   read_image(pixels): the current image into pixels, image_width x image_height x 4
 *     bytes of 8-bit R, G, B, A (alpha premultiplied), rows top to bottom, tightly packed.
 *     Nothing when there is no image or pixels is null.
 *   write_image(pixels, width, height): replaces the current image by width x height
 *     pixels of the same layout (a new image when the size differs; image_width and
 *     image_height follow). pixels null: only the size changes. A size below 1 or above
 *     16384 is refused (logged) and changes nothing.
 *   image_texture(): the current image's texture, or 0.
 *   framebuffer_texture(): the texture of the frame the object is drawn into, or 0 when
 *     there is no current image. */
typedef struct FILTER_PROC_VIDEO {
    const FILTER_SCENE_INFO* scene;
    const FILTER_OBJECT_INFO* object;
    void (*read_image)(void* pixels);
    void (*write_image)(const void* pixels, int32_t width, int32_t height);
    FILTER_TEXTURE (*image_texture)(void);
    FILTER_TEXTURE (*framebuffer_texture)(void);
} FILTER_PROC_VIDEO;

PLUGIN_LAYOUT(sizeof(FILTER_PROC_VIDEO) == 48, "FILTER_PROC_VIDEO size");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_VIDEO, object) == 8, "FILTER_PROC_VIDEO.object");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_VIDEO, read_image) == 16, "FILTER_PROC_VIDEO.read_image");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_VIDEO, write_image) == 24, "FILTER_PROC_VIDEO.write_image");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_VIDEO, image_texture) == 32, "FILTER_PROC_VIDEO.image_texture");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_VIDEO, framebuffer_texture) == 40, "FILTER_PROC_VIDEO.framebuffer_texture");

/* The record of an audio call; the same rules.
 *   read_samples(samples, channel): block_samples floats of the channel (0 the first,
 *     any other the second) into samples; in an input call the block starts silent.
 *   write_samples(samples, channel): block_samples floats from samples into the channel. */
typedef struct FILTER_PROC_AUDIO {
    const FILTER_SCENE_INFO* scene;
    const FILTER_OBJECT_INFO* object;
    void (*read_samples)(float* samples, int32_t channel);
    void (*write_samples)(const float* samples, int32_t channel);
} FILTER_PROC_AUDIO;

PLUGIN_LAYOUT(sizeof(FILTER_PROC_AUDIO) == 32, "FILTER_PROC_AUDIO size");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_AUDIO, object) == 8, "FILTER_PROC_AUDIO.object");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_AUDIO, read_samples) == 16, "FILTER_PROC_AUDIO.read_samples");
PLUGIN_LAYOUT(offsetof(FILTER_PROC_AUDIO, write_samples) == 24, "FILTER_PROC_AUDIO.write_samples");

/* The plug-in's description. items points to the item records (cast to void*), ended by
 * a null pointer; it may be null for no items. A processing function returns true with
 * the (possibly replaced) media, false to give the object no image or audio this frame.
 * The host never runs two processing calls of one plug-in at once: the item records are
 * written and read under the plug-in's own lock. */
typedef struct FILTER_PLUGIN_TABLE {
    int32_t flag;
    const wchar_t* name; /* the effect's name: unique among effects */
    const wchar_t* label; /* the menu category; null: the default one */
    const wchar_t* information;
    void** items;
    bool (*func_proc_video)(FILTER_PROC_VIDEO* video); /* with FILTER_PLUGIN_FLAG_VIDEO */
    bool (*func_proc_audio)(FILTER_PROC_AUDIO* audio); /* with FILTER_PLUGIN_FLAG_AUDIO */
} FILTER_PLUGIN_TABLE;

PLUGIN_LAYOUT(sizeof(FILTER_PLUGIN_TABLE) == 56, "FILTER_PLUGIN_TABLE size");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, name) == 8, "FILTER_PLUGIN_TABLE.name");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, label) == 16, "FILTER_PLUGIN_TABLE.label");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, information) == 24, "FILTER_PLUGIN_TABLE.information");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, items) == 32, "FILTER_PLUGIN_TABLE.items");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, func_proc_video) == 40, "FILTER_PLUGIN_TABLE.func_proc_video");
PLUGIN_LAYOUT(offsetof(FILTER_PLUGIN_TABLE, func_proc_audio) == 48, "FILTER_PLUGIN_TABLE.func_proc_audio");

/* The export of a filter plug-in: FILTER_PLUGIN_TABLE* GetFilterPluginTable(void). */
typedef FILTER_PLUGIN_TABLE* (*FILTER_PLUGIN_TABLE_FUNC)(void);

#ifdef __cplusplus
}
#endif

#endif
