// What the X server says of a window, where SDL only says what it asked
// for. Apart from the rest of the window code because X's headers define
// macros (None, Always) that rename constants of ours.

#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <algorithm>

namespace VQ {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X display and window of an X11 window. Asked each frame: other
// drivers are not asked at all, as asking sets SDL's error text.
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || SDL_strcmp(driver, "x11") != 0)
        return false;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace
#endif

bool windowSystemSize(SDL_Window* window, IntSize& out)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetGeometry = int (*)(Display*, ::Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    // X's library is loaded by now, by SDL, and stays loaded while SDL is.
    static const GetGeometry geometry = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        auto found = x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
        if (x11)
            dlclose(x11);
        return found;
    }();
    if (!geometry)
        return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    out = {int(width), int(height)};
    return true;
#else
    (void)window;
    (void)out;
    return false;
#endif
}

bool requestFrameExtents(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    using InternAtom = ::Atom (*)(Display*, const char*, int);
    using GetProperty = int (*)(Display*, ::Window, ::Atom, long, long, int, ::Atom, ::Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using SendEvent = int (*)(Display*, ::Window, int, long, XEvent*);
    using Flush = int (*)(Display*);
    using Free = int (*)(void*);
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11)
        return false;
    const auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    const auto sendEvent = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
    const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    const auto xFree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    dlclose(x11);
    if (!internAtom || !getProperty || !sendEvent || !flush || !xFree)
        return false;
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    const ::Atom request = internAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    // Only a window manager that says it answers is asked: without one the
    // answer would be waited for in vain.
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (getProperty(display, root, internAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                    &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const ::Atom*>(data);
        offered = format == 32 && std::find(atoms, atoms + count, request) != atoms + count;
        xFree(data);
    }
    if (!offered)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    sendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    flush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace VQ
