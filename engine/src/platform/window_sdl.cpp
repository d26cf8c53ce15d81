#include "platform/window_sdl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include "lua_context.h"
#include "platform/input_sdl.h"

namespace VQ {

namespace {

std::deque<WindowMessage> gPosted;
// How long a first show waits for the window manager's frame.
constexpr Uint32 FRAME_WAIT_MILLISECONDS = 250;
// Set by SIGHUP, which SDL does not turn into a quit as it does SIGINT and
// SIGTERM.
volatile sig_atomic_t gHangup = 0;

void onHangup(int)
{
    gHangup = 1;
    VQ::stopScripts(true);
}

// SDL's own handlers of SIGINT and SIGTERM, which post the quit.
struct sigaction gSdlInterrupt{};
struct sigaction gSdlTerminate{};

// The game may be in a runaway script (start-up runs every level's script
// on the main thread, a loading job others): the quit is only seen once it
// ends, so scripts are stopped first.
void onCloseSignal(int signal)
{
    VQ::stopScripts(true);
    const struct sigaction& sdl = signal == SIGINT ? gSdlInterrupt : gSdlTerminate;
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
        sdl.sa_handler(signal);
}

void stopScriptsOnClose()
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction& sdl = signal == SIGINT ? gSdlInterrupt : gSdlTerminate;
        // Only where SDL took the signal over: otherwise its default ends
        // the process anyway, or someone asked it ignored.
        if (sigaction(signal, nullptr, &sdl) != 0 || sdl.sa_handler == SIG_DFL || sdl.sa_handler == SIG_IGN ||
            sdl.sa_handler == onCloseSignal || (sdl.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction action = sdl;
        action.sa_handler = onCloseSignal;
        sigaction(signal, &action, nullptr);
    }
}

// The terminal that started the game closed: the game ends the orderly way,
// unless it was started to ignore that (nohup).
void catchHangup()
{
    struct sigaction old{};
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    struct sigaction action{};
    action.sa_handler = onHangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

WindowMessage makeMessage(WindowMessageType type, uintptr_t wParam = 0, intptr_t lParam = 0)
{
    WindowMessage message;
    message.type = type;
    message.wParam = wParam;
    message.lParam = lParam;
    return message;
}

intptr_t packSize(int width, int height)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(width) & 0xFFFF) |
                                 ((static_cast<uint32_t>(height) & 0xFFFF) << 16));
}

// A focus change arrives as one event; Windows tells the three parts of
// activation separately, in this order.
void postActivation(bool active)
{
    const uintptr_t flag = active ? 1 : 0;
    if (active) {
        gPosted.push_back(makeMessage(WindowMessageType::ActivateApp, flag));
        gPosted.push_back(makeMessage(WindowMessageType::NcActivate, flag));
        gPosted.push_back(makeMessage(WindowMessageType::Activate, flag));
    } else {
        gPosted.push_back(makeMessage(WindowMessageType::NcActivate, flag));
        gPosted.push_back(makeMessage(WindowMessageType::Activate, flag));
        gPosted.push_back(makeMessage(WindowMessageType::ActivateApp, flag));
    }
}

WindowMessage translateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return makeMessage(WindowMessageType::Destroy);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
        // The size SDL tells with a change is the one it asked for, which
        // full screen without a window manager never gets.
        const IntSize size = clientSizeOf(SDL_GetWindowFromID(event.windowID));
        const bool maximised = event.event == SDL_WINDOWEVENT_MAXIMIZED;
        return makeMessage(WindowMessageType::Size, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                           packSize(size.width, size.height));
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        return makeMessage(WindowMessageType::Size, SIZE_MINIMIZED, 0);
    case SDL_WINDOWEVENT_EXPOSED:
        return makeMessage(WindowMessageType::Paint);
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        return makeMessage(WindowMessageType::Mapped, event.event == SDL_WINDOWEVENT_SHOWN ? 1 : 0);
    case SDL_WINDOWEVENT_ENTER:
        return makeMessage(WindowMessageType::SetCursor);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        postActivation(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        WindowMessage first = gPosted.front();
        gPosted.pop_front();
        return first;
    }
    default:
        return makeMessage(WindowMessageType::None);
    }
}

WindowMessage translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // SIGINT and SIGTERM arrive here (SIGHUP through peekMessage): end
        // the way closing the window does, so nothing the close saves is
        // lost.
        return makeMessage(WindowMessageType::Destroy);
    case SDL_WINDOWEVENT:
        return translateWindowEvent(event.window);
    case SDL_SYSWMEVENT: {
        const int seen = visibilityOf(event);
        return makeMessage(seen < 0 ? WindowMessageType::None : WindowMessageType::Covered, seen == 0 ? 1 : 0);
    }
    case SDL_MOUSEMOTION:
        handleInputEvent(event);
        return makeMessage(WindowMessageType::SetCursor);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        handleInputEvent(event);
        return makeMessage(WindowMessageType::None);
    default:
        return makeMessage(WindowMessageType::None);
    }
}

