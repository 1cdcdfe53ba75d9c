/* How long a program takes from its start to its first window painted on the X server:
 *
 *   yarrowin_window_start PROGRAM [ARGUMENT...]
 *
 * Starts the program on the display of DISPLAY (which runs no window manager, so a window
 * is mapped as soon as the program maps it), waits for its first top-level window to be
 * mapped, then reads the window's pixel at its centre until it is no longer black, and prints
 * the time from just before the program's start to that moment in microseconds, and the
 * colour read. The program is then killed. A window left unpainted shows the black root
 * beneath it, so the first other colour is the program's first painting. Exits 1 when the
 * program ends or the window stays black for ten seconds. */

#define _GNU_SOURCE
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

static int64_t NowMicroseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static int Fail(pid_t child, const char* what) {
  fprintf(stderr, "yarrowin_window_start: %s\n", what);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
  }
  return 1;
}

/* The pixel at (x, y) of `window`, or -1 when it cannot be read (not yet viewable). */
static int64_t PixelAt(xcb_connection_t* connection, xcb_window_t window, int16_t x, int16_t y) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0U),
      NULL);
  if (image == NULL) return -1;
  int64_t pixel = 0;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  for (int i = 0; i < length && i < 4; ++i) pixel |= (int64_t)data[i] << (8 * i);
  free(image);
  /* The depth-24 visual's pixels carry no alpha. */
  return pixel & 0xFFFFFF;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: yarrowin_window_start PROGRAM [ARGUMENT...]\n");
    return 64;
  }
  xcb_connection_t* connection = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(connection)) return Fail(0, "cannot open the display");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  /* Every window created, mapped or configured on the screen is reported from now on. */
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t selected =
      xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &events);
  xcb_generic_error_t* error = xcb_request_check(connection, selected);
  if (error != NULL) return Fail(0, "cannot watch the root window");

  const int64_t start = NowMicroseconds();
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], NULL, NULL, argv + 1, environ) != 0) {
    return Fail(0, "cannot start the program");
  }

  xcb_window_t window = XCB_NONE;
  uint16_t width = 0;
  uint16_t height = 0;
  const int64_t deadline = start + 10 * 1000000;
  while (window == XCB_NONE) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == NULL) {
      if (xcb_connection_has_error(connection)) return Fail(child, "lost the display");
      if (waitpid(child, NULL, WNOHANG) == child) return Fail(0, "the program ended");
      if (NowMicroseconds() > deadline) return Fail(child, "no window was mapped");
      usleep(50);
      continue;
    }
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const xcb_map_notify_event_t* map = (const xcb_map_notify_event_t*)event;
      if (!map->override_redirect) window = map->window;
    }
    free(event);
  }
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
  if (geometry == NULL) return Fail(child, "the window went away");
  width = geometry->width;
  height = geometry->height;
  free(geometry);

  int64_t pixel = 0;
  int64_t painted = 0;
  for (;;) {
    pixel = PixelAt(connection, window, (int16_t)(width / 2), (int16_t)(height / 2));
    if (pixel > 0) {
      painted = NowMicroseconds();
      break;
    }
    if (NowMicroseconds() > deadline) return Fail(child, "the window stayed black");
    usleep(50);
  }
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  printf("%lld %06llx\n", (long long)(painted - start), (long long)pixel);
  xcb_disconnect(connection);
  return 0;
}
