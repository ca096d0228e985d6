/* Watches a window of the program from another client on the same display: says
   "watching" once the display reports the window's changes to it, then, when the window
   is unmapped or destroyed, the wall-clock time of that moment in seconds (as bash's
   EPOCHREALTIME gives it), and ends. A test that times what follows the window's going
   starts it before the window can go. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        fprintf(stderr, "the window cannot be watched (error %d)\n", error->error_code);
        free(error);
        xcb_disconnect(connection);
        return 1;
    }
    /* Already unmapped before the watch began: it is gone now. */
    xcb_get_window_attributes_reply_t* attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), NULL);
    const int viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    printf("watching\n");
    fflush(stdout);
    int gone = !viewable;
    xcb_generic_event_t* event;
    while (!gone && (event = xcb_wait_for_event(connection)) != NULL) {
        const uint8_t type = event->response_type & 0x7f;
        gone = (type == XCB_UNMAP_NOTIFY && ((xcb_unmap_notify_event_t*)event)->window == window)
            || (type == XCB_DESTROY_NOTIFY && ((xcb_destroy_notify_event_t*)event)->window == window);
        free(event);
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    xcb_disconnect(connection);
    if (!gone) {
        fprintf(stderr, "the display went before the window\n");
        return 1;
    }
    printf("%lld.%06ld\n", (long long)now.tv_sec, now.tv_nsec / 1000);
    return 0;
}
