/* An input plug-in for the tests, built in variants:
 *   TEST_INPUT_OK        logger, initialisation, video and audio of any existing *.vtt file
 *   TEST_INPUT_CRASH     only the table, for *.vtc files; reading a frame faults as the file's
 *                        name says: overflow (of the stack), ownthread (overflow of a thread
 *                        the plug-in starts), heap (corruption), abort, exit;
 *                        any other name writes through a null pointer
 *   TEST_INPUT_HANG      for *.vth files; opening one never returns (TestInputOpening tells
 *                        that an open has begun); its settings dialog stays open for two
 *                        seconds, as a user may keep it
 *   TEST_INPUT_HANG_MASKED  as HANG, but the open first blocks every signal on its thread,
 *                        as some libraries do on the threads they run on
 *   TEST_INPUT_REFUSE    InitializePlugin returns false
 *   TEST_INPUT_NO_TABLE  GetInputPluginTable is missing
 * Frames are 5 x 3, 24-bit, bottom-up: pixel (x, y) from the top is (B frame, G x, R y).
 * Audio is 16-bit stereo at 8000 Hz; each sample holds its own index (low 16 bits). */
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "input.h"
#include "logger.h"

#ifdef TEST_INPUT_HANG_MASKED
#define TEST_INPUT_HANG
#endif

enum { WIDTH = 5, HEIGHT = 3, FRAMES = 10, SAMPLE_RATE = 8000, SAMPLES = 16000 };

static BITMAP_HEADER video_format = { 40, WIDTH, HEIGHT, 1, 24, 0, 0, 0, 0, 0, 0 };
static AUDIO_FORMAT audio_format = { 1, 2, SAMPLE_RATE, SAMPLE_RATE * 4, 4, 16, 0 };

typedef struct FILE_HANDLE {
    int open;
    char fault[32];
} FILE_HANDLE;

#ifdef TEST_INPUT_HANG
static volatile int opening = 0;

static bool func_config(PLUGIN_WINDOW owner, PLUGIN_MODULE module)
{
    (void)owner;
    (void)module;
    sleep(2);
    return true;
}

PLUGIN_EXPORT int TestInputOpening(void) { return opening; }
#endif

static INPUT_HANDLE func_open(const wchar_t* file)
{
#ifdef TEST_INPUT_HANG
#ifdef TEST_INPUT_HANG_MASKED
    sigset_t every;
    sigfillset(&every);
    pthread_sigmask(SIG_BLOCK, &every, NULL);
#endif
    opening = 1;
    for (;;)
        sleep(1);
#endif
    char name[4096];
    if (wcstombs(name, file, sizeof(name)) == (size_t)-1)
        return NULL;
    FILE* f = fopen(name, "rb");
    if (!f)
        return NULL;
    fclose(f);
    FILE_HANDLE* handle = (FILE_HANDLE*)calloc(1, sizeof(FILE_HANDLE));
    handle->open = 1;
    const char* slash = strrchr(name, '/');
    strncpy(handle->fault, slash ? slash + 1 : name, sizeof(handle->fault) - 1);
    char* dot = strrchr(handle->fault, '.');
    if (dot)
        *dot = '\0';
    return handle;
}

static bool func_close(INPUT_HANDLE handle)
{
    free(handle);
    return true;
}

static bool func_info_get(INPUT_HANDLE handle, INPUT_INFO* info)
{
    info->flag = INPUT_INFO_FLAG_VIDEO | INPUT_INFO_FLAG_AUDIO;
    info->rate = 30;
    info->scale = 1;
    info->frame_count = FRAMES;
    info->video_format = &video_format;
    info->video_format_size = sizeof(video_format);
    info->audio_sample_count = SAMPLES;
    info->audio_format = &audio_format;
    info->audio_format_size = sizeof(audio_format);
    return true;
}

#ifdef TEST_INPUT_CRASH
static int* volatile nowhere = NULL;

/* Not a tail call, and each frame keeps a page: the stack runs out. */
static int overflow_stack(int depth)
{
    volatile char page[4096];
    page[0] = (char)depth;
    return overflow_stack(depth + 1) + page[0];
}

/* Writes past the end of a block over the header of the next, then frees the first: the
 * allocator finds the damage while it holds its lock and aborts there. */
