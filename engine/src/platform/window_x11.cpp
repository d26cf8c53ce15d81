// What the X server says of a window, where SDL only says what it asked
// for. Apart from the rest of the window code because X's headers define
// macros (None, Always) that rename constants of ours.

#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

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

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    // Other drivers are not asked at all, as asking sets SDL's error text.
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
    // Asked each frame.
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

}  // namespace VQ
