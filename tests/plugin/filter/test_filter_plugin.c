/* A filter plug-in for the tests, built in variants:
 *   TEST_FILTER_INVERT     video and audio: inverts the colours of the image and the sign of
 *                          the samples, with one item of each of the eight kinds
 *   TEST_FILTER_INPUT      a video object: a 4 x 2 image of the colour item
 *   TEST_FILTER_GROW       the video call makes the image 4 pixels wider and 2 higher
 *   TEST_FILTER_CRASH      the video call writes through a null pointer
 *   TEST_FILTER_SIZES      the video call asks write_image for sizes no image can have,
 *                          then keeps the image
 *   TEST_FILTER_ANSWER     the calls return 0x40 where a bool belongs (true)
 *   TEST_FILTER_NULL_TABLE GetFilterPluginTable returns null
 *   TEST_FILTER_NO_MEDIA   the flag names neither video nor audio
 *   TEST_FILTER_BAD_ITEM   an item record of an unknown type
 *   TEST_FILTER_BIG_DATA   a data item of 2000 bytes
 *   TEST_FILTER_HANG       the video call waits until TestFilterRelease is called
 * The exported TestFilterSeen tells what the last call found in its records. */
#include <stdatomic.h>
#include <string.h>
#include <wchar.h>

#include "filter.h"
#include "test_filter_seen.h"

static TEST_FILTER_SEEN seen;

PLUGIN_EXPORT const TEST_FILTER_SEEN* TestFilterSeen(void) { return &seen; }

static FILTER_ITEM_TRACK amount = { FILTER_ITEM_TYPE_TRACK, L"amount", 100.0, 0.0, 100.0, 0.1 };
static FILTER_ITEM_CHECK invert = { FILTER_ITEM_TYPE_CHECK, L"invert", true };
static FILTER_ITEM_COLOR tint = { FILTER_ITEM_TYPE_COLOR, L"tint", 0x336699 };
static FILTER_ITEM_SELECT_ITEM channel_list[] = { { L"all", 0 }, { L"red", 1 }, { L"green", 2 }, { NULL, 0 } };
static FILTER_ITEM_SELECT channel = { FILTER_ITEM_TYPE_SELECT, L"channel", 0, channel_list };
static FILTER_ITEM_FILE file = { FILTER_ITEM_TYPE_FILE, L"table", L"", L"Text (*.txt)\0*.txt\0" };
static uint8_t data_default[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
static FILTER_ITEM_DATA data = { FILTER_ITEM_TYPE_DATA, L"state", data_default, 8 };
static FILTER_ITEM_GROUP group = { FILTER_ITEM_TYPE_GROUP, L"details", false };
static void press(EDIT_SECTION* edit)
{
    (void)edit;
    ++seen.buttons;
}
static FILTER_ITEM_BUTTON button = { FILTER_ITEM_TYPE_BUTTON, L"reset", press };

static void remember(const FILTER_SCENE_INFO* scene, const FILTER_OBJECT_INFO* object)
{
    ++seen.calls;
    seen.amount = amount.value;
    seen.invert = invert.value;
    seen.tint = tint.value;
    seen.channel = channel.value;
    seen.file = file.value;
    seen.file_copy[0] = 0;
    if (file.value)
        wcsncpy(seen.file_copy, file.value, 255);
    if (data.value)
        memcpy(seen.data, data.value, sizeof(seen.data));
    seen.scene = *scene;
    seen.object = *object;
}

/* Premultiplied colour: the inverse of c under alpha a is a - c. */
static uint8_t inverted(uint8_t c, uint8_t a, double share)
{
    const double target = (double)a - (double)c;
    return (uint8_t)((double)c + (target - (double)c) * share + 0.5);
}

/* Room for a 4096 x 2304 image (the benchmark runs it at 1920 x 1080). */
static uint8_t pixels[4096 * 2304 * 4];

static bool invert_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    if (!invert.value)
        return true;
    const int w = video->object->image_width, h = video->object->image_height;
    if ((size_t)w * (size_t)h * 4 > sizeof(pixels))
        return true;
    video->read_image(pixels);
    const double share = amount.value / 100.0;
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = pixels + i * 4;
        for (int c = 0; c < 3; ++c)
            if (channel.value == 0 || channel.value == c + 1)
                p[c] = inverted(p[c], p[3], share);
    }
    video->write_image(pixels, w, h);
    return true;
}

static float samples[2][48000];

static bool invert_audio(FILTER_PROC_AUDIO* audio)
{
    remember(audio->scene, audio->object);
    if (!invert.value)
        return true;
    const int n = audio->object->block_samples;
    if (n > 48000)
        return true;
    const float gain = (float)(amount.value / 100.0);
    for (int c = 0; c < 2; ++c) {
        audio->read_samples(samples[c], c);
        for (int i = 0; i < n; ++i)
            samples[c][i] = -samples[c][i] * gain;
        audio->write_samples(samples[c], c);
    }
    return true;
}

