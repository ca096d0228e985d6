/* The table of an input plug-in (*.vti2, export GetInputPluginTable) and the
 * records it exchanges with the host. Plain C. */
#ifndef VETREL2_SDK_INPUT_H
#define VETREL2_SDK_INPUT_H

#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The 40-byte bitmap header that describes a frame. A positive height means the
 * rows are stored bottom row first. */
typedef struct BITMAP_HEADER {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bit_count;
    uint32_t compression; /* 0 plain RGB, otherwise a four-character code, first letter lowest */
    uint32_t size_image;
    int32_t x_pels_per_meter;
    int32_t y_pels_per_meter;
    uint32_t clr_used;
    uint32_t clr_important;
} BITMAP_HEADER;

PLUGIN_LAYOUT(sizeof(BITMAP_HEADER) == 40, "BITMAP_HEADER size");
PLUGIN_LAYOUT(offsetof(BITMAP_HEADER, width) == 4, "BITMAP_HEADER.width");
PLUGIN_LAYOUT(offsetof(BITMAP_HEADER, height) == 8, "BITMAP_HEADER.height");
PLUGIN_LAYOUT(offsetof(BITMAP_HEADER, bit_count) == 14, "BITMAP_HEADER.bit_count");
PLUGIN_LAYOUT(offsetof(BITMAP_HEADER, compression) == 16, "BITMAP_HEADER.compression");
PLUGIN_LAYOUT(offsetof(BITMAP_HEADER, size_image) == 20, "BITMAP_HEADER.size_image");

/* The 18-byte audio format record: interleaved samples. */
#pragma pack(push, 1)
typedef struct AUDIO_FORMAT {
    uint16_t format_tag; /* 1 integer PCM, 3 IEEE float */
    uint16_t channels;
    uint32_t samples_per_sec;
    uint32_t avg_bytes_per_sec;
    uint16_t block_align;
    uint16_t bits_per_sample;
    uint16_t extra_size;
} AUDIO_FORMAT;
#pragma pack(pop)

PLUGIN_LAYOUT(sizeof(AUDIO_FORMAT) == 18, "AUDIO_FORMAT size");
PLUGIN_LAYOUT(offsetof(AUDIO_FORMAT, channels) == 2, "AUDIO_FORMAT.channels");
PLUGIN_LAYOUT(offsetof(AUDIO_FORMAT, samples_per_sec) == 4, "AUDIO_FORMAT.samples_per_sec");
PLUGIN_LAYOUT(offsetof(AUDIO_FORMAT, bits_per_sample) == 14, "AUDIO_FORMAT.bits_per_sample");

/* INPUT_PLUGIN_TABLE.flag */
#define INPUT_PLUGIN_FLAG_VIDEO 0x1
#define INPUT_PLUGIN_FLAG_AUDIO 0x2
#define INPUT_PLUGIN_FLAG_CONCURRENT 0x10 /* the functions may be called at the same time */
#define INPUT_PLUGIN_FLAG_MULTI_TRACK 0x20 /* func_set_track is used */

/* INPUT_INFO.flag */
#define INPUT_INFO_FLAG_VIDEO 0x1
#define INPUT_INFO_FLAG_AUDIO 0x2
#define INPUT_INFO_FLAG_TIME_TO_FRAME 0x10 /* the host uses func_time_to_frame */

/* The stream description the plug-in fills (all bytes are zero before). */
typedef struct INPUT_INFO {
    int32_t flag;
    int32_t rate; /* frames per second = rate / scale */
    int32_t scale;
    int32_t frame_count;
    BITMAP_HEADER* video_format;
    int32_t video_format_size;
    int32_t audio_sample_count; /* per channel */
    AUDIO_FORMAT* audio_format;
    int32_t audio_format_size;
} INPUT_INFO;

PLUGIN_LAYOUT(sizeof(INPUT_INFO) == 48, "INPUT_INFO size");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, rate) == 4, "INPUT_INFO.rate");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, scale) == 8, "INPUT_INFO.scale");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, frame_count) == 12, "INPUT_INFO.frame_count");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, video_format) == 16, "INPUT_INFO.video_format");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, video_format_size) == 24, "INPUT_INFO.video_format_size");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, audio_sample_count) == 28, "INPUT_INFO.audio_sample_count");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, audio_format) == 32, "INPUT_INFO.audio_format");
PLUGIN_LAYOUT(offsetof(INPUT_INFO, audio_format_size) == 40, "INPUT_INFO.audio_format_size");

typedef void* INPUT_HANDLE;

typedef struct INPUT_PLUGIN_TABLE {
    int32_t flag;
    const wchar_t* name;
    /* pairs of display text and ';'-separated patterns, each NUL-terminated, then an extra NUL */
    const wchar_t* file_filter;
    const wchar_t* information;
    INPUT_HANDLE (*func_open)(const wchar_t* file);
    bool (*func_close)(INPUT_HANDLE handle);
    bool (*func_info_get)(INPUT_HANDLE handle, INPUT_INFO* info);
    /* one frame into buffer, rows as the video format describes them */
    int32_t (*func_read_video)(INPUT_HANDLE handle, int32_t frame, void* buffer);
    /* length samples from sample start, interleaved */
    int32_t (*func_read_audio)(INPUT_HANDLE handle, int32_t start, int32_t length, void* buffer);
    bool (*func_config)(PLUGIN_WINDOW owner, PLUGIN_MODULE module); /* may be null */
    /* type 0 video, 1 audio; index -1 asks for the number of tracks */
    int32_t (*func_set_track)(INPUT_HANDLE handle, int32_t type, int32_t index);
    int32_t (*func_time_to_frame)(INPUT_HANDLE handle, double time);
} INPUT_PLUGIN_TABLE;

PLUGIN_LAYOUT(sizeof(INPUT_PLUGIN_TABLE) == 96, "INPUT_PLUGIN_TABLE size");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, name) == 8, "INPUT_PLUGIN_TABLE.name");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, file_filter) == 16, "INPUT_PLUGIN_TABLE.file_filter");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, information) == 24, "INPUT_PLUGIN_TABLE.information");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_open) == 32, "INPUT_PLUGIN_TABLE.func_open");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_close) == 40, "INPUT_PLUGIN_TABLE.func_close");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_info_get) == 48, "INPUT_PLUGIN_TABLE.func_info_get");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_read_video) == 56, "INPUT_PLUGIN_TABLE.func_read_video");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_read_audio) == 64, "INPUT_PLUGIN_TABLE.func_read_audio");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_config) == 72, "INPUT_PLUGIN_TABLE.func_config");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_set_track) == 80, "INPUT_PLUGIN_TABLE.func_set_track");
PLUGIN_LAYOUT(offsetof(INPUT_PLUGIN_TABLE, func_time_to_frame) == 88, "INPUT_PLUGIN_TABLE.func_time_to_frame");

/* The export of an input plug-in: INPUT_PLUGIN_TABLE* GetInputPluginTable(void). */
typedef INPUT_PLUGIN_TABLE* (*INPUT_PLUGIN_TABLE_FUNC)(void);

#ifdef __cplusplus
}
#endif

#endif
