#pragma once
// The game's "now": whole seconds since 1970 (UTC), 64-bit, as the profile
// stamps, the store's purchases and its offers count time. Tests and tools
// that replay a game replace the source, as they do the seed counter.

#include <cstdint>

using TimeSource = int64_t (*)();

// The range a time read from a save file is held to (with a warning): from
// 1970 to the last second of the year 9999, so that adding a wait or a day
// to it cannot overflow.
constexpr int64_t EARLIEST_SAVED_TIME = 0;
constexpr int64_t LATEST_SAVED_TIME = 253402300799;

// The source's time; the system clock when no source is set.
int64_t currentTime();
// Null restores the system clock.
void setTimeSource(TimeSource source);