// The decorations as SDL last heard of them from the window manager;
// false while it has not told them (or there is no window manager). One
// frame thickness serves all four sides: the thickest, so that a window
// manager with a broad bottom edge (a resize handle) still sees the whole
// window fit.
bool bordersOf(SDL_Window* window, FrameMetrics& out)
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top <= 0)
        return false;
    const int frame = std::max({left, right, bottom});
    out = {frame, std::max(top - frame, 0)};
    return true;
}

// Reads what the window manager has sent until `done` holds or a short
// while has passed. The events stay queued for the message loop.
void pumpUntil(const std::function<bool()>& done)
{
    const Uint32 deadline = SDL_GetTicks() + FRAME_WAIT_MILLISECONDS;
    while (!done() && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        SDL_Delay(5);
        SDL_PumpEvents();
    }
}

}  // namespace

bool initVideo(const std::string& windowClass, std::string* error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // SDL reads the class when its video starts.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    catchHangup();
    stopScriptsOnClose();
    return true;
}

IntSize clientSizeOf(SDL_Window* window)
{
    IntSize size;
    if (!window || windowSystemSize(window, size))
        return size;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)
        SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    else
        SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}

IntSize desktopSize()
{
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {mode.w, mode.h};
}

bool headlessDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

IntRect workArea()
{
    SDL_Rect rect{};
    if (SDL_GetDisplayUsableBounds(0, &rect) == 0 && rect.w > 0 && rect.h > 0)
        return {rect.x, rect.y, rect.w, rect.h};
    const IntSize desktop = desktopSize();
    return {0, 0, desktop.width, desktop.height};
}

SdlWindow::~SdlWindow()
{
    destroy();
}

