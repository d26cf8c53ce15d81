#pragma once
// Real windows on an X server of the test's own (Xvfb): the server, the
// windows it shows, their size hints and their pixels, and real pointer
// input through the XTEST extension (xdotool).

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace TestSupport {

constexpr const char* XVFB = "/usr/bin/Xvfb";
constexpr const char* XWININFO = "/usr/bin/xwininfo";
constexpr const char* XPROP = "/usr/bin/xprop";
constexpr const char* XWD = "/usr/bin/xwd";
constexpr const char* XDOTOOL = "/usr/bin/xdotool";

// True when every one of the tools is installed.
bool haveTools(const std::vector<const char*>& tools);

// An Xvfb server that lives as long as the object.
class XServer {
public:
    // `screen` as Xvfb takes it ("1280x800x24"); `extra` are more options
    // ("-retro" for the woven root of old).
    explicit XServer(const std::string& screen, const std::vector<std::string>& extra = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or "" when the server did not come up.
    const std::string& display() const { return mDisplay; }
    // Runs one of the X tools against this server.
    ProcessResult run(const char* tool, std::vector<std::string> args) const;

private:
    TempDir mDir;
    ChildProcess mServer;
    std::string mDisplay;
};

struct XWindow {
    std::string id;    // "0x..."
    std::string line;  // the window's line in xwininfo's tree (title, class)
    int x = 0;       // the client area on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;  // mapped, with every window above it
};

// The top-level window named `title`, waiting for it to appear while
// `owner` runs; an empty id when it does not.
XWindow findWindow(const XServer& server, const std::string& title, ChildProcess& owner);

// The window's client pixels as 0xRRGGBB, row by row (empty when they
// cannot be read).
std::vector<uint32_t> windowPixels(const XServer& server, const XWindow& window);
// The window's pixels once `settled` holds of them, or once only a hang is
// left: the X server draws what a program sent it when it gets to it, late
// on a busy machine. The last pixels read.
std::vector<uint32_t> settledPixels(const XServer& server, const XWindow& window,
                                    const std::function<bool(const std::vector<uint32_t>&)>& settled);

// Asks the window to close as a window manager does (WM_DELETE_WINDOW);
// false when the message could not be sent.
bool sendWindowClose(const XServer& server, const XWindow& window);

class GameSandbox;

// Points the sandbox's game at the server (the X11 video driver) with a
// fresh profile in full-screen or windowed form.
void showGameOn(GameSandbox& sandbox, const XServer& server, bool fullscreen);

}  // namespace TestSupport