static bool input_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    seen.framebuffer_before = video->framebuffer_texture();
    uint8_t image[4 * 2 * 4];
    for (int i = 0; i < 8; ++i) {
        image[i * 4 + 0] = (uint8_t)(tint.value >> 16);
        image[i * 4 + 1] = (uint8_t)(tint.value >> 8);
        image[i * 4 + 2] = (uint8_t)tint.value;
        image[i * 4 + 3] = 255;
    }
    video->write_image(image, 4, 2);
    seen.framebuffer_after = video->framebuffer_texture();
    return true;
}

#if defined(TEST_FILTER_GROW)
static bool grow_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    video->write_image(NULL, video->object->image_width + 4, video->object->image_height + 2);
    seen.object = *video->object;
    return true;
}
#endif

static void* invert_items[] = { &amount, &invert, &tint, &channel, &file, &data, &group, &button, NULL };
static void* input_items[] = { &tint, NULL };

#if defined(TEST_FILTER_CRASH)
static bool crash_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    *(volatile int*)(uintptr_t)0 = 1;
    return true;
}
#endif

#if defined(TEST_FILTER_SIZES)
static bool sizes_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    video->write_image(NULL, 0, 10);
    video->write_image(NULL, -5, -5);
    video->write_image(NULL, 20000, 4);
    video->write_image(pixels, 4, 16385);
    video->read_image(NULL);
    return true;
}
#endif

#if defined(TEST_FILTER_ANSWER)
static unsigned char answer_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    return 0x40;
}
static unsigned char answer_audio(FILTER_PROC_AUDIO* audio)
{
    remember(audio->scene, audio->object);
    return 0x40;
}
#endif

#if defined(TEST_FILTER_HANG)
static atomic_int released;
static atomic_int waiting;
PLUGIN_EXPORT void TestFilterRelease(void) { atomic_store(&released, 1); }
PLUGIN_EXPORT int TestFilterWaiting(void) { return atomic_load(&waiting); }
static bool hang_video(FILTER_PROC_VIDEO* video)
{
    remember(video->scene, video->object);
    atomic_store(&waiting, 1);
    while (!atomic_load(&released)) { }
    atomic_store(&waiting, 0);
    return true;
}
#endif

static void* bad_items[] = { &amount, &(FILTER_ITEM_CHECK) { L"slider", L"speed", false }, NULL };
static FILTER_ITEM_DATA big = { FILTER_ITEM_TYPE_DATA, L"big", NULL, 2000 };
static void* big_items[] = { &big, NULL };

static FILTER_PLUGIN_TABLE table = {
#if defined(TEST_FILTER_INPUT)
    FILTER_PLUGIN_FLAG_VIDEO | FILTER_PLUGIN_FLAG_INPUT,
#elif defined(TEST_FILTER_NO_MEDIA)
    FILTER_PLUGIN_FLAG_WIDE,
#else
    FILTER_PLUGIN_FLAG_VIDEO | FILTER_PLUGIN_FLAG_AUDIO,
#endif
    L"test " TEST_VARIANT,
    NULL,
    L"test filter plug-in " TEST_VARIANT,
#if defined(TEST_FILTER_INPUT)
    input_items,
#elif defined(TEST_FILTER_BAD_ITEM)
    bad_items,
#elif defined(TEST_FILTER_BIG_DATA)
    big_items,
#else
    invert_items,
#endif
#if defined(TEST_FILTER_INPUT)
    input_video,
#elif defined(TEST_FILTER_CRASH)
    crash_video,
#elif defined(TEST_FILTER_SIZES)
    sizes_video,
#elif defined(TEST_FILTER_ANSWER)
    (bool (*)(FILTER_PROC_VIDEO*))answer_video,
#elif defined(TEST_FILTER_HANG)
    hang_video,
#elif defined(TEST_FILTER_GROW)
    grow_video,
#else
    invert_video,
#endif
#if defined(TEST_FILTER_ANSWER)
    (bool (*)(FILTER_PROC_AUDIO*))answer_audio,
#else
    invert_audio,
#endif
};

PLUGIN_EXPORT FILTER_PLUGIN_TABLE* GetFilterPluginTable(void)
{
#if defined(TEST_FILTER_NULL_TABLE)
    return NULL;
#else
    (void)bad_items;
    (void)big_items;
    (void)input_items;
    (void)invert_items;
    (void)input_video;
    (void)invert_video;
    return &table;
#endif
}
