// Apart from the rest of the X helpers: X's headers define macros (None,
// Status) that other test code uses as names.

#include "support/x_display.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

namespace TestSupport {

bool sendWindowClose(const XServer& server, const XWindow& window)
{
    // X's library is loaded by hand: the tests do not link it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, ::Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    Display* display = openDisplay && internAtom && sendEvent && sync && closeDisplay
                           ? openDisplay(server.display().c_str())
                           : nullptr;
    if (display) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = ::Window(std::strtoul(window.id.c_str(), nullptr, 16));
        event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = sendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
        sync(display, False);
        closeDisplay(display);
    }
    dlclose(x11);
    return sent;
}

}  // namespace TestSupport