bool SdlWindow::create(const std::string& title, int x, int y, int width, int height, std::string* error)
{
    destroy();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Hidden until it has its size, its place and a first picture (see
    // showFirst). Resizable so that the window manager
    // can honour the size limits (a fixed window would carry the window
    // manager a minimum equal to its maximum, so nothing could make it fit).
    mWindow = SDL_CreateWindow(title.c_str(), x, y, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!mWindow) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        if (error)
            *error = SDL_GetError();
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    mCloseWatcher = CloseWatcher::start(mWindow);
    watchVisibility(mWindow);
    return true;
}

void SdlWindow::destroy()
{
    mCloseWatcher.reset();
    mFramed = false;
    mShownOnce = false;
    if (mContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
        mContext = nullptr;
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

FrameMetrics SdlWindow::frameMetrics() const
{
    if (mFramed)
        return mFrameMetrics;
    FrameMetrics metrics;
    if (!mWindow || !bordersOf(mWindow, metrics))
        return DEFAULT_FRAME_METRICS;
    // A maximised or full-screen window loses borders that come back when
    // it is restored: only the plain window's are kept, and kept for good,
    // as a restore is sized before the window manager has put them back.
    if ((SDL_GetWindowFlags(mWindow) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) == 0) {
        mFrameMetrics = metrics;
        mFramed = true;
    }
    return metrics;
}

void SdlWindow::learnFrameMetrics()
{
    if (!mWindow || mShownOnce || mFramed || !requestFrameExtents(mWindow))
        return;
    pumpUntil([this] {
        FrameMetrics metrics;
        return bordersOf(mWindow, metrics);
    });
}

void SdlWindow::setWindowed(int x, int y, int width, int height)
{
    if (!mWindow)
        return;
    SDL_SetWindowFullscreen(mWindow, 0);
    SDL_SetWindowBordered(mWindow, SDL_TRUE);
    SDL_SetWindowSize(mWindow, width, height);
    // SDL places the client by the borders it last heard of: leaving full
    // screen or a maximised form, those are the bare ones until the window
    // manager has framed the window again.
    if (mFramed && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN)) {
        pumpUntil([this] {
            FrameMetrics now;
            return bordersOf(mWindow, now) && now.frame == mFrameMetrics.frame &&
                   now.caption == mFrameMetrics.caption;
        });
    }
    // SDL places the client area; the shell gives the outer corner.
    const FrameMetrics metrics = frameMetrics();
    SDL_SetWindowPosition(mWindow, x + metrics.frame, y + metrics.frame + metrics.caption);
    if (mShownOnce)
        SDL_ShowWindow(mWindow);
}

void SdlWindow::setFullscreen()
{
    if (!mWindow)
        return;
    if (!mShownOnce) {
        // Not yet on screen: laid over the whole desktop now, so that it is
        // first mapped at the size full screen gives, with a window manager
        // (which makes it full screen as it maps it) or without one (which
        // keeps the size and place it is given).
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(0, &desktop) == 0) {
            SDL_SetWindowPosition(mWindow, desktop.x, desktop.y);
            SDL_SetWindowSize(mWindow, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(mWindow);
    waitForFullscreen();
}

// The window manager grants full screen in its own time, and SDL tells
// nothing when it does (it took the desktop's size as the window's
// already): the size is waited for, a short while, as without a window
// manager it never comes.
void SdlWindow::waitForFullscreen()
{
    const IntSize desktop = desktopSize();
    pumpUntil([this, desktop] {
        const IntSize now = clientSize();
        return now.width == desktop.width && now.height == desktop.height;
    });
}

void SdlWindow::showFirst(const std::function<bool()>& picture)
{
    if (!mWindow || mShownOnce)
        return;
    mShownOnce = true;
    SDL_ShowWindow(mWindow);
    // Mapped without a background, an X window shows whatever lay under
    // it until something is drawn: the picture goes in at once.
    if (mContext && !(picture && picture()))
        presentBlack();
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) {
        waitForFullscreen();
        return;
    }
    // The window manager tells the size of its decorations only once it has
    // framed the window; the window is fitted to the screen with them.
    // Without a window manager no answer comes, and the wait is short.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0)
        return;
    pumpUntil([this] {
        FrameMetrics metrics;
        return bordersOf(mWindow, metrics);
    });
}

// A window shown before anything is drawn: black, not the desktop.
void SdlWindow::presentBlack()
{
    GLint framebuffer = 0;
    GLfloat clearColour[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(mWindow);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

IntRect SdlWindow::outerRect() const
{
    IntRect rect;
    if (!mWindow)
        return rect;
    SDL_GetWindowPosition(mWindow, &rect.x, &rect.y);
    SDL_GetWindowSize(mWindow, &rect.width, &rect.height);
    const FrameMetrics metrics = frameMetrics();
    rect.x -= metrics.frame;
    rect.y -= metrics.frame + metrics.caption;
    rect.width += 2 * metrics.frame;
    rect.height += 2 * metrics.frame + metrics.caption;
    return rect;
}

void SdlWindow::setSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (!mWindow)
        return;
    const bool bounded = maxWidth > 0 && maxHeight > 0;
    if (bounded) {
        // A work area smaller than the least size still gives a window
        // that fits it.
        minWidth = std::min(minWidth, maxWidth);
        minHeight = std::min(minHeight, maxHeight);
    }
    // SDL refuses a minimum above the maximum it holds and a maximum below
    // its minimum: whichever way the limits move, one of the first two
    // calls holds and the last one settles the minimum.
    SDL_SetWindowMinimumSize(mWindow, minWidth, minHeight);
    SDL_SetWindowMaximumSize(mWindow, bounded ? maxWidth : 16384, bounded ? maxHeight : 16384);
    SDL_SetWindowMinimumSize(mWindow, minWidth, minHeight);
}

void SdlWindow::restore()
{
    if (mWindow)
        SDL_RestoreWindow(mWindow);
}

void SdlWindow::minimise()
{
    ++mMinimiseRequests;
    if (mWindow)
        SDL_MinimizeWindow(mWindow);
}

void SdlWindow::raise()
{
    if (mWindow)
        SDL_RaiseWindow(mWindow);
}

bool SdlWindow::isMinimised() const
{
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlWindow::setTitle(const std::string& title)
{
    if (mWindow)
        SDL_SetWindowTitle(mWindow, title.c_str());
}

void SdlWindow::setCursorHidden(bool hidden)
{
    if (hidden == mCursorHidden)
        return;
    mCursorHidden = hidden;
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

void SdlWindow::setScreenSaverAllowed(bool allowed)
{
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void postMessage(const WindowMessage& message)
{
    gPosted.push_back(message);
}

namespace {

// A posted message or a hang-up, before any event.
bool takePosted(WindowMessage& out)
{
    if (!gPosted.empty()) {
        out = gPosted.front();
        gPosted.pop_front();
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    if (gHangup) {
        gHangup = 0;
        out = makeMessage(WindowMessageType::Destroy);
        return true;
    }
    noteEventsRead();
    return false;
}

}  // namespace

bool peekMessage(WindowMessage& out)
{
    if (takePosted(out))
        return true;
    SDL_Event event;
    if (!SDL_WasInit(SDL_INIT_EVENTS) || SDL_PollEvent(&event) == 0)
        return false;
    out = translateEvent(event);
    return true;
}

bool waitMessage(WindowMessage& out, unsigned milliseconds)
{
    if (takePosted(out))
        return true;
    SDL_Event event;
    if (!SDL_WasInit(SDL_INIT_EVENTS) || SDL_WaitEventTimeout(&event, int(milliseconds)) == 0)
        return false;
    out = translateEvent(event);
    return true;
}

void clearMessages()
{
    gPosted.clear();
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace VQ
