/* The table of an output plug-in (*.vto2, export GetOutputPluginTable) and the export
 * description with the host callbacks it pulls frames and audio through. Plain C. */
#ifndef VETREL2_SDK_OUTPUT_H
#define VETREL2_SDK_OUTPUT_H

#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* OUTPUT_PLUGIN_TABLE.flag */
#define OUTPUT_PLUGIN_FLAG_VIDEO 0x1
#define OUTPUT_PLUGIN_FLAG_AUDIO 0x2

/* func_get_video formats: 0 is 24-bit B, G, R rows bottom-up; the others are
 * four-character codes, first letter lowest, rows top-down. Rows are padded to 4 bytes. */
#define OUTPUT_VIDEO_RGB24 0u
#define OUTPUT_VIDEO_FOURCC(a, b, c, d)                                                                                \
    ((uint32_t)(uint8_t)(a) | (uint32_t)(uint8_t)(b) << 8 | (uint32_t)(uint8_t)(c) << 16 | (uint32_t)(uint8_t)(d) << 24)

/* func_get_audio formats: stereo, interleaved. */
#define OUTPUT_AUDIO_PCM16 1u
#define OUTPUT_AUDIO_FLOAT32 3u

/* One export, built by the host for one func_output call. The callbacks are valid only
 * while func_output runs; the memory they return stays valid until the next call of the
 * same callback. */
typedef struct OUTPUT_INFO {
    int32_t flag; /* 3: video and audio available */
    int32_t width;
    int32_t height;
    int32_t rate; /* frames per second = rate / scale */
    int32_t scale;
    int32_t frame_count;
    int32_t audio_rate;
    int32_t audio_channels; /* 2 */
    int32_t audio_sample_count; /* per channel */
    const wchar_t* save_file;
    /* frame of the export range (0 is its first); zeros when it cannot be delivered */
    void* (*func_get_video)(int32_t frame, uint32_t format);
    /* length samples from start (0 is the range's first); *read gets the count delivered */
    void* (*func_get_audio)(int32_t start, int32_t length, int32_t* read, uint32_t format);
    bool (*func_is_abort)(void);
    void (*func_set_progress)(int32_t done, int32_t total);
    /* how many frames and audio blocks the host keeps ready (at least 1) */
    void (*func_set_buffer_size)(int32_t video_size, int32_t audio_size);
} OUTPUT_INFO;

PLUGIN_LAYOUT(sizeof(OUTPUT_INFO) == 88, "OUTPUT_INFO size");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, width) == 4, "OUTPUT_INFO.width");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, height) == 8, "OUTPUT_INFO.height");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, rate) == 12, "OUTPUT_INFO.rate");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, scale) == 16, "OUTPUT_INFO.scale");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, frame_count) == 20, "OUTPUT_INFO.frame_count");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, audio_rate) == 24, "OUTPUT_INFO.audio_rate");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, audio_channels) == 28, "OUTPUT_INFO.audio_channels");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, audio_sample_count) == 32, "OUTPUT_INFO.audio_sample_count");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, save_file) == 40, "OUTPUT_INFO.save_file");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, func_get_video) == 48, "OUTPUT_INFO.func_get_video");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, func_get_audio) == 56, "OUTPUT_INFO.func_get_audio");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, func_is_abort) == 64, "OUTPUT_INFO.func_is_abort");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, func_set_progress) == 72, "OUTPUT_INFO.func_set_progress");
PLUGIN_LAYOUT(offsetof(OUTPUT_INFO, func_set_buffer_size) == 80, "OUTPUT_INFO.func_set_buffer_size");

typedef struct OUTPUT_PLUGIN_TABLE {
    int32_t flag;
    const wchar_t* name;
    /* pairs of display text and ';'-separated patterns, each NUL-terminated, then an extra NUL */
    const wchar_t* file_filter;
    const wchar_t* information;
    /* writes the whole file; runs on the host's export thread */
    bool (*func_output)(OUTPUT_INFO* info);
    bool (*func_config)(PLUGIN_WINDOW owner, PLUGIN_MODULE module); /* may be null */
    const wchar_t* (*func_get_config_text)(void); /* may be null */
} OUTPUT_PLUGIN_TABLE;

PLUGIN_LAYOUT(sizeof(OUTPUT_PLUGIN_TABLE) == 56, "OUTPUT_PLUGIN_TABLE size");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, name) == 8, "OUTPUT_PLUGIN_TABLE.name");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, file_filter) == 16, "OUTPUT_PLUGIN_TABLE.file_filter");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, information) == 24, "OUTPUT_PLUGIN_TABLE.information");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, func_output) == 32, "OUTPUT_PLUGIN_TABLE.func_output");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, func_config) == 40, "OUTPUT_PLUGIN_TABLE.func_config");
PLUGIN_LAYOUT(offsetof(OUTPUT_PLUGIN_TABLE, func_get_config_text) == 48, "OUTPUT_PLUGIN_TABLE.func_get_config_text");

/* The export of an output plug-in: OUTPUT_PLUGIN_TABLE* GetOutputPluginTable(void). */
typedef OUTPUT_PLUGIN_TABLE* (*OUTPUT_PLUGIN_TABLE_FUNC)(void);

#ifdef __cplusplus
}
#endif

#endif
