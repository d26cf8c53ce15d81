#pragma once
// The program's one window over SDL2, with its OpenGL 3.3 core context, the
// display metrics the shell sizes it from, and the message pump that turns
// SDL's events into the window messages the shell's window procedure handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/close_watcher.h"

struct SDL_Window;
union SDL_Event;

namespace VQ {

struct IntSize {
    int width = 0;
    int height = 0;
};

struct IntPoint {
    int x = 0;
    int y = 0;
};

struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The frame thickness and caption height of a decorated window, in pixels.
struct FrameMetrics {
    int frame = 0;
    int caption = 0;
};

// Used before a window exists: the size of an ordinary desktop decoration.
constexpr FrameMetrics DEFAULT_FRAME_METRICS{4, 23};

// Brings SDL's video up once (later calls do nothing); false with SDL's
// reason when it cannot. `windowClass` names the program to the window
// manager (the X11 class of its windows).
bool initVideo(const std::string& windowClass, std::string* error);

IntSize desktopSize();
// True on a video driver with no screen (offscreen, dummy), whose desktop
// is a fixed placeholder.
bool headlessDisplay();
// The part of the desktop not covered by panels (the whole desktop when the
// system cannot say).
IntRect workArea();

// The size of the window's client area as the window system has made it.
// SDL takes a size it asked for as granted: full screen on an X server
// without a window manager leaves the window as it was, yet SDL then gives
// the desktop's size for it, and a frame drawn at that size is cut and
// shifted against the pointer.
IntSize clientSizeOf(SDL_Window* window);
// The same from the window system itself; false where it cannot tell (any
// video driver but X11), when SDL's own size is all there is.
bool windowSystemSize(SDL_Window* window, IntSize& out);
// Has the window system say when the window is wholly covered and when it
// can be seen again (on X, VisibilityNotify, which SDL does not pass on);
// false where it cannot.
bool watchVisibility(SDL_Window* window);
// Of an SDL event: 0 when it says a window (`window`, when given) became
// wholly covered, 1 when it can be seen again, -1 when it says neither.
int visibilityOf(const SDL_Event& event, SDL_Window* window = nullptr);

// Asks the window manager to tell the decorations it will give the window
// before the window is mapped; false where it cannot be asked (another
// video driver, or no window manager that offers it).
bool requestFrameExtents(SDL_Window* window);

// The messages the window procedure handles. Values other than the type are
// kept in the Windows layout (sizes packed into `lParam`, flags in `wParam`)
// so that the procedure reads like its table.
enum class WindowMessageType {
    None,      // an event the procedure does not handle (input, ...)
    Destroy,   // the window is being closed, or the process was asked to end
    Size,      // wParam: SIZE_*; lParam: width | height << 16
    Activate,  // wParam: non-zero when the window became active
    ActivateApp,
    NcActivate,
    Paint,
    SetCursor,  // the pointer moved over the client area
    SysCommand,  // wParam: SC_*
    Quit,       // posted by the procedure; ends the loop
    // Not Windows': wParam non-zero when the window system says the window
    // is wholly covered, zero when some of it can be seen again.
    Covered,
    // Not Windows': wParam non-zero when the window is mapped, zero when it
    // is unmapped (hidden, or minimised to an icon).
    Mapped,
};

constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
constexpr uintptr_t SC_MINIMIZE = 0xF020;
constexpr uintptr_t SC_RESTORE = 0xF120;

struct WindowMessage {
    WindowMessageType type = WindowMessageType::None;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Creates the window, hidden until showFirst, with its client area at
    // (x, y) and its GL context, current on this thread.
    // False with SDL's reason when either cannot be made.
    bool create(const std::string& title, int x, int y, int width, int height, std::string* error);
    void destroy();
    bool exists() const { return mWindow != nullptr; }
    SDL_Window* handle() const { return mWindow; }

    // The decorations of this window as the window manager reports them,
    // else the defaults.
    FrameMetrics frameMetrics() const;
    // Before the first show: the window manager is asked for the
    // decorations, and its answer waited for a short while, so that the
    // window is fitted with them before it appears.
    void learnFrameMetrics();

    // Windowed form: decorated, the outer top-left corner at (x, y), the
    // client area width x height.
    void setWindowed(int x, int y, int width, int height);
    // Full-screen form over the desktop, when the window manager grants it;
    // `clientSize` tells what the window has. Set before the first show, it
    // gives the window the desktop's size and place as well.
    void setFullscreen();
    // The first time on screen, in the form last set: the window is mapped
    // and `picture` puts a frame in it at once (black when it is null or
    // returns false); then what the window manager does with the form is
    // waited for a short while. Once only; later forms show the window as
    // they are set.
    void showFirst(const std::function<bool()>& picture);
    bool shownOnce() const { return mShownOnce; }
    IntSize clientSize() const { return clientSizeOf(mWindow); }
    // The outer top-left corner.
    IntRect outerRect() const;
    // The client sizes the window manager may give the window (no maximum
    // when either maximum is 0).
    void setSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);

    void restore();
    void minimise();
    // How many times minimise was asked (tests of the activation path; a
    // window manager may not honour the request).
    int minimiseRequests() const { return mMinimiseRequests; }
    void raise();
    bool isMinimised() const;
    void setTitle(const std::string& title);

    // Hides the system cursor over the window while `hidden`.
    void setCursorHidden(bool hidden);
    // The screen saver and display sleep are held off while not allowed.
    void setScreenSaverAllowed(bool allowed);

private:
    void waitForFullscreen();
    void presentBlack();

    SDL_Window* mWindow = nullptr;
    int mMinimiseRequests = 0;
    void* mContext = nullptr;
    // The decorations of the plain window, once the window manager told them.
    mutable FrameMetrics mFrameMetrics;
    mutable bool mFramed = false;
    bool mShownOnce = false;
    bool mCursorHidden = false;
    std::unique_ptr<CloseWatcher> mCloseWatcher;
};

// Appends a message that the next `peekMessage` hands out before any new
// event (the quit message, the activation messages of one focus change).
void postMessage(const WindowMessage& message);
// Takes one message: a posted one first, else one SDL event, translated
// (input events also update the input state, platform/input_sdl.h). False
// when nothing is pending.
bool peekMessage(WindowMessage& out);
// As peekMessage, but waits up to `milliseconds` for one to come; false
// when none did.
bool waitMessage(WindowMessage& out, unsigned milliseconds);
// Drops posted messages and SDL's queued events (tests).
void clearMessages();

}  // namespace VQ
