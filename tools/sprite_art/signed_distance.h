#pragma once
// Shapes as signed distances in pixels (negative inside), shared by the
// content tools that draw: one sampled distance gives every shape the same
// soft, anti-aliased edge.

#include <algorithm>
#include <cmath>

namespace SignedDistance {

// How much of a pixel a shape covers, from the distance at its centre.
inline float coverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

inline float circleDistance(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

// A box centred on (cx, cy) with half extents hw x hh and rounded corners.
inline float boxDistance(float x, float y, float cx, float cy, float hw, float hh, float radius)
{
    const float qx = std::fabs(x - cx) - hw + radius;
    const float qy = std::fabs(y - cy) - hh + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace SignedDistance
