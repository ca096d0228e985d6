/* Destroys a window of another client, as a broken or hostile tool on the same display
   may do: its owner gets no close request, only the report that the window is gone. */
#include <stdio.h>
#include <stdlib.h>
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
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_destroy_window_checked(connection, (xcb_window_t)strtoul(argv[1], NULL, 0)));
    xcb_disconnect(connection);
    if (error) {
        fprintf(stderr, "the window was not destroyed (error %d)\n", error->error_code);
        free(error);
        return 1;
    }
    return 0;
}
