/* Asks a window of the program what another client on the same display may ask of it.
   Built twice: close_request sends the close request a window manager's close button
   sends (WM_DELETE_WINDOW), which the smoke test needs on a display without one;
   destroy_window (DESTROY_WINDOW defined) destroys the window, as a broken or hostile
   tool may do: its owner gets no close request, only the report that the window is gone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

#ifndef DESTROY_WINDOW
static xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}
#endif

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
#ifdef DESTROY_WINDOW
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_destroy_window_checked(connection, window));
    xcb_disconnect(connection);
    if (error) {
        fprintf(stderr, "the window was not destroyed (error %d)\n", error->error_code);
        free(error);
        return 1;
    }
#else
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, (const char*)&event);
    xcb_flush(connection);
    xcb_disconnect(connection);
#endif
    return 0;
}
