#include "shell.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "application.h"
#include "config_manager.h"
#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "memory_manager.h"
#include "platform/console_output.h"
#include "platform/free_memory.h"
#include "platform/performance_counter.h"
#include "platform/regular_file.h"
#include "platform/single_instance_posix.h"
#include "render_system.h"
#include "script_watchdog.h"
#include "size_fit.h"
#include "utils.h"

namespace VQ {

namespace {

constexpr const char* CONTENT_ROOT = "./media/";
constexpr const char* WINDOW_CLASS = "Brightvale";
constexpr const char* RESOLUTION_FILE = "resolution.txt";
constexpr size_t RESOLUTION_LINE_BUFFER = 64;
// Far more than two sizes and their blanks take.
constexpr size_t RESOLUTION_FILE_MAX_BYTES = 4096;

// Never deleted once the lock is taken: the process's end lets go of the
// lock and the socket. Closing the lock file on the way out would wait on
// its folder (a network folder whose server went away holds close() until
// it answers), and the save writer's thread may be in the lock's check.
SingleInstance* gInstance = nullptr;

MainWindow& mainWindow()
{
    return *application()->window;
}

// One line as a 64-character line buffer reads it (at most 63 characters,
// or up to and including the line feed); "" at the end of the text.
std::string readLine(const std::string& text, size_t& pos)
{
    const size_t start = pos;
    while (pos < text.size() && pos - start < RESOLUTION_LINE_BUFFER - 1) {
        if (text[pos++] == '\n')
            break;
    }
    return text.substr(start, pos - start);
}

// One line of "resolution.txt" as a size: a whole number and nothing else
// but blanks. Read by atoi, "1e9" was a size of 1 without a word, and a
// number past int's range undefined.
bool parseSizeLine(const std::string& line, int& out)
{
    const char* begin = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    if (*end != '\0')
        return false;
    out = static_cast<int>(value);
    return true;
}

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

uint64_t tickCountMilliseconds()
{
    return performanceCounter() * 1000 / performanceFrequency();
}

// The window's size is worked out again at every reset of the window (and
// twice when the window manager's frame was guessed wrong): a warning on
// the same file says nothing new the second time.
void warnOnceAboutTheSize(const std::string& warning)
{
    static std::set<std::string> given;
    if (given.insert(warning).second)
        log(warning);
}

// The text of "resolution.txt", when it is a regular file of at most
// RESOLUTION_FILE_MAX_BYTES: a named pipe or a device would hold the start
// for ever, and a file of gigabytes be read whole for its first two lines.
std::optional<std::string> readResolutionFile()
{
    RegularFile file = openRegularFile(RESOLUTION_FILE);
    if (file.fd < 0) {
        if (!file.refused.empty())
            warnOnceAboutTheSize(
                formatString("WARNING: %s is not a file (%s); it is ignored", RESOLUTION_FILE, file.refused.c_str()));
        return std::nullopt;
    }
    if (file.size > static_cast<long long>(RESOLUTION_FILE_MAX_BYTES)) {
        warnOnceAboutTheSize(formatString("WARNING: %s holds %lld bytes, more than two sizes take (%zu at most); it is ignored",
                                          RESOLUTION_FILE, file.size, RESOLUTION_FILE_MAX_BYTES));
        return std::nullopt;
    }
    return file.readAll();
}

void minimiseIfFullscreen(bool fullscreen)
{
    if (fullscreen)
        windowProc({WindowMessageType::SysCommand, SC_MINIMIZE, 0});
}

// The centred place puts a window as tall as the work area a frame's
// width past its bottom edge, and a window kept where it was may hang off
// it: the whole window goes back onto the work area (its top-left corner
// first, when it is larger).
IntPoint keepInWorkArea(IntPoint position, IntSize windowSize)
{
    const IntRect area = workArea();
    position.x = std::max(std::min(position.x, area.x + area.width - windowSize.width), area.x);
    position.y = std::max(std::min(position.y, area.y + area.height - windowSize.height), area.y);
    return position;
}

void activateIfComplete()
{
    Application* app = application();
    if (!app->active && shellState().activationFlags == ACTIVATION_ALL)
        app->onActivate();
}

// The decorations the windowed size was last fitted with.
FrameMetrics gFittedWith = DEFAULT_FRAME_METRICS;

}  // namespace

ShellState& shellState()
{
    static ShellState state;
    return state;
}

std::string versionString()
{
    return "v1.1";
}

WindowSizeResult computeWindowSizeFrom(const WindowSizeInputs& in)
{
    WindowSizeResult result;
    if (in.fullscreen) {
        result.renderSize = in.desktop;
        result.windowSize = in.desktop;
        return result;
    }

    const int configuredWidth = std::max(in.configuredWidth, 1);
    const int configuredHeight = std::max(in.configuredHeight, 1);
    const float aspect = static_cast<float>(configuredWidth) / static_cast<float>(configuredHeight);
    const int frame = in.metrics.frame;
    const int caption = in.metrics.caption;
    const int availableWidth = in.workArea.width - 2 * frame;
    const int availableHeight = in.workArea.height - 2 * frame - caption;
    // A work area smaller than the decorations still gives a window.
    const int w = std::max(std::min(availableWidth, configuredWidth), 1);
    const int h = std::max(std::min(availableHeight, configuredHeight), 1);
    const float availableAspect = static_cast<float>(w) / static_cast<float>(h);

    IntSize size;
    bool decided = false;
    if (in.resolutionFile) {
        size_t pos = 0;
        const std::string lines[2] = {readLine(*in.resolutionFile, pos), readLine(*in.resolutionFile, pos)};
        int first = 0;
        int second = 0;
        const bool numbers = parseSizeLine(lines[0], first) && parseSizeLine(lines[1], second);
        if (configuredWidth > configuredHeight)
            size = {first, second};
        else
            size = {second, first};
        // A zero or negative side would make a window that cannot be seen.
        if (!numbers || size.width < 1 || size.height < 1) {
            result.resolutionFileIgnored = true;
            result.ignoredLines[0] = withoutLineEnd(lines[0]);
            result.ignoredLines[1] = withoutLineEnd(lines[1]);
        } else {
            decided = true;
            // No window can be larger than the screen, and a device that
            // large cannot be made: the file asks for more than fits.
            const IntSize room =
                in.headless ? HEADLESS_ROOM : IntSize{std::max(availableWidth, 1), std::max(availableHeight, 1)};
            result.resolutionFit = fitSize(size, room);
            size = result.resolutionFit.made;
        }
    }
    if (!decided) {
        if (configuredWidth <= availableWidth && configuredHeight <= availableHeight) {
            size = {configuredWidth, configuredHeight};
        } else if (in.fullscreenFitType == 1) {
            const float a = std::min(std::max(availableAspect, in.fullscreenMinimalAspect), aspect);
            if (a <= availableAspect)
                size = {static_cast<int>(a * static_cast<float>(h)), h};
            else
                size = {w, static_cast<int>(static_cast<float>(w) / a)};
        } else if (aspect < availableAspect) {
            size = {static_cast<int>(aspect * static_cast<float>(h)), h};
        } else {
            size = {w, static_cast<int>(static_cast<float>(w) / aspect)};
        }
        size = {std::max(size.width, 1), std::max(size.height, 1)};
    }

    result.renderSize = size;
    result.windowSize = {size.width + 2 * frame, size.height + 2 * frame + caption};
    result.position.x = in.workArea.width / 2 + in.workArea.x - size.width / 2;
    result.position.y = in.workArea.height / 2 - caption / 2 + in.workArea.y - size.height / 2;
    return result;
}

void computeWindowSize(IntPoint* position, IntSize* renderSize, IntSize* windowSize)
{
    ShellState& shell = shellState();
    WindowSizeInputs in;
    in.fullscreen = shell.fullscreen;
    in.desktop = desktopSize();
    if (const Platform* platform = ConfigManager::instance()->currentPlatform()) {
        in.configuredWidth = platform->width;
        in.configuredHeight = platform->height;
        in.fullscreenFitType = platform->fullscreenFitType;
        in.fullscreenMinimalAspect = platform->fullscreenMinimalAspect;
    }
    in.workArea = workArea();
    in.metrics = mainWindow().handle.frameMetrics();
    if (!in.fullscreen)
        in.resolutionFile = readResolutionFile();
    in.headless = headlessDisplay();

    const WindowSizeResult result = computeWindowSizeFrom(in);
    if (result.resolutionFileIgnored) {
        warnOnceAboutTheSize(formatString("WARNING: %s gives '%s' and '%s', not two whole sizes above 0; it is ignored",
                                          RESOLUTION_FILE, result.ignoredLines[0].c_str(),
                                          result.ignoredLines[1].c_str()));
    }
    if (result.resolutionFit.cut)
        warnOnceAboutTheSize(sizeFitWarning(result.resolutionFit, RESOLUTION_FILE, " on this display", "the window"));
    if (position)
        *position = result.position;
    if (renderSize)
        *renderSize = result.renderSize;
    if (windowSize)
        *windowSize = result.windowSize;
    if (in.fullscreen)
        shell.maxTrackSize = renderSize ? result.renderSize : IntSize{};
    else
        shell.maxTrackSize = windowSize ? result.windowSize : IntSize{};
}

// The render system fits the workspace into the client size it is told.
static void recordClientSize(int width, int height)
{
    MainWindow& window = mainWindow();
    window.width = width;
    window.height = height;
    if (RenderSystem* renderSystem = RenderSystem::instancePtr())
        renderSystem->setWindowSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void windowSizeChanged(int width, int height)
{
    if (width == 0 || height == 0)
        return;
    log(formatString("windowSizeChanged %i; %i", width, height));
    MainWindow& window = mainWindow();
    const bool changed = width != window.width || height != window.height;
    recordClientSize(width, height);
    // The window manager may size the window itself (to fit the screen, or
    // as the player drags it within its limits): the frame follows, or it
    // would be drawn at the old size and stretched.
    RenderSystem* renderSystem = RenderSystem::instancePtr();
    if (changed && application()->initialised && renderSystem && renderSystem->device())
        renderSystem->reset();
}

void resetWindow(bool resetDevice, bool centre)
{
    ShellState& shell = shellState();
    MainWindow& window = mainWindow();
    windowProc({WindowMessageType::SysCommand, SC_RESTORE, 0});

    if (!shell.fullscreen) {
        log("resetWindow, window");
        // Until the window manager has framed the window its decorations
        // are a guess: once they are known and differ, the size is fitted
        // to the work area again with them, or the window would reach past
        // the bottom of a screen that is only just large enough. A window
        // manager that tells them before the first show spares the window
        // that second fitting on screen.
        window.handle.learnFrameMetrics();
        FrameMetrics fittedWith = window.handle.frameMetrics();
        for (int pass = 0; pass < 2; ++pass) {
            IntPoint position;
            IntSize renderSize;
            IntSize windowSize;
            computeWindowSize(&position, &renderSize, &windowSize);
            recordClientSize(renderSize.width, renderSize.height);
            log(formatString("Render target size: (%i, %i)", window.width, window.height));
            log(formatString("set window size %i %i ", windowSize.width, windowSize.height));
            if (!centre) {
                const IntRect current = window.handle.outerRect();
                position = {current.x, current.y};
            }
            position = keepInWorkArea(position, windowSize);
            window.handle.setSizeLimits(MIN_TRACK_WIDTH, MIN_TRACK_HEIGHT, renderSize.width, renderSize.height);
            window.handle.setWindowed(position.x, position.y, renderSize.width, renderSize.height);
            gFittedWith = fittedWith;
            const FrameMetrics framed = window.handle.frameMetrics();
            if (framed.frame == fittedWith.frame && framed.caption == fittedWith.caption)
                break;
            fittedWith = framed;
        }
    } else {
        log("resetWindow, fullscreen");
        IntSize renderSize;
        computeWindowSize(nullptr, &renderSize, nullptr);
        recordClientSize(renderSize.width, renderSize.height);
        log(formatString("set window size %i %i ", renderSize.width, renderSize.height));
        window.handle.setSizeLimits(MIN_TRACK_WIDTH, MIN_TRACK_HEIGHT, renderSize.width, renderSize.height);
        window.handle.setFullscreen();
        // Full screen is the window manager's to grant, and without one the
        // window keeps the size it had: the frame is drawn for the window
        // there is, or it would be cut and the pointer miss what it shows.
        // (A window not yet shown has the desktop's size already.)
        const IntSize granted = window.handle.clientSize();
        if (granted.width > 0 && granted.height > 0 &&
            (granted.width != renderSize.width || granted.height != renderSize.height)) {
            recordClientSize(granted.width, granted.height);
            log(formatString("Render target size: (%i, %i)", window.width, window.height));
        }
    }

    if (resetDevice) {
        if (RenderSystem* renderSystem = RenderSystem::instancePtr(); renderSystem && renderSystem->device())
            renderSystem->reset();
    }

    window.handle.setScreenSaverAllowed(!shell.fullscreen);
    windowProc({WindowMessageType::ActivateApp, 1, 0});
}

void checkDisplayResolution()
{
    ShellState& shell = shellState();
    const IntSize desktop = desktopSize();
    if (desktop.width == shell.desktopSize.width && desktop.height == shell.desktopSize.height)
        return;
    log("resolution changed!!!! ");
    shell.desktopSize = desktop;
    resetWindow(true, true);
}

intptr_t windowProc(const WindowMessage& message)
{
    ShellState& shell = shellState();
    Application* app = application();
    MainWindow& window = *app->window;
    const bool fullscreen = shell.fullscreen;

    switch (message.type) {
    case WindowMessageType::Destroy:
        if (shell.hooks.onWindowClosed)
            shell.hooks.onWindowClosed();
        postMessage({WindowMessageType::Quit, 0, 0});
        return 0;
    case WindowMessageType::Size: {
        const int width = static_cast<int>(message.lParam & 0xFFFF);
        const int height = static_cast<int>((message.lParam >> 16) & 0xFFFF);
        windowSizeChanged(width, height);
        if (message.wParam == SIZE_MAXIMIZED && app->initialised)
            resetWindow(false, false);
        return 0;
    }
    case WindowMessageType::Activate:
        if (message.wParam != 0) {
            shell.activationFlags |= ACTIVATION_WINDOW;
            checkDisplayResolution();
            activateIfComplete();
        } else {
            shell.activationFlags &= ~ACTIVATION_WINDOW;
            if (app->active) {
                app->onDeactivate();
                minimiseIfFullscreen(fullscreen);
            }
        }
        return 0;
    case WindowMessageType::Paint: {
        // A window manager may grant full screen after the wait for it, and
        // SDL, which took it as granted, tells no change of size then: the
        // grown window is exposed, though.
        const IntSize size = window.handle.clientSize();
        if (fullscreen && (size.width != window.width || size.height != window.height))
            windowSizeChanged(size.width, size.height);
        app->frameRender();
        app->showLastFrame();
        return 0;
    }
    case WindowMessageType::ActivateApp:
        if (message.wParam != 0)
            shell.activationFlags |= ACTIVATION_APP;
        else
            shell.activationFlags &= ~(ACTIVATION_APP | ACTIVATION_WINDOW);
        if (message.wParam == 1) {
            checkDisplayResolution();
            activateIfComplete();
        } else if (message.wParam == 0 && app->active) {
            log("wParam = FALSE");
            app->onDeactivate();
            minimiseIfFullscreen(fullscreen);
        }
        return 0;
    case WindowMessageType::SetCursor:
        window.handle.setCursorHidden(app->active && window.hideCursor != 0);
        return 0;
    case WindowMessageType::NcActivate:
        if (message.wParam != 0)
            shell.activationFlags |= ACTIVATION_NONCLIENT;
        else
            shell.activationFlags &= ~ACTIVATION_NONCLIENT;
        if (shell.activationFlags == ACTIVATION_ALL)
            app->onActivate();
        return 0;
    case WindowMessageType::SysCommand:
        if (message.wParam == SC_RESTORE)
            window.handle.restore();
        else if (message.wParam == SC_MINIMIZE)
            window.handle.minimise();
        return 0;
    case WindowMessageType::Covered:
        shell.windowCovered = message.wParam != 0;
        return 0;
    case WindowMessageType::Mapped:
        shell.windowUnmapped = message.wParam == 0;
        return 0;
    case WindowMessageType::None:
    case WindowMessageType::Quit:
        return 0;
    }
    return 0;
}

void createWindow()
{
    std::string error;
    if (!initVideo(WINDOW_CLASS, &error))
        assertFailed("VQ", "Unable to start the video system: " + error, "shell", __LINE__);

    Application* app = application();
    MainWindow& window = *app->window;
    const IntSize screen = desktopSize();
    int width = 0;
    int height = 0;
    if (const Platform* platform = ConfigManager::instance()->currentPlatform()) {
        width = platform->width;
        height = platform->height;
    }
    window.width = width;
    window.height = height;
    const FrameMetrics metrics = DEFAULT_FRAME_METRICS;
    const int outerWidth = width + 2 * metrics.frame;
    const int outerHeight = height + 2 * metrics.frame + metrics.caption;
    const int x = (screen.width - outerWidth) / 2 + metrics.frame;
    const int y = (screen.height - outerHeight) / 2 + metrics.frame + metrics.caption;
    if (!window.handle.create(app->title, x, y, width, height, &error))
        assertFailed("VQ", "Unable to create the window: " + error, "shell", __LINE__);

    resetWindow(true, true);
}

// The window first appears with the frame just drawn in it, in the form it
// has by then (the profile's full screen applied): the start-up's work is
// done behind it, not over a black window that later jumps to full screen.
static void showWindowFirst()
{
    Application* app = application();
    MainWindow& window = *app->window;
    if (window.handle.shownOnce())
        return;
    // The frame was drawn only by an initialised, active application.
    const bool drawn = app->initialised && app->active;
    window.handle.showFirst([drawn] {
        RenderSystem* renderSystem = RenderSystem::instancePtr();
        if (!drawn || !renderSystem || !renderSystem->device())
            return false;
        renderSystem->presentAgain();
        return true;
    });
    if (shellState().fullscreen) {
        // Granted or not, the next frame is drawn for the window there is.
        const IntSize granted = window.handle.clientSize();
        if (granted.width > 0 && granted.height > 0)
            windowSizeChanged(granted.width, granted.height);
        return;
    }
    // Framed now: fitted again when the decorations are not the guessed ones.
    const FrameMetrics framed = window.handle.frameMetrics();
    if (framed.frame != gFittedWith.frame || framed.caption != gFittedWith.caption)
        resetWindow(true, true);
}

int mainLoop()
{
    ShellState& shell = shellState();
    Application* app = application();
    uint64_t frameStart = tickCountMilliseconds();
    uint64_t frameNumber = 0;
    for (;;) {
        const bool wanted = shell.hooks.wantedFullscreen ? shell.hooks.wantedFullscreen() : false;
        if (wanted != shell.fullscreen) {
            shell.fullscreen = wanted;
            resetWindow(true, true);
        }

        if (gInstance && gInstance->takeRaiseRequest()) {
            SdlWindow& handle = app->window->handle;
            if (handle.isMinimised())
                handle.restore();
            handle.raise();
        }

        // Nothing is updated or drawn while the application is inactive:
        // the loop waits for a message rather than turning at the frame
        // rate, and only turns for nothing now and then.
        WindowMessage message;
        const bool idle = !app->active && app->initialised && !shell.hooks.noPacing;
        if (idle ? waitMessage(message, INACTIVE_WAIT_MILLISECONDS) : peekMessage(message)) {
            if (message.type == WindowMessageType::Quit)
                break;
            windowProc(message);
            continue;
        }

        const uint64_t elapsed = tickCountMilliseconds() - frameStart;
        if (!shell.hooks.noPacing && elapsed < FRAME_MILLISECONDS)
            sleepMilliseconds(static_cast<unsigned>(FRAME_MILLISECONDS - elapsed));
        frameStart = tickCountMilliseconds();

        app->frameUpdate();
        app->frameRender();
        showWindowFirst();
        if (shell.hooks.afterFrame)
            shell.hooks.afterFrame(++frameNumber);
    }
    app->initialised = false;
    return 0;
}

SingleInstance::Hold recheckInstanceLock(std::string* detail)
{
    if (!gInstance)
        return SingleInstance::Hold::Held;
    const SingleInstance::Hold hold = gInstance->recheck();
    if (detail)
        *detail = hold == SingleInstance::Hold::Unknown ? gInstance->failure() : gInstance->lockPath();
    return hold;
}

int runProgram(const ProgramHooks& hooks)
{
    openClosedStandardStreams();
    ShellState& shell = shellState();
    shell.hooks = hooks;
    chooseHeapPolicy();

    // Before anything else, so that a second start neither recreates the
    // running copy's log nor starts engine threads it then abandons.
    const std::string lockFolder = hooks.lockFolder ? hooks.lockFolder() : std::string(".");
    gInstance = new SingleInstance(hooks.instanceName, lockFolder);
    switch (gInstance->acquire()) {
    case SingleInstance::Result::AlreadyRunning:
        // Nothing came to the front: without a word the start would seem
        // to have done nothing at all.
        if (!gInstance->failure().empty())
            consoleError().write("WARNING: The game already runs on '" + lockFolder +
                                 "' and could not be asked to come to the front (" + gInstance->failure() +
                                 "); this start ends\n");
        delete gInstance;
        gInstance = nullptr;
        return 0;
    case SingleInstance::Result::Failed: {
        // Unguarded, a second copy would save over the first one's progress.
        // The log belongs to a copy that may be running, so the reason goes
        // to the standard error only. A folder that could not be made is the
        // cause to name: the lock file's "No such file" would hide it.
        std::string noFolder;
        if (!makeFolderPath(lockFolder, &noFolder))
            consoleError().write("ERROR: The save folder '" + lockFolder + "' could not be made (" + noFolder +
                                 "); the game does not start\n");
        else
            consoleError().write("ERROR: The game cannot make sure it runs only once (" + gInstance->failure() +
                                 "); it does not start\n");
        delete gInstance;
        gInstance = nullptr;
        return 1;
    }
    case SingleInstance::Result::Acquired:
        break;
    }

    contentRoot() = CONTENT_ROOT;
    Application* app = nullptr;
    {
        // Up to the first frame nothing is on screen and no window can be
        // closed: the scripts the start runs are bounded together.
        ScriptGroupWatch startScripts("at start-up", START_SCRIPTS_TIME_LIMIT_MILLISECONDS);
        app = hooks.createApplication();
        application() = app;
        // A working folder that stops answering (a network folder whose
        // server went away) must hold no thread that logs.
        LogSystem::instance()->writeFileInBackground();

        app->initialised = false;
        if (hooks.beforeWindow)
            hooks.beforeWindow();
        createWindow();
        app->startRenderer();
        if (!MemoryManager::exists())
            new MemoryManager();
        app->create();
    }
    app->initialised = true;
    mainLoop();
    app->quit();
}

}  // namespace VQ
