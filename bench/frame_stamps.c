/* Loaded into a game by LD_PRELOAD for bench/win_frames.py: each turn of the
 * main loop that goes on to a frame (the event queue polled and found empty)
 * appends its time to the file $FRAME_STAMPS, one line each: seconds of the
 * monotonic clock, then the processor seconds the main thread has used, then
 * those of the whole process, the rasteriser's threads included (on a busy
 * machine a frame's wall time is mostly waiting; its processor time is the
 * game's own work). The game itself is unchanged, so any build of it can
 * be timed alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef union SDL_Event SDL_Event;

static int (*realPoll)(SDL_Event*);
static int stamps = -1;

int SDL_PollEvent(SDL_Event* event)
{
    if (!realPoll)
        realPoll = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const int got = realPoll(event);
    if (got)
        return got;
    if (stamps == -1) {
        const char* path = getenv("FRAME_STAMPS");
        stamps = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -2;
    }
    if (stamps < 0)
        return got;
    struct timespec now, used, all;
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
    char line[96];
    const int length = snprintf(line, sizeof line, "%lld.%09ld %lld.%09ld %lld.%09ld\n", (long long)now.tv_sec,
                                now.tv_nsec, (long long)used.tv_sec, used.tv_nsec, (long long)all.tv_sec, all.tv_nsec);
    if (write(stamps, line, (size_t)length) != length)
        stamps = -2;
    return got;
}
