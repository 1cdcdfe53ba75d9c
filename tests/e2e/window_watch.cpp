// Reports the life of every top-level window of an X display, one line per event, flushed
// at once:
//
//   ready                       once the watch is in place
//   create <id> <width>x<height>
//   name <id> <caption>         whenever the caption is set (UTF-8 where the client gives it)
//   state <id> <atom> ...       whenever the window's _NET_WM_STATE is set (such as
//                               _NET_WM_STATE_ABOVE for a window that stays on top)
//   map <id> / unmap <id> / destroy <id>
//
// A window that is shown only for a few milliseconds, and whose native window the toolkit
// destroys when it is hidden, cannot be found afterwards by searching for its caption; this
// watch sees it from creation on. Stops when the display goes away.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

namespace {

// A window can be destroyed between its creation event and our first request about it.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string Caption(Display* display, Window window, Atom net_wm_name, Atom utf8_string) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1 << 16, False, utf8_string, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    std::string caption;
    if (type == utf8_string && format == 8) caption.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (type == utf8_string) return caption;
  }
  XTextProperty text{};
  std::string caption;
  if (XGetWMName(display, window, &text) != 0 && text.value != nullptr) {
    caption.assign(reinterpret_cast<char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return caption;
}

std::string States(Display* display, Window window, Atom net_wm_state) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string states;
  if (XGetWindowProperty(display, window, net_wm_state, 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_ATOM && format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, atoms[i]);
        if (name != nullptr) {
          states += ' ';
          states += name;
          XFree(name);
        }
      }
    }
    XFree(data);
  }
  return states;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_watch: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  auto report_name = [&](Window window) {
    std::printf("name 0x%lx %s\n", window,
                Caption(display, window, net_wm_name, utf8_string).c_str());
  };

  auto report_state = [&](Window window) {
    std::printf("state 0x%lx%s\n", window, States(display, window, net_wm_state).c_str());
  };

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case CreateNotify: {
        const Window window = event.xcreatewindow.window;
        std::printf("create 0x%lx %dx%d\n", window, event.xcreatewindow.width,
                    event.xcreatewindow.height);
        // Watch the properties from now on, and read them once: under load the client may
        // have set them all before this watch gets to select their change events.
        XSelectInput(display, window, PropertyChangeMask);
        report_name(window);
        report_state(window);
        break;
      }
      case PropertyNotify:
        if (event.xproperty.atom == net_wm_name || event.xproperty.atom == XA_WM_NAME) {
          report_name(event.xproperty.window);
        } else if (event.xproperty.atom == net_wm_state &&
                   event.xproperty.state == PropertyNewValue) {
          report_state(event.xproperty.window);
        }
        break;
      case MapNotify:
        std::printf("map 0x%lx\n", event.xmap.window);
        break;
      case UnmapNotify:
        std::printf("unmap 0x%lx\n", event.xunmap.window);
        break;
      case DestroyNotify:
        std::printf("destroy 0x%lx\n", event.xdestroywindow.window);
        break;
      default:
        break;
    }
    std::fflush(stdout);
  }
}
