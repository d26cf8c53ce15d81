// The driver between the game's frames: loading jobs are waited for, then
// commands are read and carried out until one asks for a frame.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <utility>

#include "driver.h"
#include "flow/game_state.h"
#include "flow/game_state_manager.h"
#include "job_manager.h"
#include "platform/dirty_frame_device.h"
#include "platform/sanitizer_time.h"
#include "render_system.h"
#include "shell.h"
#include "sound_system/sound_manager.h"

namespace Driver {

std::deque<std::function<void()>> gSteps;
int64_t gFramesToRun = 0;
Until gUntil;
bool gPixelsOnDemand = false;
int64_t gFramesToDraw = 0;

namespace {

// A load takes seconds of processor time, many more on a busy machine or
// under a sanitizer: only a hung job reaches this, still within the tests'
// own wait for a line of the driver's.
constexpr double JOB_WAIT_LIMIT_SECONDS = 240.0 * VQ::SANITIZER_TIME_FACTOR;

// The current state when the last frame was drawn, if it drew it.
IGameState* gDrawn = nullptr;
// The current state, when loaded, as the last frame began: a job may end
// while a frame runs, and that frame draws the state before any update.
IGameState* gReady = nullptr;

// The state was current and loaded when the last frame began and when it
// was drawn, and still is.
bool untilReached()
{
    if (gUntil.reached)
        return gUntil.reached();
    GameStateManager* manager = states();
    IGameState* current = manager ? manager->getCurrent() : nullptr;
    return current && current == gDrawn && current == gReady && manager->findState(gUntil.state) == current &&
           current->isLoaded();
}

void quitGame()
{
    VQ::postMessage({VQ::WindowMessageType::Destroy, 0, 0});
}

bool gQuitting = false;

// Carries out one input line.
void execute(const std::string& line)
{
    std::istringstream args(line);
    std::string verb;
    args >> verb;
    if (verb.empty() || verb[0] == '#')
        return;
    if (verb == "quit" && noMore(args)) {
        gQuitting = true;
        return;
    }
    const auto found = commands().find(verb);
    if (found == commands().end() || !found->second(args))
        say("error " + line);
}

// Loading jobs run outside game time: the next frame waits for them.
void waitForJobs()
{
    VQ::JobManager* jobs = VQ::JobManager::instance();
    const auto start = std::chrono::steady_clock::now();
    while (jobs->update() != 0) {
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > JOB_WAIT_LIMIT_SECONDS) {
            say("timeout job");
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Reads and carries out commands until one asks for a frame (or the end).
void runCommandsUntilAFrameIsDue()
{
    for (;;) {
        if (gUntil.active) {
            if (untilReached()) {
                gUntil.active = false;
                if (gUntil.then)
                    std::exchange(gUntil.then, nullptr)();
                else
                    say("state " + gUntil.state + " " + seconds(gFrames - gUntil.start));
            } else if (gFrames - gUntil.start >= gUntil.limit) {
                gUntil.active = false;
                gUntil.then = nullptr;
                say("timeout " + gUntil.state);
            } else {
                return;
            }
        }
        if (gFramesToRun > 0) {
            --gFramesToRun;
            return;
        }
        if (!gSteps.empty()) {
            std::function<void()> step = std::move(gSteps.front());
            gSteps.pop_front();
            step();
            return;
        }
        std::string line;
        if (!std::getline(std::cin, line)) {
            gQuitting = true;
        } else {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            execute(line);
        }
        if (gQuitting) {
            quitGame();
            return;
        }
    }
}

}  // namespace

void betweenFrames(uint64_t)
{
    if (gQuitting)
        return;
    if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
        sounds->advanceGameClock(1.0f / FRAMES_PER_SECOND);
    watchSounds();
    // A state whose job ends in the wait below is first drawn by the next
    // frame.
    GameStateManager* manager = states();
    IGameState* current = manager ? manager->getCurrent() : nullptr;
    gDrawn = current && current->isLoaded() ? current : nullptr;
    waitForJobs();
    IGameState* ready = manager ? manager->getCurrent() : nullptr;
    ready = ready && ready->isLoaded() ? ready : nullptr;
    runCommandsUntilAFrameIsDue();
    gReady = ready;
    if (gPixelsOnDemand) {
        const bool drawn = gFramesToDraw > 0;
        gFramesToDraw -= drawn ? 1 : 0;
        VQ::RenderSystem* render = VQ::RenderSystem::instancePtr();
        if (auto* held = render ? dynamic_cast<VQ::DirtyFrameDevice*>(render->device()) : nullptr)
            held->keepFrames(!drawn);
    }
}

}  // namespace Driver
