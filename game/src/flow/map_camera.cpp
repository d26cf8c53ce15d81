/*
 * Reads camera limits from marker names, turns them into the active limits for one orientation and
 * viewport, and steps the camera each frame. readMarker fills orientationBounds and overscroll.
 * applyBounds copies one orientation into bounds, so it must run after the markers are read and
 * before update or clampToBounds rely on bounds. update moves the position by drag, glide and
 * spring, keeping dragging, settling, inertia and velocity between frames. frameWhole searches a
 * grid around a target for the position that cuts the least weight of pieces.
 */
#include "flow/map_camera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isValueChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// Two values separated by one character; the second is read from nothing
// when the text ends early (0).
void readPair(std::string_view text, float& a, float& b, bool& second)
{
    size_t used = 0;
    a = readCameraValue(text, used);
    // second is true only when the first run stopped before the end of the text. For example, "5"
    // gives a = 5, second false and b = 0.
    second = used < text.size();
    // Skips the run and one separator; the min keeps the cut from passing the end.
    text.remove_prefix(std::min(text.size(), used + 1));
    b = readCameraValue(text, used);
}

void setRange(float a, float b, float& low, float& high)
{
    // The order of the two values does not matter: "300,100" gives low 100 and high 300.
    low = std::min(a, b);
    high = std::max(a, b);
}

// Whole-number part, as a cast truncates.
float whole(float v)
{
    return std::trunc(v);
}

bool overlaps(const VQ::Rect& a, const VQ::Rect& b)
{
    // The comparisons are strict, so boxes that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const VQ::Rect& inner, const VQ::Rect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

VQ::Rect movedBy(const VQ::Rect& box, VQ::Vector2f by)
{
    return {box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y};
}

}  // namespace

