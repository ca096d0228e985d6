/* A test output plug-in: writes one line per frame with what the host callbacks gave,
 * so the tests can check the callbacks from the file. Variants: OK writes and succeeds;
 * FAIL gives up after the first frame; HANG, once it has the first frame, loops in its own
 * code for ever. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <wchar.h>

#include "output.h"

static const wchar_t* configText(void) { return L"lines of " TEST_VARIANT; }

static bool output(OUTPUT_INFO* info)
{
    char path[1024];
    if (wcstombs(path, info->save_file, sizeof path) == (size_t)-1)
        return false;
    FILE* file = fopen(path, "w");
    if (!file)
        return false;
    fprintf(file, "size %d %d rate %d/%d frames %d audio %d %d %d\n", info->width, info->height, info->rate,
        info->scale, info->frame_count, info->audio_rate, info->audio_channels, info->audio_sample_count);
    info->func_set_buffer_size(0, -3);
    const unsigned char* bad = info->func_get_video(0, OUTPUT_VIDEO_FOURCC('X', 'X', 'X', 'X'));
    int32_t read = -1;
    info->func_get_audio(0, 10, &read, 2);
    fprintf(file, "bad %u format2 %d\n", bad ? bad[0] : 999u, read);
    for (int32_t i = 0; i < info->frame_count && !info->func_is_abort(); ++i) {
        info->func_set_progress(i, info->frame_count);
        const unsigned char* frame = info->func_get_video(i, OUTPUT_VIDEO_RGB24);
        info->func_get_audio(i * 10, 10, &read, OUTPUT_AUDIO_PCM16);
        fprintf(file, "v %d %u a %d\n", i, frame[0], read);
#ifdef TEST_OUTPUT_FAIL
        fclose(file);
        return false;
#endif
#ifdef TEST_OUTPUT_HANG
        fflush(file);
        for (;;)
            sleep(1);
#endif
    }
    fclose(file);
    return true;
}

static OUTPUT_PLUGIN_TABLE table = {
    OUTPUT_PLUGIN_FLAG_VIDEO | OUTPUT_PLUGIN_FLAG_AUDIO,
    L"Test output " TEST_VARIANT,
    L"Text File (*.txt)\0*.txt\0",
    L"test output plug-in " TEST_VARIANT,
    output,
    NULL,
    configText,
};

PLUGIN_EXPORT OUTPUT_PLUGIN_TABLE* GetOutputPluginTable(void) { return &table; }
