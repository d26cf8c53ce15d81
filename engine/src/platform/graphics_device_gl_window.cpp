// Showing a double-buffered X window's frame a rectangle at a time. A swap
// shows the whole back buffer and leaves it undefined, so a frame that
// changed a few pixels costs the whole window's copy, and the next frame
// must be drawn whole off-screen and copied in again. Where GLX can copy
// part of the back buffer to the window without swapping
// (GLX_MESA_copy_sub_buffer, which Mesa's software rasterisers offer), the
// back buffer keeps every frame: the game draws straight into it and shows
// only what changed.

// The device's own types come before X's headers, whose macros (None,
// Always) would rename their constants.
#include "platform/graphics_device_gl_internal.h"
#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace VQ::gldevice {

namespace {

// What X does to a window whose pixels it does not keep: anything of these
// may have lost what the window showed.
bool damagesWindow(const SDL_Event& event)
{
    if (event.type != SDL_WINDOWEVENT)
        return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return true;
    default:
        return false;
    }
}

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

class WindowPresenterX11 : public WindowPresenter {
public:
    using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
    WindowPresenterX11(SDL_Window* window, Display* display, ::Window drawable, CopySubBuffer copy)
        : WindowPresenter(SDL_GetWindowID(window)), mWindow(window), mDisplay(display), mDrawable(drawable),
          mCopy(copy)
    {
    }
    // The window's own size, which the window system may not have made what
    // SDL asked (full screen without a window manager): a copy past its edge
    // is an X error.
    bool windowSize(uint32_t& width, uint32_t& height) override
    {
        IntSize size;
        if (!windowSystemSize(mWindow, size))
            return false;
        width = uint32_t(size.width);
        height = uint32_t(size.height);
        return true;
    }
    void show(int32_t x, int32_t y, uint32_t width, uint32_t height) override
    {
        mCopy(mDisplay, mDrawable, int(x), int(y), int(width), int(height));
    }

private:
    SDL_Window* mWindow;
    Display* mDisplay;
    ::Window mDrawable;
    CopySubBuffer mCopy;
};

#endif

WindowPresenter::WindowPresenter(uint32_t windowId) : mWindowId(windowId)
{
    SDL_AddEventWatch(&WindowPresenter::watch, this);
}

WindowPresenter::~WindowPresenter()
{
    SDL_DelEventWatch(&WindowPresenter::watch, this);
}

int WindowPresenter::watch(void* self, SDL_Event* event)
{
    auto* presenter = static_cast<WindowPresenter*>(self);
    if (!event)
        return 0;
    // Uncovered, the window kept nothing of what lay under the other one.
    if (event->type == SDL_SYSWMEVENT) {
        if (visibilityOf(*event, SDL_GetWindowFromID(presenter->mWindowId)) == 1)
            presenter->mDamaged = true;
    } else if (damagesWindow(*event) && event->window.windowID == presenter->mWindowId) {
        presenter->mDamaged = true;
    }
    return 0;
}

std::unique_ptr<WindowPresenter> WindowPresenter::forWindow(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    // Only a GLX context copies with GLX: SDL may have made an EGL one.
    using CurrentContext = void* (*)();
    using QueryExtensions = const char* (*)(Display*, int);
    auto current = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<WindowPresenterX11::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!current || !query || !copy || !current())
        return nullptr;
    const char* extensions = query(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::make_unique<WindowPresenterX11>(window, info.info.x11.display, info.info.x11.window, copy);
#else
    (void)window;
    return nullptr;
#endif
}

}  // namespace VQ::gldevice
