// A small X client for the desktop tests.
//   x_helper grab   holds Alt+W (a passive grab on the root window) and prints
//                   "grabbed", or "refused" when someone else holds it
//   x_helper cover  maps a window named "cover" over the whole screen
//   x_helper locks  prints which lock modifiers are on: "numlock=0|1 capslock=0|1"
//   x_helper startup  prints "listening", then each start-up notification
//                   message broadcast on the root window, one a line
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

bool refused = false;

int TrapError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) refused = true;
    return 0;
}

unsigned MaskOf(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (code && map->modifiermap[mod * map->max_keypermod + i] == code) mask = 1u << mod;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

void Serve(Display* display) {
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            std::puts("pressed");
            std::fflush(stdout);
        }
    }
}

// Start-up notification messages come in pieces of 20 bytes, the first of type
// _NET_STARTUP_INFO_BEGIN, all naming the sender's window; a NUL ends one.
void ServeStartupMessages(Display* display, Window root) {
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSelectInput(display, root, PropertyChangeMask);
    XSync(display, False);
    std::puts("listening");
    std::fflush(stdout);
    std::map<Window, std::string> pending;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8) continue;
        const XClientMessageEvent& m = event.xclient;
        if (m.message_type != begin && m.message_type != more) continue;
        if (m.message_type == begin) pending[m.window].clear();
        else if (!pending.count(m.window)) continue;  // no beginning seen
        std::string& text = pending[m.window];
        for (int i = 0; i < 20; ++i) {
            if (m.data.b[i] == 0) {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
                pending.erase(m.window);
                break;
            }
            text += m.data.b[i];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const Window root = DefaultRootWindow(display);
    if (std::strcmp(argv[1], "grab") == 0) {
        XSetErrorHandler(TrapError);
        XGrabKey(display, XKeysymToKeycode(display, XK_w), Mod1Mask, root, False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display, False);
        std::puts(refused ? "refused" : "grabbed");
        std::fflush(stdout);
        Serve(display);
    } else if (std::strcmp(argv[1], "cover") == 0) {
        const int screen = DefaultScreen(display);
        const Window window =
            XCreateSimpleWindow(display, root, 0, 0, DisplayWidth(display, screen),
                                DisplayHeight(display, screen), 0, 0, WhitePixel(display, screen));
        XStoreName(display, window, "cover");
        XMapRaised(display, window);
        XSync(display, False);
        std::puts("covered");
        std::fflush(stdout);
        Serve(display);
    } else if (std::strcmp(argv[1], "startup") == 0) {
        ServeStartupMessages(display, root);
    } else if (std::strcmp(argv[1], "locks") == 0) {
        Window w1, w2;
        int x, y;
        unsigned state = 0;
        XQueryPointer(display, root, &w1, &w2, &x, &y, &x, &y, &state);
        std::printf("numlock=%d capslock=%d\n", (state & MaskOf(display, XK_Num_Lock)) ? 1 : 0,
                    (state & LockMask) ? 1 : 0);
    } else {
        return 2;
    }
    XCloseDisplay(display);
    return 0;
}
