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

// A function of X's library, which SDL has loaded by now and keeps loaded
// while it runs.
template <class F>
F xFunction(const char* name)
{
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    auto found = x11 ? reinterpret_cast<F>(dlsym(x11, name)) : nullptr;
    if (x11)
        dlclose(x11);
    return found;
}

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

bool watchVisibility(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
    using SelectInput = int (*)(Display*, ::Window, long);
    static const auto attributes = xFunction<GetAttributes>("XGetWindowAttributes");
    static const auto select = xFunction<SelectInput>("XSelectInput");
    XWindowAttributes now;
    if (!attributes || !select || !attributes(info.info.x11.display, info.info.x11.window, &now))
        return false;
    // Added to what SDL asked of the window, which X keeps per client.
    select(info.info.x11.display, info.info.x11.window, now.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    (void)window;
    return false;
#endif
}

int visibilityOf(const SDL_Event& event, SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return -1;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != VisibilityNotify)
        return -1;
    SDL_SysWMinfo info;
    if (window && (!x11Info(window, info) || info.info.x11.window != x.xvisibility.window))
        return -1;
    return x.xvisibility.state == VisibilityFullyObscured ? 0 : 1;
#else
    (void)event;
    (void)window;
    return -1;
#endif
}

bool windowSystemSize(SDL_Window* window, IntSize& out)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetGeometry = int (*)(Display*, ::Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    static const auto geometry = xFunction<GetGeometry>("XGetGeometry");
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
