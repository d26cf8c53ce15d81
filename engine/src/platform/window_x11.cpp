// What the X server says of a window, where SDL only says what it asked
// for. Apart from the rest of the window code because X's headers define
// macros (None, Always) that rename constants of ours.

#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

namespace VQ {

bool windowSystemSize(SDL_Window* window, IntSize& out)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetGeometry = int (*)(Display*, ::Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    // Asked each frame: other drivers are not asked at all, as asking sets
    // SDL's error text.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || SDL_strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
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

}  // namespace VQ