static void corrupt_heap(void)
{
    char* first = (char*)malloc(2000);
    char* second = (char*)malloc(2000);
    volatile char* past = first; /* a store the compiler may not drop before the free */
    for (int i = 0; i < 2000 + 32; ++i)
        past[i] = 0x41;
    free(first);
    free(second);
}

static void* overflow_own_thread(void* frame)
{
    overflow_stack((int)(intptr_t)frame);
    return NULL;
}

static void fault_as_named(const char* fault, int32_t frame)
{
    if (strcmp(fault, "overflow") == 0)
        overflow_stack(frame);
    else if (strcmp(fault, "ownthread") == 0) {
        /* A thread the plug-in starts itself, outside any call of the host. */
        pthread_t thread;
        if (pthread_create(&thread, NULL, overflow_own_thread, (void*)(intptr_t)frame) == 0)
            pthread_join(thread, NULL);
    } else if (strcmp(fault, "heap") == 0)
        corrupt_heap();
    else if (strcmp(fault, "abort") == 0)
        abort();
    else if (strcmp(fault, "exit") == 0)
        exit(3);
    *nowhere = frame;
}
#endif

static int32_t func_read_video(INPUT_HANDLE handle, int32_t frame, void* buffer)
{
#ifdef TEST_INPUT_CRASH
    fault_as_named(((FILE_HANDLE*)handle)->fault, frame);
#endif
    const int row_bytes = (WIDTH * 3 + 3) & ~3;
    unsigned char* bytes = (unsigned char*)buffer;
    for (int stored = 0; stored < HEIGHT; ++stored) {
        const int y = HEIGHT - 1 - stored; /* bottom row first */
        for (int x = 0; x < WIDTH; ++x) {
            unsigned char* p = bytes + stored * row_bytes + x * 3;
            p[0] = (unsigned char)frame;
            p[1] = (unsigned char)x;
            p[2] = (unsigned char)y;
        }
    }
    return row_bytes * HEIGHT;
}

static int32_t func_read_audio(INPUT_HANDLE handle, int32_t start, int32_t length, void* buffer)
{
    int16_t* samples = (int16_t*)buffer;
    int32_t n = 0;
    for (; n < length && start + n < SAMPLES; ++n) {
        samples[n * 2] = (int16_t)(start + n);
        samples[n * 2 + 1] = (int16_t)(start + n);
    }
    return n;
}

static INPUT_PLUGIN_TABLE table = {
    INPUT_PLUGIN_FLAG_VIDEO | INPUT_PLUGIN_FLAG_AUDIO,
    L"Test Input",
#ifdef TEST_INPUT_CRASH
    L"CrashFile (*.vtc)\0*.vtc\0",
#elif defined(TEST_INPUT_HANG)
    L"HangFile (*.vth)\0*.vth\0",
#else
    L"TestFile (*.vtt)\0*.vtt\0",
#endif
    L"Test Input " TEST_VARIANT,
    func_open,
    func_close,
    func_info_get,
    func_read_video,
    func_read_audio,
#ifdef TEST_INPUT_HANG
    func_config,
#else
    NULL,
#endif
    NULL,
    NULL,
};

#ifndef TEST_INPUT_NO_TABLE
PLUGIN_EXPORT INPUT_PLUGIN_TABLE* GetInputPluginTable(void) { return &table; }
#endif

#if defined(TEST_INPUT_OK) || defined(TEST_INPUT_REFUSE) || defined(TEST_INPUT_NO_TABLE)
static LOG_HANDLE* logger = NULL;

PLUGIN_EXPORT void InitializeLogger(LOG_HANDLE* handle)
{
    logger = handle;
    logger->plugin(logger, L"logger ready");
}

PLUGIN_EXPORT bool InitializePlugin(uint32_t version)
{
#ifdef TEST_INPUT_REFUSE
    return false;
#else
    logger->info(logger, version == PLUGIN_HOST_VERSION ? L"host version ok" : L"host version wrong");
    return version == PLUGIN_HOST_VERSION;
#endif
}

PLUGIN_EXPORT void UninitializePlugin(void) { logger->warn(logger, L"uninitialized"); }
#endif
