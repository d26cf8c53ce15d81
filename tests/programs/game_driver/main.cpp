// The game driver's start: its options, the driven game clock, and the game
// run with the driver between its frames.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "board_sim.h"
#include "driver.h"
#include "flow/game_program.h"
#include "meta/game_time.h"
#include "shell.h"
#include "sound_system/sound_manager.h"
#include "timer_manager.h"

namespace Driver {

FILE* gOut = stdout;

void say(const std::string& line)
{
    std::fprintf(gOut, "%s\n", line.c_str());
    std::fflush(gOut);
}

// --- Game time ---

int64_t gFrames = 0;

std::string seconds(int64_t frames)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frames) / FRAMES_PER_SECOND);
    return text;
}

}  // namespace Driver

namespace {

using namespace Driver;

int64_t gNowBase = 0;

uint64_t frameClock()
{
    ++gFrames;
    const VQ::TimerManager* timer = VQ::TimerManager::instance();
    return timer->startCounter() + static_cast<uint64_t>(gFrames) * timer->frequency() / FRAMES_PER_SECOND;
}

int64_t drivenTime()
{
    return gNowBase + gFrames / FRAMES_PER_SECOND;
}

void (*gGameBeforeWindow)() = nullptr;

// The silent device plays in wall time, and the driver's frames stand for
// game time however fast they run: unheard sounds would overlap as they
// never do in a game, and fill the five voices. They last their length in
// game time instead (betweenFrames moves that clock on).
void beforeWindow()
{
    if (gGameBeforeWindow)
        gGameBeforeWindow();
    if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
        sounds->useGameClock();
}

bool parseNumber(const char* text, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    long long now = static_cast<long long>(std::time(nullptr));
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        long long value = 0;
        if (option == "--paced") {
            paced = true;
        } else if (option == "--pixels-on-demand") {
            gPixelsOnDemand = true;
        } else if ((option == "--seed" || option == "--now") && i + 1 < argc && parseNumber(argv[i + 1], value)) {
            if (option == "--seed")
                BoardSim::useSeed(static_cast<uint32_t>(value));
            else
                now = value;
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: game_driver [--seed N] [--now T] [--paced] [--pixels-on-demand]\n"
                         "--paced keeps the game's own frame pacing (for timing a real window).\n"
                         "--pixels-on-demand fills a frame's pixels only for shot and damage.\n"
                         "Commands come one a line on standard input (docs/driver.md).\n"
                         "node NAME and tap NAME answer only for what a player can see and press now:\n"
                         "shown, enabled, in the topmost window that takes input, a button its scene\n"
                         "draws only while its face is; otherwise \"none\".\n"
                         "text NAME reads any text the player can see.\n");
            return 2;
        }
    }
    // Everything the process prints goes to the standard error; the
    // driver's own lines keep the real standard output.
    std::fflush(stdout);
    const int out = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    gOut = fdopen(out, "w");
    gNowBase = now;
    setTimeSource(drivenTime);

    VQ::ProgramHooks hooks = gameProgramHooks();
    gGameBeforeWindow = hooks.beforeWindow;
    hooks.beforeWindow = beforeWindow;
    hooks.afterFrame = betweenFrames;
    hooks.frameClock = frameClock;
    hooks.noPacing = !paced;
    return VQ::runProgram(hooks);
}