float readCameraValue(std::string_view text, size_t& used)
{
    used = 0;
    // The run stops at VALUE_CHARS characters, so only the first 31 characters of a longer run are
    // read.
    while (used < text.size() && used < static_cast<size_t>(MapCamera::VALUE_CHARS) && isValueChar(text[used]))
        ++used;
    float value = 0.0f;
    const char* begin = text.data();
    // from_chars reads the longest prefix that forms a number: a run "1.5-2" gives 1.5. An empty
    // run or a lone '-' fails and gives 0.
    const auto result = std::from_chars(begin, begin + used, value, std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return value;
}

bool MapCamera::readMarker(const std::string& name)
{
    static constexpr std::string_view PREFIXES[] = {"#h:bound-hor:", "#h:bound-ver:", "#v:bound-hor:", "#v:bound-ver:",
                                                    "#over:"};
    for (size_t k = 0; k < std::size(PREFIXES); ++k) {
        if (!startsWith(name, PREFIXES[k]))
            continue;
        float a = 0.0f, b = 0.0f;
        bool second = false;
        readPair(std::string_view(name).substr(PREFIXES[k].size()), a, b, second);
        // Index 4 is "#over:". With only one value, both axes get the same overscroll.
        if (k == 4) {
            overscroll = {a, second ? b : a};
            return true;
        }
        // k / 2 picks the orientation ("#h:" is landscape, "#v:" is portrait); k % 2 picks the
        // axis ("hor" is x, "ver" is y).
        CameraBounds& record = orientationBounds[k / 2];
        if (k % 2 == 0)
            setRange(a, b, record.xMin, record.xMax);
        else
            setRange(a, b, record.yMin, record.yMax);
        return true;
    }
    return false;
}

void MapCamera::applyBounds(bool portrait, VQ::Vector2f scene, const VQ::WorkspaceViewport& viewport)
{
    // Set so that the next update springs the camera back if the new limits leave it outside them.
    settling = true;
    bounds = orientationBounds[portrait ? 1 : 0];
    const float scale = viewport.scale > 0.0f ? viewport.scale : 1.0f;
    // Only a negative offset, a cropped screen, gives a margin, converted to workspace units.
    // Example: offset -50 at scale 0.5 gives mx 100.
    const float mx = -std::min(viewport.offset.x, 0.0f) / scale;
    const float my = -std::min(viewport.offset.y, 0.0f) / scale;
    // The visible part of the workspace runs from mx to W - mx: the camera
    // may go mx further left (up) and must stop where the visible part's far
    // edge meets the map's, W - mx short of it (W - 2 mx would show mx of
    // the black beyond the map on a cropped screen). An axis whose two
    // limits are equal stays pinned.
    if (bounds.xMax != bounds.xMin) {
        bounds.xMin -= mx;
        // Example: a read range of 0 to 3000, scene width 1000 and mx 100 give limits of -100 to
        // 2100.
        bounds.xMax -= scene.x - mx;
    }
    if (bounds.yMax != bounds.yMin) {
        bounds.yMin -= my;
        bounds.yMax -= scene.y - my;
    }
}

VQ::Vector2f MapCamera::clampToBounds(VQ::Vector2f target) const
{
    if (target.x < bounds.xMin)
        target.x = bounds.xMin;
    else if (target.x > bounds.xMax)
        target.x = bounds.xMax;
    if (target.y < bounds.yMin)
        target.y = bounds.yMin;
    else if (target.y > bounds.yMax)
        target.y = bounds.yMax;
    return target;
}

VQ::Vector2f MapCamera::frameWhole(VQ::Vector2f target, const std::vector<FramePiece>& pieces, const CameraFrame& frame,
                                   const VQ::Rect* focus) const
{
    // Whole units, as the camera's update leaves them.
    auto held = [this](VQ::Vector2f at) {
        const VQ::Vector2f in = clampToBounds(at);
        return VQ::Vector2f(whole(in.x), whole(in.y));
    };
    // The grid is centred on the target clamped and truncated. Each candidate is clamped too, so
    // candidates past a limit collapse onto that limit.
    const VQ::Vector2f start = held(target);
    VQ::Vector2f best = start;
    // Starting at the maximum means the first candidate that passes the focus test is always
    // taken.
    int bestCut = std::numeric_limits<int>::max();
    float bestDistance = 0.0f;
    for (int i = -FRAME_STEPS; i <= FRAME_STEPS; ++i)
        for (int j = -FRAME_STEPS; j <= FRAME_STEPS; ++j) {
            const VQ::Vector2f at = held(start + VQ::Vector2f(float(i), float(j)) * FRAME_STEP);
            const VQ::Rect view = movedBy(frame.view, at);
            const VQ::Rect covered = movedBy(frame.covered, at);
            // When every candidate fails the focus test, start is returned.
            if (focus && (!inside(*focus, view) || overlaps(*focus, covered)))
                continue;
            const VQ::Vector2f d = at - start;
            const float distance = d.x * d.x + d.y * d.y;
            // Once a candidate cuts nothing, only a nearer one can beat it, so farther candidates
            // skip counting pieces.
            if (bestCut == 0 && distance >= bestDistance)
                continue;
            int cut = 0;
            for (const FramePiece& piece : pieces) {
                // A piece counts as cut when it is partly in view, or when it overlaps the covered
                // part.
                if ((overlaps(piece.box, view) && !inside(piece.box, view)) || overlaps(piece.box, covered))
                    cut += piece.weight;
                // Summing stops once the candidate is already worse than the best.
                if (cut > bestCut)
                    break;
            }
            // Ties go to the candidate nearer start.
            if (cut < bestCut || (cut == bestCut && distance < bestDistance)) {
                best = at;
                bestCut = cut;
                bestDistance = distance;
            }
        }
    return best;
}

bool MapCamera::update(VQ::Vector2f& position, float dt, const CameraInput& input)
{
    VQ::Vector2f pos = position;
    const VQ::Vector2f p = input.pointer;
    if (input.inputAllowed) {
        if (dragging) {
            // The drag goes on in every frame except a release frame (held before, up now); the
            // camera moves against the pointer's movement.
            if (input.leftDown || !input.leftWasDown) {
                pos = pos + (lastPointer - p);
                lastPointer = p;
            } else {
                // Example: 20 units of movement on x in 0.02 s gives 1000 per second times 0.78,
                // which is 780.
                dragging = false;
                settling = true;
                // A release within no time (a build's step, a zero frame)
                // leaves no glide rather than an endless one.
                velocity = dt > 0.0f ? (lastPointer - p) / dt * RELEASE_FACTOR : VQ::Vector2f(0.0f, 0.0f);
                if (std::fabs(velocity.x) < MIN_SPEED)
                    velocity.x = 0.0f;
                if (std::fabs(velocity.y) < MIN_SPEED)
                    velocity.y = 0.0f;
                inertia = velocity.x != 0.0f || velocity.y != 0.0f;
            }
        } else {
            // Only a fresh press off the interface starts a drag. With an episode button active,
            // the function returns false and leaves position untouched.
            if (input.leftDown && !input.leftWasDown && !input.guiHit) {
                if (input.episodeButtonActive)
                    return false;
                velocity = {0.0f, 0.0f};
                dragging = true;
                settling = false;
                lastPointer = p;
            }
            if (input.wheel != 0) {
                // A negative wheel delta adds +2000 to y, a positive one -2000. The glide then
                // carries the camera.
                velocity.y += input.wheel < 1 ? WHEEL_SPEED : -WHEEL_SPEED;
                settling = true;
                inertia = true;
            }
        }
    }
    if (inertia) {
        const VQ::Vector2f step = velocity * dt;
        // Each frame keeps 1 - dt × FRICTION of the velocity; at dt 0.02 that is about 91%.
        velocity = velocity - step * FRICTION;
        pos = pos + step;
        if (std::fabs(velocity.x) < MIN_SPEED)
            velocity.x = 0.0f;
        if (std::fabs(velocity.y) < MIN_SPEED)
            velocity.y = 0.0f;
        inertia = velocity.x != 0.0f || velocity.y != 0.0f;
    }
    VQ::Vector2f lo(bounds.xMin, bounds.yMin);
    VQ::Vector2f hi(bounds.xMax, bounds.yMax);
    // While no walk runs, the hard clamp is widened by overscroll so the map can be pulled past
    // its limits; the spring below brings it back.
    if (input.walkIdle) {
        lo = lo - overscroll;
        hi = hi + overscroll;
    }
    if (pos.x < lo.x || pos.x > hi.x) {
        // The max keeps the clamp's range valid when the limits are inverted, pinning the axis to
        // lo.
        pos.x = std::clamp(pos.x, lo.x, std::max(lo.x, hi.x));
        velocity.x = 0.0f;
    }
    if (pos.y < lo.y || pos.y > hi.y) {
        pos.y = std::clamp(pos.y, lo.y, std::max(lo.y, hi.y));
        velocity.y = 0.0f;
    }
    // The spring runs only after the drag and the glide end. It moves the camera at SPRING_SPEED
    // toward a limit that the whole-unit position lies beyond, and snaps onto a limit when within
    // one step of it. settling clears once the position is inside.
    if (settling && !dragging && !inertia) {
        auto springSpeed = [](float v, float low, float high) {
            if (whole(v) < whole(low))
                return SPRING_SPEED;
            if (whole(v) > whole(high))
                return -SPRING_SPEED;
            return 0.0f;
        };
        const VQ::Vector2f speed(springSpeed(pos.x, bounds.xMin, bounds.xMax),
                                 springSpeed(pos.y, bounds.yMin, bounds.yMax));
        settling = speed.x != 0.0f || speed.y != 0.0f;
        const VQ::Vector2f step = speed * dt;
        pos = pos + step;
        auto snap = [](float& v, float step, float low, float high) {
            if (std::fabs(v - low) < std::fabs(step))
                v = low;
            else if (std::fabs(v - high) < std::fabs(step))
                v = high;
        };
        snap(pos.x, step.x, bounds.xMin, bounds.xMax);
        snap(pos.y, step.y, bounds.yMin, bounds.yMax);
    }
    // The position is truncated, which matches the whole units that frameWhole assumes.
    position = {std::trunc(pos.x), std::trunc(pos.y)};
    return true;
}
