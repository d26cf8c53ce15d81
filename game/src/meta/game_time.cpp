/*
 * Gives the game's current time, from a function set in by setTimeSource or else from the system
 * clock.
 */
#include "meta/game_time.h"

#include <ctime>

namespace {
TimeSource timeSource = nullptr;
}

int64_t currentTime()
{
    return timeSource ? timeSource() : static_cast<int64_t>(std::time(nullptr));
}

void setTimeSource(TimeSource source)
{
    timeSource = source;
}
