// What the X server says of a window, where SDL only says what it asked
// for, and the window manager's close seen from another thread. Apart from
// the rest of the window code because X's headers define macros (None,
// Always) that rename constants of ours.

#include "platform/window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <type_traits>

#include "lua_context.h"

namespace VQ {

namespace {

// When the main thread last read the window's events, in SDL's ticks.
std::atomic<uint64_t> gEventsReadAt{0};

// How long the main thread may leave the events unread before the watcher
// looks at them itself: several frames, so that it stays out of the way of
// a game that runs.
constexpr uint64_t UNREAD_MILLISECONDS = 300;
constexpr auto WATCH_INTERVAL = std::chrono::milliseconds(100);

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X display and id; false for other drivers, which are not
// asked at all (asking sets SDL's error text).
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || SDL_strcmp(driver, "x11") != 0)
        return false;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The X functions this layer calls, and X's thread lock, from the library
// SDL loaded (the engine does not link it). Looked up once, on first use:
// every caller has a window of SDL's X driver by then, so the library is
// loaded, and the table keeps it loaded so that its pointers stay good. The
// close watcher's thread reads the table too; a function-local static is
// filled once, safely.
struct XFunctions {
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XSelectInput) selectInput = nullptr;
    decltype(&XGetGeometry) getGeometry = nullptr;
    decltype(&XCheckIfEvent) checkIfEvent = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XFree) free = nullptr;
    // Set by XInitThreads, which SDL (or X's library itself) calls before
    // the display opens; without it X may not be called from two threads.
    void* const* globalLock = nullptr;
};

XFunctions loadXFunctions()
{
    XFunctions x;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return x;
    const auto find = [library](auto& pointer, const char* name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library, name));
    };
    find(x.getWindowAttributes, "XGetWindowAttributes");
    find(x.selectInput, "XSelectInput");
    find(x.getGeometry, "XGetGeometry");
    find(x.checkIfEvent, "XCheckIfEvent");
    find(x.internAtom, "XInternAtom");
    find(x.getWindowProperty, "XGetWindowProperty");
    find(x.sendEvent, "XSendEvent");
    find(x.flush, "XFlush");
    find(x.free, "XFree");
    find(x.globalLock, "_Xglobal_lock");
    return x;
}

// The table, or null when the library lacks any of it.
const XFunctions* xFunctions()
{
    static const XFunctions x = loadXFunctions();
    const bool complete = x.getWindowAttributes && x.selectInput && x.getGeometry && x.checkIfEvent &&
                          x.internAtom && x.getWindowProperty && x.sendEvent && x.flush && x.free && x.globalLock;
    return complete ? &x : nullptr;
}
#endif

}  // namespace
bool watchVisibility(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    const XFunctions* x = xFunctions();
    XWindowAttributes now;
    if (!x || !x->getWindowAttributes(info.info.x11.display, info.info.x11.window, &now))
        return false;
    // Added to what SDL asked of the window, which X keeps per client.
    x->selectInput(info.info.x11.display, info.info.x11.window, now.your_event_mask | VisibilityChangeMask);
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
    // Asked each frame.
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    const XFunctions* x = xFunctions();
    if (!x)
        return false;
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!x->getGeometry(info.info.x11.display, info.info.x11.window, &root, &left, &top, &width, &height, &border,
                        &depth))
        return false;
    out = {int(width), int(height)};
    return true;
#else
    (void)window;
    (void)out;
    return false;
#endif
}

struct CloseWatcher::Connection {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window window = 0;
    Atom protocols = 0;
    Atom deleteWindow = 0;
    decltype(&XCheckIfEvent) checkIfEvent = nullptr;

    // Called by X with the connection locked: it may not call X.
    static Bool isClose(Display*, XEvent* event, XPointer self)
    {
        const auto* connection = reinterpret_cast<const Connection*>(self);
        const XClientMessageEvent& message = event->xclient;
        return event->type == ClientMessage && message.window == connection->window &&
               message.message_type == connection->protocols && message.format == 32 &&
               Atom(message.data.l[0]) == connection->deleteWindow;
    }
#endif
};

std::unique_ptr<CloseWatcher> CloseWatcher::start(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return nullptr;
    const XFunctions* x = xFunctions();
    if (!x || !*x->globalLock)
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = info.info.x11.display;
    connection->window = info.info.x11.window;
    connection->checkIfEvent = x->checkIfEvent;
    connection->protocols = x->internAtom(connection->display, "WM_PROTOCOLS", False);
    connection->deleteWindow = x->internAtom(connection->display, "WM_DELETE_WINDOW", False);
    return std::unique_ptr<CloseWatcher>(new CloseWatcher(std::move(connection)));
#else
    (void)window;
    return nullptr;
#endif
}

CloseWatcher::CloseWatcher(std::unique_ptr<Connection> connection) : mConnection(std::move(connection))
{
    // Without its thread the close is seen when the main thread next reads
    // its events, as on every other video driver.
    mThread.start("close-watch", [this] { run(); });
}

CloseWatcher::~CloseWatcher()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

void CloseWatcher::run()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    std::unique_lock<std::mutex> guard(mLock);
    while (!mWake.wait_for(guard, WATCH_INTERVAL, [this] { return mStopping; })) {
        if (SDL_GetTicks64() - gEventsReadAt.load(std::memory_order_relaxed) < UNREAD_MILLISECONDS)
            continue;
        XEvent event;
        if (!mConnection->checkIfEvent(mConnection->display, &event, Connection::isClose,
                                       reinterpret_cast<XPointer>(mConnection.get())))
            continue;
        stopScripts(true);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
#endif
}

void noteEventsRead()
{
    gEventsReadAt.store(SDL_GetTicks64(), std::memory_order_relaxed);
}

bool requestFrameExtents(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, info))
        return false;
    const XFunctions* x = xFunctions();
    if (!x)
        return false;
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    const ::Atom request = x->internAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    // Only a window manager that says it answers is asked: without one the
    // answer would be waited for in vain.
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (x->getWindowProperty(display, root, x->internAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                    &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const ::Atom*>(data);
        offered = format == 32 && std::find(atoms, atoms + count, request) != atoms + count;
        x->free(data);
    }
    if (!offered)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    x->sendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    x->flush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace VQ
