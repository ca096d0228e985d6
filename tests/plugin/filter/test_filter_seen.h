/* What the test filter plug-in found at its last call: its items' values and copies of
 * the scene and object records it was given. One layout for the plug-in, which fills it,
 * and for the tests, which read it through the exported TestFilterSeen. The includer
 * includes the filter plug-in header first. */
#ifndef VETREL2_TEST_FILTER_SEEN_H
#define VETREL2_TEST_FILTER_SEEN_H

typedef struct TEST_FILTER_SEEN {
    int calls;
    double amount;
    bool invert;
    int32_t tint;
    int32_t channel;
    const wchar_t* file; /* valid only during the call: copied below */
    wchar_t file_copy[256];
    uint8_t data[8];
    FILTER_SCENE_INFO scene;
    FILTER_OBJECT_INFO object;
    int buttons;
    uint32_t framebuffer_before; /* framebuffer_texture() before and after write_image */
    uint32_t framebuffer_after;
} TEST_FILTER_SEEN;

#endif
