// Test driver: runs the real game headless from the working folder (which
// holds media/) with a background job held open from the game's start-up,
// so that every frame is the game's loading screen. Every frame is 1/60 s of
// the game's time, however long it takes to draw. Saves the back buffer of
// frame 10 as FIRST.png and, a second of that time later, SECOND.png; then
// lets the job end and closes the window.
// Usage: loading_scene_capture FIRST.png SECOND.png
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "back_buffer_png.h"
#include "flow/game_application.h"
#include "flow/game_program.h"
#include "function.h"
#include "job_manager.h"
#include "platform/window_sdl.h"
#include "timer_manager.h"

namespace {

std::string gFirst;
std::string gSecond;
constexpr uint64_t FRAMES_PER_SECOND = 60;
std::atomic<bool> gLoadingDone{false};
uint64_t gClockFrames = 0;
uint64_t gFirstFrame = 0;
bool gFirstSaved = false;

uint64_t frameClock()
{
    ++gClockFrames;
    const VQ::TimerManager* timer = VQ::TimerManager::instance();
    return timer->startCounter() + gClockFrames * timer->frequency() / FRAMES_PER_SECOND;
}

void holdLoading()
{
    while (!gLoadingDone.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class HeldLoadingGame : public GameApplication {
public:
    void create() override
    {
        GameApplication::create();
        VQ::JobManager::instance()->addJob(std::make_unique<VQ::Function<VQ::IFunction>>(holdLoading))->start();
    }
};

Application* createHeldGame()
{
    return new HeldLoadingGame();
}

void captureFrames(uint64_t frameNumber)
{
    if (!gFirstSaved) {
        if (frameNumber < 10)
            return;
        saveBackBuffer(gFirst, frameNumber);
        gFirstFrame = frameNumber;
        gFirstSaved = true;
        return;
    }
    if (frameNumber - gFirstFrame < FRAMES_PER_SECOND)
        return;
    saveBackBuffer(gSecond, frameNumber);
    // The shut-down waits for running jobs.
    gLoadingDone = true;
    VQ::postMessage({VQ::WindowMessageType::Destroy, 0, 0});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: loading_scene_capture FIRST.png SECOND.png\n");
        return 2;
    }
    gFirst = argv[1];
    gSecond = argv[2];
    VQ::ProgramHooks hooks = gameProgramHooks();
    hooks.createApplication = createHeldGame;
    hooks.afterFrame = captureFrames;
    hooks.frameClock = frameClock;
    hooks.noPacing = true;
    return VQ::runProgram(hooks);
}
