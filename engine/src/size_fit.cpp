/*
 * Clamps each side of an asked size to the room separately, and builds the log line that reports
 * what was asked, the room and the size made.
 */
#include "size_fit.h"

#include <algorithm>

#include "log_system.h"

namespace VQ {

SizeFit fitSize(IntSize asked, IntSize room)
{
    SizeFit fit;
    fit.asked = asked;
    fit.room = room;
    // Each side is clamped on its own: 20000 x 1000 in a 16384 x 16384 room becomes 16384 x 1000,
    // so the aspect changes.
    fit.made = {std::min(asked.width, room.width), std::min(asked.height, room.height)};
    fit.cut = asked.width > room.width || asked.height > room.height;
    return fit;
}

std::string sizeFitWarning(const SizeFit& fit, const char* file, const char* where, const char* what)
{
    return formatString("WARNING: %s gives %i x %i, larger than the %i x %i a window can have%s; %s is made %i x %i",
                        file, fit.asked.width, fit.asked.height, fit.room.width, fit.room.height, where, what,
                        fit.made.width, fit.made.height);
}

}  // namespace VQ
