#pragma once
// The screen boxes the frame-holding device places draws and redraws in,
// shared by its sources.

#include <algorithm>
#include <cstdint>

#include "platform/graphics_device.h"

namespace VQ::dirtyframe {

// Rasterisation rules, the half-pixel shift and line ends reach a little past
// the vertices' own extent.
constexpr int32_t kMargin = 2;

struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const Box& o)
    {
        if (o.empty())
            return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    Box cut(const Box& o) const
    {
        return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

inline bool meets(const GfxViewport& a, const GfxViewport& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline Box boxOf(const GfxViewport& v)
{
    return Box{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
}

inline uint64_t area(const Box& b)
{
    return b.empty() ? 0 : uint64_t(b.x1 - b.x0) * uint64_t(b.y1 - b.y0);
}

}  // namespace VQ::dirtyframe
