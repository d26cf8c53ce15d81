#pragma once
// A size a file asks for (the window's in "resolution.txt", the design
// resolution in "config.lua") fitted into the room a window can have, and
// the warning that says so.

#include <string>

#include "platform/window_sdl.h"

namespace VQ {

// The largest side SDL makes a window with ("Window is too large." past
// it), and as large a frame as OpenGL drivers commonly draw.
constexpr int MAX_WINDOW_SIDE = 16384;

struct SizeFit {
    IntSize asked;
    IntSize room;
    IntSize made;
    bool cut = false;  // a side was larger than the room's
};

// Each side larger than the room's is cut to it, so that the aspect may
// change: the room is filled as far as the file asked.
SizeFit fitSize(IntSize asked, IntSize room);

// "WARNING: <file> gives W x H, larger than the W x H a window can have
// <where>; <what> is made W x H".
std::string sizeFitWarning(const SizeFit& fit, const char* file, const char* where, const char* what);

}  // namespace VQ
