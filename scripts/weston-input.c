/* A weston module for scripts/wayland-check.sh: weston's headless backend has no input
 * devices, so this adds a seat with a keyboard and feeds it from a FIFO. Keys and clicks then
 * reach the program as a user's do on a desktop: through the compositor, to the surface that
 * has the focus or lies under the pointer, with the serials that popups need. The pointer is
 * added with the first pointer event, so that no cursor shows in screenshots taken before.
 *
 * The FIFO is named by TALLIX_WESTON_INPUT; each line is one event: "key CODE 1" or
 * "key CODE 0" to press or release a key (Linux input codes: 15 Tab, 56 left Alt, 108 Down),
 * "motion X Y" to move the pointer to X, Y on the screen, "button CODE 1" or "button CODE 0"
 * to press or release a pointer button (272 the left one).
 *
 * weston 10 exports the seat and notify functions but installs no header for them; their
 * declarations follow. */

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <wayland-server-core.h>

void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
                      const char *seat_name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

struct fifo_input
{
    struct weston_seat seat;
    struct wl_event_source *source;
    struct wl_listener destroy;
    int fd;
    int has_pointer;
    char line[256];
    size_t length;
};

static void run_line(struct fifo_input *input, const char *line)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned code;
    int state;
    double x, y;
    const int pointer_event = strncmp(line, "motion ", 7) == 0 || strncmp(line, "button ", 7) == 0;
    if (pointer_event && !input->has_pointer) {
        if (weston_seat_init_pointer(&input->seat) < 0) {
            weston_log("weston-input: cannot add a pointer\n");
            return;
        }
        input->has_pointer = 1;
    }
    if (sscanf(line, "key %u %d", &code, &state) == 2) {
        notify_key(&input->seat, &now, code,
                   state ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(line, "motion %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&input->seat, &now, x, y);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(line, "button %u %d", &code, &state) == 2) {
        notify_button(&input->seat, &now, (int32_t)code,
                      state ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&input->seat);
    } else {
        weston_log("weston-input: ignored line '%s'\n", line);
    }
}

static int on_readable(int fd, uint32_t mask, void *data)
{
    (void)mask;
    struct fifo_input *input = data;
    char buffer[512];
    ssize_t count = read(fd, buffer, sizeof buffer);
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == '\n') {
            input->line[input->length] = '\0';
            run_line(input, input->line);
            input->length = 0;
        } else if (input->length + 1 < sizeof input->line) {
            input->line[input->length++] = buffer[i];
        }
    }
    return 0;
}

static void on_destroy(struct wl_listener *listener, void *data)
{
    (void)data;
    struct fifo_input *input = wl_container_of(listener, input, destroy);
    wl_list_remove(&input->destroy.link);
    wl_event_source_remove(input->source);
    close(input->fd);
    weston_seat_release(&input->seat);
    free(input);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *path = getenv("TALLIX_WESTON_INPUT");
    if (!path || !*path) {
        weston_log("weston-input: TALLIX_WESTON_INPUT names no FIFO\n");
        return -1;
    }
    struct fifo_input *input = calloc(1, sizeof *input);
    if (!input)
        return -1;
    /* Opened for writing too, so that the FIFO never reads as ended between two writers. */
    input->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (input->fd < 0) {
        weston_log("weston-input: cannot open %s: %s\n", path, strerror(errno));
        free(input);
        return -1;
    }
    weston_seat_init(&input->seat, compositor, "default");
    if (weston_seat_init_keyboard(&input->seat, NULL) < 0) {
        weston_seat_release(&input->seat);
        close(input->fd);
        free(input);
        return -1;
    }
    input->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
                                         input->fd, WL_EVENT_READABLE, on_readable, input);
    input->destroy.notify = on_destroy;
    wl_signal_add(&compositor->destroy_signal, &input->destroy);
    return 0;
}
