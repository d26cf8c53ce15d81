#pragma once
// The program's shell: its entry sequence, the one window in windowed and
// full-screen forms, the window procedure that turns window messages into
// activation and size changes, and the paced main loop that drives the
// application's frames.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/single_instance_posix.h"
#include "platform/window_sdl.h"
#include "size_fit.h"

class Application;

namespace VQ {

// The window record the application owns.
struct MainWindow {
    int32_t width = 0;   // client size
    int32_t height = 0;
    // While set, the system cursor is hidden over the client area of the
    // active window (the game draws its own).
    int32_t hideCursor = 0;
    SdlWindow handle;
};

// What the program's entry needs of the game, which the engine cannot name.
struct ProgramHooks {
    // Names the single-instance lock.
    const char* instanceName = "";
    // The folder whose files one running copy owns (the game's saves),
    // created by the hook: the single-instance lock lives there. The
    // working folder when null.
    std::string (*lockFolder)() = nullptr;
    Application* (*createApplication)() = nullptr;
    // Runs after the application exists and before the window does.
    void (*beforeWindow)() = nullptr;
    // The window form the player wants, read on every loop turn; windowed
    // when null.
    bool (*wantedFullscreen)() = nullptr;
    // Closing the window: what must be saved before the loop ends.
    void (*onWindowClosed)() = nullptr;
    // After each drawn frame (test drivers capture frames here; the game
    // leaves it null).
    void (*afterFrame)(uint64_t frameNumber) = nullptr;
    // The frame clock's counter reading, in the performance counter's
    // units; the performance counter itself when null. Drivers that replay
    // a game step it by a fixed amount a frame.
    uint64_t (*frameClock)() = nullptr;
    // Runs frames back to back, without the pause that keeps the loop at
    // about 60 frames a second.
    bool noPacing = false;
};

// The shell's process-wide state.
struct ShellState {
    bool fullscreen = false;
    IntSize maxTrackSize;
    IntSize desktopSize;
    uint32_t activationFlags = 14;
    ProgramHooks hooks;
    // What the window system last said of the window: nothing of it can be
    // seen while it is wholly covered or unmapped.
    bool windowCovered = false;
    bool windowUnmapped = false;
    bool windowUnseen() const { return windowCovered || windowUnmapped; }
};
ShellState& shellState();

constexpr uint32_t ACTIVATION_WINDOW = 2;
constexpr uint32_t ACTIVATION_APP = 4;
constexpr uint32_t ACTIVATION_NONCLIENT = 8;
constexpr uint32_t ACTIVATION_ALL = 14;
constexpr int MIN_TRACK_WIDTH = 640;
constexpr int MIN_TRACK_HEIGHT = 480;
constexpr unsigned FRAME_MILLISECONDS = 16;
// How long an inactive application's loop waits for a message before it
// turns anyway (a raise request from a second start is not a message).
constexpr unsigned INACTIVE_WAIT_MILLISECONDS = 250;

// The program's entry: the single-instance lock first (a second start asks
// the first to come to the front, or says why it cannot, and returns 0
// having touched nothing),
// then the content root, the application, the window, the renderer, the
// memory manager, the game's start-up and the main loop; ends through
// Application::quit.
int runProgram(const ProgramHooks& hooks);

// Runs until the quit message; 0.
int mainLoop();

// Before a save: whether this copy still holds the lock of its save folder
// (see SingleInstance::recheck; the lock's path and any reason in `detail`).
// Held where no lock was taken (tools, tests). It reaches the folder, which
// may not answer: in the game only the save writer's thread asks.
SingleInstance::Hold recheckInstanceLock(std::string* detail = nullptr);
void createWindow();
void resetWindow(bool resetDevice, bool centre);
void windowSizeChanged(int width, int height);
void checkDisplayResolution();
// The window procedure: one message, handled as the shell's table says.
intptr_t windowProc(const WindowMessage& message);
std::string versionString();

// Everything the window's size depends on, so that the sizing is a pure
// function of it.
struct WindowSizeInputs {
    bool fullscreen = false;
    IntSize desktop;
    int configuredWidth = 0;
    int configuredHeight = 0;
    uint32_t fullscreenFitType = 0;
    float fullscreenMinimalAspect = 1.33f;
    IntRect workArea;
    FrameMetrics metrics;
    // The contents of "resolution.txt" when it could be opened.
    std::optional<std::string> resolutionFile;
    // A display with no screen (headlessDisplay): its work area stands for
    // nothing, and "resolution.txt" is fitted to HEADLESS_ROOM instead.
    bool headless = false;
};

// What "resolution.txt" is fitted to on a display with no screen, whose
// desktop is a fixed 1024 x 768 placeholder: headless runs draw and capture
// frames at the sizes players' screens have, and no device can be made at
// a size past any screen.
constexpr IntSize HEADLESS_ROOM{3840, 2160};

struct WindowSizeResult {
    IntPoint position;  // the outer top-left corner
    IntSize renderSize;
    IntSize windowSize;
    // Set when "resolution.txt" was present but did not give two whole
    // sizes of 1 or more and was therefore ignored; its two lines as given.
    bool resolutionFileIgnored = false;
    std::string ignoredLines[2];
    // How "resolution.txt" was fitted to the work area; `cut` when it asked
    // for more than that holds.
    SizeFit resolutionFit;
};

WindowSizeResult computeWindowSizeFrom(const WindowSizeInputs& inputs);

// Fills what it is given from the current configuration, display and form,
// and records the largest size the user may drag the window to.
void computeWindowSize(IntPoint* position, IntSize* renderSize, IntSize* windowSize);

}  // namespace VQ
